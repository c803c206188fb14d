#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NCameraComponent.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NDefinedInput.h"
#include "NDeleteComponent.h"
#include "NDialogHooks.h"
#include "NEntityFactory.h"
#include "NFixedStepClock.h"
#include "NEntity.h"
#include "NGameMenu.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NRenderableComponent.h"
#include "NStringMgr.h"
#include "NSubroutineMgr.h"
#include "NTickableBase.h"
#include "NTickableManager.h"
#include "NTimedSubroutine.h"
#include "NTimer.h"
#include "support/TestFiles.h"
#include "ZLTMTextInput.h"

namespace {

// The clock the tests drive: nanoseconds set by hand.
uint64_t sNow = 0;
uint64_t DrivenCounter() { return sNow; }
uint64_t DrivenFrequency() { return 1000000000ull; }
void Advance(double seconds) { sNow += static_cast<uint64_t>(std::llround(seconds * 1e9)); }

// An application whose pass runs the real frame timing and fixed-step loop, recording the steps, but
// reads no device and draws nothing.
class LoopGame : public NBaseGame {
public:
    std::vector<float> steps;  // the step length seen by each FixedUpdate
    std::vector<float> shares;  // and where the input handler was told it lies in its frame
    std::vector<std::string> calls;
    bool gameFrameSubroutines = false;  // the post-update runs the game-frame subroutines, as the game's does
    bool tickFixedSteps = false;        // each fixed step ticks the tickables of the step, as the game's does
    void BeginFrame() override { UpdateFrameTiming(); }
    void FixedUpdate() override {
        steps.push_back(stepLength);
        shares.push_back(NInputHandler::GetInstance()->stepFraction);
        if (tickFixedSteps) NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, stepLength);
    }
    void Update() override {}
    void PostUpdate() override {
        if (gameFrameSubroutines) NSubroutineMgr::GetInstance()->UpdateSubroutines(kTickGroupGameFrame, gameTime, gameFrameDelta);
    }
    void Render() override {}
    void EndGame() override { calls.push_back("EndGame"); }
    void Exit() override {
        calls.push_back("Exit");
        NBaseGame::Exit();
    }
    void OnPauseChanged(bool paused) override { calls.push_back(paused ? "Paused" : "Unpaused"); }
};

class BaseGameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vork_loop_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("VORK_USER_DIR", folder.c_str(), 1);
        previous = NCore::PeekInstance();
        game = new LoopGame();
        NCore::SetInstance(game);
        game->throttlingDone = true;  // start-up throttling has its own tests
        game->maxFrameDelta = 0.1f;   // the default MinGameFPS 10
        sNow = 1000000000ull;
        NTimer::SetCounterSource(&DrivenCounter, &DrivenFrequency);
        gTimer.Reset();
    }
    void TearDown() override {
        NMenuMgr::DestroyInstance();
        NInputRecorder::DestroyInstance();
        NSubroutineMgr::DestroyInstance();
        NConfigFile::DestroyInstance();
        NLogger::DestroyInstance();
        NTimer::SetCounterSource(nullptr, nullptr);
        delete game;
        NCore::SetInstance(previous);
        NCore::SetQuitting(false);
        unsetenv("VORK_USER_DIR");
        std::string const cmd = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // One pass of the loop after a frame of that many seconds; returns the fixed steps it ran.
    std::vector<float> Frame(double seconds) {
        Advance(seconds);
        game->steps.clear();
        game->RunPass();
        return game->steps;
    }
    void Pause() { NMenuMgr::GetInstance()->OpenMenu(new NGameMenu(), 0); }

    std::string folder;
    NCore* previous = nullptr;
    LoopGame* game = nullptr;
};

TEST_F(BaseGameLoopTest, WithoutAFixedStepEachFrameRunsOneStepOfTheClampedDelta) {
    for (double const dt : {1.0 / 60.0, 1.0 / 30.0, 0.05}) {
        std::vector<float> const steps = Frame(dt);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_FLOAT_EQ(steps[0], static_cast<float>(dt));
        EXPECT_FLOAT_EQ(game->accumulator, 0.0f);
        EXPECT_FLOAT_EQ(game->interpolationFraction, 1.0f);
        EXPECT_FLOAT_EQ(game->interpolatedTime, game->simulationTime);
    }
    EXPECT_NEAR(game->simulationTime, 1.0 / 60.0 + 1.0 / 30.0 + 0.05, 1e-5);
    EXPECT_NEAR(game->gameTime, game->simulationTime, 1e-6);
}

TEST_F(BaseGameLoopTest, AFixedStepIsCountedOutOfTheAccumulator) {
    game->fixedGameStep = 1.0f / 64.0f;
    // Frames twice the step: two steps each, nothing left over.
    for (int i = 0; i < 3; ++i) {
        std::vector<float> const steps = Frame(1.0 / 32.0);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_FLOAT_EQ(steps[0], 1.0f / 64.0f);
        EXPECT_FLOAT_EQ(game->interpolationFraction, 0.0f);
    }
    // Frames of half a step: a step every other frame, half a step left over in between.
    std::vector<float> steps = Frame(1.0 / 128.0);
    EXPECT_TRUE(steps.empty());
    EXPECT_FLOAT_EQ(game->interpolationFraction, 0.5f);
    float const simulation = game->simulationTime;
    EXPECT_FLOAT_EQ(game->interpolatedTime, simulation + 0.5f / 64.0f);
    steps = Frame(1.0 / 128.0);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(game->interpolationFraction, 0.0f);
    EXPECT_FLOAT_EQ(game->simulationTime, simulation + 1.0f / 64.0f);
}

TEST_F(BaseGameLoopTest, SixtyHertzStepsAtThirtyFramesAverageTwoStepsAFrame) {
    game->fixedGameStep = 1.0f / 60.0f;
    size_t total = 0;
    for (int i = 0; i < 30; ++i) {
        total += Frame(1.0 / 30.0).size();
        EXPECT_GE(game->interpolationFraction, 0.0f);
        EXPECT_LT(game->interpolationFraction, 1.0f);
    }
    EXPECT_NEAR(static_cast<double>(total), 60.0, 1.0);
}

