// Start-up throttling on a driven clock: game time stands still until the first frames run smoothly
// (or five seconds have passed), and the report names which of the three tests held. The queue of
// start-up splashes: spaced by short pauses, instant on a quick start, each handing over to the next.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BaseGameFixture.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NDefaultSplashCinematic.h"
#include "NHLVIntroSplashShiny.h"
#include "NIntroCinematicSpacer.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NSubroutineMgr.h"
#include "NTimer.h"
#include "support/TestFiles.h"

namespace {

uint64_t sNow = 0;
uint64_t DrivenCounter() { return sNow; }
uint64_t DrivenFrequency() { return 1000000000ull; }

// The real frame timing and frame-time statistic; no devices, no drawing.
class ThrottledGame : public NBaseGame {
public:
    int doneCalls = 0;
    void BeginFrame() override { UpdateFrameTiming(); }
    void FixedUpdate() override {}
    void Update() override {
        UpdateFrameTimes();
        UpdateStepNums();
    }
    void PostUpdate() override {}
    void Render() override {}
    void OnStartupThrottlingDone() override { ++doneCalls; }
};

class StartupThrottlingTest : public BaseGameFixture<ThrottledGame> {
protected:
    StartupThrottlingTest() : BaseGameFixture("vork_throttle") {}
    void SetUpGame() override {
        game->maxFrameDelta = 0.1f;  // the default MinGameFPS 10
        MakeFrameStatistics();
        sNow = 1000000000ull;
        NTimer::SetCounterSource(&DrivenCounter, &DrivenFrequency);
        gTimer.Reset();
    }
    void TearDownGame() override { NTimer::SetCounterSource(nullptr, nullptr); }
    void Frame(double seconds) {
        sNow += static_cast<uint64_t>(std::llround(seconds * 1e9));
        game->RunPass();
    }
    // What the log holds so far (logging is on: the configuration variables are not registered).
    std::string Log() {
        NLogger* const logger = NLogger::GetInstance();
        logger->Close();
        return ReadFileBytes(logger->GetLogFilePath().text);
    }
};

TEST_F(StartupThrottlingTest, SmoothFramesReleaseTheDeltaOnceTheAverageFrameRateExceedsTen) {
    // 20 frames a second over a ring of 16 that starts at zero: 9 values average 11.25, the first above 10.
    for (int frame = 1; frame <= 9; ++frame) {
        Frame(0.05);
        EXPECT_FLOAT_EQ(game->frameDelta, 0.0f) << "frame " << frame;
        EXPECT_FALSE(game->throttlingDone) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(game->engineTime, 0.0f);
    EXPECT_FLOAT_EQ(game->gameTime, 0.0f);

    Frame(0.05);
    EXPECT_TRUE(game->throttlingDone);
    EXPECT_EQ(game->doneCalls, 1);
    EXPECT_FLOAT_EQ(game->frameDelta, 0.05f);  // the frame that reaches the threshold keeps its delta
    EXPECT_FLOAT_EQ(game->engineTime, 0.05f);
    EXPECT_FLOAT_EQ(game->gameTime, 0.05f);

    std::string const log = Log();
    EXPECT_NE(log.find("#### Startup throttling threshold reached.\r\n####     True delta: 0.050000 (MET)\r\n"
                       "####     True absolute: 0.500000 (not met)\r\n####     Average FPS: 11.250000 (MET)"),
              std::string::npos)
        << log;

    // Once reached, throttling never holds a frame again, however long it is.
    Frame(0.5);
    EXPECT_FLOAT_EQ(game->frameDelta, 0.5f);
    EXPECT_EQ(game->doneCalls, 1);
}

TEST_F(StartupThrottlingTest, HitchingFramesHoldGameTimeUntilFiveSecondsHavePassed) {
    for (int frame = 1; frame <= 24; ++frame) {  // 4.8 s of frames of 0.2 s: slow and not yet long enough
        Frame(0.2);
        EXPECT_FLOAT_EQ(game->frameDelta, 0.0f) << "frame " << frame;
    }
    EXPECT_FALSE(game->throttlingDone);
    EXPECT_FLOAT_EQ(game->gameTime, 0.0f);
    EXPECT_EQ(game->doneCalls, 0);

    Frame(0.5);  // 5.3 s since the timer reset; the ring holds sixteen frames of 5 a second
    EXPECT_TRUE(game->throttlingDone);
    EXPECT_EQ(game->doneCalls, 1);
    EXPECT_FLOAT_EQ(game->engineTime, 0.5f);
    EXPECT_FLOAT_EQ(game->gameTime, 0.1f);  // clamped to the maximum frame delta like any frame
    std::string const log = Log();
    EXPECT_NE(log.find("True delta: 0.500000 (not met)\r\n####     True absolute: 5.300000 (MET)\r\n####     Average FPS: 5.000000 (not met)"),
              std::string::npos)
        << log;
}

TEST_F(StartupThrottlingTest, AFastFrameAloneDoesNotReleaseTheDelta) {
    // Below 0.1 s but with the ring still empty: both halves of the first test are needed.
    Frame(0.001);
    EXPECT_FALSE(game->throttlingDone);
    EXPECT_FLOAT_EQ(game->frameDelta, 0.0f);
    // A smooth average with one long frame: the delta half fails.
    for (int i = 0; i < 16; ++i) {
        game->frameTimes[i] = 60.0f;
    }
    game->frameTimeSum = 960.0f;
    Frame(0.25);
    EXPECT_FALSE(game->throttlingDone);
    Frame(0.02);
    EXPECT_TRUE(game->throttlingDone);
}

}  // namespace

// ---- Start-up splashes ----------------------------------------------------------------------------

namespace {

class TitleCountingGame : public NBaseGame {
public:
    int gamesStarted = 0;
    bool StartGame() override {
        ++gamesStarted;
        return NBaseGame::StartGame();
    }
};

class SplashQueueTest : public BaseGameFixture<TitleCountingGame> {
protected:
    SplashQueueTest() : BaseGameFixture("vork_splash") {}
    void SetUpGame() override { RegisterConfigVars(); }
    void TearDownGame() override { NDefaultSplashCinematic::nextStarter = nullptr; }
    void QuickStart(bool on) { ASSERT_TRUE(NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), "QuickStart", on ? "true" : "false")); }
    // The queue as "spacer"/"splash" with each time limit.
    std::vector<std::pair<std::string, float>> Queue() {
        std::vector<std::pair<std::string, float>> entries;
        for (uint32_t i = 0; i < game->splashCinematics.count; ++i) {
            NDefaultSplashCinematic* const c = game->splashCinematics[i];
            entries.emplace_back(dynamic_cast<NIntroCinematicSpacer*>(c) != nullptr ? "spacer" : "splash", c->timeLimit);
        }
        return entries;
    }
};

