// The menus' dimming folded into the draws under it, as a player sees it in the running program under a
// virtual display: on the idle title screen nothing lies under the dimming but the black the scene is
// cleared to, the title picture and the panel, so the picture and the panel darken themselves and the
// full-screen dimming is left out. The same frame drawn both ways, at two common window sizes, differs by
// at most one step of a colour channel anywhere, and the menu lights the same pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "NBaseGame.h"
#include "NCore.h"
#include "NDefaultTitleScreenMenu.h"
#include "NMenuMgr.h"
#include "NRenderer.h"
#include "support/FrameReadBack.h"
#include "support/LoadedLibraries.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

namespace {

// The idle title's frame drawn with the dimming as its own pass, and the next one (the title stands still)
// with the dimming folded; the program ends after that.
class TwoFramesGame : public NBaseGame {
public:
    int width = 0, height = 0;
    std::vector<uint32_t> drawn;   // with the full-screen dimming
    std::vector<uint32_t> folded;  // with the dimming folded into the picture and the panel
    bool foldTaken = false;        // the second frame left the full-screen dimming out
    bool started = false;

    bool PumpEvents() override {
        if (!started) test_support::KeepLoadedLibraries();
        started = true;
        return NBaseGame::PumpEvents();
    }

    void Render() override {
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        NDefaultTitleScreenMenu* const title = dynamic_cast<NDefaultTitleScreenMenu*>(menus->GetTopMenu());
        bool const idle = title != nullptr && menus->IsIdle() && menus->requests.count == 0 && title->fadeTimeLeft < 0.0f;
        menus->foldBackdrop = !(idle && drawn.empty());
        NBaseGame::Render();
        if (!idle) return;
        // The frame stays on the back buffer until the next render presents it ("DelayPresentation").
        if (drawn.empty()) {
            drawn = test_support::ReadBackFrameTopDown(width, height);
        } else if (folded.empty()) {
            foldTaken = NRenderer::GetInstance()->foldedDimming.topAlpha > 0.0f;
            folded = test_support::ReadBackFrameTopDown(width, height);
            Exit();
        }
    }
};

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

struct Size {
    int width, height;
};

// Each size in a program of its own (ctest runs each case apart): the program keeps process-wide state,
// such as the hashed names its statics hold, that a second start in one process would find changed.
class BackdropFoldEndToEnd : public ::testing::TestWithParam<Size> {};

TEST_P(BackdropFoldEndToEnd, TheIdleTitleLooksTheSameWithTheDimmingFoldedIntoThePictureAndPanel) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    Size const size = GetParam();
    ScopedUserDir userDir("vork_backdrop_fold");
    ASSERT_TRUE(userDir.IsValid());
    ScopedEnvVar audio("SDL_AUDIODRIVER", "dummy");
    std::string const config = "QuickStart: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: " + std::to_string(size.width) +
                               "\r\nHeightWindowed: " + std::to_string(size.height) + "\r\nDelayPresentation: true\r\n";
    ASSERT_TRUE(WriteFileBytes(test_support::ConfigFileIn(userDir), config));
    TwoFramesGame* const game = new TwoFramesGame();
    game->width = size.width;
    game->height = size.height;
    std::vector<uint32_t> drawn, folded;
    bool foldTaken = false;
    test_support::RunWholeProgram(game, [&](TwoFramesGame const& g) {
        drawn = g.drawn;
        folded = g.folded;
        foldTaken = g.foldTaken;
    });
    ASSERT_FALSE(drawn.empty()) << "the title never came up idle";
    ASSERT_EQ(drawn.size(), folded.size());
    EXPECT_TRUE(foldTaken);
    int maxDifference = 0;
    int litDrawn = 0, litFolded = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            int const d = std::abs(Channel(drawn[i], shift) - Channel(folded[i], shift));
            if (d > maxDifference) maxDifference = d;
        }
        if (drawn[i] != 0) ++litDrawn;
        if (folded[i] != 0) ++litFolded;
    }
    EXPECT_LE(maxDifference, 1);
    EXPECT_EQ(litDrawn, litFolded);
    // The frame shows the title: the picture, panel, highlights and text light a good part of it.
    EXPECT_GT(litDrawn, size.width * size.height / 50);
}

INSTANTIATE_TEST_SUITE_P(CommonWindows, BackdropFoldEndToEnd, ::testing::Values(Size{800, 600}, Size{1280, 720}),
                         [](::testing::TestParamInfo<Size> const& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