TEST_F(BaseGameLoopTest, TheStepsReadTheKeysAStepLengthApartOnTheClockWhateverThePaceOfTheFrames) {
    game->fixedGameStep = 1.0f / 60.0f;
    // Uneven frames, as on a busy machine: a short frame after a long one runs its step within a few ms
    // of the last. Where each step reads the keys, on the clock: a step length after the step before, so
    // that a 40 ms press is two or three steps long, never four.
    double const frames[] = {0.05, 0.002, 0.03, 0.001, 0.016, 0.07, 0.004, 0.033, 0.0166, 0.002, 0.09};
    double clock = 0.0;
    std::vector<double> places;
    for (double const dt : frames) {
        game->shares.clear();
        size_t const steps = Frame(dt).size();
        ASSERT_EQ(steps, game->shares.size());
        for (float const share : game->shares) places.push_back(clock + share * dt);
        clock += dt;
    }
    ASSERT_GT(places.size(), 10u);
    for (size_t i = 1; i < places.size(); ++i) EXPECT_NEAR(places[i] - places[i - 1], 1.0 / 60.0, 1e-4) << "step " << i;
    EXPECT_NEAR(clock - places.back(), game->accumulator, 1e-4) << "the last step lies the rest before the frame's end";
    // A frame longer than the longest that counts whole gives the game less time than the clock: its steps
    // share it out evenly.
    game->shares.clear();
    ASSERT_EQ(Frame(0.5).size(), 6u);
    ASSERT_EQ(game->shares.size(), 6u);
    for (size_t i = 0; i < game->shares.size(); ++i) EXPECT_FLOAT_EQ(game->shares[i], static_cast<float>(i + 1) / 6.0f);
    EXPECT_FLOAT_EQ(NInputHandler::GetInstance()->stepFraction, 1.0f) << "outside the steps";
}

TEST_F(BaseGameLoopTest, ALongFrameCountsAsTheMaximumFrameDeltaOfGameTime) {
    game->fixedGameStep = 1.0f / 60.0f;
    std::vector<float> const steps = Frame(2.0);
    EXPECT_FLOAT_EQ(game->engineTime, 2.0f);
    EXPECT_FLOAT_EQ(game->gameTime, 0.1f);
    EXPECT_FLOAT_EQ(game->gameFrameDelta, 0.1f);
    EXPECT_GE(steps.size(), 5u);  // 0.1 s of 1/60 s steps: 6, or 5 when rounding leaves a hair short
    EXPECT_LE(steps.size(), 6u);
}

TEST_F(BaseGameLoopTest, TimeDilationsAndTheGlobalScaleMultiplyTheGameDelta) {
    game->timeDilations.insert(0.5f, NHashedString("BossIntroTimeDilation"));
    game->timeDilations.insert(0.5f, NHashedString("SlowMotion"));
    game->globalTimeScale = 2.0f;
    EXPECT_FLOAT_EQ(game->GetTimeScale(), 0.25f);
    Frame(0.05);
    EXPECT_FLOAT_EQ(game->gameFrameDelta, 0.025f);
    EXPECT_FLOAT_EQ(game->engineTime, 0.05f);
}

TEST_F(BaseGameLoopTest, AZeroDilationStopsGameTimeWithOneEmptyStepPerFrame) {
    game->timeDilations.insert(0.0f, NHashedString("Freeze"));
    for (float const fixedStep : {0.0f, 1.0f / 60.0f}) {
        game->fixedGameStep = fixedStep;
        std::vector<float> const steps = Frame(1.0 / 30.0);
        ASSERT_EQ(steps.size(), 1u) << fixedStep;
        EXPECT_FLOAT_EQ(steps[0], 0.0f);
        EXPECT_FLOAT_EQ(game->gameTime, 0.0f);
    }
}

TEST_F(BaseGameLoopTest, ANonFiniteScaleGivesNoGameTimeAndTheClockRecoversWhenItGoes) {
    game->fixedGameStep = 1.0f / 60.0f;
    game->timeDilations.insert(std::nanf(""), NHashedString("Broken"));
    Frame(1.0 / 30.0);
    EXPECT_FLOAT_EQ(game->gameFrameDelta, 0.0f);
    EXPECT_FLOAT_EQ(game->gameTime, 0.0f);
    game->timeDilations.clear();
    game->globalTimeScale = INFINITY;
    Frame(1.0 / 30.0);
    EXPECT_FLOAT_EQ(game->gameTime, 0.0f);
    game->globalTimeScale = 1.0f;
    std::vector<float> const steps = Frame(1.0 / 30.0);  // the accumulator was never poisoned
    EXPECT_GE(steps.size(), 1u);
    EXPECT_TRUE(std::isfinite(game->gameTime));
    EXPECT_GT(game->gameTime, 0.0f);
}

TEST_F(BaseGameLoopTest, WhilePausedEachFrameRunsOneEmptyStepAndEngineTimeGoesOn) {
    game->fixedGameStep = 1.0f / 60.0f;
    Pause();
    ASSERT_TRUE(game->IsPaused());
    for (int i = 0; i < 3; ++i) {
        std::vector<float> const steps = Frame(1.0 / 30.0);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_FLOAT_EQ(steps[0], 0.0f);
        EXPECT_FLOAT_EQ(game->gameFrameDelta, 0.0f);
        EXPECT_FLOAT_EQ(game->frameDelta, 1.0f / 30.0f);
    }
    EXPECT_FLOAT_EQ(game->gameTime, 0.0f);
    EXPECT_NEAR(game->engineTime, 0.1f, 1e-6);
}

TEST_F(BaseGameLoopTest, AHeldFrameDeltaWithAFixedStepRunsOneEmptyStep) {
    game->throttlingDone = false;  // a hitching start: frames of 0.2 s are held at no time
    game->fixedGameStep = 1.0f / 60.0f;
    std::vector<float> const steps = Frame(0.2);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0], 0.0f);
    EXPECT_FLOAT_EQ(game->frameDelta, 0.0f);
    EXPECT_FLOAT_EQ(game->engineTime, 0.0f);
}

TEST_F(BaseGameLoopTest, AHoldingPlaybackRunsOneEmptyStepAndKeepsTheAccumulator) {
    game->fixedGameStep = 1.0f / 64.0f;
    Frame(1.0 / 128.0);
    float const kept = game->accumulator;
    ASSERT_GT(kept, 0.0f);
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    recorder->mode = 2;
    recorder->countdown = 3;  // the recorder's step is 0 while it counts down
    recorder->timeStep = 1.0f / 60.0f;
    std::vector<float> const steps = Frame(1.0 / 30.0);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0], 0.0f);
    EXPECT_FLOAT_EQ(game->accumulator, kept);
    EXPECT_FLOAT_EQ(game->interpolationFraction, 0.0f);
}

