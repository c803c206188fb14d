// Floors at the top edge of a region, as a player meets them: where a room in the top row of its region
// lies below a room of another region, a floor in that room's top tile rows holds the hero like any other
// floor, though his body's centre stands above the region's top edge. The hero is set down at the seam of a
// fresh land (the journey's replay reaches these lands by keys; here only the seam is under test); from
// there the keys alone drive him. He stands there, counted in that room (and the journey's pilot plans its
// way on from there), hops on it and lands on it again, and climbs down the ladder shaft beside it without
// being taken up into the room above. The shaft takes a climber up into the room above and back down.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ClimbComponent.h"
#include "NPhysicsComponent.h"
#include "RoadTravel.h"
#include "journey/JourneyPilot.h"

namespace {

struct Seam {
    int land;
    int32_t roomX, roomY;  // the lower room: the top row of its region, below a room of another region
};

class QuenorGameRegionSeams : public RoadTravelTest, public ::testing::WithParamInterface<Seam> {
protected:
    NSpatialComponent* Body() const { return game->PlayerEntity->GetComponent<NSpatialComponent>(); }
    NPhysicsComponent* Physics() const { return game->PlayerEntity->GetComponent<NPhysicsComponent>(); }

    static bool Floor(uint8_t type) { return type == PM_XTT_Solid || type == PM_XTT_Ledge; }

    bool Climbing() const {
        ClimbComponent* const climb = game->PlayerEntity->GetComponent<ClimbComponent>();
        return climb != nullptr && climb->IsClimbing();
    }

    // The ladder shaft crossing the room's top edge: the first of its columns in the room's top tile row
    // with a ladder in the bottom row of the room above too, and how many columns wide it is; or false.
    bool FindShaft(int32_t roomX, int32_t roomY, int& column, int& width) const {
        RoomRect const& rect = game->world.currentRect;
        auto const ladder = [&](int tx, int ty) { return game->world.GetTileTypeAt(roomX, roomY, tx, ty, rect) == PM_XTT_Ladder; };
        for (int tx = 0; tx < WorldRoom::kWidth; ++tx) {
            if (ladder(tx, 0) && ladder(tx, -1)) {
                column = tx;
                width = ladder(tx + 1, 0) && ladder(tx + 1, -1) ? 2 : 1;
                return true;
            }
        }
        return false;
    }

    // The hero let go in the air at (x, y) of the current room area, and that arrow key held until he
    // climbs: whether he took hold of the ladder there.
    bool GrabLadder(float x, float y, SDL_Scancode key) {
        NSpatialComponent* const spatial = Body();
        spatial->Game_Curr.Position = NVec3(x, y, 0.0f);
        spatial->Game_Curr.Velocity = NVec3();
        spatial->ResetInterpolation();
        EXPECT_TRUE(test_support::PushKey(key, true));
        return RunUntil([&] { return Climbing(); }, 10);
    }

    // A new game in the land, the hero standing on a floor in the top rows of the seam's lower room: where
    // he stands, and his centre's height there (above the region's top).
    void StandOnTopRowFloor(Seam const& seam, float& x, float& standing) {
        ASSERT_NO_FATAL_FAILURE(NewGame(seam.land));
        ASSERT_NO_FATAL_FAILURE(MoveToRoom(seam.roomX, seam.roomY));
        ASSERT_TRUE(RunUntil([] { return !road::Running("Room Transition"); }, 200));
        float const top = RowTop(seam.roomY);
        float const left = static_cast<float>(seam.roomX - Place()->CurLoc.RoomX) * 256.0f;
        ASSERT_FLOAT_EQ(game->world.viewBounds[0], top) << "the room lies in the top row of its region";
        ASSERT_TRUE(game->world.HasRoom(MakeRoomCoord(seam.roomX, seam.roomY - 1))) << "a room of another region lies above";
        int column = 0, row = 0;
        ASSERT_TRUE(FindTopRowFloor(seam.roomX, seam.roomY, column, row)) << "the room has a floor in its top rows";
        float const floorY = top + static_cast<float>(row * WorldRoom::kTileSize);
        x = left + static_cast<float>((column + 1) * WorldRoom::kTileSize);
        Put(x, floorY - 14.0f);
        standing = Body()->Game_Curr.Position.y;
        ASSERT_LT(standing, top) << "standing on the floor, the hero's centre lies above the region's top";
    }

