#pragma once
// A recording made by keys ("attract record", the keys pushed by the recorder's step) and held to its
// replays ("attract play") step for step: each replay runs at several paces (many frames a step, several
// steps a frame, frames of uneven lengths), after other play in the same program and again in a fresh
// program (the test's program started anew, whose clocks begin again), and every step's trace (the hero,
// every flyer, every shooter and every shot, their places and health) must be the recording's.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "NDefaultPauseMenu.h"
#include "NInputRecorder.h"
#include "NMenuMgr.h"
#include "NSubroutineMgr.h"
#include "RecorderStepTrace.h"
#include "RoadTravel.h"
#include "support/PushedKeys.h"
#include "support/SecondRun.h"

namespace recording_replay {

// A pace a replay runs at: the lengths of the passes of the loop, taken in turn.
struct Pace {
    char const* name;
    std::vector<float> frames;
};
inline std::vector<Pace> const& Paces() {
    static std::vector<Pace> const paces = {
        {"at 144 frames a second", {1.0f / 144.0f}},
        {"at 7 frames a second", {1.0f / 7.0f}},
        // None, one or several steps a pass, as a loaded machine's frames come.
        {"at uneven frames", {1.0f / 30.0f, 1.0f / 144.0f, 1.0f / 90.0f, 1.0f / 45.0f, 1.0f / 240.0f, 1.0f / 9.0f}},
    };
    return paces;
}

using Trace = std::map<int32_t, std::vector<std::string>>;

// A trace as lines of text, for a fresh program to hand back: "step N" before each step's entries.
inline std::string TraceText(Trace const& trace) {
    std::string text;
    for (auto const& [step, seen] : trace) {
        text += "step " + std::to_string(step) + "\n";
        for (std::string const& entry : seen) text += entry + "\n";
    }
    return text;
}

inline Trace TraceFromText(std::string const& text) {
    Trace trace;
    std::istringstream lines(text);
    std::vector<std::string>* seen = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("step ", 0) == 0) seen = &trace[std::atoi(line.c_str() + 5)];
        else if (seen != nullptr) seen->push_back(line);
    }
    return trace;
}

// The health a step's trace gives the first entity of that definition, -1 when it holds none.
inline double HealthIn(std::vector<std::string> const& seen, char const* definition) {
    for (std::string const& entry : seen) {
        if (entry.rfind(std::string(definition) + " (", 0) == 0) return std::atof(entry.c_str() + entry.find("health ") + 7);
    }
    return -1.0;
}

}  // namespace recording_replay

class RecordingReplayTest : public RoadTravelTest {
protected:
    using Trace = recording_replay::Trace;

    static constexpr int kStride = 40;      // steps from one jump to the next while he walks
    static constexpr int kJumpHeld = 16;    // steps the jump is held: a full jump
    static constexpr int kSwingEvery = 12;  // steps from one swing to the next, once swinging
    static constexpr int kSwingHeld = 4;    // steps the swing key is held

    // A pause the recording holds, made as a player makes it: Escape tapped at the first step of the
    // recording for which `when` holds, which opens the pause menu; the menu left open `seconds` of the
    // program's clock; Escape tapped again, which closes it. A tap is held `tap` seconds of the program's
    // clock, and one frame at least.
    // With letGo, the walk's arrow is let go once the menu stands, and Down and Up move the menu's choice
    // away and back, as a player takes his hands to the menu; the walk's keys go down again from the
    // recording's next step on.
    struct PauseByKeys {
        std::function<bool(int32_t step)> when;
        float seconds = 1.0f;
        float tap = 0.04f;
        bool letGo = false;
    };
    // The pauses a recording's run makes, in order (a run that replays makes none).
    std::vector<PauseByKeys> pauses;

    // What a recording's run saw besides its trace.
    struct Recorded {
        Trace trace;
        int flyersMade = 0;                  // flyers first seen after its first step
        std::map<int32_t, int> holding;      // by step: the shooters that held their fire
        std::set<int32_t> introduced;        // the steps a boss's entrance ran (made, waiting to be seen or shown)
        std::vector<int32_t> pausedAt;       // the step at which each pause's menu was seen open, in order
    };

    // The variable set in the fresh program's process: the user folder of the run that recorded, which holds
    // the recording and the state it starts from; the fresh program writes its traces beside them.
    virtual char const* FreshProgramVariable() const = 0;

