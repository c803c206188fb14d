// Spawners: the countdown and the caps over fixed steps, the template's file list, placement at the
// spawner and at spawn points remembered by the most-recent list, the launch velocity, "OnSpawned",
// trap spawns, removal freeing a place, the saved state; and respawning an entity in place.
#include "NSpawnComponent.h"

#include <cstdint>
#include <string>
#include <vector>

#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NDeleteComponent.h"
#include "NFacingComponent.h"
#include "NGUIDComponent.h"
#include "NHandlerComponent.h"
#include "NRespawnComponent.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"
#include "engine/entity/EntityTestSupport.h"

using namespace EntityTest;

namespace {

// Sentences go to the record; "respawn..." rebuilds the entity of the sentence's self.
void Act(NString const& text, NHandle self, NHandle other) {
    Ran().push_back(text.text);
    NComponent* const component = CastRelated<NComponent>(self.GetObject());
    if (std::string(text.text).rfind("respawn", 0) == 0 && component != nullptr && component->owner != nullptr) {
        if (NRespawnComponent* const respawn = component->owner->GetComponent<NRespawnComponent>()) respawn->Respawn();
    }
    // "spawn": the sentence's self spawns now, inside the sentence that asked.
    if (std::string(text.text) == "spawn") {
        if (NSpawnComponent* const spawn = CastRelated<NSpawnComponent>(self.GetObject())) spawn->Spawn();
    }
    (void)other;
}

// The logic core's deferred queue: sentences kept until Drain runs them as the end of a step does.
struct Deferred {
    std::string text;
    NHandle self, other;
};
std::vector<Deferred>& DeferredQueue() {
    static std::vector<Deferred> queue;
    return queue;
}
void Defer(NString const& text, NHandle self, NHandle other) { DeferredQueue().push_back(Deferred{text.text, self, other}); }
void Drain() {
    std::vector<Deferred> const queued = DeferredQueue();
    DeferredQueue().clear();
    for (Deferred const& d : queued) Act(NString(d.text.c_str()), d.self, d.other);
}

std::string At(float x, float y) {
    return "<Spatial><Position><Vector X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/></Position></Spatial>";
}

class SpawnTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&Act, &Defer, &Condition, nullptr, nullptr, nullptr});
        DeferredQueue().clear();
        AddDefinition("kid.ndd", "<GUID GUID=\"assign\"/><Delete/><Handler/>");
        AddDefinition("loose.ndd", "<Delete/>");
    }
    NEntity* Build(char const* name, std::string const& xml) {
        AddDefinition(name, xml.c_str());
        return NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
    }
    NSpawnComponent* Spawner(std::string const& keys, std::string const& inner = "", std::string const& more = "<Delete/>") {
        spawner = Build("spawner.ndd", "<Spawn " + keys + ">" + inner + "</Spawn>" + more);
        return spawner != nullptr ? spawner->GetComponent<NSpawnComponent>() : nullptr;
    }
    static void Step(float dt) { NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, dt); }
    // What the game does with a dead entity: its followers hear of it, then it is destroyed.
    static void Remove(NEntity* entity) {
        entity->GetComponent<NDeleteComponent>()->NotifyFollowersOfDeletion();
        NEntityFactory::DestroyEntity(entity);
    }
    static NEntity* Entity(NHandle h) { return CastRelated<NEntity>(h.GetObject()); }
    NEntity* spawner = nullptr;
};

TEST_F(SpawnTest, AnAutonomousSpawnerSpawnsWhenItsCountdownRunsOutAndAgainAfterTheNextWait) {
    NSpawnComponent* const s = Spawner("Template=\"kid\" Autonomous=\"true\" FirstSpawn=\"0.5\" NextSpawn=\"1\" MaxSpawn=\"100\"");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Template, NString("kid.ndd"));
    std::vector<int> spawnedAt;
    for (int step = 1; step <= 10; ++step) {
        int const before = s->NumEver;
        Step(0.25f);
        if (s->NumEver != before) spawnedAt.push_back(step);
    }
    EXPECT_EQ(spawnedAt, (std::vector<int>{2, 6, 10}));
    EXPECT_EQ(s->SpawnedHandles.count, 3u);  // the kid carries a GUID, so the factory saves it
    EXPECT_TRUE(s->UnsavedSpawnedHandles.count == 0);
}

