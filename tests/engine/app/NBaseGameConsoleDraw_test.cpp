// The console on screen: the real start-up with "StartInConsole" set, a few frames under the virtual
// display, and the frame read back. The console's text (white, in the default font baked by the build)
// must light pixels inside the console's area over its dark backdrop, and nothing of it below.

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "NBaseGame.h"
#include "NCore.h"
#include "NDepthBackdrop.h"
#include "NFont.h"
#include "NRenderGroup.h"
#include "NGlyphSetMgr.h"
#include "NRenderer.h"
#include "WholeProgramRun.h"

namespace {

TEST(BaseGameConsoleDraw, StartingInTheConsoleShowsItsTextOverItsBackdrop) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_console_draw");
    std::string const config =
        "StartInConsole: true\r\n"
        "\r\n"
        + std::string(test_support::kSmallWindowVideo) +
        "BackgroundColor: 0.000000, 0.000000, 0.000000, 1.000000\r\n";
    ASSERT_NO_FATAL_FAILURE(run.Start(config));
    NBaseGame* const game = run.game;
    ASSERT_TRUE(game->console.IsOpen());
    ASSERT_NE(game->GetDefaultConsoleFont(), nullptr);
    int const h = game->GetDefaultConsoleFont()->GetLineHeight();
    ASSERT_GT(h, 0) << "the console font's glyph table was not read from the engine package";
    // The ten engine glyph sets are registered under their families.
    NGlyphSetMgr* const glyphSets = NGlyphSetMgr::GetInstance();
    int registered = 0;
    for (NUtilMapIter<NUtilMap<NGlyphSet*, NHashedString>, NHashedString> f(glyphSets->sets); f.valid(); f.next()) registered += static_cast<int>(f.node->value.count);
    EXPECT_EQ(registered, 10);
    EXPECT_NE(glyphSets->FindGlyphSet(NHashedString("ps"), NHashedString("ps_console")), nullptr);
    EXPECT_NE(glyphSets->FindGlyphSet(NHashedString("ui"), NHashedString("ui_menu")), nullptr);
    // The depth backdrop is kept under its name, its quad in the backdrop group.
    auto* const depthBackdrop = game->namedEntities.find(NHashedString("Depth Backdrop"));
    ASSERT_NE(depthBackdrop, nullptr);
    EXPECT_NE(Cast<NDepthBackdrop>(depthBackdrop->value), nullptr);
    NRenderGroup* const backdropGroup = NRenderer::GetInstance()->GetRenderGroup(game->GetDefaultBackdropGroupName());
    ASSERT_NE(backdropGroup, nullptr);
    EXPECT_EQ(backdropGroup->renderables.count, 1u);

    game->RunPass();
    game->RunPass();

    // The console covers (output lines + 3) lines from the top; the header lines are printed at start-up.
    int rows = 3;
    for (int i = 0; i < NGameConsole::kLineCount; ++i) rows += game->console.GetOutputLine(i)[0] != 0 ? 1 : 0;
    int const consoleBottom = rows * h;
    ASSERT_LT(consoleBottom + 10, 240);
    std::vector<unsigned char> pixels(320 * 240 * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int textInside = 0, textBelow = 0, backdrop = 0;
    for (int y = 0; y < 240; ++y) {      // from the top
        for (int x = 0; x < 320; ++x) {
            unsigned char const* p = &pixels[(size_t(239 - y) * 320 + size_t(x)) * 4];
            bool const white = p[0] > 200 && p[1] > 200 && p[2] > 200;
            if (white && y < consoleBottom) ++textInside;
            if (white && y >= consoleBottom + 2) ++textBelow;
            // The backdrop's lower rows blend towards grey (32) over the black scene.
            if (!white && y > consoleBottom / 2 && y < consoleBottom && p[0] > 8 && p[0] < 40) ++backdrop;
        }
    }
    EXPECT_GT(textInside, 200) << "the console's text is not on screen";
    EXPECT_EQ(textBelow, 0);
    EXPECT_GT(backdrop, 1000) << "the console's backdrop is not on screen";

    run.Stop();
    EXPECT_FALSE(run.pumpedAfterExit);
}

TEST(BaseGameConsoleDraw, TheFrameRateAndMuteOverlaysDrawInTheHUDFont) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_overlay_draw");
    std::string const config =
        "ShowFPS: true\r\n"
        "\r\n"
        "[Audio]\r\n"
        "Mute: true\r\n"
        "\r\n"
        + std::string(test_support::kSmallWindowVideo) +
        "BackgroundColor: 0.000000, 0.000000, 0.000000, 1.000000\r\n";
    ASSERT_NO_FATAL_FAILURE(run.Start(config));
    NBaseGame* const game = run.game;
    int const h = game->GetDefaultFont() != nullptr ? game->GetDefaultFont()->GetLineHeight() : 0;
    ASSERT_GT(h, 0);
    game->RunPass();
    game->RunPass();
    std::vector<unsigned char> pixels(320 * 240 * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int const margin = static_cast<int>(NBaseGame::kOverlayMargin);
    int line[3] = {0, 0, 0};  // white pixels of the first and second overlay line, and below them
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            unsigned char const* p = &pixels[(size_t(239 - y) * 320 + size_t(x)) * 4];
            if (!(p[0] > 200 && p[1] > 200 && p[2] > 200)) continue;
            int const row = (y - margin) / h;
            line[y >= margin && row < 2 ? row : 2] += 1;
        }
    }
    EXPECT_GT(line[0], 20) << "the frame rate is not on screen";
    EXPECT_GT(line[1], 20) << "the mute line is not on screen";
    EXPECT_EQ(line[2], 0);
    run.Stop();
    EXPECT_FALSE(run.pumpedAfterExit);
}

}  // namespace
