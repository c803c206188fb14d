// The counters that outlive a room or a session: the streak's runs, the new-game-plus commit, the room's
// nested event locks and the world rebuilds they ask for, the play-time clock, and each one's save.
#include "SessionCounters.h"

#include "ComponentTestSupport.h"
#include "DamageInstance.h"
#include "GameActions.h"
#include "NDefMgr.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NLogicCore.h"
#include "World.h"

#include <string>
#include <vector>

namespace {

class Counters : public ComponentTest::Fixture {
protected:
    void SetUp() override {
        ComponentTest::Fixture::SetUp();
        ComponentTest::AddWord<PlayTimeComponent>("PlayTime");
        ComponentTest::AddWord<StreakComponent>("Streak");
        ComponentTest::AddWord<NewGamePlusComponent>("NewGamePlus");
        ComponentTest::AddWord<EventLockComponent>("EventLock");
    }
    void TearDown() override {
        NLogicCore::ClearHandlers();  // a test may run the game's own commands
        ComponentTest::Fixture::TearDown();
    }
};

TEST_F(Counters, AStreakCountsARunAndAChangeOfOutcomeStartsAnew) {
    StreakComponent streak;
    struct Step {
        bool success;
        int32_t streak;
    } const steps[] = {{false, -1}, {false, -2}, {true, 1}, {true, 2}, {false, -1}, {true, 1}};
    for (Step const& s : steps) {
        if (s.success) streak.RecordSuccess();
        else streak.RecordFailure();
        EXPECT_EQ(streak.Streak, s.streak);
    }
}

TEST_F(Counters, ACommitNeverLowersEitherLevel) {
    struct Case {
        int32_t potential, actual, both;
    } const cases[] = {{3, 5, 5}, {6, 5, 6}, {0, 0, 0}, {-2, 1, 1}};
    for (Case const& c : cases) {
        NewGamePlusComponent plus;
        plus.PotentialLevel = c.potential;
        plus.ActualLevel = c.actual;
        plus.CommitLevel();
        EXPECT_EQ(plus.PotentialLevel, c.both);
        EXPECT_EQ(plus.GetActualLevel(), c.both);
    }
}

TEST_F(Counters, OnlyACrossingBetweenLockedAndUnlockedAsksTheWorldToRebuild) {
    World world;
    ComponentTest::Current().world = &world;
    struct Case {
        char const* name;
        std::vector<bool> locks;
        std::vector<bool> rebuilds;  // after each call
        int32_t counter;
    } const cases[] = {
        {"true, true, false", {true, true, false}, {true, false, false}, 1},
        {"false on an open room", {false, true}, {false, false}, 0},
        {"lock and release", {true, false}, {true, true}, 0},
        {"two open, one lock", {false, false, true, true}, {false, false, false, false}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EventLockComponent lock;
        for (size_t i = 0; i < c.locks.size(); ++i) {
            world.rebuildRequested = false;
            lock.AdjustLockCounter(c.locks[i]);
            EXPECT_EQ(world.rebuildRequested, c.rebuilds[i]) << "call " << i;
        }
        EXPECT_EQ(lock.LockCounter, c.counter);
        EXPECT_EQ(lock.IsLocked(), c.counter > 0);
    }
    // Without a world to ask, the counter still counts.
    ComponentTest::Current().world = nullptr;
    EventLockComponent lock;
    lock.AdjustLockCounter(true);
    EXPECT_TRUE(lock.IsLocked());
}

// A foe that keeps its room shut holds one lock for as long as it is in the world: built fresh or restored
// it takes one; unloaded with its room, or restored dead it holds none (a beaten one: the next test). So the
// counter always equals the holders alive and no way out of the world leaves the land's rooms shut behind a
// foe that is gone.
TEST_F(Counters, EachLockingFoeHoldsOneLockForAsLongAsItIsInTheWorld) {
    World world;
    ComponentTest::Current().world = &world;
    ComponentTest::AddWord<EventLockHolderComponent>("EventLockHolder");
    NEntity* const worldEntity = Build("World.ndd", "<EventLock/>");
    ASSERT_NE(worldEntity, nullptr);
    ComponentTest::Current().worldEntity = worldEntity;
    EventLockComponent* const lock = worldEntity->GetComponent<EventLockComponent>();
    EntityTest::AddDefinition("Foe.ndd", "<Delete/><EventLockHolder/>");
    EntityTest::AddDefinition("Fallen Foe.ndd", "<Delete Dead=\"true\"/><EventLockHolder/>");
    auto build = [](char const* name) { return NEntityFactory::BuildEntity(EntityTest::Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID); };
    auto holder = [](NEntity* foe) { return foe->GetComponent<EventLockHolderComponent>(); };

    NEntity* const unloaded = build("Foe.ndd");
    NEntity* const other = build("Foe.ndd");
    ASSERT_NE(unloaded, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(lock->LockCounter, 2);
    EXPECT_TRUE(world.rebuildRequested) << "the room shows shut as its first foe is built";

    // Unloaded with its room (a door, a map change, a load, a level's end): destroyed unbeaten, its lock goes.
    NEntityFactory::DestroyEntity(unloaded);
    EXPECT_EQ(lock->LockCounter, 1);
    world.rebuildRequested = false;
    NEntityFactory::DestroyEntity(other);
    EXPECT_EQ(lock->LockCounter, 0);
    EXPECT_TRUE(world.rebuildRequested) << "the room opens as its last foe goes";

    // Restored dead: no lock.
    NEntity* const fallen = build("Fallen Foe.ndd");
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(lock->LockCounter, 0);
    NEntityFactory::DestroyEntity(fallen);
    EXPECT_EQ(lock->LockCounter, 0);

    // A respawn releases every lock that no foe holds; the foes alive keep theirs (the room stays shut while
    // they live) and give them back as they go.
    NEntity* const first = build("Foe.ndd");
    NEntity* const second = build("Foe.ndd");
    lock->AdjustLockCounter(true);  // a lock of the console's, held by no foe
    EXPECT_EQ(lock->LockCounter, 3);
    lock->ReleaseUnheld();
    EXPECT_EQ(lock->LockCounter, 2);
    EXPECT_TRUE(holder(first)->HoldsLock());
    EXPECT_TRUE(holder(second)->HoldsLock());
    NEntityFactory::DestroyEntity(first);
    EXPECT_EQ(lock->LockCounter, 1);
    NEntityFactory::DestroyEntity(second);
    EXPECT_EQ(lock->LockCounter, 0) << "never below what the live foes hold";
    lock->AdjustLockCounter(false);  // an unlock without a lock: the counter goes below 0
    lock->ReleaseUnheld();
    EXPECT_EQ(lock->LockCounter, -1) << "a counter below the foes' locks stays";
    lock->AdjustLockCounter(true);

    // A load takes back only the locks of the foes alive: a saved count of foes gone (an older save made
    // in a shut room) is not kept, and the foes restored after it take theirs as they are built.
    struct Load {
        char const* name;
        int liveFoes;
        int32_t saved;
    } const loads[] = {{"a count outliving its foes", 0, 2}, {"one foe alive of the count", 1, 3}, {"no count saved", 1, -1}, {"the count of the foes", 2, 2}};
    for (Load const& load : loads) {
        SCOPED_TRACE(load.name);
        std::vector<NEntity*> live;
        for (int i = 0; i < load.liveFoes; ++i) live.push_back(build("Foe.ndd"));
        NDefFileNode block;
        if (load.saved >= 0) NSerialComponent::WriteEZInt(block, NHashedString("LockCounter"), load.saved);
        lock->ReadDefinition(block, true);
        EXPECT_EQ(lock->LockCounter, load.liveFoes);
        for (NEntity* const foe : live) NEntityFactory::DestroyEntity(foe);
        EXPECT_EQ(lock->LockCounter, 0);
    }

    // The world entity gone first (the end of a session): its foes go after it without touching it.
    NEntity* const last = build("Foe.ndd");
    EXPECT_EQ(lock->LockCounter, 1);
    ComponentTest::Current().worldEntity = nullptr;
    NEntityFactory::DestroyEntity(worldEntity);
    NEntityFactory::DestroyEntity(last);
}

// A foe of a challenge room beaten as play beats it: built from its own definition and the mix-in every
// such foe carries (the game's "QK_Event Lock Enemy.ndd" as the build packs it), it holds one lock, the
// mix-in's script taking none more. Blows through its health's damage path empty it; as its stun runs out
// it falls, and the mix-in's "OnDeleted" action, run by the game's own command, gives the lock back then,
// before the foe goes at the end of the step; its destruction then changes nothing.
TEST_F(Counters, AFoeBeatenThroughItsDefinitionGivesItsLockBackAsItFalls) {
    World world;
    ComponentTest::Current().world = &world;
    ComponentTest::AddWord<EventLockHolderComponent>("EventLockHolder");
    NLogicCore::ClearHandlers();
    NLogicCore::RegisterActionHandler(&DispatchGameAction);
    NLogicCore::InstallEntityHooks();
    NEntity* const worldEntity = Build("World.ndd", "<EventLock/>");
    ASSERT_NE(worldEntity, nullptr);
    ComponentTest::Current().worldEntity = worldEntity;
    EventLockComponent const* const lock = worldEntity->GetComponent<EventLockComponent>();
    char const* const mixIn = "QK_Event Lock Enemy.ndd";
    NDefFile mixInFile;
    ASSERT_TRUE(mixInFile.LoadXML((std::string(VORK_ENGINE_DATA_DIR) + "/../game/" + mixIn + ".xml").c_str(), true));
    NDefMgr::GetInstance()->existenceCache.insert(true, NHashedString(mixIn));
    NDefMgr::GetInstance()->files.insert(mixInFile, NHashedString(mixIn));
    EntityTest::AddDefinition("Challenge Foe.ndd", "<Allegiance Name=\"Enemy\"/><Health Max=\"2\" Default=\"2\" InvTime=\"0.5\" StunTime=\"0.25\"/>"
                                                   "<Spatial/><Renderable/><Sprite/><Delete/>");
    NEntity* const foe = NEntityFactory::BuildEntity(EntityTest::Defs({"Challenge Foe.ndd", mixIn}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(foe, nullptr);
    EventLockHolderComponent const* const holder = foe->GetComponent<EventLockHolderComponent>();
    ASSERT_NE(holder, nullptr) << "the mix-in makes it a holder";
    EXPECT_EQ(lock->LockCounter, 1);
    EXPECT_TRUE(holder->HoldsLock());

    NEntity* const hero = Build("Hero.ndd", "<Allegiance Name=\"Player\"/>");
    ASSERT_NE(hero, nullptr);
    NHealthComponent* const health = foe->GetComponent<NHealthComponent>();
    NDeleteComponent const* const deletion = foe->GetComponent<NDeleteComponent>();
    ASSERT_NE(health, nullptr);
    ASSERT_NE(deletion, nullptr);
    constexpr float kStep = 1.0f / 60.0f;
    // Two blows, each once the last one's invulnerability has run out; then the stun runs out.
    for (int blows = 0; blows < 2; ++blows) {
        for (int step = 0; step < 120 && health->RemInvTime > 0.0f; ++step) health->Tick(kTickGroupFixedStep, kStep);
        DamageInstance blow;
        blow.Instigator = hero->GetHandle();
        blow.Causer = blow.Instigator;
        blow.Damage = 1.0f;
        health->ApplyDamage(blow);
        EXPECT_TRUE(blow.Applied) << "blow " << blows;
    }
    EXPECT_EQ(lock->LockCounter, 1) << "a depleted foe still stands until its stun runs out";
    for (int step = 0; step < 120 && !deletion->IsDead(); ++step) health->Tick(kTickGroupFixedStep, kStep);
    ASSERT_TRUE(deletion->IsDead()) << "the foe fell";
    EXPECT_EQ(lock->LockCounter, 0) << "its lock is given back as it falls";
    EXPECT_FALSE(holder->HoldsLock());
    NEntityFactory::DestroyEntity(foe);
    EXPECT_EQ(lock->LockCounter, 0);
}

TEST_F(Counters, PlayTimeRunsWithTheRealFrameTimeOnlyWhileAPlayerPlaysFreely) {
    NEntity* const session = Build("Session.ndd", "<PlayTime/>");
    NEntity* const player = Build("Hero.ndd", "<Data/>");
    PlayTimeComponent* const clock = session->GetComponent<PlayTimeComponent>();
    ASSERT_NE(clock, nullptr);
    NTickableManager* const ticks = NTickableManager::GetInstance();
    ticks->Tick(kTickGroupEngine, 0.5f);  // no player yet
    EXPECT_EQ(clock->PlayTime, 0.0f);
    ComponentTest::Current().player = player;
    ticks->Tick(kTickGroupEngine, 0.5f);
    ticks->Tick(kTickGroupFixedStep, 1.0f);  // game steps do not count
    ticks->Tick(kTickGroupGameFrame, 1.0f);
    EXPECT_FLOAT_EQ(clock->PlayTime, 0.5f);
    ComponentTest::Current().playBlocked = true;  // a menu is open
    ticks->Tick(kTickGroupEngine, 0.25f);
    EXPECT_FLOAT_EQ(clock->PlayTime, 0.5f);
    ComponentTest::Current().playBlocked = false;
    ticks->Tick(kTickGroupEngine, 0.25f);
    EXPECT_FLOAT_EQ(clock->PlayTime, 0.75f);
}

TEST_F(Counters, AnHourOfFramesAddsAnHourHoweverLongTheSlotHasBeenPlayed) {
    NEntity* const session = Build("Session.ndd", "<PlayTime/>");
    ComponentTest::Current().player = Build("Hero.ndd", "<Data/>");
    PlayTimeComponent* const clock = session->GetComponent<PlayTimeComponent>();
    ASSERT_NE(clock, nullptr);
    // A fresh slot, and slots played about 73 and 146 hours, where a float's step is 1/32 and 1/16 s.
    for (float const start : {0.0f, 262144.0f, 524288.0f}) {
        SCOPED_TRACE(start);
        clock->PlayTime = start;
        for (int frame = 0; frame < 3600 * 60; ++frame) NTickableManager::GetInstance()->Tick(kTickGroupEngine, 1.0f / 60.0f);
        EXPECT_NEAR(clock->PlayTime - start, 3600.0f, 0.1f);
    }
}

TEST_F(Counters, EveryCounterIsSavedAndRestoredAndAMissingFieldKeepsItsValue) {
    char const* const xml = "<GUID GUID=\"90\"/><PlayTime/><Streak/><NewGamePlus/><EventLock/>";
    NEntity* entity = Build("Counters.ndd", xml, 0x90);
    ASSERT_NE(entity, nullptr);
    entity->GetComponent<PlayTimeComponent>()->PlayTime = 12.5f;
    entity->GetComponent<StreakComponent>()->Streak = -3;
    entity->GetComponent<NewGamePlusComponent>()->PotentialLevel = 4;
    entity->GetComponent<NewGamePlusComponent>()->ActualLevel = 2;
    entity->GetComponent<EventLockComponent>()->LockCounter = 2;
    World world;
    ComponentTest::Current().world = &world;
    entity = Rebuild(entity, "Counters.ndd", 0x90);
    ASSERT_NE(entity, nullptr);
    EXPECT_FLOAT_EQ(entity->GetComponent<PlayTimeComponent>()->PlayTime, 12.5f);
    EXPECT_EQ(entity->GetComponent<StreakComponent>()->Streak, -3);
    EXPECT_EQ(entity->GetComponent<NewGamePlusComponent>()->PotentialLevel, 4);
    EXPECT_EQ(entity->GetComponent<NewGamePlusComponent>()->GetActualLevel(), 2);
    // The lock is the one counter a load does not take back: the foes restored with the save take their
    // locks again as they are built (next test), and a count with no foe behind it would shut the rooms.
    EXPECT_EQ(entity->GetComponent<EventLockComponent>()->LockCounter, 0);

    // A block without some fields leaves them as they were.
    NDefFileNode block;
    NSerialComponent::WriteEZInt(block, NHashedString("ActualLevel"), 7);
    NewGamePlusComponent* const plus = entity->GetComponent<NewGamePlusComponent>();
    plus->ReadDefinition(block, true);
    EXPECT_EQ(plus->PotentialLevel, 4);
    EXPECT_EQ(plus->ActualLevel, 7);
    PlayTimeComponent* const clock = entity->GetComponent<PlayTimeComponent>();
    clock->ReadDefinition(block, true);
    EXPECT_FLOAT_EQ(clock->PlayTime, 12.5f);
}

// A saved play time no one could have played is damage: refused with a warning, the clock keeps its time,
// so the damage is not written back over the slot.
TEST_F(Counters, ASavedPlayTimeThatIsNoPlayTimeIsRefusedAndTheClockKeepsItsTime) {
    struct Case {
        char const* saved;
        float kept;
    } const cases[] = {{"inf", 12.5f}, {"-inf", 12.5f}, {"nan", 12.5f}, {"3.4e38", 12.5f}, {"-9999999", 12.5f}, {"-0.5", 12.5f}, {"5e9", 12.5f},
                       {"0", 0.0f}, {"360000", 360000.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.saved);
        PlayTimeComponent clock;
        clock.PlayTime = 12.5f;
        NDefFileNode block;
        NSerialComponent::WriteEZString(block, NHashedString("PlayTime"), NString(c.saved));
        testing::internal::CaptureStderr();
        clock.ReadDefinition(block, true);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(clock.PlayTime, c.kept);
        EXPECT_EQ(log.find("play time of") != std::string::npos, c.kept == 12.5f) << log;
    }
}

}  // namespace
