// The component bases, the field encoding and the general-purpose components, each through the
// behaviour a caller sees.
#include <cmath>
#include <limits>

#include "EntityTestSupport.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NGUIDComponent.h"
#include "NLifetimeComponent.h"
#include "NRNGComponent.h"
#include "NRenderableComponent.h"
#include "NScriptComponent.h"
#include "NSerialComponent.h"
#include "NTagComponent.h"
#include "NTimerComponent.h"

using namespace EntityTest;

namespace {

// Adds nothing to the shared Fixture; the separate type gives these tests a suite name of their
// own.
class EntityComponentsTest : public Fixture {};

// Parses the text and returns its first top-level block by value, because the parsed file is gone
// once the function returns. Text that holds no block gives a default node instead of an access to
// children[0] of an empty list.
NDefFileNode Node(char const* xml) {
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    return file.children.count > 0 ? file.children[0] : NDefFileNode();
}

// Reads the stored text straight from the EZNode child, past the ReadEZ functions, so the writers
// are checked on their own and a matching mistake in a reader cannot hide one.
NString EZText(NDefFileNode const& block, char const* key) {
    return block.GetChildByName(NSerialComponent::EZNodeName())->GetKeyValue(NHashedString(key));
}

// Blocks for the same event add up within one definition and across two reads, and they run in the
// order they were read. A read that replaced earlier blocks would lose A and B.
TEST_F(EntityComponentsTest, EventBlocksAddUpAcrossNodesAndLayersInOrder) {
    NTagComponent component;
    component.ReadDefinition(Node("<Tag><Event Name=\"OnHit\"><Action Text=\"A\"/></Event><Event Name=\"OnHit\"><Action Text=\"B\"/></Event></Tag>"), false);
    // The lower-case name still joins the blocks of the first read. Wait adds nothing to the
    // record, Defer="TRUE" marks D as deferred, and Defer="1" does not count as true, so E runs
    // directly. The Event without a name does not run.
    component.ReadDefinition(Node("<Tag><Event Name=\"onhit\"><Wait/><Action Text=\"C\"/><Action Text=\"D\" Defer=\"TRUE\"/>"
                                  "<Action Text=\"E\" Defer=\"1\"/></Event><Event><Action Text=\"never\"/></Event></Tag>"), false);
    component.FireEvent(NHashedString("OnHit"), NHandle(), NHandle());
    EXPECT_EQ(Ran(), (std::vector<std::string>{"A", "B", "C", "deferred:D", "E"}));
    // The record keeps growing until it is cleared, so without this the check below would still
    // see the texts of the first event.
    Ran().clear();
    component.FireEvent(NHashedString("Missing"), NHandle(), NHandle());
    EXPECT_TRUE(Ran().empty());
}

// A query runs every branch block that matches its answer, not just the first. Here "yes" takes
// both True blocks: the first records 1, and the second holds a "no" query whose False block
// records 2. The last query answers "no" and has no False block, so it adds nothing.
TEST_F(EntityComponentsTest, QueryRunsAllTrueOrFalseBranchesAtAnyDepth) {
    NTagComponent component;
    component.ExecuteNodeChildren(Node("<E><Query Text=\"yes\"><True><Action Text=\"1\"/></True><False><Action Text=\"x\"/></False>"
                                       "<True><Query Text=\"no\"><False><Action Text=\"2\"/></False></Query></True></Query>"
                                       "<Query Text=\"no\"><True><Action Text=\"x\"/></True></Query></E>"),
                                  NHandle(), NHandle());
    EXPECT_EQ(Ran(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(EntityComponentsTest, VectorAndRotationReaders) {
    // Only Y is given, which shows the difference between the two readers: ReadVector3 fills the
    // absent axes with 0, while ReadVector3Into leaves what the caller had there.
    NDefFileNode const node = Node("<V Y=\"2.5\"/>");
    NVec3 const read = NDefinedComponent::ReadVector3(node);
    EXPECT_EQ(read.x, 0.0f);
    EXPECT_EQ(read.y, 2.5f);
    NVec3 into(1.0f, 1.0f, 1.0f);
    NDefinedComponent::ReadVector3Into(node, into);
    EXPECT_EQ(into.x, 1.0f);
    EXPECT_EQ(into.y, 2.5f);
    EXPECT_EQ(into.z, 1.0f);
    // An angle without an axis turns about Y, so x and z are exactly 0. The w part is the cosine
    // of half the angle, here cos(pi / 2), which in floats comes out only close to 0 and so needs
    // a tolerance.
    NQuaternion const q = NDefinedComponent::ReadRotation(Node("<R Angle=\"3.1415927\"/>"));
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
}

// These texts are what saved blocks hold, so a change to them changes how earlier saves are read.
// Floats are written with six decimals, vectors as such floats with single spaces between them,
// and a default-made handle as eight f digits.
TEST_F(EntityComponentsTest, FieldEncodingWritesAndReadsTheDocumentedTexts) {
    NDefFileNode block;
    NSerialComponent::WriteEZFloat(block, NHashedString("F"), 0.1f);
    NSerialComponent::WriteEZInt(block, NHashedString("I"), -7);
    NSerialComponent::WriteEZVec3(block, NHashedString("V"), NVec3(1.0f, 2.0f, 3.0f));
    NSerialComponent::WriteEZHandle(block, NHashedString("H"), NHandle());
    NSerialComponent::WriteEZInt(block, NHashedString("I"), 9);  // the last text stays
    EXPECT_EQ(EZText(block, "F"), NString("0.100000"));
    EXPECT_EQ(EZText(block, "I"), NString("9"));
    EXPECT_EQ(EZText(block, "V"), NString("1.000000 2.000000 3.000000"));
    EXPECT_EQ(EZText(block, "H"), NString("ffffffff"));

    struct BoolCase {
        char const* text;
        bool expected;
    };
    // Words are matched in any case as "Yes" shows, and a number other than 1 also counts as true,
    // as "2" shows.
    for (BoolCase const& c : {BoolCase{"Yes", true}, BoolCase{"2", true}, BoolCase{"off", false}}) {
        NDefFileNode b;
        b.GetChildForOutput(NSerialComponent::EZNodeName()).SetKeyValueText(NHashedString("B"), c.text);
        // Starts as the opposite of the expected value, so a reader that returned true without
        // storing anything would fail the check.
        bool value = !c.expected;
        EXPECT_TRUE(NSerialComponent::ReadEZBool(b, NHashedString("B"), value));
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // A text with too few or too many numbers is still accepted. "4 5" read as three numbers sets
    // z to 0 and does not keep the caller's 9, and "1 2 3" read as two numbers drops the 3.
    NDefFileNode vectors;
    vectors.GetChildForOutput(NSerialComponent::EZNodeName()).SetKeyValueText(NHashedString("V3"), "4 5");
    vectors.GetChildForOutput(NSerialComponent::EZNodeName()).SetKeyValueText(NHashedString("V2"), "1 2 3");
    NVec3 v3(9.0f, 9.0f, 9.0f);
    NVec2 v2;
    EXPECT_TRUE(NSerialComponent::ReadEZVec3(vectors, NHashedString("V3"), v3));
    EXPECT_TRUE(NSerialComponent::ReadEZVec2(vectors, NHashedString("V2"), v2));
    EXPECT_EQ(v3.y, 5.0f);
    EXPECT_EQ(v3.z, 0.0f);
    EXPECT_EQ(v2.y, 2.0f);
    // The first read finds no EZNode block and the second finds the block but not the key. Both
    // return false and leave the caller's value alone, so a default set beforehand survives.
    int kept = 11;
    EXPECT_FALSE(NSerialComponent::ReadEZInt(NDefFileNode(), NHashedString("I"), kept));
    EXPECT_FALSE(NSerialComponent::ReadEZInt(vectors, NHashedString("Missing"), kept));
    EXPECT_EQ(kept, 11);
}

// The text is the GUID in eight hexadecimal digits, 42 being 0x2a, and not the handle's own value.
// That lets the reading side find the entity again by its GUID.
TEST_F(EntityComponentsTest, HandleOfAnEntityWithAGUIDIsWrittenAsTheGUID) {
    NEntity entity;
    entity.AddComponent<NGUIDComponent>()->SetGUID(42);
    NDefFileNode block;
    NSerialComponent::WriteEZHandle(block, NHashedString("H"), entity.GetHandle());
    EXPECT_EQ(EZText(block, "H"), NString("0000002a"));
    NHandle handle(123);
    EXPECT_TRUE(NSerialComponent::ReadEZHandle(block, NHashedString("H"), handle));
}

// Writing into a package that already holds an earlier save has two outcomes: an EZNode with
// nothing in it is removed together with its block, while keys set directly on a block are left as
// they were.
TEST_F(EntityComponentsTest, EmptyBlocksLeaveNoTraceButPlainKeysStay) {
    NSerialDataPackage package;
    NRenderableComponent renderable;
    renderable.visible = false;
    renderable.WriteToPackage(package);
    // Here dummy is 0 on a block that exists and nonzero on what the look-up returns when there is
    // none. Visible is the default state, so once it is true again there is nothing to save.
    EXPECT_EQ(package.GetChildByName(NHashedString("Renderable"))->dummy, 0);
    renderable.visible = true;
    renderable.WriteToPackage(package);  // an earlier block with an empty "EZNode" goes as well
    EXPECT_NE(package.GetChildByName(NHashedString("Renderable"))->dummy, 0);

    // Dead is a key of the Delete block itself, not of an EZNode inside it, so the removal of
    // empty blocks does not reach it.
    NDeleteComponent deletion;
    deletion.MarkDeleted(true);
    deletion.WriteToPackage(package);
    NDeleteComponent alive;
    alive.WriteToPackage(package);  // a plain key of the last save stays until written again
    EXPECT_EQ(package.GetChildByName(NHashedString("Delete"))->GetKeyValue(NHashedString("Dead")), NString("true"));
}

// Timers: the documented cases, and periods that could never be counted off one at a time.
TEST_F(EntityComponentsTest, TimersElapseKeepPhaseAndNeverSpin) {
    // Four steps of 0.5 use up the 2 seconds exactly, so the timer fires on the fourth and not
    // before. A timer that does not loop then stops and is wound back to its full duration, ready
    // for another start.
    TimerRecord once;
    NTimerComponent::SetDuration(once, 2.0f);
    once.running = true;
    bool fired[4];
    for (bool& f : fired) f = NTimerComponent::StepTimer(once, 0.5f);
    EXPECT_FALSE(fired[2]);
    EXPECT_TRUE(fired[3]);
    EXPECT_FALSE(once.running);
    EXPECT_FLOAT_EQ(once.remaining, 2.0f);

    // One long step reports a single firing even though three periods ended in it. The remaining
    // time goes from 1 to 1 - 3.5 = -2.5, and three whole periods bring it to 0.5, so later
    // firings keep their phase.
    TimerRecord looping;
    NTimerComponent::SetDuration(looping, 1.0f);
    looping.looping = looping.running = true;
    EXPECT_TRUE(NTimerComponent::StepTimer(looping, 3.5f));
    EXPECT_FLOAT_EQ(looping.remaining, 0.5f);
    EXPECT_TRUE(looping.running);

    // A new duration moves the remaining time by the same difference: 0.5 + (4 - 2) = 2.5. The 1.5
    // seconds already elapsed are kept.
    TimerRecord resized;
    resized.duration = 2.0f;
    resized.remaining = 0.5f;
    NTimerComponent::SetDuration(resized, 4.0f);
    EXPECT_FLOAT_EQ(resized.remaining, 2.5f);

    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // One looping, running timer and one step. The fires field also decides whether the remaining
    // time is checked afterwards.
    struct Case {
        float duration, remaining, dt;
        bool fires;
    };
    // A duration that is zero, negative, NaN or infinite does not fire, even when the step is
    // longer than the remaining time. The others must fire and return: adding 1 to -1e30f leaves
    // the float unchanged, so a loop that added one period at a time would not end.
    for (Case const& c : {Case{0.0f, 1.0f, 2.0f, false}, Case{-1.0f, 1.0f, 2.0f, false}, Case{nan, 1.0f, 2.0f, false},
                          Case{inf, 1.0f, 2.0f, false}, Case{1.0f, -1e30f, 0.1f, true}, Case{1.0f, nan, 0.1f, true},
                          Case{1.0f, -inf, 0.1f, true}, Case{1e-30f, 1.0f, 1e30f, true}, Case{1.0f, 1.0f, inf, true}}) {
        TimerRecord record;
        record.duration = c.duration;
        record.remaining = c.remaining;
        record.running = record.looping = true;
        EXPECT_EQ(NTimerComponent::StepTimer(record, c.dt), c.fires) << c.duration << " " << c.remaining << " " << c.dt;
        // Both comparisons are false for NaN, so they also prove that a damaged remaining time was
        // replaced by a usable one. Zero is excluded, while a full period is allowed.
        if (c.fires) {
            EXPECT_GT(record.remaining, 0.0f);
            EXPECT_LE(record.remaining, c.duration);
        }
    }
}

TEST_F(EntityComponentsTest, TimerOperationsAndDefinitions) {
    NTimerComponent timers;
    // A timer record in a definition needs both a name and a duration, so only A is kept out of
    // the three.
    timers.ReadDefinition(Node("<Timer><Timer Name=\"A\" Duration=\"3\" Looping=\"yes\"/><Timer Name=\"OnlyName\"/>"
                               "<Timer Duration=\"1\"/></Timer>"), false);
    EXPECT_EQ(timers.timers.count, 1u);
    // The look-up ignores case. The pointer is used for the rest of the test, which works because
    // no timer is added after this.
    TimerRecord* const a = timers.FindTimer(NHashedString("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->looping);  // only "true" loops
    timers.StopTimer(NHashedString("A"));
    timers.StartTimer(NHashedString("A"), false);
    EXPECT_FLOAT_EQ(a->remaining, 3.0f);
    // Two toggles cancel out, so the timer started above is running again.
    timers.ToggleTimerPause(NHashedString("A"));
    timers.ToggleTimerPause(NHashedString("A"));
    EXPECT_TRUE(a->running);
}

// The word "assign", in any case, takes a number only when the component has none, so 7 stays. A
// number in the block replaces the GUID that is held.
TEST_F(EntityComponentsTest, GUIDBlockAssignsOrReplaces) {
    NGUIDComponent held;
    held.SetGUID(7);
    held.ReadDefinition(Node("<GUID GUID=\"assign\"/>"), false);
    EXPECT_EQ(held.GetGUID(), 7u);
    NGUIDComponent fresh;
    fresh.ReadDefinition(Node("<GUID GUID=\"ASSIGN\"/>"), false);
    EXPECT_EQ(fresh.GetGUID(), 0xC0000000u);
    // Stores a package under the assigned GUID, so the test can see that replacing the GUID drops
    // the package too and frees the number for the next allocation.
    NSerialResource::GetInstance()->SetPackage(0xC0000000u, NSerialDataPackage(), NHashedString());
    // The text is read as hexadecimal without a prefix, so "1a2b" is 0x1A2B.
    fresh.ReadDefinition(Node("<GUID GUID=\"1a2b\"/>"), false);
    EXPECT_EQ(fresh.GetGUID(), 0x1A2Bu);
    EXPECT_FALSE(NSerialResource::GetInstance()->HasPackage(0xC0000000u, NHashedString()));
    EXPECT_EQ(NSerialResource::GetInstance()->AllocateGUID(NHashedString()), 0xC0000000u);
}

// The suffix is made of the two low bytes of the GUID, each printed as a signed number. 0x12 and
// 0x34 give 18 and 52, while 0x80 and 0xFF give -128 and -1. The high half does not show in the
// name.
TEST_F(EntityComponentsTest, DynamicTagsTakeTheGUIDSuffix) {
    struct Case {
        unsigned int guid;
        char const* expected;
    };
    for (Case const& c : {Case{0xABCD1234u, "Door_DYN_18_52"}, Case{0x000080FFu, "Door_DYN_-128_-1"}}) {
        NEntity entity;
        // The GUID is set before the Tag block is read, because the suffix is part of the tag as
        // soon as that read returns.
        entity.AddComponent<NGUIDComponent>()->SetGUID(c.guid);
        NTagComponent* const tags = entity.AddComponent<NTagComponent>();
        tags->ReadDefinition(Node("<Tag><Tag Name=\"Door\" Dynamic=\"true\"/><Tag Name=\"Plain\" Dynamic=\"false\"/><Tag/></Tag>"), false);
        ASSERT_EQ(tags->tags.count, 2u);
        EXPECT_EQ(tags->tags[0], NHashedString(c.expected));
        EXPECT_EQ(tags->tags[1], NHashedString("Plain"));
    }
}

TEST_F(EntityComponentsTest, DataDeclarationsAndArithmetic) {
    NDataComponent data;
    // NoType is dropped because it names no type, and Zero is kept without a value. Quat gives no
    // usable type, so Q exists but holds None. The second Coins block overrides the first, which
    // makes the value 6.
    data.ReadDefinition(Node("<Data><Datum Name=\"Coins\" Type=\"int\" Value=\"5\"/><Datum Name=\"NoType\" Value=\"1\"/>"
                             "<Datum Name=\"Zero\" Type=\"Int\"/><Datum Name=\"Q\" Type=\"Quat\" Value=\"1 2 3 4\"/>"
                             "<Datum Name=\"Coins\" Type=\"int\" Value=\"6\"/><Datum Name=\"S\" Type=\"string\" Value=\"x\"/></Data>"), false);
    GenericData v;
    EXPECT_FALSE(data.HasDatum(NHashedString("NoType")));
    ASSERT_TRUE(data.GetDatum(NHashedString("Coins"), v));
    EXPECT_EQ(v.GetInt(), 6);
    ASSERT_TRUE(data.GetDatum(NHashedString("Zero"), v));
    EXPECT_EQ(v.GetType(), GenericData::TYPE_INT);
    ASSERT_TRUE(data.GetDatum(NHashedString("Q"), v));
    EXPECT_EQ(v.GetType(), GenericData::TYPE_NONE);
    // SetDatum changes declared data only. An undeclared name is refused and is not created on the
    // way.
    EXPECT_FALSE(data.SetDatum(NHashedString("Never"), GenericData(1.0f)));
    EXPECT_FALSE(data.HasDatum(NHashedString("Never")));
    // True means that the datum was found, not that the sum made sense: a string plus an integer
    // leaves the datum with type None.
    EXPECT_TRUE(data.AddToDatum(NHashedString("S"), GenericData(int32_t(1))));
    ASSERT_TRUE(data.GetDatum(NHashedString("S"), v));
    EXPECT_EQ(v.GetType(), GenericData::TYPE_NONE);
    EXPECT_TRUE(data.DivideDatum(NHashedString("Coins"), GenericData(int32_t(0))));  // never stops the program
    // A datum is not bound to its declared type; setting a float turns the integer into a float.
    EXPECT_TRUE(data.SetDatum(NHashedString("Coins"), GenericData(1.5f)));
    ASSERT_TRUE(data.GetDatum(NHashedString("Coins"), v));
    EXPECT_EQ(v.GetType(), GenericData::TYPE_FLOAT);

    NDefFileNode saved;
    data.WriteSerialData(saved);
    NDataComponent restored;
    restored.ReadDefinition(saved, true);
    EXPECT_TRUE(restored.HasDatum(NHashedString("Coins")));
    EXPECT_FALSE(restored.HasDatum(NHashedString("Q")));  // None is saved with only its name
}

// Covers which Rand blocks are kept, the range of the rolls, and which saved positions a restore
// accepts.
TEST_F(EntityComponentsTest, RNGStreamsSeedRestoreAndRefuseDamagedPositions) {
    NRNGComponent rng;
    rng.ReadDefinition(Node("<RNG><Rand Name=\"A\" Seed=\"10\"/><Rand Name=\"B\"/><Rand Seed=\"1\"/></RNG>"), false);
    // A Rand block needs a seed but not a name. B has no seed and drops out, while the nameless
    // one becomes the second entry. The seed text is hexadecimal, so "10" is 16.
    ASSERT_EQ(rng.seedData.count, 2u);
    EXPECT_EQ(rng.seedData[0].mode, 1);
    EXPECT_EQ(rng.seedData[0].number, 16u);
    EXPECT_EQ(rng.seedData[1].name, NHashedString());
    // The rolls come after this call, which follows the reading of the seeds. The larger bound is
    // passed first, and each result must lie from 1 to 6.
    rng.PostBuildComponent(NHandle(), false);
    for (int i = 0; i < 1000; ++i) {
        int const roll = rng.RandomInt(6, 1, NHashedString("A"));
        ASSERT_GE(roll, 1);
        ASSERT_LE(roll, 6);
    }
    struct Case {
        char const* sets;
        char const* index;
        bool restores;
    };
    // Only the first position is accepted. A Mersenne twister holds 624 words, so index 624 is one
    // past the last, and negative or enormous set counts are refused too.
    for (Case const& c : {Case{"1", "5", true}, Case{"-1", "5", false}, Case{"2000000000", "5", false}, Case{"1", "624", false},
                          Case{"1", "-3", false}}) {
        NRNGComponent fresh;
        fresh.ReadDefinition(Node("<RNG><Rand Name=\"A\" Seed=\"10\"/></RNG>"), false);
        NString const xml = NString("<RNG><Rand Name=\"A\" Seed=\"init\" INIT_Seed=\"00000010\" INIT_Sets=\"") + c.sets +
                            "\" INIT_Index=\"" + c.index + "\"/></RNG>";
        fresh.ReadDefinition(Node(xml.text), true);
        // A restored stream no longer needs its seed entry, so the list is empty. After a refusal
        // the entry from the definition is still there.
        EXPECT_EQ(fresh.seedData.count, c.restores ? 0u : 1u) << c.sets << " " << c.index;
    }
}

TEST_F(EntityComponentsTest, DeleteMarksOnceFollowersHearAndDamagedCountsAreRefused) {
    // Static, so that the lambda below can reach it without a capture. It is set to 0 again
    // because a repeated run in the same process would keep the old count.
    static int heard = 0;
    heard = 0;
    NEntity* const spawner = new NEntity();
    NEntity* const spawned = new NEntity();
    NDeleteComponent* const spawnerDelete = spawner->AddComponent<NDeleteComponent>();
    NDeleteComponent* const spawnedDelete = spawned->AddComponent<NDeleteComponent>();
    spawnedDelete->ReadDefinition(Node("<Delete><Event Name=\"OnDeleted\"><Action Text=\"gone\"/></Event></Delete>"), false);
    spawnedDelete->AddFollower(spawner);  // no callback yet: nothing is linked
    EXPECT_EQ(spawnedDelete->Followers.count, 0u);
    spawnerDelete->OnFollowedDeleted.functions.push([](NEntity*, NEntity*) { ++heard; });
    spawnedDelete->AddFollower(spawner);
    // The first call decides. The second neither turns the deletion into a permanent one nor runs
    // OnDeleted again, which is why "gone" is recorded once.
    spawnedDelete->MarkDeleted(false);
    spawnedDelete->MarkDeleted(true);
    EXPECT_FALSE(spawnedDelete->permanent);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"gone"}));
    // After two marks and this explicit call the follower has still been told just once.
    spawnedDelete->NotifyFollowersOfDeletion();
    EXPECT_EQ(heard, 1);
    delete spawned;
    delete spawner;

    NDeleteComponent undeletable;
    undeletable.ReadDefinition(Node("<Delete Dead=\"true\" Deletable=\"false\"/>"), false);
    EXPECT_TRUE(undeletable.dead);  // "Dead" is read first
    // Without a Dead key, Deletable="false" makes the later MarkDeleted have no effect.
    NDeleteComponent kept;
    kept.ReadDefinition(Node("<Delete Deletable=\"false\"/>"), false);
    kept.MarkDeleted(true);
    EXPECT_FALSE(kept.dead);

    // The counts promise entries the block does not hold. Neither list may grow to match them, be
    // the count huge or negative.
    NDeleteComponent damaged;
    damaged.ReadDefinition(Node("<Delete><EZNode NumFollowers=\"2000000000\" NumFollowed=\"-4\"/></Delete>"), true);
    EXPECT_EQ(damaged.Followers.count, 0u);
    EXPECT_EQ(damaged.Followed.count, 0u);
}

TEST_F(EntityComponentsTest, LifetimeCountsDownDeletesAndBlinks) {
    NEntity* const entity = new NEntity();
    NLifetimeComponent* const lifetime = entity->AddComponent<NLifetimeComponent>();
    NRenderableComponent* const renderable = entity->AddComponent<NRenderableComponent>();
    lifetime->ReadDefinition(Node("<Lifetime Lifetime=\"2\"/>"), false);
    // The stagger is a phase within one full turn, so it lies from 0 up to but not including two
    // pi.
    EXPECT_GE(lifetime->FlickerStagger, 0.0f);
    EXPECT_LT(lifetime->FlickerStagger, 6.2831855f);
    lifetime->Tick(kTickGroupGameFrame, 5.0f);  // frames do not count down
    EXPECT_FLOAT_EQ(lifetime->LifetimeRemaining, 2.0f);
    // With no phase shift, the times passed to IsBlinkVisible below count from the start of a
    // blink period.
    lifetime->FlickerStagger = 0.0f;
    // Slow blinking (10 per second): shown in the first half of each 0.1 s period, hidden in the second.
    EXPECT_TRUE(lifetime->IsBlinkVisible(0.02f));
    EXPECT_FALSE(lifetime->IsBlinkVisible(0.07f));
    lifetime->Tick(kTickGroupFixedStep, 2.5f);  // no delete component: counts on below zero
    EXPECT_FLOAT_EQ(lifetime->LifetimeRemaining, -0.5f);
    // A period now lasts 0.05 seconds, so 0.035 falls in its second half. At the slow rate the
    // same moment would be shown, so this check tells the two rates apart.
    EXPECT_FALSE(lifetime->IsBlinkVisible(0.035f));  // fast: 20 per second
    lifetime->PostTick(kTickGroupGameFrame, 0.0f);
    // With a delete component in place, the next fixed step finds the time already used up and
    // marks the entity deleted for good.
    entity->AddComponent<NDeleteComponent>();
    lifetime->Tick(kTickGroupFixedStep, 0.1f);
    EXPECT_TRUE(entity->GetComponent<NDeleteComponent>()->dead);
    EXPECT_TRUE(entity->GetComponent<NDeleteComponent>()->permanent);
    EXPECT_FALSE(renderable->visible);
    // A remaining time that is not a number, together with a huge clock value, must still give an
    // answer, and that answer is to show the entity.
    lifetime->LifetimeRemaining = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(lifetime->IsBlinkVisible(1e30f));
    delete entity;
}

TEST_F(EntityComponentsTest, ScriptBlocksRunAtTheirMomentsAndFunctionsByName) {
    NScriptComponent script;
    script.ReadDefinition(Node("<Script><OnLoad><Action Text=\"t\"/></OnLoad></Script>"), false);
    script.ReadDefinition(Node("<Script><OnLoad><Action Text=\"i\"/></OnLoad><OnFullyLoaded WithSerial=\"true\"><Action Text=\"restored\"/>"
                               "</OnFullyLoaded><OnFullyLoaded WithSerial=\"false\"><Action Text=\"new\"/></OnFullyLoaded>"
                               "<Function Name=\"Go\"><Action Text=\"g1\"/></Function><Function Name=\"go\"><Action Text=\"g2\"/></Function>"
                               "<Function><Action Text=\"never\"/></Function></Script>"), false);
    // Each read runs the OnLoad blocks gathered so far, not just the new ones. The first read runs
    // t, and the second runs t again and then i.
    EXPECT_EQ(Ran(), (std::vector<std::string>{"t", "t", "i"}));
    Ran().clear();
    // The flag picks the OnFullyLoaded blocks whose WithSerial agrees with it, so "new" is not
    // recorded.
    script.OnFullyLoaded(NHandle(), NHandle(), true);
    // Names match in any case, and both blocks called Go run in the order they were read. The
    // Function without a name is not among them.
    script.CallFunction(NString("GO"), NHandle(), NHandle());
    EXPECT_EQ(Ran(), (std::vector<std::string>{"restored", "g1", "g2"}));
    // Scripts come wholly from the definitions, so the component leaves neither keys nor child
    // blocks in a save.
    NDefFileNode saved;
    script.WriteSerialData(saved);
    EXPECT_EQ(saved.children.count + saved.keys.count, 0u);
}

}  // namespace
