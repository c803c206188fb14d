// Basing: links made and broken by the operations and by contacts, their events, hard attachments, and
// actors riding moving platforms in the physics harness (carried, jumping off, landing back, stopped
// by a wall the platform passes through).
#include "NBasingComponent.h"

#include <cmath>

#include "NCollisionComponent.h"
#include "NDeleteComponent.h"
#include "NFacingComponent.h"
#include "engine/collision/PhysicsHarness.h"

using namespace EntityTest;
using namespace PhysicsHarness;

namespace {

// The definition is registered under the same name the factory is then asked for, so entities with
// different XML in one test take different names. The class is the plain NEntity, which needs no
// creator of its own.
NEntity* Build(char const* name, char const* xml) {
    AddDefinition(name, xml);
    return NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
}

// Callers use the result without a null check, so the entity passed in must have been built with a
// Basing element.
NBasingComponent* BasingOf(NEntity* e) { return e->GetComponent<NBasingComponent>(); }

// Compares whole sentences, so "unbased" is not counted as "based". The count runs over everything
// recorded so far, which is why later checks in a test expect running totals.
int CountRan(char const* sentence) {
    int n = 0;
    for (std::string const& s : Ran()) n += s == sentence ? 1 : 0;
    return n;
}

// "OnBased" and "OnUnbased" of a parent record themselves as sentences.
char const* const kParent = "<Basing Role=\"parent\"><Event Name=\"OnBased\"><Action Text=\"based\"/></Event>"
                            "<Event Name=\"OnUnbased\"><Action Text=\"unbased\"/></Event></Basing><Spatial/><Delete/>";
// Records no sentences, so what CountRan finds comes from the parent's side of a link. With no
// Delete element either, tests that mark something deleted do so on the parent.
char const* const kChild = "<Basing Role=\"child\"/><Spatial/>";

class BasingTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Up is -Y because y grows downwards in these tests; the contact cases, where a normal of
        // y = -1 puts the mover on top, depend on it.
        WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
    }
    void TearDown() override {
        Fixture::TearDown();
        // The vector is a global that outlives the test, so it goes back to +Z for whatever runs
        // next in the same process.
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
    }
};

