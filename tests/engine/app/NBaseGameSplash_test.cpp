// The program's first frames under a virtual display: the engine's logo splash shows on screen mid-way
// through its time, and a quick start skips it, opening the title menu in the first frame.

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "NBaseGame.h"
#include "NCore.h"
#include "NDefaultSplashCinematic.h"
#include "NHLVIntroSplashShiny.h"
#include "NInputHandler.h"
#include "NIntroCinematicSpacer.h"
#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "WholeProgramRun.h"
#include "support/PushedKeys.h"

namespace {

struct Pixel {
    int r, g, b;
};

Pixel Read(int x, int y) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2]};
}

// Pixels of the centre column (the logo's height runs along it) that are neither the background colour
// (orange) nor the empty game image (black).
// Pixels down the middle in colour other than the background's: the logo's blues and oranges. The menus'
// white and grey text (and black) do not count.
int LitPixelsDownTheMiddle() {
    int lit = 0;
    for (int y = 20; y < 220; y += 4) {
        Pixel const p = Read(160, y);
        bool const background = p.r > 240 && p.g > 110 && p.g < 140 && p.b < 15;
        int const high = std::max({int(p.r), int(p.g), int(p.b)});
        int const low = std::min({int(p.r), int(p.g), int(p.b)});
        bool const grey = high - low < 24;
        if (!background && !grey) ++lit;
    }
    return lit;
}

class SplashRunTest : public ::testing::Test {
protected:
    void Start(bool quickStart) {
        std::string const config = std::string("DoLogging: true\r\nQuickStart: ") + (quickStart ? "true" : "false") +
                                   "\r\n\r\n" + test_support::kSmallWindowVideo +
                                   "BackgroundColor: 1.000000, 0.500000, 0.000000, 1.000000\r\n";
        run.Start(config);
        game = run.game;
    }
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        run.Stop();
        game = nullptr;
    }
    NHLVIntroSplashShiny* Logo() {
        return dynamic_cast<NHLVIntroSplashShiny*>(NSubroutineMgr::GetInstance()->FindSubroutine(NDefaultSplashCinematic::SplashName()));
    }

    WholeProgramRun run{"vork_splash_run"};
    NBaseGame* game = nullptr;
};

TEST_F(SplashRunTest, TheFirstFramesShowTheLogoSplash) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    Start(false);
    // Frames until the logo has run half its time (the spacer before it takes 0.15 s); real frame times,
    // so a slow software renderer needs more of them.
    NHLVIntroSplashShiny* logo = nullptr;
    for (int pass = 0; pass < 5000; ++pass) {
        game->RunPass();
        logo = Logo();
        if (logo != nullptr && logo->elapsedTime >= 0.5f * NHLVIntroSplashShiny::kLogoSeconds) break;
        SDL_Delay(2);
    }
    ASSERT_NE(logo, nullptr) << "the logo splash never ran";
    EXPECT_TRUE(NMenuMgr::GetInstance()->IsEmpty()) << "no menu over the splash";
    game->RunPass();
    EXPECT_GT(LitPixelsDownTheMiddle(), 10) << "the frame mid-splash shows only the background";
}

TEST_F(SplashRunTest, AQuickStartSkipsTheSplashToTheTitleMenu) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    Start(true);
    EXPECT_EQ(Logo(), nullptr);
    EXPECT_EQ(NSubroutineMgr::GetInstance()->records.count, 0u);
    EXPECT_FALSE(NMenuMgr::GetInstance()->IsEmpty()) << "the title menu opens at once";
    game->RunPass();
    game->RunPass();
    EXPECT_EQ(LitPixelsDownTheMiddle(), 0);
}

}  // namespace

namespace {

TEST_F(SplashRunTest, ReturnSkipsTheLogoAndTheUnskippablePauseAfterItStillRuns) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    Start(false);
    test_support::WatchPushedKeys();
    NHLVIntroSplashShiny* logo = nullptr;
    for (int pass = 0; pass < 5000 && (logo == nullptr || logo->elapsedTime < 0.5f); ++pass) {
        game->RunPass();
        logo = Logo();
        SDL_Delay(2);
    }
    ASSERT_NE(logo, nullptr);
    // Return (Accept in "Menus") goes down and stays down: a press is seen once, in the next fixed step.
    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, true)) << SDL_GetError();
    bool spacerFollowed = false;
    float lastSeen = logo->elapsedTime;
    for (int pass = 0; pass < 200 && Logo() != nullptr; ++pass) {
        lastSeen = Logo()->elapsedTime;
        game->RunPass();
        SDL_Delay(2);
    }
    EXPECT_EQ(Logo(), nullptr) << "the logo was not skipped";
    EXPECT_LT(lastSeen, NHLVIntroSplashShiny::kLogoSeconds - 0.5f) << "the logo ran out rather than being skipped";
    NSubroutine* const next = NSubroutineMgr::GetInstance()->FindSubroutine(NDefaultSplashCinematic::SplashName());
    spacerFollowed = dynamic_cast<NIntroCinematicSpacer*>(next) != nullptr;
    EXPECT_TRUE(spacerFollowed) << "the pause after the logo runs in full";
    EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, false)) << SDL_GetError();
}

}  // namespace
