// A crumbling floor under the hero's feet in the running game, the program's own loop stepping it at a
// sixtieth of a second a frame and in a slow machine's frames of a tenth of a second (six fixed steps
// each): the floor must crumble on the fixed steps, not on the frames, so that each of its stages, the
// fall through it and its return come at the same fixed step at either pace (a stage every 0.125 s of
// fixed-step time), and a recording that walks over one replays as it was played.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NTickableBase.h"
#include "NewGameStart.h"
#include "QuenorGameRunFixture.h"
#include "TileTypes.h"
#include "World.h"
#include "WorldComponent.h"
#include "support/DrivenClock.h"
#include "support/StepWatch.h"
#include "support/WholeProgram.h"

// Named, not unnamed: the test files of a program are compiled a few to a file.
namespace crumbling_floor_pace {

struct Pace {
    char const* name;
    double frame;
};
Pace const kPaces[] = {{"at 60 frames a second", 1.0 / 60.0}, {"at 10 frames a second", 0.1}};

// How long the test waits, on the program's clock, for what should come within a second or two of play.
constexpr double kPatience = 10.0;


// What a crumbling floor did under the hero's feet, in fixed steps counted from the step in which his feet
// set it crumbling: the steps whose tile edits changed the tile under him (three stages, gone, back), and
// the step in which he first stood on nothing.
struct Crumble {
    std::vector<int> changes;
    int fell = -1;
};

// With fixed steps of 1/60 s a stage lasts 8 steps (just over 0.125 s); the tile goes on the fourth, and a
// revive delay of 1.125 s (half a step off a whole step, so that no rounding decides it) brings it back 68
// steps after it went. The hero falls in the step after the one that took the floor away.
std::vector<int> const kChanges = {8, 16, 24, 32, 100};
constexpr int kFell = 33;
constexpr float kReviveDelay = 1.125f;
// The cell of the City's tile sheet that collides as crumbling; the next three are its stages.
constexpr int32_t kCrumblingCell = 5;

class CrumblingFloorPace : public QuenorGameRunTest {
protected:
    void TearDown() override {
        clock.reset();
        QuenorGameRunTest::TearDown();
    }

    // A new game in slot 1 on the fixed seed, the hero standing still in the start room, the program's
    // clocks driven by the test from here on.
    void NewGame() {
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
        test_support::KeepLoadedLibraries();
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        clock = std::make_unique<test_support::DrivenClock>();
        ASSERT_TRUE(RunUntil(kPaces[0].frame, kPatience, [] { return !NSubroutineMgr::GetInstance()->IsGameInputBlocked(); })) << "the level's opening ends";
        ASSERT_TRUE(Settle(kPaces[0].frame)) << "the hero lands in the start room";
    }

    // Passes of the program's loop, each a frame's length after the last, until done answers true or the
    // span has gone; whether it did.
    template <typename Done>
    bool RunUntil(double frame, double span, Done done) {
        double const start = clock->Seconds();
        while (!done()) {
            if (clock->Seconds() - start >= span - 1e-9) return false;
            clock->Advance(frame);
            game->PumpEvents();
            game->RunPass();
        }
        return true;
    }

    // Passes until the hero has stood still on the ground for a fifth of a second; whether he did.
    bool Settle(double frame) {
        float y = HeroAt().y;
        double stillSince = -1.0;
        return RunUntil(frame, kPatience, [&] {
            bool const still = HeroPhysics()->bGrounded && HeroAt().y == y;
            y = HeroAt().y;
            if (!still) stillSince = -1.0;
            else if (stillSince < 0.0) stillSince = clock->Seconds();
            return still && clock->Seconds() - stillSince >= 0.2;
        });
    }

