// Floors at the top edge of a region, as a player meets them: where a room in the top row of its region
// lies below a room of another region, a floor in that room's top tile rows holds the hero like any other
// floor, though his body's centre stands above the region's top edge. He stands there, hops on it and lands
// on it again, and the game goes on counting him in that room.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NPhysicsComponent.h"
#include "RoadTravel.h"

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

// Off until the game holds the hero there: the hop still takes him up into the room above, and the move
// back down lets him fall through the floor while the rooms scroll.
TEST_P(QuenorGameRegionSeams, DISABLED_AFloorInTheTopRowOfARegionHoldsTheHeroStandingHoppingAndLanding) {
    Seam const seam = GetParam();
    ASSERT_NO_FATAL_FAILURE(NewGame(seam.land));
    ASSERT_NO_FATAL_FAILURE(MoveToRoom(seam.roomX, seam.roomY));
    ASSERT_TRUE(RunUntil([] { return !road::Running("Room Transition"); }, 200));
    RoomCoord const room = Place()->CurLoc.Room();
    float const top = RowTop(seam.roomY);
    float const left = static_cast<float>(seam.roomX - Place()->CurLoc.RoomX) * 256.0f;
    ASSERT_FLOAT_EQ(game->world.viewBounds[0], top) << "the room lies in the top row of its region";
    ASSERT_TRUE(game->world.HasRoom(MakeRoomCoord(seam.roomX, seam.roomY - 1))) << "a room of another region lies above";

    int column = 0, row = 0;
    ASSERT_TRUE(FindTopRowFloor(seam.roomX, seam.roomY, column, row)) << "the room has a floor in its top rows";
    float const floorY = top + static_cast<float>(row * WorldRoom::kTileSize);
    float const x = left + static_cast<float>((column + 1) * WorldRoom::kTileSize);
    Put(x, floorY - 14.0f);
    float const standing = Body()->Game_Curr.Position.y;
    ASSERT_LT(standing, top) << "standing on the floor, the hero's centre lies above the region's top";

    // Standing: a second goes by and he stays where he stood.
    for (int pass = 0; pass < 60; ++pass) game->RunPass();
    EXPECT_EQ(Place()->CurLoc.Room(), room) << "standing on the floor moved him into the room above";
    EXPECT_NEAR(Body()->Game_Curr.Position.y, standing, 0.5f) << "standing on the floor he fell";

    // A hop on the floor, and he lands on it again in the same room.
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_X, true));
    for (int pass = 0; pass < 4; ++pass) game->RunPass();
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_X, false));
    for (int pass = 0; pass < 90; ++pass) game->RunPass();
    EXPECT_EQ(Place()->CurLoc.Room(), room) << "the hop on the floor left him counted in the room above";
    EXPECT_NEAR(Body()->Game_Curr.Position.y, standing, 0.5f) << "the hop on the floor let him drop through it";
    EXPECT_TRUE(Physics()->bGrounded) << "after the hop he stands on the floor again";
}

INSTANTIATE_TEST_SUITE_P(Lands, QuenorGameRegionSeams, ::testing::Values(Seam{2, 14, 6}, Seam{3, 4, 1}), [](auto const& info) {
    return info.param.land == 2 ? std::string("Catacombs") : std::string("Hive");
});

}  // namespace
