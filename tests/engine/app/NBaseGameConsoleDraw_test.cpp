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
#include "NConfigFile.h"
#include "NCore.h"
#include "NDepthBackdrop.h"
#include "NFont.h"
#include "NRenderGroup.h"
#include "NGlyphSetMgr.h"
#include "NRenderer.h"
#include "WholeProgramRun.h"
#include "support/PushedKeys.h"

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

// A line typed at the console: its text as the keyboard sends it, then Enter pressed in one pass and
// released in the next.
void TypeConsoleLine(NBaseGame* game, char const* line) {
    SDL_Delay(2);  // the program keeps one text event per time stamp
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, line, sizeof(event.text.text));
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    game->PumpEvents();  // text comes through SDL's queue, which RunPass alone does not empty
    game->RunPass();
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, true)) << SDL_GetError();
    game->RunPass();
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, false)) << SDL_GetError();
    game->RunPass();
}

// The console full of lines at each common window size, and with each screen pixel drawn as two (the
// "PixelSize" setting, where the picture's pixels and the window's differ): the band behind the text,
// read back from the window, reaches below the edit line, and no glyph pixel lies at or below its lower
// edge.
TEST(BaseGameConsoleDraw, TheBandHoldsEveryOutputLineAndTheEditLineAtEverySize) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_console_band");
    ASSERT_NO_FATAL_FAILURE(run.Start("StartInConsole: true\r\n\r\n" + std::string(test_support::kSmallWindowVideo) +
                                      "BackgroundColor: 0.000000, 0.000000, 0.000000, 1.000000\r\n"));
    NBaseGame* const game = run.game;
    ASSERT_TRUE(game->console.IsOpen());
    ASSERT_NE(game->GetDefaultConsoleFont(), nullptr);
    int const h = game->GetDefaultConsoleFont()->GetLineHeight();
    ASSERT_GT(h, 0);
    test_support::WatchPushedKeys();
    for (int i = 0; i < 12; ++i) ASSERT_NO_FATAL_FAILURE(TypeConsoleLine(game, "nosuchcommand"));  // each prints two lines
    int lines = 0;
    for (int i = 0; i < NGameConsole::kLineCount; ++i) lines += game->console.GetOutputLine(i)[0] != 0 ? 1 : 0;
    ASSERT_EQ(lines, NGameConsole::kLineCount) << "the output is full";
    ASSERT_STREQ(game->console.GetEditLine(), "");

    struct Size {
        int width, height, pixel;
    };
    Size const sizes[] = {{1280, 720, 1}, {1920, 1080, 1}, {1024, 768, 1}, {1280, 720, 2}, {1920, 1080, 2}, {1024, 768, 2}};
    NConfigFile* const config = NConfigFile::GetInstance();
    NHashedString const video("Video");
    // The settings store outlives the program: the next program in this process starts from pixel size 1.
    struct PixelSizeBack {
        ~PixelSizeBack() { NConfigFile::GetInstance()->SetVariableFromText(NHashedString("Video"), NHashedString("PixelSize"), "1"); }
    } const pixelSizeBack;
    for (Size const& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ", pixel size " << size.pixel);
        if (size.width > game->DesktopWidth || size.height > game->DesktopHeight) {
            ADD_FAILURE() << "the display is smaller than the window; the test command provides 1920x1200";
            continue;
        }
        ASSERT_TRUE(config->SetVariableFromText(video, NHashedString("PixelSize"), std::to_string(size.pixel).c_str()));
        game->SetVideoResolution(size.width, size.height);  // as the video settings apply a chosen size
        ASSERT_EQ(game->WindowWidth, size.width);
        ASSERT_EQ(game->WindowHeight, size.height);
        ASSERT_EQ(game->GameHeight, size.height / size.pixel);
        game->RunPass();
        game->RunPass();

        int const w = size.width;
        int const ht = size.height;
        std::vector<unsigned char> pixels(size_t(w) * size_t(ht) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, ht, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        auto at = [&](int x, int y) { return &pixels[(size_t(ht - 1 - y) * size_t(w) + size_t(x)) * 4]; };  // y from the top
        // The band: the rows where most of the width is the backdrop's grey over the black scene (its
        // lower rows blend towards 32); its lower edge is the first row below them.
        int bandBottom = 0;
        int lowestGlyph = -1;
        for (int y = 0; y < ht; ++y) {
            int band = 0;
            for (int x = 0; x < w; ++x) {
                unsigned char const* p = at(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) lowestGlyph = y;
                else if (p[0] > 4 && p[0] < 48) ++band;
            }
            if (band > w / 2) bandBottom = y + 1;
        }
        // Lines are laid out in the picture's pixels, each screen pixel drawn as `pixel` window pixels: the
        // output from one line down, the edit line under it, and the band one line lower still.
        int const line = h * size.pixel;
        int const editLineBottom = (NGameConsole::kLineCount + 2) * line;
        EXPECT_NEAR(bandBottom, editLineBottom + line, 2) << "the band ends a line below the edit line";
        EXPECT_GT(lowestGlyph, editLineBottom - line) << "the edit line's prompt is drawn";
        EXPECT_LT(lowestGlyph, bandBottom) << "glyph pixels lie at or below the band's lower edge";
        int glyphsInLastOutputLine = 0;
        for (int y = editLineBottom - 2 * line; y < editLineBottom - line; ++y) {
            for (int x = 0; x < w / 2; ++x) glyphsInLastOutputLine += at(x, y)[0] > 200 ? 1 : 0;
        }
        EXPECT_GT(glyphsInLastOutputLine, 20) << "the last output line is drawn inside the band";
    }
    test_support::StopWatchingPushedKeys();
    run.Stop();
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
