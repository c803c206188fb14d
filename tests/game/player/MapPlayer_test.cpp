// The overworld map's walker: four direction controls become one direction, and any transition or
// staged sequence holds it.
#include <gtest/gtest.h>

#include "MapPlayer.h"
#include "NControlConfig.h"
#include "NNamedControl.h"
#include "NSubroutineMgr.h"
#include "NTimedSubroutine.h"
#include "Player.h"
#include "engine/entity/EntityTestSupport.h"

namespace {

NTimedSubroutine* Endless() {
    NTimedSubroutine* const sequence = new NTimedSubroutine();
    sequence->timeLimit = -1.0f;
    return sequence;
}

class MapPlayerTest : public EntityTest::Fixture {
protected:
    NHashedString const group{"Overworld"};
    void SetUp() override {
        EntityTest::Fixture::SetUp();
        NControlConfig::DestroyInstance();
        NEntityFactory::RegisterEntityCreator(&CreatePlayerEntityOfClass);
        NControlConfig* const config = NControlConfig::GetInstance();
        config->AddControlGroup(group, true, true, false, false);
        for (char const* name : {"MoveNorth", "MoveSouth", "MoveEast", "MoveWest"}) config->AddNamedControl(group, NHashedString(name), false);
    }
    void TearDown() override {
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
        Set("MoveNorth", c.north);
        Set("MoveSouth", c.south);
        Set("MoveEast", c.east);
        Set("MoveWest", c.west);
        EXPECT_EQ(walker->ReadDirection(), c.direction);
    }
    EXPECT_FALSE(walker->IsPlayBlocked());
    NSubroutineMgr::GetInstance()->AddSubroutine(Endless(), NHashedString("Room Transition"), 0);
    EXPECT_TRUE(walker->IsPlayBlocked());
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    NSubroutineMgr::GetInstance()->AddSubroutine(Endless(), NHashedString("Level Intro"), 0);
    EXPECT_TRUE(walker->IsPlayBlocked()) << "a staged sequence holds it too";
}

}  // namespace
