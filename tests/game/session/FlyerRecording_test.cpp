// Flyers made while a recording runs replay as they were recorded. A recording ("attract record") walks the
// hero by keys out of one region into the next, whose flyers are made as he enters it; another walks him
// into the Hive's arena, where its flying mini-boss is made. Each is replayed ("attract play") at 144 frames
// a second and at 7 (several fixed steps a frame), each after other play in the same program, and again in
// a fresh program (the test's program started anew, whose clocks begin again): at every step the hero, every
// flyer and every shot stand where they stood and have the health they had. Before, a flyer made anew bobbed
// by the program's own clock since its start, which no save or recording holds: a drone made at step 278 of
// a recording bobbed from 584.8 s when recorded, from 819.6 s replayed later in the same program and from
// 15 s in a fresh one, up to 13 px apart, and the mini-boss's fight went otherwise from there.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutRegion.h"
#include "NInputRecorder.h"
#include "NMenuMgr.h"
#include "NSubroutineMgr.h"
#include "RecorderStepTrace.h"
#include "RoadTravel.h"
#include "support/PushedKeys.h"
#include "support/SecondRun.h"

namespace flyer_recording {

// Set in the fresh program's process: the user folder of the run that recorded, which holds the recording
// and the state it starts from; the fresh program writes its traces beside them.
constexpr char kFreshProgramFrom[] = "QUENOR_FLYER_REPLAY_FROM";

// The definitions of the lands' flyers, as a region's spawns name them.
constexpr char const* kFlyers[] = {"City Lampmoth.ndd", "Wilderness Crow.ndd", "Hive Drone.ndd", "Hive Warden.ndd", "Hive Queen.ndd"};

// The paces a replay runs at, by the length of a pass of the loop.
struct Pace {
    char const* name;
    float frame;
};
constexpr Pace kPaces[] = {{"at 144 frames a second", 1.0f / 144.0f}, {"at 7 frames a second", 1.0f / 7.0f}};

using Trace = std::map<int32_t, std::vector<std::string>>;

// A trace as lines of text, for a fresh program to hand back: "step N" before each step's entries.
std::string TraceText(Trace const& trace) {
    std::string text;
    for (auto const& [step, seen] : trace) {
        text += "step " + std::to_string(step) + "\n";
        for (std::string const& entry : seen) text += entry + "\n";
    }
    return text;
}

Trace TraceFromText(std::string const& text) {
    Trace trace;
    std::istringstream lines(text);
    std::vector<std::string>* seen = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("step ", 0) == 0) seen = &trace[std::atoi(line.c_str() + 5)];
        else if (seen != nullptr) seen->push_back(line);
    }
    return trace;
}

class FlyerRecording : public RoadTravelTest {
protected:
    static constexpr int kStride = 40;    // steps from one jump to the next while he walks
    static constexpr int kJumpHeld = 16;  // steps the jump is held: a full jump
    static constexpr int kSwingEvery = 12;  // steps from one swing to the next, once swinging
    static constexpr int kSwingHeld = 4;    // steps the swing key is held

