// Flyers made while a recording runs replay as they were recorded. A recording ("attract record") walks the
// hero by keys out of one region into the next, whose flyers are made as he enters it; another walks him
// into the Hive's arena, where its flying mini-boss is made. Each is replayed ("attract play") at 144 frames
// a second, at 7 (several fixed steps a frame) and at frames of uneven lengths, each after other play in the
// same program, and again in a fresh program (the test's program started anew, whose clocks begin again): at every step the hero, every
// flyer and every shot stand where they stood and have the health they had. Before, a flyer made anew bobbed
// by the program's own clock since its start, which no save or recording holds: a drone made at step 278 of
// a recording bobbed from 584.8 s when recorded, from 819.6 s replayed later in the same program and from
// 15 s in a fresh one, up to 13 px apart, and the mini-boss's fight went otherwise from there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LayoutRegion.h"
#include "RecordingReplay.h"

namespace flyer_recording {

// The definitions of the lands' flyers, as a region's spawns name them.
constexpr char const* kFlyers[] = {"City Lampmoth.ndd", "Wilderness Crow.ndd", "Hive Drone.ndd", "Hive Warden.ndd", "Hive Queen.ndd"};

class FlyerRecording : public RecordingReplayTest {
protected:
    // Set in the fresh program's process (see RecordingReplayTest).
    char const* FreshProgramVariable() const override { return "QUENOR_FLYER_REPLAY_FROM"; }

    // Whether a body the hero's height passes from the room (x, y) into the one right of it: rows free of
    // solid tiles on both sides of the edge, enough of them one above another.
    bool PassageAcross(int32_t x, int32_t y) const {
        constexpr int kRowsToPass = 3;
        RoomRect const both(x, y, x + 2, y + 1);
        int open = 0;
        for (int row = 0; row < WorldRoom::kHeight; ++row) {
            bool const free = game->world.GetTileTypeAt(x, y, WorldRoom::kWidth - 1, row, both) != PM_XTT_Solid &&
                              game->world.GetTileTypeAt(x + 1, y, 0, row, both) != PM_XTT_Solid;
            open = free ? open + 1 : 0;
            if (open >= kRowsToPass) return true;
        }
        return false;
    }

    // A region not yet entered whose spawns hold a flyer, with a room of another region beside its left
    // edge from which the hero walks in; that room. A region of the hero's own is not taken.
    bool FindFlyersRegionWithAWayInFromTheLeft(RoomCoord& before) const {
        World const& world = game->world;
        for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
            MapRegion const& region = world.activeRegions[i];
            if (region.seeded || static_cast<int32_t>(i) == world.currentRegion || RegionKind::IsAuthored(region.kind)) continue;
            bool flyers = false;
            for (uint32_t s = 0; s < region.spawns.count && !flyers; ++s)
                for (uint32_t t = 0; t < region.spawns[s].Templates.count && !flyers; ++t)
                    for (char const* flyer : kFlyers) flyers = flyers || region.spawns[s].Templates[t] == NHashedString(flyer);
            if (!flyers) continue;
            for (int32_t y = region.bounds.minY; y < region.bounds.maxY; ++y) {
                if (world.FindRoomOrNull(region.bounds.minX, y) == nullptr || world.FindRoomOrNull(region.bounds.minX - 1, y) == nullptr) continue;
                if (!PassageAcross(region.bounds.minX - 1, y)) continue;
                before = MakeRoomCoord(region.bounds.minX - 1, y);
                return true;
            }
        }
        return false;
    }

    // The recording made, then replayed at each pace after other play, and in a fresh program at each pace:
    // every replay traced step for step as recorded. The recording must show flyers that were not there at
    // its first step.
    void RecordAndReplay(char const* name, int steps, int swingFrom, Trace* recordedOut = nullptr) {
        Recorded recorded;
        ASSERT_NO_FATAL_FAILURE(Record(name, steps, swingFrom, recorded));
        ASSERT_GT(recorded.flyersMade, 0) << "flyers made while the recording ran";
        if (recordedOut != nullptr) *recordedOut = recorded.trace;
        ASSERT_NO_FATAL_FAILURE(ExpectReplaysAsRecorded(name, steps, recorded.trace));
    }
};

// The hero walks out of a region of the Hive into the next, whose drones are made as he enters it.
TEST_F(FlyerRecording, FlyersMadeInARegionEnteredDuringARecordingReplayAsRecorded) {
    constexpr int kSteps = 240;
    if (char const* const from = std::getenv(FreshProgramVariable())) {
        ASSERT_NO_FATAL_FAILURE(ReplayInAFreshProgram(from, "flyerregion", kSteps));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(NewGame(3, "DevMode: true\r\n"));
    RoomCoord before;
    ASSERT_TRUE(FindFlyersRegionWithAWayInFromTheLeft(before)) << "the Hive has a region of flyers with a room of another beside it";
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheRightEdge(RoomCoordX(before), RoomCoordY(before)));
    ASSERT_NO_FATAL_FAILURE(RecordAndReplay("flyerregion", kSteps, -1));
}

// The hero walks into the Hive's mini-boss arena, where the Warden, a flyer, is made as he enters it, and
// swings at it.
TEST_F(FlyerRecording, AFlyingMinibossMadeInItsArenaDuringARecordingReplaysAsRecorded) {
    constexpr int kSteps = 420;
    if (char const* const from = std::getenv(FreshProgramVariable())) {
        ASSERT_NO_FATAL_FAILURE(ReplayInAFreshProgram(from, "flyerarena", kSteps));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(NewGame(3, "DevMode: true\r\n"));
    MapRegion const* const arena = Region(RegionKind::Miniboss);
    ASSERT_NE(arena, nullptr) << "the Hive has its mini-boss arena";
    RoomRect const box = arena->bounds;
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheRightEdge(box.minX - 1, box.minY));
    Trace recorded;
    ASSERT_NO_FATAL_FAILURE(RecordAndReplay("flyerarena", kSteps, 120, &recorded));
    // The fight was on: the hero's blows landed on the Warden (whose last definition is its arena lock's).
    auto const health = [](std::vector<std::string> const& seen) { return recording_replay::HealthIn(seen, "Event Lock Miniboss.ndd"); };
    double first = -1.0;
    for (auto const& [step, seen] : recorded) first = first < 0.0 ? health(seen) : first;
    double const last = health(recorded.rbegin()->second);
    EXPECT_GT(first, 0.0) << "the Warden was made";
    EXPECT_LT(last, first) << "the hero's blows landed on the Warden";
}

}  // namespace flyer_recording