TEST_F(SpawnTest, TheCapsStopTheCountdownAndARemovedSpawnFreesItsPlaceButNotItsCount) {
    NSpawnComponent* const s = Spawner("Template=\"kid\" Autonomous=\"true\" NextSpawn=\"1\" MaxSpawn=\"2\" MaxEver=\"3\"");
    Step(0.25f);
    EXPECT_EQ(s->NumEver, 1);
    Step(1.0f);
    EXPECT_EQ(s->NumEver, 2);
    for (int i = 0; i < 8; ++i) Step(0.25f);
    EXPECT_EQ(s->NumEver, 2);  // two alive: the countdown stood still at NextSpawn
    EXPECT_FLOAT_EQ(s->SpawnCountdown, 1.0f);
    NEntity* const first = Entity(s->SpawnedHandles[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<NHandlerComponent>()->GetHandler().GetObject(), spawner);
    Remove(first);
    EXPECT_EQ(s->SpawnedHandles.count, 1u);
    Step(0.5f);
    EXPECT_EQ(s->NumEver, 2);
    Step(0.5f);
    EXPECT_EQ(s->NumEver, 3);
    while (s->SpawnedHandles.count != 0) Remove(Entity(s->SpawnedHandles[0]));
    for (int i = 0; i < 10; ++i) Step(1.0f);
    EXPECT_EQ(s->NumEver, 3);  // MaxEver reached: stopped for good although all are gone
}

TEST_F(SpawnTest, CanSpawnWeighsTheCountAgainstBothCapsAndTheCountdownButNotTheSwitch) {
    NSpawnComponent* const s = Spawner("Template=\"kid\" MaxSpawn=\"4\" FirstSpawn=\"0.5\" Active=\"false\"");
    EXPECT_FALSE(s->CanSpawn(1));  // the countdown runs only while active
    Step(1.0f);
    EXPECT_FALSE(s->CanSpawn(1));
    s->Active = true;
    Step(0.5f);  // exactly 0: not autonomous, so nothing spawns, but spawning may now be asked for
    EXPECT_EQ(s->NumEver, 0);
    EXPECT_TRUE(s->CanSpawn(1));
    s->Active = false;
    EXPECT_TRUE(s->CanSpawn(1));
    ASSERT_NE(s->Spawn(), nullptr);
    ASSERT_NE(s->Spawn(), nullptr);
    s->SpawnCountdown = 0.0f;
    struct Case {
        int count, maxEver;
        bool expected;
    } const cases[] = {{2, 0, true}, {3, 0, false}, {2, 4, true}, {2, 3, false}, {1, 3, true}, {0, 2, true}};
    for (Case const& c : cases) {
        s->MaxEver = c.maxEver;
        EXPECT_EQ(s->CanSpawn(c.count), c.expected) << c.count << " more, MaxEver " << c.maxEver;
    }
    s->MaxSpawn = 0;
    EXPECT_FALSE(s->CanSpawn(0));
    EXPECT_NE(s->Spawn(), nullptr);  // told to, it spawns whatever the caps say
}

TEST_F(SpawnTest, AnEventLockedSpawnerPassesTheLockOnlyToEnemiesItSpawns) {
    AddDefinition("enemy.ndd", "<GUID/><AI/><Delete/>");
    AddDefinition("QK_Event Lock Enemy.ndd", "<Tag><Tag Name=\"Locked\"/></Tag>");
    AddDefinition("base.ndd", "<Spawn Template=\"enemy\"/><Delete/>");
    NEntity* const locked = NEntityFactory::BuildEntity(Defs({"base.ndd", "QK_Event Lock Enemy.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NEntity* const plain = NEntityFactory::BuildEntity(Defs({"base.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_TRUE(locked && plain);
    NEntity* const a = locked->GetComponent<NSpawnComponent>()->Spawn();
    NEntity* const b = plain->GetComponent<NSpawnComponent>()->Spawn();
    locked->GetComponent<NSpawnComponent>()->Template = "kid.ndd";
    NEntity* const c = locked->GetComponent<NSpawnComponent>()->Spawn();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->defFiles.count, 2u);
    EXPECT_EQ(a->defFiles[1], NHashedString("QK_Event Lock Enemy.ndd"));
    EXPECT_EQ(b->defFiles.count, 1u);
    EXPECT_EQ(c->defFiles.count, 1u);  // no AI block: not an enemy
    locked->GetComponent<NSpawnComponent>()->Template = "missing.ndd";
    EXPECT_EQ(locked->GetComponent<NSpawnComponent>()->Spawn(), nullptr);
    locked->GetComponent<NSpawnComponent>()->Template = NString();
    EXPECT_EQ(locked->GetComponent<NSpawnComponent>()->Spawn(), nullptr);
}

TEST_F(SpawnTest, APlacedSpawnStartsAtTheSpawnerWithTheMirroredLaunchVelocityAndIsAnnounced) {
    AddDefinition("box.ndd",
                  "<Spatial/><Delete/><Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"8\" Y=\"16\"/></Extents>"
                  "</Primitive></Collision>");
    NSpawnComponent* const s = Spawner("Template=\"loose\" InheritLocation=\"true\" VelX=\"30\" VelY=\"-50\"", "<Event Name=\"OnSpawned\"><Action Text=\"spawned\"/></Event>",
                                       "<Delete/><Facing Facing=\"left\"/>" + At(40.0f, 60.0f));
    ASSERT_NE(s, nullptr);
    AddDefinition("loose.ndd", "<Delete/><Spatial/>");
    NEntity* const e = s->Spawn();
    ASSERT_NE(e, nullptr);
    NSpatialComponent* const at = e->GetComponent<NSpatialComponent>();
    EXPECT_FLOAT_EQ(at->Game_Curr.Position.x, 40.0f);
    EXPECT_FLOAT_EQ(at->Game_Curr.Position.y, 60.0f);
    EXPECT_FLOAT_EQ(at->Game_Prev.Position.x, 40.0f);  // no interpolation from where it was built
    float const mirror = spawner->GetComponent<NFacingComponent>()->GetFacingScale().x;
    EXPECT_FLOAT_EQ(at->Game_Curr.Velocity.x, 30.0f * mirror);
    EXPECT_FLOAT_EQ(at->Game_Curr.Velocity.y, -50.0f);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"spawned"}));
    EXPECT_EQ(s->UnsavedSpawnedHandles.count, 1u);  // no GUID: not saved
    EXPECT_TRUE(s->SpawnedHandles.count == 0);

    // Placed at a spawn point, a box 32 units tall is moved so that its bottom lies 8 units below it.
    Build("point.ndd", "<Tag><Tag Name=\"Pad\"/></Tag>" + At(200.0f, 100.0f));
    s->Tag = NHashedString("Pad");
    s->Template = "box.ndd";
    s->InheritLocation = false;
    NEntity* const box = s->Spawn();
    ASSERT_NE(box, nullptr);
    NVec3 const p = box->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    EXPECT_FLOAT_EQ(p.x, 200.0f);
    EXPECT_FLOAT_EQ(p.y, 100.0f + 8.0f * WorldUpVector.y);
}