    // Passes of the loop at frames of that length until the recorder has run the steps, tracing each; when
    // recording, the keys of the walk are pressed by the recorder's step: right held, with a full jump every
    // stride to get up the steps on the way, and, from swingFrom on, the weapon swung every few steps.
    Trace Run(float frame, int steps, bool keys, int swingFrom = -1, int* flyersMade = nullptr) {
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        RecorderStepTrace tracer(game);
        float const even = game->fixedEngineFrameTime;
        game->fixedEngineFrameTime = frame;
        int pressed = -1;
        if (keys) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
        EXPECT_TRUE(RunUntil(
            [&] {
                int const step = recorder->step;
                if (keys && step != pressed) {
                    pressed = step;
                    if (step % kStride == kStride / 2) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, true));
                    if (step % kStride == kStride / 2 + kJumpHeld) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, false));
                    if (swingFrom >= 0 && step >= swingFrom && step % kSwingEvery == 0) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, true));
                    if (swingFrom >= 0 && step >= swingFrom && step % kSwingEvery == kSwingHeld) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, false));
                }
                return recorder->step >= steps;
            },
            30000));
        if (keys) {
            for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_X, SDL_SCANCODE_E}) EXPECT_TRUE(test_support::PushKey(key, false));
        }
        game->fixedEngineFrameTime = even;
        if (flyersMade != nullptr) *flyersMade = tracer.flyersMadeWhileRunning;
        return tracer.steps;
    }

    // Other play between: the hero walks left a while, the program's clock running on.
    void PlayOn() {
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, true)) << SDL_GetError();
        for (int pass = 0; pass < 45; ++pass) game->RunPass();
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, false)) << SDL_GetError();
        for (int pass = 0; pass < 20; ++pass) game->RunPass();
    }

    // The hero set down a few steps before the right edge of the room area of the room (x, y), in the half
    // of the edge with the more open rows across it, where a walk to the right leads out.
    void StandBeforeTheRightEdge(int32_t x, int32_t y) {
        MoveToRoom(x, y);
        float const rowTop = RowTop(y);
        bool const lower = OpenRowsAcrossRightEdge(rowTop, WorldRoom::kHeight / 2, WorldRoom::kHeight) > OpenRowsAcrossRightEdge(rowTop, 0, WorldRoom::kHeight / 2);
        Put(game->world.viewBounds[3] - 24.0f, rowTop + (lower ? 152.0f : 48.0f));
        for (int pass = 0; pass < 30; ++pass) game->RunPass();
    }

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
        game->ExecuteConsoleLine((std::string("attract record ") + name).c_str());
        ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kRecording);
        int made = 0;
        Trace const recorded = Run(game->recordingStep, steps, true, swingFrom, &made);
        game->ExecuteConsoleLine((std::string("attract stop ") + name).c_str());
        ASSERT_GE(recorded.size(), static_cast<size_t>(steps)) << "every step of the recording was traced";
        ASSERT_GT(made, 0) << "flyers made while the recording ran";
        if (recordedOut != nullptr) *recordedOut = recorded;

        for (Pace const& pace : kPaces) {
            SCOPED_TRACE(pace.name);
            PlayOn();
            game->ExecuteConsoleLine((std::string("attract play ") + name).c_str());
            ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
            Trace const replayed = Run(pace.frame, steps, false);
            game->ExecuteConsoleLine((std::string("attract stop ") + name).c_str());
            ExpectReplayedAsRecorded(recorded, replayed, steps);
        }

        // The fresh program replays at each pace and leaves its traces in this run's user folder.
        ASSERT_EQ(test_support::RunThisTestAgain(kFreshProgramFrom, userDir.Path()), 0) << "the fresh program's replay failed (its output is above)";
        for (size_t p = 0; p < std::size(kPaces); ++p) {
            SCOPED_TRACE(std::string("in a fresh program ") + kPaces[p].name);
            Trace const replayed = TraceFromText(ReadFileBytes(userDir.Join(FreshTraceName(name, p))));
            ExpectReplayedAsRecorded(recorded, replayed, steps);
        }
    }

    static std::string FreshTraceName(char const* name, size_t pace) { return std::string("fresh_") + name + "_" + std::to_string(pace) + ".txt"; }

    // The fresh program: the recording's user folder taken over, the program started at its title, and the
    // recording replayed at each pace, the traces written back into that folder.
    void ReplayInAFreshProgram(char const* from, char const* name, int steps) {
        std::error_code error;
        std::filesystem::copy(from, userDir.Path(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_NO_FATAL_FAILURE(Start("DevMode: true\r\n" + road::Settings()));
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        game->stepLength = 1.0f / 60.0f;
        for (size_t p = 0; p < std::size(kPaces); ++p) {
            game->ExecuteConsoleLine((std::string("attract play ") + name).c_str());
            ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
            Trace const replayed = Run(kPaces[p].frame, steps, false);
            game->ExecuteConsoleLine((std::string("attract stop ") + name).c_str());
            ASSERT_TRUE(WriteFileBytes(std::string(from) + "/" + FreshTraceName(name, p), TraceText(replayed)));
        }
    }
};

// The hero walks out of a region of the Hive into the next, whose drones are made as he enters it.
TEST_F(FlyerRecording, FlyersMadeInARegionEnteredDuringARecordingReplayAsRecorded) {
    constexpr int kSteps = 240;
    if (char const* const from = std::getenv(kFreshProgramFrom)) {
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
    if (char const* const from = std::getenv(kFreshProgramFrom)) {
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
    auto const health = [](std::vector<std::string> const& seen) {
        for (std::string const& entry : seen) {
            if (entry.rfind("Event Lock Miniboss.ndd (", 0) == 0) return std::atof(entry.c_str() + entry.find("health ") + 7);
        }
        return -1.0;
    };
    double first = -1.0;
    for (auto const& [step, seen] : recorded) first = first < 0.0 ? health(seen) : first;
    double const last = health(recorded.rbegin()->second);
    EXPECT_GT(first, 0.0) << "the Warden was made";
    EXPECT_LT(last, first) << "the hero's blows landed on the Warden";
}

}  // namespace flyer_recording