    // A floor in the room's two top tile rows (where the standing hero's centre lies above the room's top)
    // two tiles wide, with three open rows above it; its left tile's column and its row, or false.
    bool FindTopRowFloor(int32_t roomX, int32_t roomY, int& column, int& row) const {
        RoomRect const& rect = game->world.currentRect;
        auto const type = [&](int tx, int ty) { return game->world.GetTileTypeAt(roomX, roomY, tx, ty, rect); };
        for (int ty = 0; ty < 2; ++ty) {
            for (int tx = 2; tx + 3 < WorldRoom::kWidth; ++tx) {
                bool fits = Floor(type(tx, ty)) && Floor(type(tx + 1, ty));
                for (int up = 1; up <= 2 && fits; ++up) {
                    for (int dx = 0; dx <= 1 && fits; ++dx) fits = type(tx + dx, ty - up) == PM_XTT_None;
                }
                if (fits) {
                    column = tx;
                    row = ty;
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_P(QuenorGameRegionSeams, AFloorInTheTopRowOfARegionHoldsTheHeroStandingHoppingAndLanding) {
    Seam const seam = GetParam();
    float x = 0.0f, standing = 0.0f;
    ASSERT_NO_FATAL_FAILURE(StandOnTopRowFloor(seam, x, standing));
    RoomCoord const room = Place()->CurLoc.Room();

    // Standing: a second goes by and he stays where he stood.
    for (int pass = 0; pass < 60; ++pass) game->RunPass();
    EXPECT_EQ(Place()->CurLoc.Room(), room) << "standing on the floor moved him into the room above";
    EXPECT_NEAR(Body()->Game_Curr.Position.y, standing, 0.5f) << "standing on the floor he fell";
    // The journey's pilot, with a hero come to stand there, plans its way on from there.
    journey::TileGrid grid;
    grid.Build(game->world);
    journey::Planner planner(grid);
    planner.Prepare();
    int const cellX = static_cast<int>(std::floor((static_cast<float>(Place()->CurLoc.RoomX) * 256.0f + Body()->Game_Curr.Position.x) / journey::kTile));
    int const cellY = static_cast<int>(std::floor((static_cast<float>(Place()->CurLoc.RoomY) * 208.0f + Body()->Game_Curr.Position.y + 10.0f - 0.5f) / journey::kTile));
    std::vector<journey::Step> const way = planner.Plan(cellX, cellY, [&](int cx, int cy) { return cx != cellX || cy != cellY; }, {});
    EXPECT_FALSE(way.empty()) << "the pilot finds no way on from the floor's cell (" << cellX << ", " << cellY << ")";

    // A hop on the floor: his feet leave the region, so he goes up into the room above, and comes down onto
    // the same floor without ever sinking below it. He then stands in the room above, where his body's
    // centre is, as one who comes down onto that floor from the room above does.
    auto const height = [&] { return Body()->Game_Curr.Position.y + static_cast<float>(Place()->CurLoc.RoomY - seam.roomY) * 208.0f; };
    float lowest = height();
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_X, true));
    for (int pass = 0; pass < 4; ++pass) game->RunPass();
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_X, false));
    for (int pass = 0; pass < 90; ++pass) {
        game->RunPass();
        lowest = std::fmax(lowest, height());
    }
    EXPECT_FALSE(road::Running("Room Transition"));
    EXPECT_EQ(Place()->CurLoc.Room(), MakeRoomCoord(seam.roomX, seam.roomY - 1)) << "after the hop he is counted in the room his centre is in";
    EXPECT_NEAR(height(), standing, 0.5f) << "the hop on the floor let him drop through it";
    EXPECT_LT(lowest, standing + 0.5f) << "during the hop he sank below the floor";
    EXPECT_TRUE(Physics()->bGrounded) << "after the hop he stands on the floor again";
}

// From the floor down the shaft beside it: he walks onto the shaft's top and climbs down it in the room he
// stood in, never taken up into the room above on the way.
TEST_P(QuenorGameRegionSeams, AHeroClimbingDownFromAFloorInTheTopRowOfARegionStaysInHisOwnRoom) {
    Seam const seam = GetParam();
    float x = 0.0f, standing = 0.0f;
    ASSERT_NO_FATAL_FAILURE(StandOnTopRowFloor(seam, x, standing));
    RoomCoord const room = Place()->CurLoc.Room();
    int column = 0, width = 0;
    ASSERT_TRUE(FindShaft(seam.roomX, seam.roomY, column, width)) << "a ladder shaft crosses the room's top edge";
    float const shaft = static_cast<float>(seam.roomX - Place()->CurLoc.RoomX) * 256.0f + static_cast<float>(column * WorldRoom::kTileSize) +
                        static_cast<float>(width * WorldRoom::kTileSize) * 0.5f;
    SDL_Scancode const toward = shaft < x ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
    ASSERT_TRUE(test_support::PushKey(toward, true));
    bool const over = RunUntil([&] { return std::fabs(Body()->Game_Curr.Position.x - shaft) < 2.0f || Place()->CurLoc.Room() != room; }, 300);
    ASSERT_TRUE(test_support::PushKey(toward, false));
    ASSERT_TRUE(over) << "the walk never reached the shaft";
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, true));
    bool left = false;
    for (int pass = 0; pass < 180 && !left; ++pass) {
        game->RunPass();
        left = Place()->CurLoc.Room() != room;
    }
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, false));
    EXPECT_FALSE(left) << "on the way down the shaft he was taken into another room";
    EXPECT_GT(Body()->Game_Curr.Position.y, game->world.viewBounds[0] + 10.0f) << "he went down the shaft below the region's top";
}