TEST_F(BaseGameLoopTest, ARecordingDictatesTheStep) {
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    recorder->mode = 1;
    recorder->timeStep = 1.0f / 64.0f;
    bool fixed = false;
    float step = 0.0f;
    game->GetFixedTimeStep(fixed, step);
    EXPECT_TRUE(fixed);
    EXPECT_FLOAT_EQ(step, 1.0f / 64.0f);
    EXPECT_EQ(Frame(1.0 / 32.0).size(), 2u);
}

// A conversation freezes the world and runs on frame time. Under a recording or a replay its clock counts
// the frame's steps at the recorder's step instead, so that how fast the frames came does not decide which
// recorded press it takes; without the recorder it keeps the frame's own length.
TEST_F(BaseGameLoopTest, AConversationsClockCountsTheRecordersStepsWhateverTheFramesLast) {
    NBaseGameInternal::InstallDialogHooks();
    NDialogHooks::SetTimeDilation(0.0f);  // a conversation is shown
    struct Case {
        char const* what;
        int32_t mode;
        double frame;
        float expected;
    };
    Case const cases[] = {
        {"recording, a long frozen frame", NInputRecorder::kRecording, 1.0 / 24.0, 1.0f / 60.0f},
        {"recording, a short frozen frame", NInputRecorder::kRecording, 1.0 / 240.0, 1.0f / 60.0f},
        {"playing, a frozen frame", NInputRecorder::kPlaying, 1.0 / 90.0, 1.0f / 60.0f},
        {"idle, a frozen frame", NInputRecorder::kIdle, 1.0 / 24.0, 1.0f / 24.0f},
    };
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    for (Case const& c : cases) {
        recorder->mode = c.mode;
        recorder->timeStep = 1.0f / 60.0f;
        EXPECT_EQ(Frame(c.frame).size(), 1u) << c.what << ": a frozen frame runs one empty step";
        EXPECT_FLOAT_EQ(NDialogHooks::FrameTime(), c.expected) << c.what;
    }
    // Once the world runs again, a recorded frame counts the steps it ran.
    NDialogHooks::SetTimeDilation(1.0f);
    recorder->mode = NInputRecorder::kPlaying;
    EXPECT_EQ(Frame(1.0 / 25.0).size(), 2u);
    EXPECT_FLOAT_EQ(NDialogHooks::FrameTime(), 2.0f / 60.0f);
    recorder->countdown = 5;  // a playback that holds has not begun: the conversation waits with it
    Frame(1.0 / 30.0);
    EXPECT_EQ(NDialogHooks::FrameTime(), 0.0f);
    recorder->countdown = 0;
    recorder->mode = NInputRecorder::kIdle;
    NDialogHooks::Install(NDialogHooks());
}

// What content does when it shakes the screen, at a fixed step of its own counting (the game's "shake"
// action runs in an entity's step), and the shake as each step after it leaves it, traced after every
// other tickable of the step.
class ShakeAtAStep : public NTickableBase {
public:
    explicit ShakeAtAStep(int at) : NTickableBase(kTickGroupFixedStep), startAt(at) { SetPriority(1 << 30); }
    void Tick(uint8_t group, float timeStep) override {
        if ((group & kTickGroupFixedStep) == 0 || !(timeStep > 0.0f)) return;
        if (++step == startAt) NCameraComponent::StartShake(12.0f, 3.0f, 1.0f, 0.5f);
    }
    void PostTick(uint8_t group, float timeStep) override {
        if ((group & kTickGroupFixedStep) == 0 || !(timeStep > 0.0f) || step < startAt) return;
        NCameraShakeState const& shake = NCameraComponent::GetShakeState();
        char text[96];
        std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", static_cast<double>(shake.strength), static_cast<double>(shake.offsetX),
                      static_cast<double>(shake.offsetY));
        seen.push_back(text);
    }
    int startAt;
    int step = 0;
    std::vector<std::string> seen;  // from the step that started it on
};

// A shake started at a step of the game shakes alike step for step whatever the pace of the frames (a step
// a frame, several frames a step, several steps a frame, frames of uneven lengths, some longer than the
// game lets a frame count), and again after other frames, the clocks of the program gone on: the shake's
// strength and direction are the fixed steps' own, as a replay must find them. Its time was the frames'
// game time, which a step reads as it stands at the end of its frame, and its directions the C library's
// generator, which others draw from too.
TEST_F(BaseGameLoopTest, AShakeStartedAtAStepShakesAlikeStepForStepAtAnyPaceAndAfterOtherFrames) {
    NBaseGameInternal::InstallEntityLayerHooks();  // the camera component reads the program's clocks through them
    NCameraComponent::ResetShakeState();
    game->fixedGameStep = 1.0f / 60.0f;
    game->tickFixedSteps = true;
    constexpr int kStartAt = 7;
    constexpr int kTraced = 75;  // past its end: the strength below 0.5 after about a second
    struct Pace {
        char const* name;
        std::vector<double> frames;
    };
    Pace const paces[] = {
        {"a step a frame", {1.0 / 60.0}},
        {"at 144 frames a second", {1.0 / 144.0}},
        {"at 7 frames a second", {1.0 / 7.0}},
        {"at uneven frames", {1.0 / 30.0, 1.0 / 144.0, 1.0 / 90.0, 1.0 / 45.0, 1.0 / 240.0, 1.0 / 9.0}},
        {"a step a frame again", {1.0 / 60.0}},
    };
    std::vector<std::string> first;
    for (Pace const& pace : paces) {
        SCOPED_TRACE(pace.name);
        NCameraComponent camera;  // ticks in the fixed step, as every camera component does
        ShakeAtAStep shaker(kStartAt);
        for (size_t frame = 0; frame < 2000 && shaker.seen.size() < static_cast<size_t>(kTraced); ++frame) Frame(pace.frames[frame % pace.frames.size()]);
        ASSERT_GE(shaker.seen.size(), static_cast<size_t>(kTraced));
        shaker.seen.resize(kTraced);
        EXPECT_NE(shaker.seen.front().rfind("0 ", 0), 0u) << "it shakes";
        EXPECT_EQ(shaker.seen.back().rfind("0 ", 0), 0u) << "and has died away";
        if (first.empty()) {
            first = shaker.seen;
            continue;
        }
        for (int i = 0; i < kTraced; ++i) ASSERT_EQ(shaker.seen[static_cast<size_t>(i)], first[static_cast<size_t>(i)]) << "step " << i << " of the shake";
    }
    NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
    NFixedStepClock::Set(NFixedStepClock{});
    NCameraComponent::ResetShakeState();
}

TEST_F(BaseGameLoopTest, AFixedEngineFrameTimeReplacesTheMeasuredDelta) {
    game->fixedEngineFrameTime = 1.0f / 50.0f;
    Frame(0.5);
    EXPECT_FLOAT_EQ(game->frameDelta, 0.02f);
    EXPECT_FLOAT_EQ(game->rawDelta, 0.5f);
    EXPECT_FLOAT_EQ(game->engineTime, 0.02f);
}