// Role matching ignores case ("CHILD", "Any"), and "both", "any" and "either" all set both flags.
// An unknown or absent role sets neither and is no error.
TEST_F(BasingTest, RolesFromTheDefinitionAddUpAndNeverClear) {
    struct Case {
        char const* xml;
        bool parent, child;
    };
    Case const cases[] = {
        {"<Basing Role=\"parent\"/>", true, false},  {"<Basing Role=\"CHILD\"/>", false, true},
        {"<Basing Role=\"both\"/>", true, true},      {"<Basing Role=\"Any\"/>", true, true},
        {"<Basing Role=\"either\"/>", true, true},    {"<Basing Role=\"nobody\"/>", false, false},
        {"<Basing/>", false, false},
    };
    int i = 0;
    for (Case const& c : cases) {
        // A fresh name for each case, role0.ndd, role1.ndd and so on, keeps one case's XML from
        // being mixed up with another's.
        std::string const name = "role" + std::to_string(i++) + ".ndd";
        NBasingComponent* const basing = BasingOf(Build(name.c_str(), c.xml));
        EXPECT_EQ(basing->bCanBeParent, c.parent) << c.xml;
        EXPECT_EQ(basing->bCanBeChild, c.child) << c.xml;
    }
    // A later layer adds a role; "nobody" clears none.
    AddDefinition("layer1.ndd", "<Basing Role=\"parent\" Impart=\"0.5\" HardAttach=\"yes\"/>");
    AddDefinition("layer2.ndd", "<Basing Role=\"child\"/>");
    AddDefinition("layer3.ndd", "<Basing Role=\"nobody\" Impart=\"nan\"/>");
    // The three definitions are read into one component in the order listed. The parent flag comes
    // from the first and the child flag from the second; HardAttach is not mentioned again after
    // the first and must survive the two later reads.
    NEntity* const layered = NEntityFactory::BuildEntity(Defs({"layer1.ndd", "layer2.ndd", "layer3.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    EXPECT_TRUE(BasingOf(layered)->bCanBeParent);
    EXPECT_TRUE(BasingOf(layered)->bCanBeChild);
    EXPECT_TRUE(BasingOf(layered)->bHardAttached);
    EXPECT_FLOAT_EQ(BasingOf(layered)->Impart, 0.5f);  // a share that is no number is refused
}

TEST_F(BasingTest, BasingLinksBothSidesOnceAndReleasingFiresUnbased) {
    NEntity* const platform = Build("platform.ndd", kParent);
    NEntity* const rider = Build("rider.ndd", kChild);
    BasingOf(rider)->BaseOn(platform->GetHandle());
    // Basing on the current parent again must be a no-op: a second entry in BasedChildren or a
    // second "based" would fail the checks below.
    BasingOf(rider)->BaseOn(platform->GetComponent<NSpatialComponent>()->GetHandle());  // any component names its entity
    EXPECT_EQ(BasingOf(rider)->BaseParent, platform);
    // An ASSERT, because the next line reads element 0, which must exist.
    ASSERT_EQ(BasingOf(platform)->BasedChildren.count, 1u);
    EXPECT_EQ(BasingOf(platform)->BasedChildren[0], rider);
    EXPECT_EQ(CountRan("based"), 1);
    // An unforced release is enough here, as the rider is not hard-attached; compare the hat
    // below, which needs Unbase(true).
    BasingOf(rider)->Unbase(false);
    EXPECT_EQ(BasingOf(rider)->BaseParent, nullptr);
    EXPECT_EQ(BasingOf(platform)->BasedChildren.count, 0u);
    EXPECT_EQ(CountRan("unbased"), 1);
    BasingOf(rider)->Unbase(true);  // not based: nothing
    EXPECT_EQ(CountRan("unbased"), 1);
}

// Each refusal must leave BaseParent null without failing in any other way. The first three are
// checked together, the deleted platform separately.
TEST_F(BasingTest, RefusedTargetsLeaveTheLinkAsItWas) {
    NEntity* const platform = Build("platform.ndd", kParent);
    NEntity* const bare = Build("bare.ndd", "<Spatial/>");
    NEntity* const rider = Build("rider.ndd", kChild);
    BasingOf(rider)->BaseOn(bare->GetHandle());  // no basing component
    BasingOf(rider)->BaseOn(NHandle());
    BasingOf(rider)->BaseOn(rider->GetHandle());  // itself
    EXPECT_EQ(BasingOf(rider)->BaseParent, nullptr);
    // The platform has this component because kParent carries a Delete element. Marking does not
    // destroy the entity here, so its handle can still be taken on the next line.
    platform->GetComponent<NDeleteComponent>()->MarkDeleted(false);
    BasingOf(rider)->BaseOn(platform->GetHandle());  // dead
    EXPECT_EQ(BasingOf(rider)->BaseParent, nullptr);
}

TEST_F(BasingTest, AHardAttachmentHoldsItsOffsetMirroredAndOnlyAForcedReleaseFreesIt) {
    NEntity* const carrier = Build("carrier.ndd", "<Basing Role=\"parent\"/><Spatial><Position><Vector X=\"10\" Y=\"20\"/></Position></Spatial>");
    NEntity* const other = Build("other.ndd", kParent);
    // The hat has no Role, so both of its role flags are false, yet BaseOn accepts it below: roles
    // decide what a contact may link, not what an explicit call may.
    NEntity* const hat = Build("hat.ndd", "<Basing/><Facing Facing=\"right\"/><Spatial><Position><Vector X=\"18\" Y=\"16\"/></Position></Spatial>");
    NBasingComponent* const basing = BasingOf(hat);
    basing->MakeHardAttach();  // without a base: nothing
    EXPECT_FALSE(basing->bHardAttached);
    basing->BaseOn(carrier->GetHandle());
    basing->MakeHardAttach();
    EXPECT_TRUE(basing->bHardAttached);
    // The offset is child minus base, taken when the attachment is made: 18 - 10 = 8 across and 16
    // - 20 = -4 down.
    EXPECT_FLOAT_EQ(basing->GetHardAttachOffset().x, 8.0f);
    EXPECT_FLOAT_EQ(basing->GetHardAttachOffset().y, -4.0f);
    hat->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
    // The facing is asked whether it counts as flipped instead of assuming that left does. The x
    // offset has to follow that answer, while y is not mirrored.
    bool const flipped = hat->GetComponent<NFacingComponent>()->IsFlipped();
    EXPECT_FLOAT_EQ(basing->GetHardAttachOffset().x, flipped ? -8.0f : 8.0f);
    // Both calls must be refused while the hat is hard-attached: neither a new base nor an
    // unforced release may replace the carrier. The single check after them covers both.
    basing->BaseOn(other->GetHandle());
    basing->Unbase(false);
    EXPECT_EQ(basing->BaseParent, carrier);
    // Forcing the release also clears bHardAttached, so the entity does not keep the flag without
    // a base.
    basing->Unbase(true);
    EXPECT_EQ(basing->BaseParent, nullptr);
    EXPECT_FALSE(basing->bHardAttached);
}

TEST_F(BasingTest, ReleasingTheChildrenReleasesEveryOneAndADeletedBaseLetsGoFirst) {
    NEntity* const platform = Build("platform.ndd", kParent);
    NEntity* riders[3];
    for (int i = 0; i < 3; ++i) {
        std::string const name = "rider" + std::to_string(i) + ".ndd";
        riders[i] = Build(name.c_str(), kChild);
        BasingOf(riders[i])->BaseOn(platform->GetHandle());
    }
    BasingOf(riders[2])->MakeHardAttach();
    // Riders 0 and 1 leave the list while it is being walked. A forward walk that closed the gap
    // and still stepped on would skip rider 1 and leave two children instead of one.
    BasingOf(platform)->UnbaseChildren(false);  // the hard-attached one stays
    EXPECT_EQ(CountRan("unbased"), 2);
    ASSERT_EQ(BasingOf(platform)->BasedChildren.count, 1u);
    BasingOf(riders[0])->BaseOn(platform->GetHandle());
    platform->GetComponent<NDeleteComponent>()->MarkDeleted(false);
    // Two releases came from UnbaseChildren. Rider 0 was then based again, so marking the platform
    // deleted frees it and the hard-attached rider 2: 2 + 2 = 4. Deletion therefore releases like
    // a forced Unbase.
    EXPECT_EQ(CountRan("unbased"), 4);
    for (NEntity* rider : riders) EXPECT_EQ(BasingOf(rider)->BaseParent, nullptr);
}

TEST_F(BasingTest, DestroyingEitherEntityLeavesNoLinkBehind) {
    NEntity* const platform = Build("platform.ndd", kParent);
    NEntity* const rider = Build("rider.ndd", kChild);
    NEntity* const second = Build("second.ndd", kChild);
    BasingOf(rider)->BaseOn(platform->GetHandle());
    BasingOf(second)->BaseOn(platform->GetHandle());
    // Destroyed while still based, with no Unbase before it. The platform must drop its pointer to
    // the rider and keep the other child.
    NEntityFactory::DestroyEntity(rider);
    ASSERT_EQ(BasingOf(platform)->BasedChildren.count, 1u);
    EXPECT_EQ(BasingOf(platform)->BasedChildren[0], second);
    // The opposite direction: the surviving child's BaseParent must be cleared, or it would point
    // at a destroyed entity.
    NEntityFactory::DestroyEntity(platform);
    EXPECT_EQ(BasingOf(second)->BaseParent, nullptr);
}

void CountCarried(NEntity*, NEntity*);
// Shared by the callback test and the platform ride. It is never reset by a fixture, so each test
// zeroes it before counting.
int gCarried = 0;
void CountCarried(NEntity*, NEntity*) { ++gCarried; }
// Has the signature of a carried callback and uses its first argument, the carried entity, to push
// onto the very list that is being run.
void AddAnother(NEntity* entity, NEntity*) {
    // Added during the walk: runs in the same pass.
    BasingOf(entity)->CarriedCallbacks.push(&CountCarried);
}

TEST_F(BasingTest, CarriedCallbacksRunInOrderAndOnesAddedMeanwhileRunToo) {
    NEntity* const platform = Build("platform.ndd", kParent);
    NEntity* const rider = Build("rider.ndd", kChild);
    BasingOf(rider)->BaseOn(platform->GetHandle());
    gCarried = 0;
    // A null entry must be skipped, not called, and must not end the walk before the entries after
    // it.
    BasingOf(rider)->CarriedCallbacks.push(nullptr);
    BasingOf(rider)->CarriedCallbacks.push(&AddAnother);
    // One pass goes null, AddAnother, then the CountCarried that AddAnother has just pushed,
    // giving a count of 1. A walk that fixed its length beforehand would leave it at 0.
    BasingOf(rider)->NotifyCarried();
    EXPECT_EQ(gCarried, 1);
}

// The contact rule: the entity above (the normal points up from the one below to it by more than the
// cosine 0.8) becomes the child, when the roles allow.
TEST_F(BasingTest, AContactBasesTheUpperEntityOnTheLowerWhenSteepEnoughAndTheRolesAllow) {
    struct Case {
        char const* mover;
        char const* other;
        float normalY;  // y grows downwards: -1 points straight up
        int moverBasedOnOther;  // 1: mover on other, -1: other on mover, 0: none
    };
    // The limit is strict: 0.8 exactly makes no link, 0.81 does. With "both" on each side, the
    // sign of the normal alone picks the child; two children or two parents never link.
    Case const cases[] = {
        {"child", "parent", -1.0f, 1},  {"child", "parent", -0.8f, 0},  {"child", "parent", -0.81f, 1},
        {"parent", "child", 1.0f, -1},  {"parent", "child", 0.8f, 0},   {"child", "child", -1.0f, 0},
        {"both", "both", -1.0f, 1},     {"both", "both", 1.0f, -1},     {"parent", "parent", -1.0f, 0},
    };
    int i = 0;
    for (Case const& c : cases) {
        // The index is raised in the second initializer, after the first has used it, so a pair
        // shares its number: a0 with b0, then a1 with b1.
        std::string const a = "a" + std::to_string(i) + ".ndd", b = "b" + std::to_string(i++) + ".ndd";
        std::string const xa = std::string("<Basing Role=\"") + c.mover + "\"/>", xb = std::string("<Basing Role=\"") + c.other + "\"/>";
        NEntity* const mover = Build(a.c_str(), xa.c_str());
        NEntity* const other = Build(b.c_str(), xb.c_str());
        NCollisionResult contact;
        // Fills in x so that the normal has length 1: a y of 0.8 gives sqrt(1 - 0.64) = 0.6. The
        // max keeps rounding from putting a negative number under the root.
        float const x = std::sqrt(std::max(0.0f, 1.0f - c.normalY * c.normalY));
        contact.normal = NVec3(x, c.normalY, 0.0f);
        // Called on the mover alone, though the link may be made in either direction; got is read
        // from both components for that reason.
        BasingOf(mover)->TryBaseOnContact(BasingOf(other), contact);
        int const got = BasingOf(mover)->BaseParent == other ? 1 : BasingOf(other)->BaseParent == mover ? -1 : 0;
        EXPECT_EQ(got, c.moverBasedOnOther) << c.mover << " on " << c.other << " normal y " << c.normalY;
    }
}

// A platform: a blocking box that a fixed-step integration moves at its velocity.
class Platform : public NActorEntity {
    N_DECLARE_RTTI(Platform, NActorEntity)
public:
    Platform() : NActorEntity(kEnforce) {}
    bool InformShaderParam(NShaderParamMapping*, NHashedString, NShaderParamInformant*) override { return false; }
    void Tick(uint8_t, float) override {}
    // Moves the deck in the fixed-step group and in no other, so it advances once a step: 15 a
    // second at 60 steps a second is 0.25.
    void PostTick(uint8_t group, float dt) override {
        if (group == kTickGroupFixedStep) GetComponent<NSpatialComponent>()->Integrate(dt);
    }
};

// Answers null for any class name but its own, so the actors spawned in the same tests are not
// turned into platforms.
NEntity* CreatePlatform(NHashedString className) { return className == Platform::StaticGetClassName() ? new Platform() : nullptr; }

// Floor top at y = 96; a wall whose left face is at x = 240.
std::vector<std::string> const kRoom = {
    "################################",  // 0
    "#..............................#",  // 1
    "#..............................#",  // 2
    "#..............................#",  // 3
    "#..............................#",  // 4
    "#..............................#",  // 5
    "#..............................#",  // 6
    "#..............................#",  // 7
    "#..............................#",  // 8
    "#..............................#",  // 9
    "#..............................#",  // 10
    "#..............................#",  // 11
    "################################",  // 12
};

constexpr float kPlatformHalfWidth = 16.0f;
constexpr float kPlatformHalfHeight = 4.0f;
// Height of the deck's surface. With y growing downwards, the centre is at 56 + 4 = 60 and the
// surface lies 40 above the floor top at 96.
constexpr float kPlatformTop = 56.0f;  // the platform's centre is 4 below

// Puts a Platform and the harness's actor in one room. MakePlatform has to run before PlatformAt,
// and Rider before BaseOfActor, since these dereference what the builders set up.
class PlatformRide : public Simulation {
protected:
    Platform* platform = nullptr;

    void SetUp() override {
        Simulation::SetUp();
        // Registered before any test body runs, because MakePlatform asks the factory for the
        // Platform class by name.
        NEntityFactory::RegisterEntityCreator(&CreatePlatform);
        Room(kRoom);
    }
    // A platform centred at x moving at (vx, vy); sweep "0" passes it through the room.
    Platform* MakePlatform(float x, float vx, float vy, char const* sweep = nullptr, char const* impart = "0") {
        std::string xml = "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(kPlatformTop + kPlatformHalfHeight) +
                          "\"/></Position><Velocity><Vector X=\"" + std::to_string(vx) + "\" Y=\"" + std::to_string(vy) + "\"/></Velocity></Spatial>";
        // A null sweep leaves the attribute out altogether, so the component keeps its own
        // default; that is not the same as passing "0".
        xml += std::string("<Collision Blocker=\"True\"") + (sweep != nullptr ? std::string(" Sweep=\"") + sweep + "\"" : std::string()) +
               "><Primitive Name=\"Deck\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"" + std::to_string(kPlatformHalfWidth) + "\" Y=\"" +
               std::to_string(kPlatformHalfHeight) + "\"/></Extents></Primitive></Collision>";
        // Impart is "0" unless a test asks for more, so the deck's own speed stays out of a jump.
        // The rising and sinking tests pass "1".
        xml += std::string("<Basing Role=\"parent\" Impart=\"") + impart + "\"><Event Name=\"OnBased\"><Action Text=\"based\"/></Event>" +
               "<Event Name=\"OnUnbased\"><Action Text=\"unbased\"/></Event></Basing>";
        AddDefinition("platform.ndd", xml.c_str());
        platform = Cast<Platform>(NEntityFactory::BuildEntity(Defs({"platform.ndd"}), Platform::StaticGetClassName(), NHandle(), kNoGUID));
        return platform;
    }
    HarnessActor* Rider(float x, float y) { return Spawn(x, y, "", "", "<Basing Role=\"child\"/>"); }
    NEntity* BaseOfActor() { return BasingOf(actor)->BaseParent; }
    NVec3 PlatformAt() { return platform->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    // Steps until the actor stands on something, at most n steps; false when it never does.
    bool StepUntilGrounded(int n) {
        // Steps first and tests afterwards, so the answer reflects at least one new step and not a
        // grounded flag left from earlier.
        for (int i = 0; i < n; ++i) {
            Step(Controls());
            if (Physics()->bGrounded) return true;
        }
        return false;
    }
};

TEST_F(PlatformRide, ARiderIsCarriedJumpsOffLandsBackAndIsCarriedAgain) {
    ASSERT_NE(MakePlatform(100.0f, 15.0f, 0.0f), nullptr);
    // y is the actor's centre: taking off its half height and 2 more starts its feet 2 above the
    // deck, so it has to fall and make a real contact.
    ASSERT_NE(Rider(100.0f, kPlatformTop - kHalfHeight - 2.0f), nullptr);
    gCarried = 0;
    BasingOf(actor)->CarriedCallbacks.push(&CountCarried);
    ASSERT_TRUE(StepUntilGrounded(30));
    Step(Controls());
    EXPECT_EQ(BaseOfActor(), platform);
    EXPECT_EQ(CountRan("based"), 1);  // once, not at every following contact

    // Carried: the rider keeps its place on the deck while the deck moves 0.25 a step.
    float const offset = Position().x - PlatformAt().x;
    // Callbacks have already run while the rider settled, so the check below uses the difference:
    // exactly one for each of the 20 steps.
    int const carriedBefore = gCarried;
    Steps(20, Controls());
    EXPECT_NEAR(Position().x - PlatformAt().x, offset, 1e-3f);
    EXPECT_NEAR(Position().y, kPlatformTop - kHalfHeight - NCollisionSpace::kMargin, 0.02f);
    EXPECT_EQ(BaseOfActor(), platform);
    EXPECT_EQ(gCarried - carriedBefore, 20);

    // A jump releases it at once; in the air it stays where it jumped while the deck moves on.
    Step(Jump());
    EXPECT_EQ(BaseOfActor(), nullptr);
    EXPECT_EQ(CountRan("unbased"), 1);
    // Taken after the jump step, so the check covers the flight alone. With Impart "0" the deck's
    // sideways speed must not carry over.
    float const airborneX = Position().x;
    int airSteps = 0;
    // The cap ends the loop if the actor never lands; the base check after it would then fail.
    while (!Physics()->bGrounded && airSteps < 120) {
        Step(Hold());
        ++airSteps;
    }
    // Rules out a mere hop. Over more than 40 steps the deck moves more than 10 units, so the
    // rider lands at a different place on it.
    EXPECT_GT(airSteps, 40);
    EXPECT_NEAR(Position().x, airborneX, 1e-3f);
    // Landed back on the deck, which has moved on under it: based and carried again.
    EXPECT_EQ(BaseOfActor(), platform);
    EXPECT_EQ(CountRan("based"), 2);
    float const again = Position().x;
    Steps(10, Controls());
    // Ten steps at 15 a second come to 2.5 units, the deck's own travel.
    EXPECT_NEAR(Position().x - again, 10.0f * 15.0f * kStep, 1e-3f);
}

TEST_F(PlatformRide, ARisingPlatformLiftsItsRiderAndAJumpFromItTakesItsRiseAlong) {
    ASSERT_NE(MakePlatform(100.0f, 0.0f, -30.0f, nullptr, "1"), nullptr);
    ASSERT_NE(Rider(100.0f, kPlatformTop - kHalfHeight - 1.0f), nullptr);
    ASSERT_TRUE(StepUntilGrounded(30));
    Steps(10, Controls());
    ASSERT_EQ(BaseOfActor(), platform);
    // Positive, since the deck's centre is below the rider and y grows downwards. The 20 steps
    // that follow raise the deck by 10 units, and the gap must hold throughout.
    float const gap = PlatformAt().y - Position().y;
    Steps(20, Controls());
    EXPECT_NEAR(PlatformAt().y - Position().y, gap, 0.02f);  // neither sinks into the deck nor is left behind
    Step(Jump());
    // The jump's take-off speed plus the deck's rise of 30 a second (one step of gravity taken off).
    float const takeOff = 2.0f * kHeight / kJumpTime;
    // A rise to kHeight in kJumpTime needs a take-off speed of 2h/t and a gravity of 2h/t².
    // Velocity is negated because upwards is negative y.
    EXPECT_NEAR(-Velocity().y, takeOff + 30.0f - 2.0f * kHeight / (kJumpTime * kJumpTime) * kStep, 1.0f);
    EXPECT_EQ(BaseOfActor(), nullptr);
}

TEST_F(PlatformRide, ASinkingPlatformGivesAJumpNothing) {
    ASSERT_NE(MakePlatform(100.0f, 0.0f, 20.0f, nullptr, "1"), nullptr);
    ASSERT_NE(Rider(100.0f, kPlatformTop - kHalfHeight - 1.0f), nullptr);
    ASSERT_TRUE(StepUntilGrounded(30));
    Steps(5, Controls());
    ASSERT_EQ(BaseOfActor(), platform);
    Step(Jump());
    float const takeOff = 2.0f * kHeight / kJumpTime;
    // The deck moves down at 20 a second with Impart "1", and none of that may turn up as extra
    // upward speed.
    EXPECT_LT(-Velocity().y, takeOff + 1.0f);
}

TEST_F(PlatformRide, APlatformPassingIntoAWallLeavesItsRiderAgainstTheWallUntilItFalls) {
    // The deck passes through the room; the rider does not.
    ASSERT_NE(MakePlatform(200.0f, 60.0f, 0.0f, "0"), nullptr);
    // The deck reaches from 184 to 216, so the rider's centre at 220 is past its right edge and
    // part of its width holds it up. It therefore meets the wall ahead of the deck's centre.
    ASSERT_NE(Rider(220.0f, kPlatformTop - kHalfHeight - 1.0f), nullptr);
    ASSERT_TRUE(StepUntilGrounded(30));
    // The left face of the right-hand wall, counted in whole tiles from x = 0.
    float const wall = 31.0f * kTile;
    int steps = 0;
    while (BaseOfActor() == platform && steps < 240) {
        Step(Controls());
        ++steps;
        // Checked at every step, so that even a brief push into the wall by the moving deck is
        // caught.
        EXPECT_LE(Position().x, wall - kHalfWidth);
    }
    // Tells a base that was really lost from a loop that ran into its cap.
    EXPECT_LT(steps, 240);
    // Stopped by the wall while the deck moved on, the rider lost its footing and its base.
    EXPECT_NEAR(Position().x, wall - kHalfWidth - NCollisionSpace::kMargin, 0.02f);
    EXPECT_EQ(BaseOfActor(), nullptr);
    // With the deck gone from under it, the rider drops to the room's floor, whose top at 96 gives
    // the resting height below.
    EXPECT_TRUE(StepUntilGrounded(120));
    EXPECT_NEAR(Position().y, 96.0f - kHalfHeight - NCollisionSpace::kMargin, 0.02f);
}

TEST_F(PlatformRide, TranslatingABaseMovesWhatIsBasedOnIt) {
    ASSERT_NE(MakePlatform(100.0f, 0.0f, 0.0f), nullptr);
    ASSERT_NE(Rider(100.0f, kPlatformTop - kHalfHeight - 1.0f), nullptr);
    ASSERT_TRUE(StepUntilGrounded(30));
    ASSERT_EQ(BaseOfActor(), platform);
    NVec3 const before = Position();
    // Called outside any step, so the rider's move must come from this call itself and not from
    // the next tick's carrying.
    platform->GetComponent<NSpatialComponent>()->TranslateWithChildren(NVec3(0.4f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(Position().x, before.x + 0.4f);
    // Two entities based on each other do not recurse for ever.
    BasingOf(platform)->bCanBeChild = true;
    BasingOf(platform)->BaseOn(actor->GetHandle());
    // The call has to return although each is now the other's base. The rider has 0.4 from before
    // plus at least this 1.0; the check is a lower bound, so it does not fix how often the loop
    // moves it.
    platform->GetComponent<NSpatialComponent>()->TranslateWithChildren(NVec3(1.0f, 0.0f, 0.0f));
    EXPECT_GT(Position().x, before.x + 1.0f);
}

}  // namespace