TEST_F(SpawnTest, ASpawnerThatSpawnsAgainOnEveryAnnouncementStopsAtTheNestingCapAndSaysSoOnce) {
    // Each spawn's "OnSpawned" asks for the next one inside it: without a cap the chain never ends.
    NSpawnComponent* const s = Spawner("Template=\"kid\"", "<Event Name=\"OnSpawned\"><Action Text=\"spawn\"/></Event>");
    ASSERT_NE(s, nullptr);
    uint32_t const before = NEntityFactory::GetLiveEntityCount();
    testing::internal::CaptureStderr();
    ASSERT_NE(s->Spawn(), nullptr);
    std::string const first = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->NumEver, NSpawnComponent::kMaxNestedSpawns);
    EXPECT_EQ(NEntityFactory::GetLiveEntityCount(), before + NSpawnComponent::kMaxNestedSpawns);
    EXPECT_NE(first.find("Spawns nested more than 8 deep"), std::string::npos) << first;

    // The chain has unwound: the next spawn asked for starts a chain of the same length, unlogged.
    testing::internal::CaptureStderr();
    ASSERT_NE(s->Spawn(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Spawns nested"), std::string::npos);
    EXPECT_EQ(s->NumEver, 2 * NSpawnComponent::kMaxNestedSpawns);
}

TEST_F(SpawnTest, TheMostRecentListKeepsPointsFromBeingChosenAgainUntilTheyDropOut) {
    for (int i = 0; i < 3; ++i) {
        std::string const name = "point" + std::to_string(i) + ".ndd";
        Build(name.c_str(), "<Tag><Tag Name=\"Pad\"/></Tag>" + At(100.0f * static_cast<float>(i), 0.0f));
    }
    auto picks = [&](int mru, int n) {
        NSpawnComponent* const s = Spawner("Template=\"point\" Tag=\"Pad\" MRU=\"" + std::to_string(mru) + "\"");
        AddDefinition("point.ndd", "<Spatial/>");
        std::vector<float> xs;
        for (int i = 0; i < n; ++i) {
            NEntity* const e = s->Spawn();
            xs.push_back(e != nullptr ? e->GetComponent<NSpatialComponent>()->Game_Curr.Position.x : -1.0f);
        }
        return xs;
    };
    std::vector<float> const one = picks(1, 6);
    for (size_t i = 1; i < one.size(); ++i) EXPECT_NE(one[i], one[i - 1]) << "pick " << i;
    std::vector<float> const two = picks(2, 6);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(two[i], two[i + 3]);
        EXPECT_NE(two[i], two[(i + 1) % 3]);
    }
    // With every point remembered, the spawn stays where its own definition put it.
    std::vector<float> const three = picks(3, 4);
    EXPECT_EQ(three[3], 0.0f);
    EXPECT_NE(three[0], three[1]);
}