TEST_F(BaseGameLoopTest, AStepTooSmallToCountEndsTheFrameInsteadOfHanging) {
    game->maxFrameDelta = 0.0f;
    game->fixedGameStep = 1e-30f;  // "FixedGameFPS" of 1e30 in a damaged configuration file
    std::vector<float> const steps = Frame(0.1);
    EXPECT_LE(steps.size(), 10000u);
    EXPECT_GE(game->interpolationFraction, 0.0f);
    EXPECT_LT(game->interpolationFraction, 1.0f);
}

TEST_F(BaseGameLoopTest, QuitAfterFramesEndsTheRunThroughTheQuitPath) {
    char text[] = "QuitAfterFrames";
    char count[] = "3";
    NUtilVector<char*> tokens;
    tokens.push(text);
    tokens.push(count);
    game->HandleCommandLine(tokens, false);
    ASSERT_EQ(game->quitAfterFrames, 3);
    Frame(0.01);
    Frame(0.01);
    EXPECT_TRUE(game->calls.empty());
    Frame(0.01);
    EXPECT_EQ(game->calls, (std::vector<std::string>{"EndGame", "Exit"}));
    EXPECT_TRUE(NCore::IsQuitting());
    EXPECT_FALSE(game->PumpEvents());
    Frame(0.01);  // a pass after quitting began does not quit again
    EXPECT_EQ(game->calls.size(), 2u);
}

TEST_F(BaseGameLoopTest, QuitAfterSecondsEndsTheRunOnceTheTimerHasRunThatLongHoweverShortItsFrames) {
    char text[] = "QuitAfterSeconds";
    char seconds[] = "0.5";
    NUtilVector<char*> tokens;
    tokens.push(text);
    tokens.push(seconds);
    game->HandleCommandLine(tokens, false);
    ASSERT_FLOAT_EQ(game->quitAfterSeconds, 0.5f);
    float const start = game->elapsedTime;
    // Frames of a fifth of a millisecond, as a fast machine runs a small window: a count of them would
    // be over in a blink, the time limit is not.
    int frames = 0;
    while (!NCore::IsQuitting() && frames < 10000) {
        Frame(0.0002);
        ++frames;
    }
    EXPECT_TRUE(NCore::IsQuitting());
    EXPECT_TRUE(game->quitByAutomation);
    EXPECT_NEAR(game->elapsedTime - start, 0.5f, 0.001f);
    EXPECT_EQ(game->calls, (std::vector<std::string>{"EndGame", "Exit"}));
}

// A fast machine's frames for over an hour: 5,000 a second, as a small window runs with vsync off. Each clock
// that sums the frames' lengths holds the time the timer measured, and a second more of frames moves it a
// second, as at the start, and the fixed steps keep count with them. A screen timed on the game's frames
// (the save-slot screen, say) that was shown all that while ends half a second after its limit is set, as
// choosing a slot sets it. (A float sum of 0.2 ms stands still from 4096 s on, where its own step is
// 0.49 ms, and ran a fifth fast for the half hour before.)
TEST_F(BaseGameLoopTest, OverAnHourOfFramesOfAFifthOfAMillisecondTheClocksKeepTheTimersTime) {
    game->fixedGameStep = 1.0f / 60.0f;
    game->gameFrameSubroutines = true;
    NTimedSubroutine* const screen = new NTimedSubroutine();
    screen->groupMask = NSubroutine::kGroupGameFrame;
    screen->timeLimit = -1.0f;  // until told
    screen->skippableAfter = -1.0f;
    NHashedString const screenName("Slow Screen");
    NSubroutineMgr::GetInstance()->AddSubroutine(screen, screenName, 0);
    ASSERT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(screenName));
    constexpr double kFrame = 0.0002;
    long steps = 0;
    auto const run = [&](long frames) {
        for (long i = 0; i < frames; ++i) {
            Advance(kFrame);
            game->RunPass();
            steps += game->stepCount;
            if (game->steps.size() > 4096) {
                game->steps.clear();
                game->shares.clear();
            }
        }
    };
    float const start = game->elapsedTime;
    run(21000000);  // 70 minutes
    double const seconds = game->elapsedTime - start;
    ASSERT_NEAR(seconds, 4200.0, 0.01) << "the timer";
    EXPECT_NEAR(game->engineTime, seconds, 0.01);
    EXPECT_NEAR(game->gameTime, seconds, 0.01);
    EXPECT_NEAR(static_cast<double>(steps) / 60.0, seconds, 0.02) << "the fixed steps";
    ASSERT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(screenName));
    EXPECT_NEAR(screen->elapsedTime, seconds, 0.01) << "the screen's own time";
    screen->timeLimit = screen->elapsedTime + 0.5f;
    float const engineBefore = game->engineTime;
    float const gameBefore = game->gameTime;
    run(2000);
    EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(screenName)) << "before its limit";
    run(3000);
    EXPECT_FALSE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(screenName)) << "it ends at its limit";
    EXPECT_NEAR(game->engineTime - engineBefore, 1.0f, 0.001f) << "a second more";
    EXPECT_NEAR(game->gameTime - gameBefore, 1.0f, 0.001f);
}

TEST_F(BaseGameLoopTest, PauseRequestsAreCounted) {
    game->RequestPause(false);  // a release without a request does nothing
    EXPECT_TRUE(game->calls.empty());
    game->RequestPause(true);
    game->RequestPause(true);
    EXPECT_EQ(game->calls, (std::vector<std::string>{"Paused"}));
    game->RequestPause(false);
    EXPECT_EQ(game->calls.size(), 1u);
    game->RequestPause(false);
    EXPECT_EQ(game->calls, (std::vector<std::string>{"Paused", "Unpaused"}));
    EXPECT_FALSE(game->IsPaused());  // the count does not feed IsPaused
}

