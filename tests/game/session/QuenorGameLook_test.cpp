// The game's picture as a player sees it, read back from the window under the virtual display: a known
// picture is put into the console frame (through the reference overlay's texture) and drawn through the
// whole chain with the game's own render path, shaders and data. Flat, it shows pixel for pixel at twice
// its size; through the simulated television the scan lines darken alternate lines, the corners draw in by
// the barrel value, a lone bright pixel blooms into its neighbours and a sharp colour edge bleeds along the
// lines but not across them; switching the simulation off or high-performance mode on gives the flat
// picture again.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "NConfigFile.h"
#include "NCore.h"
#include "NMenuMgr.h"
#include "NEntity.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "NTSCPalette.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "QuenorGame.h"
#include "support/FrameReadBack.h"
#include "support/GLDriver.h"
#include "support/TestFiles.h"

namespace {

constexpr int kPictureW = 256;
constexpr int kPictureH = 240;

struct Rgb {
    int r, g, b;
};

class QuenorGameLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
        ASSERT_TRUE(userDir.IsValid());
        ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
    }
    void TearDown() override {
        if (game != nullptr) {
            game->Exit();
            game->PumpEvents();
            game->Shutdown();
            delete game;
            game = nullptr;
        }
        NCore::SetInstance(previous);
        NCore::SetQuitting(false);
        EXPECT_EQ(chdir(folder), 0);
    }

    // The game started in a window of that size with these settings (sections "CRT" and the section-less
    // ones), its menus and start-up sequences put away, the reference overlay shown.
    void Start(int width, int height, std::string const& topLines, std::string const& crtLines) {
        std::string const config = "DoLogging: false\r\nQuickStart: true\r\n" + topLines + "\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: " +
                                   std::to_string(width) + "\r\nHeightWindowed: " + std::to_string(height) +
                                   "\r\nDelayPresentation: true\r\n[CRT]\r\nOverscan: 1\r\nSpecularLight: 0\r\n" + crtLines +
                                   "\r\n[Lighting]\r\nSpecularLight: 0\r\nFresnelLight: 0\r\nShowBorder: false\r\n";
        ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/Ferrowyn/Config/Config.ini"), config));
        previous = NCore::PeekInstance();
        game = new QuenorGame();
        NCore::SetInstance(game);
        game->preinit();
        game->init();
        game->postinit();
        ASSERT_TRUE(NRenderer::GetInstance()->initialised);
        test_support::KeepGLDriverLoaded();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        auto* const node = game->namedEntities.find(NHashedString("Debug Background Entity"));
        ASSERT_NE(node, nullptr);
        NRenderableInterface* const quad = node->value->GetComponent<NRenderableComponent>()->GetRenderable(NHashedString());
        ASSERT_NE(quad, nullptr);
        quad->visible = true;
        ConsolePaletteFile palette;
        ASSERT_TRUE(palette.Read());
        for (int n = 0; n < 64; ++n) {
            uint32_t const e = palette.Entry(n);
            colours[n] = Rgb{static_cast<int>(e & 0xFF), static_cast<int>((e >> 8) & 0xFF), static_cast<int>((e >> 16) & 0xFF)};
        }
    }

    // Sets a setting the way the console does, its callback run.
    void Set(char const* section, char const* name, char const* text) {
        NConfigFile::GetInstance()->SetVariableFromText(section != nullptr ? NHashedString(section) : NHashedString(), NHashedString(name), text);
    }

    // The console picture: colour of (x, y), y from the top.
    void Picture(std::function<Rgb(int, int)> const& colour) {
        NTexture* const texture = NTexMgr::GetInstance()->FindTexture(NHashedString("CRT Reference Texture"));
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->width, kPictureW);
        ASSERT_EQ(texture->height, kPictureH);
        uint32_t* const pixels = texture->Lock(0, false);
        ASSERT_NE(pixels, nullptr);
        for (int y = 0; y < kPictureH; ++y) {
            for (int x = 0; x < kPictureW; ++x) {
                Rgb const c = colour(x, y);
                pixels[y * kPictureW + x] = 0xFF000000u | static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.r);
            }
        }
        texture->Unlock(0);
    }

    // A few frames (the composite frames take turns and the phosphors settle), then the window's pixels,
    // the top row first.
    void Draw(int frames = 4) {
        NRenderer* const renderer = NRenderer::GetInstance();
        for (int i = 0; i < frames; ++i) {
            game->UpdateCompositeFrames();
            game->RouteScene();
            renderer->BeginScene();
            renderer->RenderFrame();
            renderer->EndScene();
        }
        width = renderer->backBufferWidth;
        height = renderer->backBufferHeight;
        std::vector<uint8_t> const bottomUp = test_support::ReadBackBuffer(0, 0, width, height);
        shot.assign(bottomUp.size(), 0);
        for (int y = 0; y < height; ++y) {
            std::copy(bottomUp.begin() + static_cast<long>((height - 1 - y) * width * 4), bottomUp.begin() + static_cast<long>((height - y) * width * 4),
                      shot.begin() + static_cast<long>(y * width * 4));
        }
    }
    Rgb At(int x, int y) const {
        size_t const i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return Rgb{shot[i], shot[i + 1], shot[i + 2]};
    }
    int Luma(int x, int y) const {
        Rgb const c = At(x, y);
        return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
    }
    void SaveShot(char const* name) const {  // for looking at a failure by eye: a PPM in the user folder
        std::string text = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        for (size_t i = 0; i < shot.size(); i += 4) text.append({static_cast<char>(shot[i]), static_cast<char>(shot[i + 1]), static_cast<char>(shot[i + 2])});
        WriteFileBytes(std::string("/tmp/") + name + ".ppm", text);
    }

    ScopedUserDir userDir{"quenor_look"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
    ScopedEnvVar audio{"SDL_AUDIODRIVER", "dummy"};
    QuenorGame* game = nullptr;
    NCore* previous = nullptr;
    char folder[4096] = {0};
    Rgb colours[64];
    std::vector<uint8_t> shot;
    int width = 0;
    int height = 0;
};