using Entries = std::vector<std::pair<std::string, float>>;

TEST_F(SplashQueueTest, SplashesAreSpacedByShortPausesAndAQuickStartMakesThemInstant) {
    game->AddSplashCinematics();
    EXPECT_EQ(Queue(), (Entries{{"spacer", 0.15f}, {"splash", NHLVIntroSplashShiny::kLogoSeconds}, {"spacer", 0.15f}}));
    EXPECT_TRUE(game->splashCinematics[0]->blocksGameInput);
    EXPECT_LT(game->splashCinematics[0]->skippableAfter, 0.0f);

    for (uint32_t i = 0; i < game->splashCinematics.count; ++i) delete game->splashCinematics[i];
    game->splashCinematics.setSize(0);
    QuickStart(true);
    game->AddSplashCinematics();
    EXPECT_EQ(Queue(), (Entries{{"spacer", 0.0f}, {"splash", 0.0f}, {"spacer", 0.0f}}));
    NDefaultSplashCinematic* const second = new NDefaultSplashCinematic();
    second->timeLimit = 3.0f;
    game->QueueSplashCinematic(second);  // a second splash adds two entries
    EXPECT_EQ(Queue(), (Entries{{"spacer", 0.0f}, {"splash", 0.0f}, {"spacer", 0.0f}, {"splash", 0.0f}, {"spacer", 0.0f}}));
}