TEST_F(BaseGameLoopTest, AQueuedMenuPausesBeforeItOpens) {
    EXPECT_FALSE(game->IsPaused());
    Pause();
    EXPECT_TRUE(game->IsPaused());
    NMenuMgr::GetInstance()->Update(0.0f);
    EXPECT_TRUE(game->IsPaused());
    NMenuMgr::GetInstance()->CloseMenu(0);
    NMenuMgr::GetInstance()->Update(1.0f);  // the menu's fade-out starts
    NMenuMgr::GetInstance()->Update(2.0f);  // and is over: the menu closes
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(BaseGameLoopTest, TheCursorShowsWhilePausedOnlyForKeyboardAndMousePlayers) {
    NControlConfig* const controls = NControlConfig::GetInstance();
    controls->activeCategory = NDefinedInput::kCategoryKeyboardMouse;
    game->UpdateCursorState(false);
    EXPECT_FALSE(game->cursorShown);  // not paused, and the base game wants no cursor
    Pause();
    game->UpdateCursorState(false);
    EXPECT_TRUE(game->cursorShown);
    controls->activeCategory = NDefinedInput::kCategoryController;  // no cursor, paused or not
    game->UpdateCursorState(false);
    EXPECT_FALSE(game->cursorShown);
    NControlConfig::DestroyInstance();
}

TEST_F(BaseGameLoopTest, TheAccessorKeepsAnsweringAfterExit) {
    game->Exit();
    EXPECT_TRUE(NCore::IsQuitting());
    EXPECT_EQ(NBaseGame::GetInstance(), game);
    EXPECT_EQ(NCore::GetInstance(), game);
}

TEST_F(BaseGameLoopTest, TheStartModeFollowsTheDirectStartFlagAndQuickStart) {
    NConfigFile::GetInstance()->RegisterBool(NHashedString(), NHashedString("QuickStart"), false, nullptr);
    EXPECT_EQ(game->GetStartMode(), 0);
    ASSERT_TRUE(NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), NHashedString("QuickStart"), "true"));
    EXPECT_EQ(game->GetStartMode(), 1);
    game->startGameDirectly = true;
    EXPECT_EQ(game->GetStartMode(), 2);
    game->EnterTitleScreen();
    EXPECT_EQ(game->GetStartMode(), 1);
}

// ---- Game entities --------------------------------------------------------------------------------

int sEntitiesDestroyed = 0;

class RockEntity : public NEntity {
    N_DECLARE_RTTI(RockEntity, NEntity)
public:
    ~RockEntity() override { ++sEntitiesDestroyed; }
};

class BirdEntity : public NEntity {
    N_DECLARE_RTTI(BirdEntity, NEntity)
public:
    ~BirdEntity() override { ++sEntitiesDestroyed; }
};

TEST_F(BaseGameLoopTest, RemovingEntitiesOfAClassRevisitsThePositionAfterARemoval) {
    sEntitiesDestroyed = 0;
    NEntity* const bird = new BirdEntity();
    game->gameEntities.push(new RockEntity());
    game->gameEntities.push(new RockEntity());  // neighbours: the second must not be skipped
    game->gameEntities.push(bird);
    game->gameEntities.push(new RockEntity());
    NUtilVector<NHashedString> rocks;
    rocks.push(RockEntity::StaticGetClassName());
    game->DestroyGameEntitiesOfClass(rocks, false);
    ASSERT_EQ(game->gameEntities.count, 1u);
    EXPECT_EQ(game->gameEntities[0], bird);
    EXPECT_EQ(sEntitiesDestroyed, 3);

    NUtilVector<NHashedString> none;
    game->DestroyGameEntitiesOfClass(none, false);  // an empty list matches nothing
    EXPECT_EQ(game->gameEntities.count, 1u);
    game->gameEntities.push(new RockEntity());
    game->DestroyGameEntitiesNotOfClass(none, false);  // and everything when it must not match
    EXPECT_EQ(game->gameEntities.count, 0u);
    EXPECT_EQ(sEntitiesDestroyed, 5);
}

TEST_F(BaseGameLoopTest, DeferredRemovalLeavesTheListAsItIs) {
    sEntitiesDestroyed = 0;
    game->gameEntities.push(new RockEntity());
    game->DestroyGameEntities(true);
    EXPECT_EQ(game->gameEntities.count, 1u);
    EXPECT_EQ(sEntitiesDestroyed, 0);
    game->namedEntities.insert(new BirdEntity(), NHashedString("Depth Backdrop"));
    game->DestroyNamedEntities(false);
    game->DestroyGameEntities(false);
    EXPECT_EQ(game->gameEntities.count, 0u);
    EXPECT_EQ(game->namedEntities.count, 0u);
    EXPECT_EQ(sEntitiesDestroyed, 2);
}

// An entity with a delete component (and a renderable component, to see it hidden).
NEntity* Deletable(NEntity* entity) {
    NDeleteComponent* const deletion = new NDeleteComponent();
    entity->components.insert(deletion, NDeleteComponent::StaticGetClassName());
    deletion->SetOwner(entity);
    NRenderableComponent* const renderable = new NRenderableComponent();
    entity->components.insert(renderable, NRenderableComponent::StaticGetClassName());
    renderable->SetOwner(entity);
    return entity;
}

TEST_F(BaseGameLoopTest, MarkedEntitiesGoAtTheNextFixedStepAndOthersStay) {
    sEntitiesDestroyed = 0;
    NEntity* const plain = new RockEntity();
    NEntity* const first = Deletable(new RockEntity());
    NEntity* const second = Deletable(new BirdEntity());  // neighbours: the second must not be skipped
    NEntity* const kept = Deletable(new BirdEntity());
    kept->GetComponent<NDeleteComponent>()->allowDeletion = false;
    for (NEntity* e : {plain, first, second, kept}) game->gameEntities.push(e);

    game->DestroyGameEntities(true);
    EXPECT_EQ(game->gameEntities.count, 4u);  // marked only
    EXPECT_EQ(sEntitiesDestroyed, 0);
    EXPECT_TRUE(first->GetComponent<NDeleteComponent>()->dead);
    EXPECT_FALSE(first->GetComponent<NDeleteComponent>()->permanent);
    EXPECT_FALSE(first->GetComponent<NRenderableComponent>()->visible);  // hidden until it goes
    EXPECT_FALSE(kept->GetComponent<NDeleteComponent>()->dead);

    game->DestroyDeadGameEntities();  // the fixed step's removal
    EXPECT_EQ(sEntitiesDestroyed, 2);
    ASSERT_EQ(game->gameEntities.count, 2u);
    EXPECT_EQ(game->gameEntities[0], plain);
    EXPECT_EQ(game->gameEntities[1], kept);

    game->SetGameEntitiesVisible(false);
    EXPECT_FALSE(kept->GetComponent<NRenderableComponent>()->visible);
    game->SetGameEntitiesVisible(true);
    EXPECT_TRUE(kept->GetComponent<NRenderableComponent>()->visible);
    game->DestroyGameEntities(false);
    EXPECT_EQ(sEntitiesDestroyed, 4);
}

// ---- A recording through a pause -----------------------------------------------------------------