// A picture of palette colours that tells every pixel and its orientation apart: four coloured quadrants
// with a checker of white and black pixels along the diagonal.
Rgb TestPicture(Rgb const* palette, int x, int y) {
    if ((x + y) % 37 == 0) return (x % 2 == 0) ? palette[0x30] : palette[0x0D];
    int const quadrant = (x < kPictureW / 2 ? 0 : 1) + (y < kPictureH / 2 ? 0 : 2);
    int const entries[4] = {0x16, 0x2A, 0x12, 0x28};
    return palette[entries[quadrant]];
}

TEST_F(QuenorGameLookTest, TheFlatPictureShowsEveryConsolePixelAsATwoByTwoBlock) {
    ASSERT_NO_FATAL_FAILURE(Start(512, 480, "HighPerfMode: true", "Sim: false\r\nPixelSharpness: 1"));
    ASSERT_NO_FATAL_FAILURE(Picture([this](int x, int y) { return TestPicture(colours, x, y); }));
    Draw();
    ASSERT_EQ(width, 512);
    ASSERT_EQ(height, 480);
    int wrong = 0;
    for (int y = 0; y < height && wrong < 10; ++y) {
        for (int x = 0; x < width && wrong < 10; ++x) {
            Rgb const want = TestPicture(colours, x / 2, y / 2);
            Rgb const got = At(x, y);
            if (got.r != want.r || got.g != want.g || got.b != want.b) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << got.r << " " << got.g << " " << got.b << ", console pixel "
                              << x / 2 << ", " << y / 2 << " is " << want.r << " " << want.g << " " << want.b;
                ++wrong;
            }
        }
    }
    if (wrong > 0) SaveShot("look_flat");
}

}  // namespace