// Up the shaft from the lower room: the climber goes on into the room above and, once the scroll is over,
// climbs on there (his feet above the edge). Then down again from high in that room: he climbs down across
// the edge into the room below and on down the shaft.
TEST_P(QuenorGameRegionSeams, TheLadderShaftAcrossTheTopOfARegionTakesAClimberUpIntoTheRoomAboveAndDownAgain) {
    Seam const seam = GetParam();
    ASSERT_NO_FATAL_FAILURE(NewGame(seam.land));
    ASSERT_NO_FATAL_FAILURE(MoveToRoom(seam.roomX, seam.roomY));
    ASSERT_TRUE(RunUntil([] { return !road::Running("Room Transition"); }, 200));
    RoomCoord const lower = Place()->CurLoc.Room(), upper = MakeRoomCoord(seam.roomX, seam.roomY - 1);
    int column = 0, width = 0;
    ASSERT_TRUE(FindShaft(seam.roomX, seam.roomY, column, width)) << "a ladder shaft crosses the room's top edge";
    float const top = RowTop(seam.roomY);
    float const x = static_cast<float>(seam.roomX - Place()->CurLoc.RoomX) * 256.0f + static_cast<float>(column * WorldRoom::kTileSize) +
                    static_cast<float>(width * WorldRoom::kTileSize) * 0.5f;

    // Up: from five tiles below the edge, with Up held.
    ASSERT_TRUE(GrabLadder(x, top + 40.0f, SDL_SCANCODE_UP)) << "the hero takes hold of the shaft's ladder";
    bool const reached = RunUntil([&] { return Place()->CurLoc.Room() == upper && !road::Running("Room Transition"); }, 600);
    ASSERT_TRUE(reached) << "the climb up the shaft never reached the room above";
    for (int pass = 0; pass < 30; ++pass) game->RunPass();
    EXPECT_EQ(Place()->CurLoc.Room(), upper) << "the climber fell back into the room below";
    EXPECT_LT(Body()->Game_Curr.Position.y + 10.0f, game->world.viewBounds[1]) << "the climber's feet stand above the room below";
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_UP, false));

    // Down: from six tiles above the edge (the room above's bottom), with Down held.
    float const bottom = game->world.viewBounds[1];
    ASSERT_TRUE(GrabLadder(x, bottom - 48.0f, SDL_SCANCODE_DOWN)) << "the hero takes hold of the shaft's ladder in the room above";
    bool const back = RunUntil([&] { return Place()->CurLoc.Room() == lower && !road::Running("Room Transition"); }, 600);
    EXPECT_TRUE(back) << "the climb down the shaft never reached the room below; stopped at y " << Body()->Game_Curr.Position.y;
    for (int pass = 0; pass < 30; ++pass) game->RunPass();
    EXPECT_EQ(Place()->CurLoc.Room(), lower);
    EXPECT_GT(Body()->Game_Curr.Position.y, top) << "the climber goes on down the shaft below the edge";
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, false));
}

INSTANTIATE_TEST_SUITE_P(Lands, QuenorGameRegionSeams, ::testing::Values(Seam{2, 7, -1}, Seam{3, 4, 0}), [](auto const& info) {
    return info.param.land == 2 ? std::string("Catacombs") : std::string("Hive");
});

}  // namespace
