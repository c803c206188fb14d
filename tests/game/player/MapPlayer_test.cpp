// The overworld map's walker: four direction controls become one direction, any transition or staged
// sequence holds it, and its set-up gives it the interaction probe that finds what lies ahead.
#include <gtest/gtest.h>

#include "MapPlayer.h"
#include "NCollisionComponent.h"
#include "NCollisionPoint.h"
#include "NControlConfig.h"
#include "NFrobComponent.h"
#include "NSpatialComponent.h"
#include "NNamedControl.h"
#include "NSubroutineMgr.h"
#include "NTimedSubroutine.h"
#include "Player.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

// Starts nothing by itself: the caller hands the new sequence to the subroutine manager under a
// name, and StopAllSubroutinesNow is what ends it in these tests.
NTimedSubroutine* Endless() {
    NTimedSubroutine* const sequence = new NTimedSubroutine();
    // A negative limit stands for no time limit, so the sequence is still running whenever the
    // test asks about it.
    sequence->timeLimit = -1.0f;
    return sequence;
}

// Gives each test a new control configuration holding the four direction controls of one group.
// Tests write control values through Set and then ask the walker, so no input device takes part.
class MapPlayerTest : public EntityTest::Fixture {
protected:
    NHashedString const group{"Overworld"};
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        // The configuration is a singleton: destroying it before GetInstance gives this test one
        // without controls or values left by an earlier test.
        NControlConfig::DestroyInstance();
        // BuildEntity is given only a class name, so the creator that knows MapPlayer has to be
        // registered before a test builds the walker.
        NEntityFactory::RegisterEntityCreator(&CreatePlayerEntityOfClass);
        NControlConfig* const config = NControlConfig::GetInstance();
        config->AddControlGroup(group, true, true, false, false);
        // The controls have to exist before Set is called, because Set writes through the pointer
        // GetNamedControl returns without checking it.
        for (char const* name : {"MoveNorth", "MoveSouth", "MoveEast", "MoveWest"}) config->AddNamedControl(group, NHashedString(name), false);
    }
    void TearDown() override {
        // The manager outlives the test, so a sequence left running would hold the walker of the
        // next one as well.
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        EntityTest::Fixture::TearDown();
        NControlConfig::DestroyInstance();
    }
    // A control's value as its fixed-step update leaves it, asked as the walker's fixed step asks.
    void Set(char const* name, float value) {
        NControlConfig::GetInstance()->GetNamedControl(group, NHashedString(name))->value = value;
        NControlConfig::GetInstance()->SetQueryPass(NControlConfig::kPassFixedStep);
    }
};

TEST_F(MapPlayerTest, TheFourDirectionsMakeOneAndTransitionsHoldTheWalker) {
    EntityTest::AddDefinition("Walker.ndd", "<PlayerController/><Spatial/>");
    MapPlayer* const walker = Cast<MapPlayer>(NEntityFactory::BuildEntity(EntityTest::Defs({"Walker.ndd"}), MapPlayer::StaticGetClassName(), NHandle(), kNoGUID));
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->GetPriority(), PlayerBase::kTickPriority);
    // The expected direction is east minus west in x and south minus north in y. In the third case
    // that is 0.25 - 0 and 0.5 - 0, so partial values pass through without being scaled to length
    // one. The last case shows that nothing of the previous direction is kept.
    struct Case {
        float north, south, east, west;
        NVec3 direction;
    } const cases[] = {
        {0, 0, 1, 1, NVec3(0, 0, 0)},     // east and west cancel
        {1, 0, 0, 0, NVec3(0, -1, 0)},    // north is up the screen
        {0, 0.5f, 0.25f, 0, NVec3(0.25f, 0.5f, 0)},
        {0, 0, 0, 0, NVec3()},
    };
    for (Case const& c : cases) {
        // All four controls are written for each case, so no value of the case before can leak
        // into the sum.
        Set("MoveNorth", c.north);
        Set("MoveSouth", c.south);
        Set("MoveEast", c.east);
        Set("MoveWest", c.west);
        EXPECT_EQ(walker->ReadDirection(), c.direction);
    }
    // With the controls at rest and no sequence running the walker is free, which makes the two
    // later holds the work of the sequences.
    EXPECT_FALSE(walker->IsPlayBlocked());
    NSubroutineMgr::GetInstance()->AddSubroutine(Endless(), NHashedString("Room Transition"), 0);
    EXPECT_TRUE(walker->IsPlayBlocked());
    // The transition has to be gone first, or the next check would pass because of it and say
    // nothing about the level intro.
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    NSubroutineMgr::GetInstance()->AddSubroutine(Endless(), NHashedString("Level Intro"), 0);
    EXPECT_TRUE(walker->IsPlayBlocked()) << "a staged sequence holds it too";
}

// Without its probe the walker's interaction sweep has nothing to move and finds nothing; once set up, the
// probe is a point the body carries that no other sweep can meet, and the thing ahead becomes the target.
TEST_F(MapPlayerTest, TheSetUpAddsTheProbeThroughWhichTheWalkerFindsWhatLiesAhead) {
    // The walker has no position of its own and faces right. The signpost's centre is at x 14 with
    // a half width of 4, so its near face is at x 10, well within the reach of 20 set below.
    EntityTest::AddDefinition("Walker.ndd",
                              "<PlayerController/><Spatial/><Facing Facing=\"right\"/><Frob/><Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\">"
                              "<Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>");
    EntityTest::AddDefinition("Signpost.ndd",
                              "<Spatial><Position><Vector X=\"14\" Y=\"0\"/></Position></Spatial><Frob/><Collision><Primitive Name=\"Body\" Type=\"Box\" "
                              "Default=\"true\"><Extents><Vector X=\"4\" Y=\"4\"/></Extents></Primitive></Collision>");
    MapPlayer* const walker = Cast<MapPlayer>(NEntityFactory::BuildEntity(EntityTest::Defs({"Walker.ndd"}), MapPlayer::StaticGetClassName(), NHandle(), kNoGUID));
    NEntity* const signpost = NEntityFactory::BuildEntity(EntityTest::Defs({"Signpost.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(signpost, nullptr);
    NFrobComponent* const frob = walker->GetComponent<NFrobComponent>();
    frob->FrobReach = 20.0f;
    frob->FrobPrimitiveName = NHashedString("FrobSweep");
    // All bits set, so the filter cannot be the reason that the first sweep finds nothing.
    frob->FrobFilter = ~0ull;
    frob->UpdateFrobTarget();
    EXPECT_EQ(frob->FrobTarget.GetObject(), nullptr) << "no probe, no sweep";

    // Reach, filter and signpost stay as they were; only this call lies between the sweep that
    // finds nothing and the one that finds the signpost.
    walker->SetUpComponentHooks();
    NHashedString probeName("FrobSweep");
    NCollisionPoint const* const probe = dynamic_cast<NCollisionPoint const*>(walker->GetComponent<NCollisionComponent>()->GetPrimitive(probeName));
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->GetPrimary());
    // With the body's spatial component as its controller, the probe goes where the walker goes.
    EXPECT_EQ(probe->GetController(), walker->GetComponent<NSpatialComponent>());
    // A type of zero has no bit in common with any filter mask, which keeps the probe out of other
    // sweeps.
    EXPECT_EQ(probe->GetCollisionFilterType(), 0u);
    frob->UpdateFrobTarget();
    EXPECT_EQ(CastRelated<NEntity>(frob->FrobTarget.GetObject()), signpost);
}

}  // namespace