// An application whose passes run the real frame start (the timing and the per-frame services, the menus'
// update among them) and the real fixed step (the control update, the tickables with the input recorder
// first), but read no device but the test's keys and draw nothing.
class RecordedLoopGame : public NBaseGame {
public:
    void Update() override {}
    void Render() override {}
};

// The input handler's milliseconds, on the driven clock.
uint32_t DrivenMilliseconds() { return static_cast<uint32_t>(sNow / 1000000ull); }

// The keys the test holds, as the input handler reads them.
uint8_t sHeldKeys[CompleteInputState::kKeyCount];
void ReadHeldKeys(CompleteInputState& state, void*) {
    std::memcpy(state.keys, sHeldKeys, sizeof(state.keys));
    state.mouseButtons = 0;
}

NHashedString const kPlayGroup("Gameplay");
NHashedString const kWalkControl("Right");

// What a fixed step moves: a walker that goes by the walk control while the game runs, counting its
// presses, and a shooter that fires every quarter of a second of game time; and a trace of both after every
// step the recorder counts, by its step number.
class StepActors : public NTickableBase {
public:
    explicit StepActors(NBaseGame* owner) : NTickableBase(kTickGroupFixedStep), game(owner) { SetPriority(1 << 20); }
    void Tick(uint8_t, float dt) override {
        shotTimer += dt;
        while (shotTimer >= kShotEvery) {
            shotTimer -= kShotEvery;
            ++shots;
        }
        if (game->IsPaused()) return;  // a player's controller answers nothing while paused
        NControlConfig const* const controls = NControlConfig::GetInstance();
        x += controls->GetControlValue(kPlayGroup, kWalkControl) * kWalkSpeed * dt;
        if (controls->WasControlPressed(kPlayGroup, kWalkControl, 0.5f)) ++presses;
    }
    void PostTick(uint8_t, float) override {
        NInputRecorder const* const recorder = NInputRecorder::PeekInstance();
        if (recorder == nullptr || recorder->mode == NInputRecorder::kIdle || recorder->step == 0 || trace.count(recorder->step) != 0) return;
        char line[96];
        std::snprintf(line, sizeof(line), "x %.6f presses %d shots %d timer %.6f", static_cast<double>(x), presses, shots, static_cast<double>(shotTimer));
        trace[recorder->step] = line;
    }
    void Restart() {
        x = 0.0f;
        shotTimer = 0.0f;
        shots = 0;
        presses = 0;
        trace.clear();
    }

    static constexpr float kShotEvery = 0.25f;
    static constexpr float kWalkSpeed = 60.0f;  // pixels a second
    NBaseGame* game;
    float x = 0.0f, shotTimer = 0.0f;
    int shots = 0, presses = 0;
    std::map<int32_t, std::string> trace;
};

class PausedRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        setenv("VORK_USER_DIR", folder.Path().c_str(), 1);
        previous = NCore::PeekInstance();
        game = new RecordedLoopGame();
        NCore::SetInstance(game);
        game->throttlingDone = true;
        game->maxFrameDelta = 0.1f;  // the default MinGameFPS 10
        sNow = 1000000000ull;
        NTimer::SetCounterSource(&DrivenCounter, &DrivenFrequency);
        NInputHandler::SetTicksSource(&DrivenMilliseconds);
        std::memset(sHeldKeys, 0, sizeof(sHeldKeys));
        NInputHandler::SetKeyboardMouseReader(&ReadHeldKeys, nullptr);
        gTimer.Reset();
        NControlConfig* const controls = NControlConfig::GetInstance();
        controls->AddControlGroup(kPlayGroup, true, true, false, false);
        controls->AddNamedControl(kPlayGroup, kWalkControl, false);
        controls->AddDefinedInput(kPlayGroup, kWalkControl, NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_RIGHT));
        NInputRecorder::GetInstance()->timeStep = kStep;
        actors = new StepActors(game);
    }
    void TearDown() override {
        delete actors;
        NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);
        NInputHandler::SetTicksSource(nullptr);
        NMenuMgr::DestroyInstance();
        NInputRecorder::DestroyInstance();
        NSubroutineMgr::DestroyInstance();
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NAudioMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        NConfigFile::DestroyInstance();
        NLogger::DestroyInstance();
        NTimer::SetCounterSource(nullptr, nullptr);
        delete game;
        NCore::SetInstance(previous);
        NCore::SetQuitting(false);
        unsetenv("VORK_USER_DIR");
    }

    void Pass(double seconds) {
        Advance(seconds);
        game->RunPass();
    }

    // The walk's key by the recorder's step: held from step 5, let go at 50, held again from 60; and, after
    // a pause in which it was let go, up until three steps after the pause.
    static bool WalkHeld(int32_t step, int32_t upUntil) { return step >= 5 && (step < 50 || step >= 60) && step >= upUntil; }

    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int32_t kSteps = 100;
    static constexpr int32_t kPauseAt = 20;

    TempFolder folder{"vork_paused_recording"};
    NCore* previous = nullptr;
    RecordedLoopGame* game = nullptr;
    StepActors* actors = nullptr;
};

