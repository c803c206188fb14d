/*
 * Builds entities from small definition texts through NEntityFactory and checks what happens to
 * them from building to destruction and rebuilding. A test registers texts under file names with
 * AddDefinition and passes a list of those names to BuildEntity, which applies them in order and
 * then lays the blocks saved under the entity's GUID over them. DestroyEntity saves before it
 * frees, so destroying an entity and building it again is how saved state gets from one to the
 * next. The live registry, the handle table and the saved packages are shared by all entities, so
 * several tests check that an entity leaves or rejoins them correctly. A small pool-backed entity
 * class near the end controls the addresses for the test of listing order.
 */
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "EntityTestSupport.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NDialogBackdrop.h"
#include "NGUIDComponent.h"
#include "NLifetimeComponent.h"
#include "NNameComponent.h"
#include "NRNGComponent.h"
#include "NRenderableComponent.h"
#include "NRespawnComponent.h"
#include "NScriptComponent.h"
#include "NSerialComponent.h"
#include "NTagComponent.h"
#include "NTimerComponent.h"

using namespace EntityTest;

namespace {

class EntityFactoryTest : public Fixture {};

// A realistic crate: eight components, several of them saved.
char const* const kCrate =
    "<GUID GUID=\"100\"/>"
    "<Name Name=\"Crate\"/>"
    "<Tag><Tag Name=\"Breakable\"/><Tag Name=\"breakable\"/><Tag Name=\"Loot\"/></Tag>"
    "<Timer><Timer Name=\"Blink\" Duration=\"2\" Looping=\"true\" Active=\"true\"/></Timer>"
    "<Data><Datum Name=\"Coins\" Type=\"int\" Value=\"5\"/><Datum Name=\"Speed\" Type=\"FLOAT\" Value=\"2.5\"/>"
    "<Datum Name=\"Home\" Type=\"vec3\" Value=\"1 2 3\"/><Datum Name=\"Label\" Type=\"String\" Value=\"wooden crate\"/></Data>"
    "<RNG><Rand Name=\"Loot\" Seed=\"1234\"/></RNG>"
    "<Lifetime Lifetime=\"30\" Slow=\"4\"/>"
    "<Delete/>"
    "<Render/>";

// The second file names only Fast, so 7 and 5 from the first must survive. Overriding whole blocks
// would put Lifetime and Slow back to their defaults.
TEST_F(EntityFactoryTest, LaterFilesOverrideEarlierOnesKeyByKey) {
    AddDefinition("a.ndd", "<Lifetime Lifetime=\"7\" Slow=\"5\"/>");
    AddDefinition("b.ndd", "<Lifetime Fast=\"2\"/>");
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(Defs({"a.ndd", "b.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    NLifetimeComponent* const lifetime = entity->GetComponent<NLifetimeComponent>();
    ASSERT_NE(lifetime, nullptr);
    EXPECT_FLOAT_EQ(lifetime->LifetimeRemaining, 7.0f);
    EXPECT_FLOAT_EQ(lifetime->Slow, 5.0f);
    EXPECT_FLOAT_EQ(lifetime->Fast, 2.0f);
}

// A placed instance holds only what its placement changes; the rest comes from the template it names,
// which its own blocks override key by key. The entity still records only the files it was given.
TEST_F(EntityFactoryTest, AnInstanceIsBuiltOverItsTemplatesDefinition) {
    AddDefinition("T_Crate.ndd", "<Lifetime Lifetime=\"7\" Slow=\"5\"/><Tag><Tag Name=\"Loot\"/></Tag><Delete/>");
    // The instance names its template by alias, and the alias leads to the file.
    NDefMgr::GetInstance()->SetAlias(NHashedString("Crate"), NHashedString("T_Crate.ndd"));
    AddDefinition("Inst_1.ndd", "<EntInst Template=\"Crate\"/><Lifetime Slow=\"9\" Fast=\"2\"/><Tag><Tag Name=\"Placed\"/></Tag>");
    // No alias and no file stand behind this template name. The build still goes ahead with the
    // instance's own blocks, unlike a build whose list names an absent file.
    AddDefinition("Inst_2.ndd", "<EntInst Template=\"Nowhere\"/><Lifetime Slow=\"9\"/>");
    struct Case {
        char const* file;
        bool fromTemplate;  // the template's file exists
    };
    for (Case const& c : std::vector<Case>{{"Inst_1.ndd", true}, {"Inst_2.ndd", false}}) {
        NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(Defs({c.file}), NHandle(), kNoGUID);
        ASSERT_NE(entity, nullptr) << c.file;
        NLifetimeComponent* const lifetime = entity->GetComponent<NLifetimeComponent>();
        ASSERT_NE(lifetime, nullptr) << c.file;
        // Without a template nothing sets Lifetime, so the component's default of 10 remains.
        EXPECT_FLOAT_EQ(lifetime->LifetimeRemaining, c.fromTemplate ? 7.0f : 10.0f) << c.file;
        EXPECT_FLOAT_EQ(lifetime->Slow, 9.0f) << c.file << ": the instance's value wins";
        EXPECT_EQ(entity->GetComponent<NDeleteComponent>() != nullptr, c.fromTemplate) << c.file;
        NTagComponent* const tags = entity->GetComponent<NTagComponent>();
        if (c.fromTemplate) {
            ASSERT_NE(tags, nullptr);
            // Tags add up where plain keys override: the template's Loot stays beside the
            // instance's Placed.
            EXPECT_TRUE(tags->tags.contains(NHashedString("Loot")));
            EXPECT_TRUE(tags->tags.contains(NHashedString("Placed")));
        }
        ASSERT_EQ(entity->defFiles.count, 1u) << c.file;
        EXPECT_EQ(entity->defFiles[0], NHashedString(c.file));
        // The template is recorded by the name the instance used, not by the file the alias leads
        // to, and it is recorded even when nothing was found under it.
        ASSERT_EQ(entity->templateDefFiles.count, 1u) << c.file;
        EXPECT_EQ(entity->templateDefFiles[0], NHashedString(c.fromTemplate ? "Crate" : "Nowhere"));
    }
}

// One absent file refuses the whole list, although the first file exists. The unchanged count
// shows that no half-built entity stays registered.
TEST_F(EntityFactoryTest, MissingDefinitionFileBuildsNothing) {
    AddDefinition("a.ndd", "<Tag/>");
    uint32_t const before = NEntityFactory::GetLiveEntityCount();
    EXPECT_EQ(NEntityFactory::BuildEntity<NEntity>(Defs({"a.ndd", "missing.ndd"}), NHandle(), kNoGUID), nullptr);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), before);
}

// The file a refused build lacks is named, so that a caller can say what was lost; a list the factory
// builds from names none.
TEST_F(EntityFactoryTest, TheFirstMissingDefinitionFileIsTheOneABuildIsRefusedFor) {
    AddDefinition("a.ndd", "<Tag/>");
    AddDefinition("b.ndd", "<Tag/>");
    // Pairs a list with the first name in it that has no definition. With two absent files, the
    // one earlier in the list is reported. An empty list lacks nothing and still builds an entity.
    struct Case {
        std::vector<char const*> files;
        char const* missing;  // null: none
    } const cases[] = {
        {{"a.ndd", "b.ndd"}, nullptr},
        {{}, nullptr},
        {{"a.ndd", "missing.ndd", "gone.ndd"}, "missing.ndd"},
        {{"gone.ndd", "a.ndd"}, "gone.ndd"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.missing != nullptr ? c.missing : "none missing");
        // Holds a recognisable value, so the test can see that the output is written only when a
        // file is absent.
        NHashedString missing("untouched");
        bool const found = NEntityFactory::FindMissingDefinition(Defs(c.files), missing);
        EXPECT_EQ(found, c.missing != nullptr);
        EXPECT_EQ(missing, NHashedString(c.missing != nullptr ? c.missing : "untouched"));
        NEntity* const built = NEntityFactory::BuildEntity<NEntity>(Defs(c.files), NHandle(), kNoGUID);
        EXPECT_EQ(built == nullptr, found) << "refused exactly when a file is missing";
        // For the refused lists this passes null, so the factory has to accept it.
        NEntityFactory::DestroyEntity(built);
    }
}

// Follows one GUID through build, destruction and rebuild, seen from a handle that another entity
// holds. GUID texts are hexadecimal, so "100" is 0x100, and the Held datum names the same number
// with eight digits.
TEST_F(EntityFactoryTest, DestroyedEntityIsNoLongerFoundAndItsHandleComesBackWithARebuild) {
    AddDefinition("crate.ndd", kCrate);
    AddDefinition("holder.ndd", "<GUID GUID=\"200\"/><Data><Datum Name=\"Held\" Type=\"Handle\" Value=\"00000100\"/></Data>");
    NEntity* crate = NEntityFactory::BuildEntity<NEntity>(Defs({"crate.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(0x100), crate);
    NEntityFactory::DestroyEntity(crate);
    // Once freed, a look-up must not hand the memory back.
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(0x100), nullptr);

    NEntity* const holder = NEntityFactory::BuildEntity<NEntity>(Defs({"holder.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(holder, nullptr);
    // This copy of the handle is taken while no target exists and is not fetched again later.
    // Resolving it at the end therefore shows that the link is made behind the handle, not by
    // updating the holder's data.
    GenericData held;
    ASSERT_TRUE(holder->GetComponent<NDataComponent>()->GetDatum(NHashedString("Held"), held));
    EXPECT_EQ(held.GetHandle().GetObject(), nullptr);  // the target is not built yet

    crate = NEntityFactory::BuildEntity<NEntity>(Defs({"crate.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(held.GetHandle().GetObject(), crate);  // the same handle now resolves to the rebuilt entity
}

// A plain delete must take the entity out of the look-ups as well, so leaving the registry cannot
// depend on DestroyEntity.
TEST_F(EntityFactoryTest, DirectlyDeletedEntityLeavesTheLiveMap) {
    AddDefinition("crate.ndd", kCrate);
    NEntity* const crate = NEntityFactory::BuildEntity<NEntity>(Defs({"crate.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(crate, nullptr);
    delete crate;
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(0x100), nullptr);
    // The pointer refers to freed memory here, so IsLive may compare the address but must not look
    // at the object behind it.
    EXPECT_FALSE(NEntityFactory::IsLive(crate));
}

// The file asks for an NEntity while the caller wants an NDialogBackdrop. The mismatch shows only
// after an entity has been made, so the factory has to destroy it again, and both the count and
// the GUID look-up check that it did.
TEST_F(EntityFactoryTest, MistypedBuildDestroysTheEntityItMade) {
    AddDefinition("box.ndd", "<Class Name=\"NEntity\"/><GUID GUID=\"300\"/>");
    uint32_t const before = NEntityFactory::GetLiveEntityCount();
    EXPECT_EQ(NEntityFactory::BuildEntity<NDialogBackdrop>(NHashedString("box.ndd"), NHandle(), kNoGUID), nullptr);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), before);
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(0x300), nullptr);
    // The class block picks the class: the same definitions with the backdrop's class build one.
    AddDefinition("panel.ndd", "<Class Name=\"NDialogBackdrop\"/>");
    EXPECT_NE(NEntityFactory::BuildEntity<NDialogBackdrop>(NHashedString("panel.ndd"), NHandle(), kNoGUID), nullptr);
}

// For a GUID written in the definitions, the saved Dead key is what keeps the entity from coming
// back, so the package has to outlive the entity.
TEST_F(EntityFactoryTest, EntitySavedDeadIsNeverBuiltAgain) {
    AddDefinition("crate.ndd", kCrate);
    NEntity* const crate = NEntityFactory::BuildEntity<NEntity>(Defs({"crate.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(crate, nullptr);
    crate->GetComponent<NDeleteComponent>()->MarkDeleted(true);
    // Destroying the entity also saves it, which is why a package can be found under its GUID
    // right after.
    NEntityFactory::DestroyEntity(crate);
    bool found = false;
    NSerialDataPackage const& package = NSerialResource::GetInstance()->GetPackage(0x100, &found, NHashedString());
    ASSERT_TRUE(found);
    // Only the delete component writes for a permanently dead entity with an authored GUID.
    EXPECT_EQ(package.GetChildByName(NHashedString("Delete"))->GetKeyValue(NHashedString("Dead")), NString("true"));
    // A nonzero dummy means that the package has no such block. The data of a permanently dead
    // entity is not kept.
    EXPECT_NE(package.GetChildByName(NHashedString("Data"))->dummy, 0);
    // The definition file exists, so null here comes from the saved Dead key alone.
    EXPECT_EQ(NEntityFactory::BuildEntity<NEntity>(Defs({"crate.ndd"}), NHandle(), kNoGUID), nullptr);
}

// An assigned GUID is not written in any definition, so no later build needs its record to learn
// that the entity is dead. The first save, while it is alive, stores a package, and the save after
// the permanent deletion removes it.
TEST_F(EntityFactoryTest, AssignedGUIDDeadEntityLosesItsPackage) {
    AddDefinition("spark.ndd", "<GUID GUID=\"assign\"/><Delete/><Lifetime/>");
    NEntity* const spark = NEntityFactory::BuildEntity<NEntity>(Defs({"spark.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(spark, nullptr);
    unsigned int const guid = spark->GetComponent<NGUIDComponent>()->GetGUID();
    EXPECT_EQ(guid, 0xC0000000u);
    NEntityFactory::SaveEntity(spark);
    EXPECT_TRUE(NSerialResource::GetInstance()->HasPackage(guid, NHashedString()));
    spark->GetComponent<NDeleteComponent>()->MarkDeleted(true);
    NEntityFactory::SaveEntity(spark);
    EXPECT_FALSE(NSerialResource::GetInstance()->HasPackage(guid, NHashedString()));
}

// The definitions give only a GUID, so the name of the saved Timer block alone has to bring the
// component into being. The text "42" is hexadecimal, which is why the package is stored under
// 0x42.
TEST_F(EntityFactoryTest, SavedBlockRecreatesAComponentNoDefinitionNames) {
    AddDefinition("plain.ndd", "<GUID GUID=\"42\"/>");
    NSerialDataPackage package;
    NDefFileNode& timer = package.GetChildForOutput(NHashedString("Timer"));
    // The outer Timer block stands for the component and the inner one for a single record. The
    // record has no Duration; in a definition that would get it skipped, but a saved record must
    // still be restored.
    NDefFileNode& record = timer.GetChildForOutput(NHashedString("Timer"));
    record.SetKeyValueText(NHashedString("Name"), "Door");
    record.SetKeyValueText(NHashedString("Remaining"), "1.25");
    record.SetKeyValueText(NHashedString("Active"), "false");
    NSerialResource::GetInstance()->SetPackage(0x42, package, NHashedString());
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(Defs({"plain.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    NTimerComponent* const timers = entity->GetComponent<NTimerComponent>();
    ASSERT_NE(timers, nullptr);
    TimerRecord* const door = timers->FindTimer(NHashedString("Door"));
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->remaining, 1.25f);
    EXPECT_FALSE(door->running);
}

TEST_F(EntityFactoryTest, BuildersGUIDComesFirstThenTheBlockDecides) {
    AddDefinition("five.ndd", "<GUID GUID=\"5\"/>");
    // Asks for a handle to GUID 7 before any entity has it, so the build has something to take
    // over.
    NHandle const reserved = NHandleTable::GetInstance()->GetHandleForGUID(7);
    // The builder's GUID is applied before the blocks are read, which ties the entity to the
    // reserved handle. The GUID block then changes the number to 5, and the old handle keeps
    // leading to the entity.
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(Defs({"five.ndd"}), NHandle(), 7);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(reserved.GetObject(), entity);  // the handle linked to the builder's GUID was taken over
    EXPECT_EQ(entity->GetComponent<NGUIDComponent>()->GetGUID(), 5u);
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(5), entity);
}

// Entities without a GUID share the value kNoGUID. Looking up that value must find nothing, or
// unrelated entities would be mixed up, and taking some of them away must not disturb the others.
TEST_F(EntityFactoryTest, EntitiesWithoutAGUIDAreNeverFoundByGUIDAndLeaveInAnyOrder) {
    AddDefinition("plain.ndd", "<Tag><Tag Name=\"Rubble\"/></Tag>");
    AddDefinition("five.ndd", "<GUID GUID=\"5\"/>");
    NEntity* const keyed = NEntityFactory::BuildEntity<NEntity>(Defs({"five.ndd"}), NHandle(), kNoGUID);
    NEntity* plain[3];
    for (NEntity*& entity : plain) entity = NEntityFactory::BuildEntity<NEntity>(Defs({"plain.ndd"}), NHandle(), kNoGUID);
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(kNoGUID), nullptr);
    // The middle one goes first and the first one next, so removal cannot rely on the order of
    // building. The keyed entity and plain[2] make up the remaining two.
    NEntityFactory::DestroyEntity(plain[1]);
    delete plain[0];  // deleted without the factory: it leaves the registry too
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), 2u);
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(kNoGUID), nullptr);
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(5), keyed);
    EXPECT_TRUE(NEntityFactory::IsLive(plain[2]));
}

TEST_F(EntityFactoryTest, TagsFindLiveEntitiesButNotDeadOnes) {
    AddDefinition("crate.ndd", kCrate);
    AddDefinition("crate2.ndd", "<GUID GUID=\"101\"/><Tag><Tag Name=\"Loot\"/></Tag><Delete/>");
    NEntity* const a = NEntityFactory::BuildEntity<NEntity>(Defs({"crate.ndd"}), NHandle(), kNoGUID);
    NEntity* const b = NEntityFactory::BuildEntity<NEntity>(Defs({"crate2.ndd"}), NHandle(), kNoGUID);
    NUtilVector<NHandle> found;
    // The tag matches in any case, and both crates carry it.
    NEntityFactory::FindEntitiesByTag(NHashedString("LOOT"), found);
    EXPECT_EQ(found.count, 2u);
    b->GetComponent<NDeleteComponent>()->MarkDeleted(true);
    // Uses the same vector again. The count drops from 2 to 1, so the call replaces the old
    // contents and does not append to them. The marked entity still exists but is left out.
    NEntityFactory::FindEntitiesByTag(NHashedString("loot"), found);
    ASSERT_EQ(found.count, 1u);
    EXPECT_EQ(found[0].GetObject(), a);
    // This call looks at the definitions, not at a live entity, and asks for a block of that name:
    // crate.ndd has a Lifetime block but no tag called Lifetime. The second file has Name only as
    // a key, which does not count.
    EXPECT_TRUE(NEntityFactory::HasTag(Defs({"crate.ndd"}), NHashedString("Lifetime")));
    EXPECT_FALSE(NEntityFactory::HasTag(Defs({"crate2.ndd"}), NHashedString("Name")));
}

// An entity whose memory comes from the top of a pool downwards: each one built lies below the one before,
// as an allocator that reuses freed memory often arranges.
class DescendingEntity : public NEntity {
public:
    // Room for one entity in each slot. The allocator checks this limit, so an entity that
    // outgrows it stops the test instead of running into its neighbour.
    static constexpr size_t kSlot = 4096;
    static constexpr size_t kSlots = 64;
    static void* operator new(size_t size);
    // Does nothing, so a slot is used once and addresses only go down until next is set back.
    static void operator delete(void*) {}
    // Index one above the next slot to hand out; it starts at kSlots, and 0 means that the pool is
    // used up.
    static size_t next;
};
// Aligned for any ordinary type. The slot size is a multiple of that alignment, so every slot is
// aligned and not just the first.
alignas(std::max_align_t) unsigned char gDescendingPool[DescendingEntity::kSlots][DescendingEntity::kSlot];
size_t DescendingEntity::next = DescendingEntity::kSlots;
// The first entity gets slot 63, the next one slot 62, and so on. It aborts when a request is too
// large or the pool is empty, because either would otherwise write outside the pool.
void* DescendingEntity::operator new(size_t size) {
    if (size > kSlot || next == 0) std::abort();
    return gDescendingPool[--next];
}
// Makes an entity for its own class name only and returns null for every other name.
NEntity* CreateDescending(NHashedString className) { return className == NHashedString("Descending") ? new DescendingEntity() : nullptr; }

// A replay must meet the entities in the order its recording did: the walks over the live entities go in
// the order of building, whatever addresses the allocator handed out (some reused from entities gone).
TEST_F(EntityFactoryTest, TaggedAndLiveEntitiesAreListedInTheOrderTheyWereBuilt) {
    NEntityFactory::RegisterEntityCreator(&CreateDescending);
    // One run takes 48 of the 64 slots and gives none back, so a second run in the same process
    // would abort without this.
    DescendingEntity::next = DescendingEntity::kSlots;
    AddDefinition("foe.ndd", "<Class Name=\"Descending\"/><Tag><Tag Name=\"Enemy\"/></Tag>");
    AddDefinition("rock.ndd", "<Class Name=\"Descending\"/><Name Name=\"Rock\"/>");
    std::vector<NEntity*> built;
    std::vector<NEntity*> foes;
    for (int i = 0; i < 48; ++i) {
        // Two of every three entities are foes, 32 of the 48, with rocks between them. The tagged
        // list therefore has gaps compared with the list of all live entities.
        bool const foe = i % 3 != 1;
        NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(Defs({foe ? "foe.ndd" : "rock.ndd"}), NHandle(), kNoGUID);
        ASSERT_NE(entity, nullptr);
        built.push_back(entity);
        if (foe) foes.push_back(entity);
        // Every fourth one goes again at once, so later ones may take its memory.
        if (i % 4 == 3) {
            // Takes away 12 entities, 8 of them foes, which leaves 36 live and 24 tagged. Both
            // expected lists drop their last entry to stay in step with the registry.
            NEntityFactory::DestroyEntity(entity);
            built.pop_back();
            if (foe) foes.pop_back();
        }
    }
    NUtilVector<NHandle> tagged;
    NEntityFactory::FindEntitiesByTag(NHashedString("Enemy"), tagged);
    ASSERT_EQ(tagged.count, foes.size());
    // Addresses fall as entities are built, so a walk sorted by address would give the reverse
    // order and fail at the first element.
    for (uint32_t i = 0; i < tagged.count; ++i) EXPECT_EQ(tagged[i].GetObject(), foes[i]) << "tagged entity " << i;
    NUtilVector<NEntity*> live;
    NEntityFactory::GetLiveEntities(live);
    ASSERT_EQ(live.count, built.size());
    for (uint32_t i = 0; i < live.count; ++i) EXPECT_EQ(live[i], built[i]) << "live entity " << i;
    // Empties the registry of entities that lie in the pool, whose slots are handed out again once
    // next is reset.
    for (NEntity* entity : built) NEntityFactory::DestroyEntity(entity);
}

TEST_F(EntityFactoryTest, RespawnKeepsTheDefinitionsAndHooksRunInOrder) {
    // The script lists its blocks as full, post, load, so the recorded order load, full, post can
    // only come from the moments at which the factory calls them. OnFullyLoaded has no WithSerial
    // here and runs for a new entity too.
    AddDefinition("spawner.ndd", "<Respawn/><Script><OnFullyLoaded><Action Text=\"full\"/></OnFullyLoaded>"
                                 "<PostLoad><Action Text=\"post\"/></PostLoad><OnLoad><Action Text=\"load\"/></OnLoad></Script>");
    NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(Defs({"spawner.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(entity, nullptr);
    // The respawn component keeps the names of the files its entity was built from, which is what
    // a later rebuild needs.
    ASSERT_EQ(entity->GetComponent<NRespawnComponent>()->definitions.count, 1u);
    EXPECT_EQ(entity->GetComponent<NRespawnComponent>()->definitions[0], NHashedString("spawner.ndd"));
    EXPECT_EQ(Ran(), (std::vector<std::string>{"load", "full", "post"}));
}

// Build, change every component's state, save, destroy, rebuild from the saved blocks, compare.
TEST_F(EntityFactoryTest, RoundTripRestoresEveryField) {
    AddDefinition("crate.ndd", kCrate);
    AddDefinition("other.ndd", "<GUID GUID=\"2a\"/>");
    // Stays alive while the crate is destroyed and rebuilt, so the saved Friend handle has
    // something to lead to.
    NEntity* const other = NEntityFactory::BuildEntity<NEntity>(Defs({"other.ndd"}), NHandle(), kNoGUID);
    NEntity* crate = NEntityFactory::BuildEntity<NEntity>(Defs({"crate.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(other, nullptr);

    NTimerComponent* timers = crate->GetComponent<NTimerComponent>();
    timers->Tick(kTickGroupFixedStep, 0.5f);
    // Stopped after running for a while, with a remaining time that differs from the duration.
    // Both values then contradict the definition, which says active and 2 seconds, so they can
    // only come from the save.
    timers->StopTimer(NHashedString("Blink"));
    timers->SetTimerRemaining(NHashedString("Blink"), 0.75f);
    NDataComponent* data = crate->GetComponent<NDataComponent>();
    ASSERT_TRUE(data->AddToDatum(NHashedString("Coins"), GenericData(int32_t(3))));
    // Has more digits than the save keeps, so the rounding shows: 0.1234567 comes back as
    // 0.123457.
    ASSERT_TRUE(data->SetDatum(NHashedString("Speed"), GenericData(0.1234567f)));
    // SetDatum refuses undeclared names, so the datum is created first. The crate's definitions
    // mention neither Friend nor Nobody, so the saved block alone has to bring them back.
    data->CreateDatum(NHashedString("Friend"));
    ASSERT_TRUE(data->SetDatum(NHashedString("Friend"), GenericData(other->GetHandle())));
    data->CreateDatum(NHashedString("Nobody"));
    ASSERT_TRUE(data->SetDatum(NHashedString("Nobody"), GenericData(NHandle())));
    NRNGComponent* rng = crate->GetComponent<NRNGComponent>();
    // More draws than the 624 words of a Mersenne twister's state, so the saved position lies past
    // the first refill and an index alone could not describe it.
    for (int i = 0; i < 700; ++i) rng->RandomFloat(NHashedString("Loot"));
    // A copy, so it outlives the crate and continues from the same position as the stream that is
    // saved.
    NMersenne expected = *rng->GetGenerator(NHashedString("Loot"));
    crate->GetComponent<NLifetimeComponent>()->Tick(kTickGroupFixedStep, 25.5f);
    // Saved with six decimals, hence the small tolerance when it is compared after the rebuild.
    float const stagger = crate->GetComponent<NLifetimeComponent>()->FlickerStagger;
    crate->GetComponent<NRenderableComponent>()->SetVisible(false);
    crate->GetComponent<NNameComponent>()->name = NHashedString("Barrel");

    // Destroying writes the package and building reads it back, so everything checked from here on
    // has been through text.
    NEntityFactory::DestroyEntity(crate);
    crate = NEntityFactory::BuildEntity<NEntity>(Defs({"crate.ndd"}), NHandle(), kNoGUID);
    ASSERT_NE(crate, nullptr);

    TimerRecord* const blink = crate->GetComponent<NTimerComponent>()->FindTimer(NHashedString("Blink"));
    ASSERT_NE(blink, nullptr);
    EXPECT_FLOAT_EQ(blink->remaining, 0.75f);
    EXPECT_FALSE(blink->running);
    EXPECT_FLOAT_EQ(blink->duration, 2.0f);  // from the definitions
    EXPECT_TRUE(blink->looping);
    data = crate->GetComponent<NDataComponent>();
    GenericData value;
    ASSERT_TRUE(data->GetDatum(NHashedString("Coins"), value));
    EXPECT_EQ(value.GetType(), GenericData::TYPE_INT);
    // The definition says 5 and the save says 5 + 3 = 8; the saved value is read later and wins.
    EXPECT_EQ(value.GetInt(), 8);
    ASSERT_TRUE(data->GetDatum(NHashedString("Speed"), value));
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.123457f);  // six decimals
    ASSERT_TRUE(data->GetDatum(NHashedString("Home"), value));
    EXPECT_FLOAT_EQ(value.GetVec3().z, 3.0f);
    ASSERT_TRUE(data->GetDatum(NHashedString("Label"), value));
    EXPECT_EQ(value.GetString(), NString("wooden crate"));
    ASSERT_TRUE(data->GetDatum(NHashedString("Friend"), value));
    // The handle was saved as the GUID of the other entity, so it leads to the same live object.
    EXPECT_EQ(value.GetHandle().GetObject(), other);
    ASSERT_TRUE(data->GetDatum(NHashedString("Nobody"), value));
    EXPECT_EQ(value.GetType(), GenericData::TYPE_HANDLE);
    EXPECT_EQ(value.GetHandle().GetValue(), 0u);  // written as "ffffffff"
    rng = crate->GetComponent<NRNGComponent>();
    // Fifty equal numbers in a row show that the whole generator state was rebuilt, not just its
    // next value.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rng->GetGenerator(NHashedString("Loot"))->GetUInt32(), expected.GetUInt32());
    // 30 seconds less the step of 25.5 leave 4.5.
    EXPECT_FLOAT_EQ(crate->GetComponent<NLifetimeComponent>()->LifetimeRemaining, 4.5f);
    EXPECT_NEAR(crate->GetComponent<NLifetimeComponent>()->FlickerStagger, stagger, 1e-6f);
    EXPECT_FLOAT_EQ(crate->GetComponent<NLifetimeComponent>()->Slow, 4.0f);
    EXPECT_FALSE(crate->GetComponent<NRenderableComponent>()->visible);
    EXPECT_EQ(crate->GetComponent<NNameComponent>()->name, NHashedString("Barrel"));
    NTagComponent* const tags = crate->GetComponent<NTagComponent>();
    // The definition lists three tags, two of which differ only in case and count as one.
    // Rebuilding must not add them a second time.
    ASSERT_EQ(tags->tags.count, 2u);
    EXPECT_EQ(tags->tags[0], NHashedString("Breakable"));
}

}  // namespace