    // The top row of the floor under the hero made of the sheet's crumbling tiles, a few blocks either
    // side of him (the rows below stay solid, to catch him), and the loop run at the pace until the
    // floor has crumbled and come back, watched after every fixed step.
    Crumble CrumbleUnderTheHero(Pace const& pace) {
        Crumble seen;
        World& world = game->world;
        MapRegion* const region = world.GetCurrentRegion();
        if (region == nullptr) {
            ADD_FAILURE() << "the start room lies in no region";
            return seen;
        }
        // The map's region brings its tiles back after 12 s; a shorter delay keeps the run short.
        region->reviveDelay = kReviveDelay;
        RoomCoord const room = world.GetCurrentRoom();
        int32_t const rx = RoomCoordX(room), ry = RoomCoordY(room);
        NVec3 const at = HeroAt();
        NCollisionBox const* const box = Cast<NCollisionBox>(game->PlayerEntity->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive());
        if (box == nullptr) {
            ADD_FAILURE() << "the hero has no collision box";
            return seen;
        }
        int32_t const column = static_cast<int32_t>(std::floor(at.x / WorldRoom::kTileSize));
        int32_t const row = static_cast<int32_t>(std::floor((at.y + box->halfExtents.y + 1.0f) / WorldRoom::kTileSize));
        if (world.GetTileTypeAt(rx, ry, column, row, world.currentRect) != PM_XTT_Solid || world.GetTileTypeAt(rx, ry, column, row + 1, world.currentRect) != PM_XTT_Solid) {
            ADD_FAILURE() << "the hero stands on no floor two tiles thick";
            return seen;
        }
        WorldTile const floor = world.FindTile(rx, ry, column, row, world.currentRect);
        for (int32_t x = column - 4; x <= column + 4; ++x)
            world.GetRoom(rx, ry).Tile(WorldRoom::kCollisionLayer, x, row) = WorldTile(kCrumblingCell, 0, WorldTile::kPlain, floor.swatch, floor.subpalette);
        if (world.GetTileTypeAt(rx, ry, column, row, world.currentRect) != PM_XTT_Crumbling) {
            ADD_FAILURE() << "cell " << kCrumblingCell << " of the sheet is not a crumbling tile";
            return seen;
        }
        // The collision and the picture take the new tiles at the next step's edits, as they take an event lock's.
        world.rebuildRequested = true;

        // Each watch sees what the step before it did in its edits (they end the step, after the watch).
        int step = 0, first = -1;
        WorldTile last = world.FindTile(rx, ry, column, row, world.currentRect);
        StepWatch const watch([&] {
            ++step;
            if (first < 0 && world.crumbleQueue.count > 0) first = step;
            if (first < 0) return;
            WorldTile const& tile = world.FindTile(rx, ry, column, row, world.currentRect);
            if (!(tile == last)) seen.changes.push_back(step - 1 - first);
            last = tile;
            if (seen.fell < 0 && !HeroPhysics()->bGrounded) seen.fell = step - first;
        });
        EXPECT_TRUE(RunUntil(pace.frame, kPatience, [&] { return seen.changes.size() >= kChanges.size(); })) << "the floor crumbled and came back";
        EXPECT_EQ(world.FindTile(rx, ry, column, row, world.currentRect), WorldTile(kCrumblingCell, 0, WorldTile::kPlain, floor.swatch, floor.subpalette))
            << "back as it was";
        return seen;
    }

    NVec3 HeroAt() const { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
    NPhysicsComponent* HeroPhysics() const { return game->PlayerEntity->GetComponent<NPhysicsComponent>(); }

    // The floor crumbles, the hero falls and the floor comes back at the same fixed steps at any pace.
    void ExpectTheFloorKeepsToTheFixedSteps(Pace const& pace) {
        SCOPED_TRACE(pace.name);
        ASSERT_NO_FATAL_FAILURE(NewGame());
        Crumble const seen = CrumbleUnderTheHero(pace);
        EXPECT_EQ(seen.changes, kChanges) << "the fixed steps after the first touch at which it took each stage, went and came back";
        EXPECT_EQ(seen.fell, kFell) << "the fixed step in which the hero stood on nothing";
    }

    std::unique_ptr<test_support::DrivenClock> clock;
};

// Each pace in a program of its own: the hero stands on the same floor in both.
TEST_F(CrumblingFloorPace, AFloorCrumblesStepByStepAtSixtyFramesASecond) { ExpectTheFloorKeepsToTheFixedSteps(kPaces[0]); }

TEST_F(CrumblingFloorPace, AFloorCrumblesStepByStepInASlowMachinesFramesOfSixSteps) { ExpectTheFloorKeepsToTheFixedSteps(kPaces[1]); }

}  // namespace crumbling_floor_pace