// A recording made at one step a frame through a pause, the way a pause comes: the pause menu open a
// second with its fades (the walk's key let go meanwhile), a menu without fades open for one frame, a menu
// opened and closed inside one frame, the console open a second (its key let go meanwhile). Each replay,
// which holds no pause, at 144 frames a second, at 7 (several steps a frame) and at uneven frames, runs
// step for step as recorded: the walker's place and presses, the shooter's shots and its timer. Before, the
// frame that closed the menu (in the menus' update, after the timing had taken the frame as paused) ran one
// step of no length that the recorder counted: every replay was a step ahead from there. And the walk's
// key let go during a pause went unrecorded: its replay walked on.
TEST_F(PausedRecordingTest, ARecordingThroughAPauseReplaysStepForStepAtAnyPace) {
    enum Kind { kMenuWithFades, kMenuOneFrame, kMenuInsideOneFrame, kConsole };
    struct Case {
        char const* what;
        Kind kind;
        bool letGo;
    };
    Case const cases[] = {
        {"the pause menu open a second, the walk's key let go in it", kMenuWithFades, true},
        {"a menu without fades, open one frame", kMenuOneFrame, false},
        {"a menu opened and closed inside one frame", kMenuInsideOneFrame, false},
        {"the console open a second, the walk's key let go in it", kConsole, true},
    };
    std::vector<std::vector<double>> const paces = {{1.0 / 144.0}, {1.0 / 7.0}, {1.0 / 30.0, 1.0 / 144.0, 1.0 / 90.0, 1.0 / 45.0, 1.0 / 240.0, 1.0 / 9.0}};
    NInputRecorder* const recorder = NInputRecorder::GetInstance();
    NMenuMgr* const menus = NMenuMgr::GetInstance();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The recording, one step a frame.
        actors->Restart();
        recorder->Reset();
        recorder->timeStep = kStep;
        recorder->ToggleRecording();
        bool paused = false;
        int32_t upUntil = 0;
        for (int pass = 0; pass < 2000 && recorder->step < kSteps; ++pass) {
            int32_t const step = recorder->step;
            if (step == kPauseAt && !paused) {
                // Opened (and closed) between two passes, as the frame's update does on a key.
                paused = true;
                if (c.kind == kConsole) {
                    game->console.Toggle();
                } else {
                    NGameMenu* const menu = new NGameMenu();
                    if (c.kind != kMenuWithFades) menu->fadeInTime = menu->fadeOutTime = 0.0f;
                    menus->OpenMenu(menu, 0);
                }
                if (c.kind == kMenuInsideOneFrame) menus->CloseMenu(0);
                if (c.kind == kMenuOneFrame) {
                    Pass(kStep);  // the menu opens
                    menus->CloseMenu(0);
                }
                if (c.kind == kMenuWithFades || c.kind == kConsole) {
                    for (int held = 0; held < 60; ++held) {
                        if (held == 30 && c.letGo) {
                            sHeldKeys[SDL_SCANCODE_RIGHT] = 0;
                            upUntil = step + 3;
                        }
                        Pass(kStep);
                    }
                    if (c.kind == kConsole) game->console.Toggle();
                    else menus->CloseMenu(0);
                }
            }
            sHeldKeys[SDL_SCANCODE_RIGHT] = WalkHeld(recorder->step, upUntil) ? 1 : 0;
            Pass(kStep);
        }
        ASSERT_EQ(recorder->step, kSteps);
        ASSERT_FALSE(game->IsPaused());
        recorder->ToggleRecording();
        std::map<int32_t, std::string> const recorded = actors->trace;
        ASSERT_GE(recorded.size(), static_cast<size_t>(kSteps));

        for (std::vector<double> const& pace : paces) {
            SCOPED_TRACE(pace.size() > 1 ? "uneven frames" : std::to_string(static_cast<int>(std::lround(1.0 / pace[0]))) + " frames a second");
            actors->Restart();
            std::memset(sHeldKeys, 0, sizeof(sHeldKeys));
            recorder->TogglePlayback();
            for (int pass = 0; pass < 5000 && recorder->step < kSteps; ++pass) Pass(pace[static_cast<size_t>(pass) % pace.size()]);
            recorder->TogglePlayback();
            // The first step that parts, if one does.
            for (auto const& [step, seen] : recorded) {
                auto const replayed = actors->trace.find(step);
                std::string const got = replayed != actors->trace.end() ? replayed->second : "not replayed";
                if (got == seen) continue;
                ADD_FAILURE() << "step " << step << ": recorded " << seen << ", replayed " << got;
                break;
            }
        }
        // What the recording went through: the walker walked, stood (and stood in the pause) and walked
        // again, and the shooter fired.
        std::string const& last = recorded.rbegin()->second;
        EXPECT_NE(last.find(c.letGo ? "presses 3 shots 6" : "presses 2 shots 6"), std::string::npos) << last;
    }
}

// ---- Events and text input ------------------------------------------------------------------------

class TextReceiver : public ZLTMTextInput {
public:
    std::vector<std::string> typed;
    std::vector<std::string> edited;
    void OnTextEditing(char const* text, int, int) override { edited.push_back(text); }
    void OnTextInput(char const* text) override { typed.push_back(text); }
};

void QueueEvent(SDL_Event event) { ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1); }

SDL_Event TextEvent(char const* text, uint32_t timestamp) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = timestamp;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

class BaseGameEventTest : public BaseGameLoopTest {
protected:
    void SetUp() override {
        BaseGameLoopTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        BaseGameLoopTest::TearDown();
    }
};

TEST_F(BaseGameEventTest, TypedTextReachesTheTopReceiverAtTheEndOfTheFrameOnce) {
    TextReceiver below;
    TextReceiver top;
    game->RegisterTextInput(&below);
    game->RegisterTextInput(&top);
    game->RegisterTextInput(&below);  // already there: stays below
    // Keys typed between two frames reach the program in one pump, where SDL stamps them all alike.
    QueueEvent(TextEvent("a", 500));
    QueueEvent(TextEvent("a", 500));
    QueueEvent(TextEvent("b", 500));
    QueueEvent(TextEvent("c", 501));
    ASSERT_TRUE(game->PumpEvents());
    EXPECT_TRUE(top.typed.empty());  // held until the end of the frame
    game->EndFrame();
    EXPECT_EQ(top.typed, (std::vector<std::string>{"a", "a", "b", "c"}));
    EXPECT_TRUE(below.typed.empty());
    EXPECT_EQ(game->textInputQueue.count, 0u);

    game->UnregisterTextInput(&top);
    SDL_Event editing;
    SDL_zero(editing);
    editing.type = SDL_TEXTEDITING;
    SDL_strlcpy(editing.edit.text, "compose", sizeof(editing.edit.text));
    QueueEvent(editing);
    ASSERT_TRUE(game->PumpEvents());
    EXPECT_EQ(below.edited, (std::vector<std::string>{"compose"}));  // editing goes at once
}

TEST_F(BaseGameEventTest, TextWithoutAReceiverIsDropped) {
    QueueEvent(TextEvent("x", 900));
    ASSERT_TRUE(game->PumpEvents());
    game->EndFrame();
    EXPECT_EQ(game->textInputQueue.count, 0u);
}

TEST_F(BaseGameEventTest, ClosingTheWindowEndsTheGameExitsAndStillReadsTheRest) {
    TextReceiver receiver;
    game->RegisterTextInput(&receiver);
    SDL_Event close;
    SDL_zero(close);
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    QueueEvent(close);
    QueueEvent(TextEvent("after", 1200));
    EXPECT_FALSE(game->PumpEvents());
    EXPECT_EQ(game->calls, (std::vector<std::string>{"EndGame", "Exit"}));
    EXPECT_EQ(game->textInputQueue.count, 1u);  // the event after the close was still read
    EXPECT_FALSE(game->PumpEvents());           // and the loop stays ended
}

// ---- Keys and typed text in the order they came ----------------------------------------------------