TEST_F(SplashQueueTest, AQuickStartRunsTheWholeChainInsideTheFirstStart) {
    QuickStart(true);  // every entry ends right after its Init
    game->AddSplashCinematics();
    ASSERT_EQ(game->splashCinematics.count, 3u);
    game->StartSplashCinematic(game->PopSplashCinematic());
    EXPECT_EQ(NSubroutineMgr::GetInstance()->records.count, 0u);
    EXPECT_EQ(game->splashCinematics.count, 0u);
    EXPECT_FALSE(NMenuMgr::GetInstance()->IsEmpty());  // the title menu was asked for, in the same call
    EXPECT_EQ(game->gamesStarted, 0);
}

TEST_F(SplashQueueTest, OnADrivenClockEachEntryHandsOverToTheNextAndTheLastToTheTitleMenuOnce) {
    game->AddSplashCinematics();
    ASSERT_EQ(game->splashCinematics.count, 3u);
    game->StartSplashCinematic(game->PopSplashCinematic());
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    // Fixed steps of 1/60 s: spacer 0.15 s, logo 4.5 s, spacer 0.15 s, each under the splash name.
    std::vector<std::string> order;
    int menusOpened = 0;
    bool wasEmpty = true;
    for (int step = 0; step < 60 * 6; ++step) {
        NSubroutine* const running = subroutines->FindSubroutine(NDefaultSplashCinematic::SplashName());
        std::string const kind = running == nullptr ? "none" : (dynamic_cast<NIntroCinematicSpacer*>(running) != nullptr ? "spacer" : "splash");
        if (order.empty() || order.back() != kind) order.push_back(kind);
        // A splash blocks game input while it runs.
        if (running != nullptr) {
            EXPECT_TRUE(subroutines->IsGameInputBlocked());
        }
        subroutines->UpdateSubroutines(NSubroutine::kGroupEngine | NSubroutine::kGroupGameFrame, 0.0f, 1.0f / 60.0f);  // other groups: no time
        subroutines->UpdateSubroutines(NSubroutine::kGroupFixedStep, 0.0f, 1.0f / 60.0f);
        bool const empty = NMenuMgr::GetInstance()->IsEmpty();
        if (wasEmpty && !empty) ++menusOpened;
        wasEmpty = empty;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"spacer", "splash", "spacer", "none"}));
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(game->gamesStarted, 0);
}

TEST_F(SplashQueueTest, ASplashRunsForItsTimeInTheFixedStepAndAStartedGameFollowsTheLast) {
    game->startGameDirectly = true;  // start mode 2: the splashes are instant and the game follows them
    NDefaultSplashCinematic* const splash = new NDefaultSplashCinematic();
    splash->timeLimit = 0.5f;
    game->StartSplashCinematic(splash);
    NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
    subroutines->UpdateSubroutines(NSubroutine::kGroupFixedStep, 0.0f, 0.3f);
    EXPECT_EQ(subroutines->records.count, 1u);
    subroutines->UpdateSubroutines(4, 0.0f, 0.3f);  // not its group: no time passes for it
    EXPECT_EQ(subroutines->records.count, 1u);
    subroutines->UpdateSubroutines(NSubroutine::kGroupFixedStep, 0.0f, 0.3f);
    EXPECT_EQ(subroutines->records.count, 0u);
    EXPECT_EQ(game->gamesStarted, 1);
    EXPECT_TRUE(NMenuMgr::GetInstance()->IsEmpty());
}

TEST_F(SplashQueueTest, QuittingDropsTheQueueAndAStoppedSplashStartsNothing) {
    game->AddSplashCinematics();
    game->StartSplashCinematic(game->PopSplashCinematic());
    game->Exit();
    EXPECT_EQ(game->splashCinematics.count, 0u);
    EXPECT_EQ(NSubroutineMgr::GetInstance()->records.count, 0u);
    EXPECT_TRUE(NMenuMgr::GetInstance()->IsEmpty());
    EXPECT_EQ(game->gamesStarted, 0);
}

}  // namespace