TEST_F(SpawnTest, OnlyTrapNamesMakeAnAttachmentSpawnTheSpawnersOwn) {
    NSpawnComponent* const s = Spawner("Template=\"kid\" MaxSpawn=\"3\"", "<Trap Name=\"Dart\"/><Trap Name=\"spike\"/>");
    ASSERT_EQ(s->TrapNames.count, 2u);
    NEntity* const loose = NEntityFactory::BuildEntity(Defs({"loose.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    s->AdoptTrapSpawn(loose, NHashedString("Rock"));
    EXPECT_EQ(s->NumEver, 0);
    s->AdoptTrapSpawn(loose, NHashedString("SPIKE"));
    EXPECT_EQ(s->NumEver, 1);
    EXPECT_EQ(s->UnsavedSpawnedHandles.count, 1u);
    // A trap spawn passes no cap: a count read from a save at the top of its range stays there.
    s->NumEver = INT32_MAX;
    s->AdoptTrapSpawn(loose, NHashedString("Dart"));
    EXPECT_EQ(s->NumEver, INT32_MAX);
    Remove(loose);
    EXPECT_TRUE(s->UnsavedSpawnedHandles.count == 0);
}

TEST_F(SpawnTest, TheSavedStateHoldsTheSavedSpawnsTheCountAndTheSwitchAndRefusesDamagedCounts) {
    NSpawnComponent* const s = Spawner("Template=\"kid\" MaxSpawn=\"5\" FirstSpawn=\"2\" MRU=\"2\"");
    s->Spawn();
    s->Spawn();
    s->Template = "loose.ndd";
    s->Spawn();
    s->Active = false;
    NDefFileNode block;
    s->WriteSerialData(block);
    NSpawnComponent* const again = Spawner("Template=\"kid\" MaxSpawn=\"5\" FirstSpawn=\"2\" MRU=\"2\"");
    again->ReadDefinition(block, true);
    ASSERT_EQ(again->SpawnedHandles.count, 2u);
    EXPECT_EQ(again->SpawnedHandles[1].GetObject(), s->SpawnedHandles[1].GetObject());
    EXPECT_NE(again->SpawnedHandles[1].GetObject(), nullptr);
    EXPECT_TRUE(again->UnsavedSpawnedHandles.count == 0);  // the unsaved one no longer counts
    EXPECT_EQ(again->NumEver, 3);
    EXPECT_FALSE(again->Active);
    EXPECT_FLOAT_EQ(again->SpawnCountdown, 2.0f);
    EXPECT_EQ(again->MRU.count, 2u);

    struct Case {
        char const* key;
        int value;
    } const damaged[] = {{"NumSpawnedHandles", 1 << 30}, {"NumSpawnedHandles", -7}, {"MRU", -1}, {"MRU", 1 << 30}, {"NumEver", -1}, {"NumEver", INT32_MIN}};
    for (Case const& c : damaged) {
        NDefFileNode bad;
        if (std::string(c.key) == "MRU") {
            bad.keys.insert(NString(std::to_string(c.value).c_str()), NHashedString("MRU"));
        } else {
            NSerialComponent::WriteEZInt(bad, NHashedString(c.key), c.value);
        }
        again->ReadDefinition(bad, true);
        EXPECT_EQ(again->SpawnedHandles.count, 2u) << c.key << " " << c.value;
        EXPECT_EQ(again->MRU.count, 2u) << c.key << " " << c.value;
        EXPECT_EQ(again->NumEver, 3) << c.key << " " << c.value;
    }
}

class RespawnTest : public SpawnTest {};

TEST_F(RespawnTest, ARespawnRebuildsEveryComponentKeepingTheEntityItsHandleAndItsSavedState) {
    NEntity* const e = Build("phoenix.ndd", "<GUID GUID=\"7700\"/><Respawn/><Spawn Template=\"kid\" MaxSpawn=\"3\"/><Delete/>");
    ASSERT_NE(e, nullptr);
    NHandle const handle = e->GetHandle();
    NSpawnComponent* const old = e->GetComponent<NSpawnComponent>();
    old->NumEver = 2;
    old->Active = false;
    NEntityFactory::SaveEntity(e);
    old->NumEver = 9;
    e->GetComponent<NRespawnComponent>()->Respawn();
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(0x7700), e);
    EXPECT_EQ(handle.GetObject(), e);
    NSpawnComponent* const fresh = e->GetComponent<NSpawnComponent>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->NumEver, 2);  // restored from the save, not carried over
    EXPECT_FALSE(fresh->Active);
    ASSERT_EQ(e->GetComponent<NRespawnComponent>()->definitions.count, 1u);
    NRespawnComponent loose;
    loose.Respawn();  // no owner: nothing
}

TEST_F(RespawnTest, ARespawnAskedForByTheEntitysOwnEventWaitsUntilTheEventHasRun) {
    NEntity* const e = Build("phoenix.ndd",
                             "<Respawn/><Delete/><Spawn Template=\"loose\" MaxSpawn=\"9\">"
                             "<Event Name=\"OnSpawned\"><Action Text=\"respawn\"/><Action Text=\"after\"/></Event></Spawn>");
    ASSERT_NE(e, nullptr);
    NSpawnComponent* const s = e->GetComponent<NSpawnComponent>();
    // The event's own list of sentences goes on after the respawn was asked for.
    ASSERT_NE(s->Spawn(), nullptr);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"respawn", "after"}));
    EXPECT_EQ(e->GetComponent<NSpawnComponent>()->NumEver, 1);
    EXPECT_EQ(e->GetComponent<NSpawnComponent>(), s);
    Drain();  // the end of the step
    EXPECT_EQ(e->GetComponent<NSpawnComponent>()->NumEver, 0);  // rebuilt from the definition
    EXPECT_EQ(NEntityFactory::IsLive(e), true);
}

}  // namespace