    // The way the hero walks at the recorder's step: 1 right, -1 left, 0 he stands. Right unless a test
    // steers him otherwise.
    virtual int WalkDirection(int /*step*/) { return 1; }

    // Passes of the loop at frames of those lengths (taken in turn) until the recorder has run the steps,
    // tracing each; when recording, the keys of the walk are pressed by the recorder's step: the arrow of the
    // way he walks held, with a full jump every stride to get up the steps on the way, and, from swingFrom
    // on, the weapon swung every few steps; and the pauses made, each ended before the next begins.
    Recorded Run(std::vector<float> const& frames, int steps, bool keys, int swingFrom = -1) {
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        RecorderStepTrace tracer(game);
        float const even = game->fixedEngineFrameTime;
        size_t pass = 0;
        game->fixedEngineFrameTime = frames[0];
        int pressed = -1, walking = 0;
        std::set<int32_t> introduced;
        std::vector<int32_t> pausedAt;
        // The pause being made: its index, what it waits for, and when its tap went down.
        enum PausePhase { kPauseAhead, kPauseOpening, kPauseOpen, kPauseClosing };
        size_t pauseIndex = 0;
        PausePhase phase = kPauseAhead;
        float tapDown = 0.0f, openedAt = 0.0f;
        bool tapHeld = false;
        size_t hand = 0;  // the next of a letting go's keys
        auto tap = [&] {
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_ESCAPE, true));
            tapHeld = true;
            tapDown = game->engineTime;
        };
        auto makePause = [&](int32_t step) {
            if (!keys || pauseIndex >= pauses.size()) return;
            PauseByKeys const& pause = pauses[pauseIndex];
            if (tapHeld && game->engineTime - tapDown >= pause.tap) {
                EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_ESCAPE, false));
                tapHeld = false;
            }
            bool const menuOpen = dynamic_cast<NDefaultPauseMenu*>(NMenuMgr::GetInstance()->GetTopMenu()) != nullptr;
            switch (phase) {
            case kPauseAhead:
                if (step != pressed && pause.when(step)) {
                    tap();
                    phase = kPauseOpening;
                }
                break;
            case kPauseOpening:
                if (menuOpen && !tapHeld) {
                    pausedAt.push_back(step);
                    openedAt = game->engineTime;
                    hand = 0;
                    phase = kPauseOpen;
                }
                break;
            case kPauseOpen:
                if (pause.letGo) {
                    // Seconds after the menu opened: the arrow let go, then Down and Up each tapped.
                    struct Hand {
                        float at;
                        SDL_Scancode key;
                        bool down;
                    };
                    static Hand const hands[] = {{0.5f, SDL_SCANCODE_UNKNOWN, false}, {0.7f, SDL_SCANCODE_DOWN, true}, {0.74f, SDL_SCANCODE_DOWN, false},
                                                 {0.9f, SDL_SCANCODE_UP, true}, {0.94f, SDL_SCANCODE_UP, false}};
                    for (; hand < std::size(hands) && game->engineTime - openedAt >= hands[hand].at; ++hand) {
                        if (hands[hand].key != SDL_SCANCODE_UNKNOWN) {
                            EXPECT_TRUE(test_support::PushKey(hands[hand].key, hands[hand].down));
                        } else if (walking != 0) {
                            EXPECT_TRUE(test_support::PushKey(walking > 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT, false));
                            walking = 0;
                        }
                    }
                }
                if (game->engineTime - openedAt >= pause.seconds) {
                    tap();
                    phase = kPauseClosing;
                }
                break;
            case kPauseClosing:
                if (!game->IsPaused() && !tapHeld) {
                    ++pauseIndex;
                    phase = kPauseAhead;
                }
                break;
            }
        };
        EXPECT_TRUE(RunUntil(
            [&] {
                game->fixedEngineFrameTime = frames[pass++ % frames.size()];
                int const step = recorder->step;
                if (road::Running("The Boss Intro")) introduced.insert(step);
                makePause(step);
                if (keys && step != pressed) {
                    pressed = step;
                    int const way = WalkDirection(step);
                    if (way != walking) {
                        if (walking != 0) EXPECT_TRUE(test_support::PushKey(walking > 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT, false));
                        if (way != 0) EXPECT_TRUE(test_support::PushKey(way > 0 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT, true));
                        walking = way;
                    }
                    if (step % kStride == kStride / 2) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, true));
                    if (step % kStride == kStride / 2 + kJumpHeld) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, false));
                    if (swingFrom >= 0 && step >= swingFrom && step % kSwingEvery == 0) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, true));
                    if (swingFrom >= 0 && step >= swingFrom && step % kSwingEvery == kSwingHeld) EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_E, false));
                }
                // A replay gives the keys back at its recording's last step, which ends it.
                return recorder->step >= steps || (!keys && recorder->mode == NInputRecorder::kIdle);
            },
            30000));
        if (keys) {
            for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_X, SDL_SCANCODE_E, SDL_SCANCODE_ESCAPE}) EXPECT_TRUE(test_support::PushKey(key, false));
            EXPECT_EQ(pauseIndex, pauses.size()) << "every pause the recording was to hold was made and ended";
        }
        game->fixedEngineFrameTime = even;
        Recorded run;
        run.trace = tracer.steps;
        run.flyersMade = tracer.flyersMadeWhileRunning;
        run.holding = tracer.shootersHolding;
        run.introduced = introduced;
        run.pausedAt = pausedAt;
        return run;
    }

    // Other play between: the hero walks left for 45 fixed steps and stands for 20, the program's clock
    // running on.
    void PlayOn() {
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, true)) << SDL_GetError();
        EXPECT_TRUE(RunSteps(45)) << "game time stood still";
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, false)) << SDL_GetError();
        EXPECT_TRUE(RunSteps(20)) << "game time stood still";
    }

    // The hero set down a few steps before the right edge of the room area of the room (x, y), in the half
    // of the edge with the more open rows across it, where a walk to the right leads out.
    void StandBeforeTheRightEdge(int32_t x, int32_t y) {
        MoveToRoom(x, y);
        float const rowTop = RowTop(y);
        bool const lower = OpenRowsAcrossRightEdge(rowTop, WorldRoom::kHeight / 2, WorldRoom::kHeight) > OpenRowsAcrossRightEdge(rowTop, 0, WorldRoom::kHeight / 2);
        Put(game->world.viewBounds[3] - 24.0f, rowTop + (lower ? 152.0f : 48.0f));
        EXPECT_TRUE(RunSteps(30)) << "game time stood still";
    }

    // The recording made at one fixed step a pass, its keys pushed by the recorder's step, and kept in the
    // user folder under the name.
    void Record(char const* name, int steps, int swingFrom, Recorded& recorded) {
        game->ExecuteConsoleLine((std::string("attract record ") + name).c_str());
        ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kRecording);
        recorded = Run({game->recordingStep}, steps, true, swingFrom);
        game->ExecuteConsoleLine((std::string("attract stop ") + name).c_str());
        ASSERT_GE(recorded.trace.size(), static_cast<size_t>(steps)) << "every step of the recording was traced";
    }

    // The recording replayed at each pace after other play, and in a fresh program at each pace: every
    // replay traced step for step as recorded.
    void ExpectReplaysAsRecorded(char const* name, int steps, Trace const& recorded) {
        for (recording_replay::Pace const& pace : recording_replay::Paces()) {
            SCOPED_TRACE(pace.name);
            PlayOn();
            game->ExecuteConsoleLine((std::string("attract play ") + name).c_str());
            ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
            Recorded const replayed = Run(pace.frames, steps, false);
            game->ExecuteConsoleLine((std::string("attract stop ") + name).c_str());
            ExpectReplayedAsRecorded(recorded, replayed.trace, steps);
        }

        // The fresh program replays at each pace and leaves its traces in this run's user folder.
        ASSERT_EQ(test_support::RunThisTestAgain(FreshProgramVariable(), userDir.Path()), 0) << "the fresh program's replay failed (its output is above)";
        for (size_t p = 0; p < recording_replay::Paces().size(); ++p) {
            SCOPED_TRACE(std::string("in a fresh program ") + recording_replay::Paces()[p].name);
            Trace const replayed = recording_replay::TraceFromText(ReadFileBytes(userDir.Join(FreshTraceName(name, p))));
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
        for (size_t p = 0; p < recording_replay::Paces().size(); ++p) {
            game->ExecuteConsoleLine((std::string("attract play ") + name).c_str());
            ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
            Recorded const replayed = Run(recording_replay::Paces()[p].frames, steps, false);
            game->ExecuteConsoleLine((std::string("attract stop ") + name).c_str());
            ASSERT_TRUE(WriteFileBytes(std::string(from) + "/" + FreshTraceName(name, p), recording_replay::TraceText(replayed.trace)));
        }
    }
};