// A line typed into a receiver the way the console takes it: text at the end of the frame, Return read
// as a key press of the frame's key state.
class LineReceiver : public ZLTMTextInput {
public:
    std::string line;
    std::vector<std::string> run;  // the lines Return ended
    void OnTextEditing(char const*, int, int) override {}
    void OnTextInput(char const* text) override { line += text; }
    void ReadKeys(NInputHandler const& input) {
        if (input.current.keys[SDL_SCANCODE_RETURN] != 0 && input.previous.keys[SDL_SCANCODE_RETURN] == 0) {
            run.push_back(line);
            line.clear();
        }
    }
};

// SDL's event of a key going down or up.
SDL_Event KeyEvent(SDL_Scancode scancode, bool down) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    // What the key types on a US layout; SDL's own table is filled only with a video driver.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) event.key.keysym.sym = 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode == SDL_SCANCODE_RETURN) event.key.keysym.sym = SDLK_RETURN;
    return event;
}

struct PushedEvent {
    enum Kind { kDown, kUp, kText } kind;
    SDL_Scancode key;  // kDown, kUp
    char const* text;  // kText
};
PushedEvent Down(SDL_Scancode key) { return {PushedEvent::kDown, key, nullptr}; }
PushedEvent Up(SDL_Scancode key) { return {PushedEvent::kUp, key, nullptr}; }
PushedEvent Text(char const* text) { return {PushedEvent::kText, SDL_SCANCODE_UNKNOWN, text}; }

constexpr SDL_Scancode kA = SDL_SCANCODE_A;
constexpr SDL_Scancode kB = SDL_SCANCODE_B;
constexpr SDL_Scancode kEnter = SDL_SCANCODE_RETURN;

// The clock the input handler reads its frames at and the events are stamped with, in milliseconds. It
// never goes back, and starts far past SDL's own clock in any test process: the handler takes a clock gone
// back for SDL started again, and forgets the keys.
uint32_t sTicks = 1u << 30;
uint32_t DrivenTicks() { return sTicks; }

class BaseGameTypingOrderTest : public BaseGameEventTest {
protected:
    void SetUp() override {
        BaseGameEventTest::SetUp();
        NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);  // keys from the pumped events, every key up
        NInputHandler::SetTicksSource(&DrivenTicks);
        SDL_StartTextInput();  // as the video start-up does: letter keys type
    }
    void TearDown() override {
        SDL_StopTextInput();
        NInputHandler::SetTicksSource(nullptr);
        NInputHandler::DestroyInstance();
        BaseGameEventTest::TearDown();
    }
    // One pass of the loop as the console meets it, a tenth of a second after the last: the events came
    // a millisecond apart in the second half of that time; then the pump, the frame's read of the keys, the
    // frame's key handling and the delivery of the text.
    void Pass(std::vector<PushedEvent> const& events) {
        uint32_t const frameStart = sTicks;
        sTicks += kFrameMilliseconds;
        uint32_t stamp = frameStart + kFrameMilliseconds / 2;
        for (PushedEvent const& e : events) {
            SDL_Event event;
            if (e.kind == PushedEvent::kText) {
                event = TextEvent(e.text, stamp);
            } else {
                event = KeyEvent(e.key, e.kind == PushedEvent::kDown);
                event.key.timestamp = stamp;
            }
            ++stamp;
            ASSERT_NO_FATAL_FAILURE(QueueEvent(event));
        }
        ASSERT_TRUE(game->PumpEvents());
        NInputHandler* const input = NInputHandler::GetInstance();
        input->Update(static_cast<float>(kFrameMilliseconds) / 1000.0f);
        receiver.ReadKeys(*input);
        game->EndFrame();
    }
    static constexpr uint32_t kFrameMilliseconds = 100;
    LineReceiver receiver;
};

TEST_F(BaseGameTypingOrderTest, TextTypedBeforeEnterEndsItsLineWhateverBatchesTheEventsCameIn) {
    struct Case {
        char const* name;
        std::vector<std::vector<PushedEvent>> passes;
        std::vector<std::string> run;
        std::string left;  // the line still being typed
    };
    Case const cases[] = {
        {"the last letter's text and Enter's press in one batch",
         {{Down(kA), Text("a"), Up(kA)}, {Down(kB), Text("b"), Down(kEnter)}, {Up(kB), Up(kEnter)}, {}},
         {"ab"},
         ""},
        {"a letter typed right after Enter in the same batch",
         {{Down(kA), Text("a"), Up(kA), Down(kEnter), Down(kB), Text("b")}, {Up(kEnter), Up(kB)}, {}},
         {"a"},
         "b"},
        {"the letter's press in one frame, its text and Enter in the next",
         {{Down(kA), Text("a"), Up(kA), Down(kB)}, {Text("b"), Down(kEnter)}, {Up(kB), Up(kEnter)}, {}},
         {"ab"},
         ""},
        {"the letter's press and Enter's in one frame, the letter's text a batch later",
         {{Down(kA), Text("a"), Up(kA), Down(kB), Down(kEnter)}, {Text("b"), Up(kB), Up(kEnter)}, {}, {}},
         {"ab"},
         ""},
        {"a letter whose text never comes holds Enter back one frame only",
         {{Down(kA), Text("a"), Up(kA), Down(kB), Down(kEnter)}, {Up(kB), Up(kEnter)}, {}},
         {"a"},
         ""},
        {"two lines, each ended, in one batch",
         {{Down(kA), Text("a"), Up(kA), Down(kEnter), Up(kEnter), Down(kB), Text("b"), Up(kB), Down(kEnter), Up(kEnter)}, {}, {}, {}, {}},
         {"a", "b"},
         ""},
    };
    game->RegisterTextInput(&receiver);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        receiver.line.clear();
        receiver.run.clear();
        for (std::vector<PushedEvent> const& pass : c.passes) ASSERT_NO_FATAL_FAILURE(Pass(pass));
        EXPECT_EQ(receiver.run, c.run);
        EXPECT_EQ(receiver.line, c.left);
    }
    game->UnregisterTextInput(&receiver);
}

TEST_F(BaseGameTypingOrderTest, WhileNothingTakesTypedTextNoKeyWaitsForTheTextBeforeIt) {
    // The game's own keys: a letter and Enter in one batch are read in the frame they came in.
    ASSERT_NO_FATAL_FAILURE(Pass({Down(kA), Text("a"), Down(kEnter)}));
    EXPECT_NE(NInputHandler::GetInstance()->current.keys[kA], 0);
    EXPECT_NE(NInputHandler::GetInstance()->current.keys[kEnter], 0);
    EXPECT_EQ(game->typingOrder.WaitingCount(), 0u);
}

}  // namespace
