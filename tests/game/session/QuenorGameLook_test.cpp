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
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "NRenderPass_SetTarget.h"
#include "NTSCPalette.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "QuenorGame.h"
#include "support/FrameReadBack.h"
#include "support/LoadedLibraries.h"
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
        test_support::KeepLoadedLibraries();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        auto* const node = game->namedEntities.find(NHashedString("Debug Background Entity"));
        ASSERT_NE(node, nullptr);
        NRenderableInterface* const quad = node->value->GetComponent<NRenderableComponent>()->GetRenderable(NHashedString());
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(NTexMgr::GetInstance()->FindTexture(NHashedString("CRT Reference Texture")), nullptr) << "read before it was shown";
        // Shown as the console command shows it, which reads its picture.
        game->ExecuteConsoleLine("crtref");
        ASSERT_TRUE(quad->visible);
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

// Where the lit picture lies on the window: the first and last pixel along a row or column brighter than
// the threshold.
struct Extent {
    int first = -1;
    int last = -1;
    int Size() const { return last - first + 1; }
};

class TelevisionTest : public QuenorGameLookTest {
protected:
    Extent Row(int y, int threshold) const {
        Extent e;
        for (int x = 0; x < width; ++x) {
            if (Luma(x, y) <= threshold) continue;
            if (e.first < 0) e.first = x;
            e.last = x;
        }
        return e;
    }
    Extent Column(int x, int threshold) const {
        Extent e;
        for (int y = 0; y < height; ++y) {
            if (Luma(x, y) <= threshold) continue;
            if (e.first < 0) e.first = y;
            e.last = y;
        }
        return e;
    }
    // The share of rows of the column, inside the extent's middle, darker than 3/4 of both neighbours.
    double DarkRowShare(int x, Extent const& rows) const {
        int dark = 0, count = 0;
        for (int y = rows.first + rows.Size() / 4; y < rows.last - rows.Size() / 4; ++y) {
            int const l = Luma(x, y);
            int const above = Luma(x, y - 1), below = Luma(x, y + 1);
            ++count;
            if (l * 4 < above * 3 && l * 4 < below * 3) ++dark;
        }
        return count > 0 ? static_cast<double>(dark) / count : 0.0;
    }
    // How far the picture's half width at the row of glass height p (-1 bottom to 1 top) is from that of the
    // middle row, as a ratio.
    double HalfWidthRatio(double p) const {
        Extent const column = Column(width / 2, 40);
        double const middle = (column.first + column.last) * 0.5;
        int const row = static_cast<int>(std::lround(middle - p * column.Size() * 0.5));
        Extent const atMiddle = Row(static_cast<int>(std::lround(middle)), 40);
        Extent const atRow = Row(row, 40);
        return static_cast<double>(atRow.Size()) / atMiddle.Size();
    }
};

TEST_F(TelevisionTest, ScanLinesDarkenAlternateLinesAndTheCornersDrawInByTheBarrel) {
    // A window tall enough for the lines to be drawn: closer than about two rows a line they would beat
    // against the rows in bands, and the glass lets them settle to their mean instead.
    ASSERT_NO_FATAL_FAILURE(Start(1280, 960, "HighPerfMode: false", "Sim: true\r\nBarrel: 0"));
    ASSERT_NO_FATAL_FAILURE(Picture([this](int, int) { return colours[0x20]; }));
    Draw();
    Extent const glass = Column(width / 2, 40);
    ASSERT_GT(glass.Size(), height / 2) << "the picture does not fill the glass";
    // 240 console lines on about 880 rows: with the beam at full opacity the middle row of every gap between
    // lines is darker than both its neighbours, about one row in four; without it almost none is.
    double const withLines = DarkRowShare(width / 2, glass);
    EXPECT_GT(withLines, 0.15);
    Set("CRT", "ScanOpacity", "0");
    Draw();
    EXPECT_LT(DarkRowShare(width / 2, glass), 0.05) << "with the lines at " << withLines;
    // A straight picture (measured without the lines, whose gaps would cut a row short): as wide near the
    // top as in the middle.
    EXPECT_NEAR(HalfWidthRatio(0.875), 1.0, 0.03);

    // Barrel -0.3: the picture's edge at glass height 0.875 (picture height 0.8 after the vertical fit)
    // comes in to 1 / (1 + 0.3 x 0.8^2) of the middle's half width.
    Set("CRT", "Barrel", "-0.3");
    Draw();
    EXPECT_NEAR(HalfWidthRatio(0.875), 1.0 / (1.0 + 0.3 * 0.8 * 0.8), 0.03);
}

TEST_F(TelevisionTest, ABrightPixelBloomsIntoItsNeighboursAndAColourEdgeBleedsAlongTheLinesOnly) {
    // A window wide enough for a console pixel to span a few of its pixels, so the edge's softness along the
    // line is counted in whole pixels.
    ASSERT_NO_FATAL_FAILURE(Start(1280, 960, "HighPerfMode: false", "Sim: true\r\nBloom: 1\r\nScanOpacity: 0"));
    ASSERT_NO_FATAL_FAILURE(Picture([this](int x, int y) { return x / 2 == 64 && y / 2 == 60 ? colours[0x20] : colours[0x0D]; }));
    Draw();
    // The dot's place: the brightest pixel.
    int cx = 0, cy = 0, peak = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Luma(x, y) > peak) {
                peak = Luma(x, y);
                cx = x;
                cy = y;
            }
        }
    }
    ASSERT_GT(peak, 150);
    ASSERT_TRUE(cx >= 20 && cy >= 20 && cx < width - 20 && cy < height - 20) << "the dot is at " << cx << ", " << cy;
    // The light in a ring 10 to 20 pixels round it, beyond the dot and its bleed.
    auto ring = [&] {
        long sum = 0;
        for (int y = cy - 20; y <= cy + 20; ++y) {
            for (int x = cx - 20; x <= cx + 20; ++x) {
                int const d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d2 >= 100 && d2 <= 400) sum += Luma(x, y);
            }
        }
        return sum;
    };
    long const bloomed = ring();
    Set("CRT", "Bloom", "0");
    Draw();
    long const plain = ring();
    EXPECT_GT(bloomed, plain + 200) << "bloomed " << bloomed << ", without bloom " << plain;

    // A sharp edge between the palette's reddest and bluest colours: its width along a line (a vertical edge)
    // and across the lines (a horizontal one), where the red share of red and blue is between a fifth and
    // four fifths of the way from the blue side's to the red side's.
    int red = 0, blue = 0;
    for (int n = 0; n < 64; ++n) {
        if (n % 16 > 13) continue;
        if (colours[n].r - colours[n].b > colours[red].r - colours[red].b) red = n;
        if (colours[n].b - colours[n].r > colours[blue].b - colours[blue].r) blue = n;
    }
    auto redShare = [this](int x, int y) {
        Rgb const c = At(x, y);
        return c.r + c.b > 0 ? static_cast<double>(c.r) / (c.r + c.b) : 0.0;
    };
    // The distance, in pixels and fractions of one, between where the share first crosses a fifth and where
    // it first crosses four fifths of the way between its ends (read between pixels along a straight line):
    // the count of whole pixels inside the ramp moved by one as the edge fell a little left or right of a
    // pixel's middle.
    auto transition = [](std::vector<double> const& share) {
        double const low = *std::min_element(share.begin(), share.end());
        double const high = *std::max_element(share.begin(), share.end());
        bool const rising = share.front() < share.back();
        auto crossing = [&](double fraction) {
            double const level = rising ? low + fraction * (high - low) : high - fraction * (high - low);
            for (size_t i = 1; i < share.size(); ++i) {
                double const a = share[i - 1], b = share[i];
                if ((rising && a < level && b >= level) || (!rising && a > level && b <= level)) return static_cast<double>(i - 1) + (level - a) / (b - a);
            }
            return 0.0;
        };
        return std::fabs(crossing(0.8) - crossing(0.2));
    };
    ASSERT_NO_FATAL_FAILURE(Picture([&](int x, int) { return x < kPictureW / 2 ? colours[red] : colours[blue]; }));
    Draw();
    std::vector<double> along;
    for (int x = width / 4; x < width * 3 / 4; ++x) along.push_back(redShare(x, height / 3));
    ASSERT_NO_FATAL_FAILURE(Picture([&](int, int y) { return y < kPictureH / 2 ? colours[red] : colours[blue]; }));
    Draw();
    std::vector<double> across;
    for (int y = height / 4; y < height * 3 / 4; ++y) across.push_back(redShare(width / 3, y));
    double const horizontal = transition(along), vertical = transition(across);
    // A hard step reads 0.6 of a pixel (the fifth and the four fifths fall inside one pixel's gap); the
    // signal's bell spreads the edge along a line over about two pixels at this size.
    EXPECT_GE(horizontal, 1.5);
    EXPECT_GE(horizontal, 2.0 * vertical) << "along the lines " << horizontal << " pixels, across them " << vertical;
}

TEST_F(TelevisionTest, SwitchingTheSimulationOffOrHighPerformanceOnGivesTheFlatPicture) {
    ASSERT_NO_FATAL_FAILURE(Start(640, 480, "HighPerfMode: false", "Sim: false\r\nPixelSharpness: 1"));
    ASSERT_NO_FATAL_FAILURE(Picture([this](int x, int y) { return TestPicture(colours, x, y); }));
    Draw();
    std::vector<uint8_t> const flat = shot;
    Set("CRT", "Sim", "true");
    Draw();
    EXPECT_NE(shot, flat) << "the television shows the flat picture";
    Set(nullptr, "HighPerfMode", "true");
    Draw();
    EXPECT_EQ(shot, flat) << "high-performance mode does not show the flat picture";
    Set(nullptr, "HighPerfMode", "false");
    Draw();
    EXPECT_NE(shot, flat);
    Set("CRT", "Sim", "false");
    Draw();
    EXPECT_EQ(shot, flat) << "the simulation switched off does not show the flat picture";
}

// Under the television the NTSC pass reads the clean frame through the palette fade itself, and the fade's
// own pass is left out: at no NTSC strength its frame is, to the bit, what the fade pass gives the flat
// picture, at every step of a fade.
TEST_F(TelevisionTest, UnderTheTelevisionTheNTSCPassFadesTheConsolePictureAsTheFadePassDoes) {
    ASSERT_NO_FATAL_FAILURE(Start(640, 480, "HighPerfMode: false", "Sim: false\r\nNTSCLUTBlend: 0"));
    ASSERT_NO_FATAL_FAILURE(Picture([this](int x, int y) { return TestPicture(colours, x, y); }));
    auto* const fadePass = NRenderer::GetInstance()->GetRenderPass<NRenderPass_SetTarget>(NHashedString("Fade Setter"));
    ASSERT_NE(fadePass, nullptr);
    NRenderTarget* const fadeFrame = test_support::FindRenderTarget("Fade Frame");
    NRenderTarget* const ntscFrame = test_support::FindRenderTarget("NTSC Frame");
    ASSERT_NE(fadeFrame, nullptr);
    ASSERT_NE(ntscFrame, nullptr);
    std::vector<std::vector<uint32_t>> looks;  // the fade pass's pictures, each different one once
    for (float const level : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}) {
        NSubPalMgr::GetInstance()->SetFadeLevel(level);
        Set("CRT", "Sim", "false");
        Draw(1);
        EXPECT_TRUE(fadePass->visible);
        std::vector<uint32_t> const faded = test_support::ReadRenderTargetTopDown(fadeFrame);
        if (std::find(looks.begin(), looks.end(), faded) == looks.end()) looks.push_back(faded);
        Set("CRT", "Sim", "true");
        Draw(1);
        EXPECT_FALSE(fadePass->visible) << "the television draws the fade in a pass of its own";
        std::vector<uint32_t> const ntsc = test_support::ReadRenderTargetTopDown(ntscFrame);
        ASSERT_EQ(ntsc.size(), faded.size());
        size_t differ = 0;
        for (size_t i = 0; i < ntsc.size(); ++i) differ += (ntsc[i] & 0xFFFFFFu) != (faded[i] & 0xFFFFFFu) ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "fade level " << level;
    }
    // The fade darkens the picture step by step (the last steps may both be black): the steps were seen.
    EXPECT_GE(looks.size(), 3u);
    NSubPalMgr::GetInstance()->SetFadeLevel(0.0f);
}

// Beside the television (the casing hidden, no glow to spill over it) the window shows the backdrop's colour,
// "CRT"/"BackgroundColor" from its default on, a changed colour on the next frame; the flat picture shows none
// of it in its bars.
TEST_F(TelevisionTest, TheBackdropBesideTheSetShowsItsColourFromTheNextFrameAndNotBesideTheFlatPicture) {
    ASSERT_NO_FATAL_FAILURE(Start(640, 480, "HighPerfMode: false", "Sim: true\r\nBloom: 0"));
    ASSERT_NO_FATAL_FAILURE(Picture([this](int x, int y) { return TestPicture(colours, x, y); }));
    Draw();
    struct Spot {
        int x, y;
    };
    Spot const beside[] = {{1, 1}, {width - 2, height / 2}, {width / 2, height - 2}};
    for (Spot const& s : beside) {
        Rgb const c = At(s.x, s.y);
        EXPECT_TRUE(c.r == 16 && c.g == 16 && c.b == 16) << "(" << s.x << ", " << s.y << ") shows " << c.r << ", " << c.g << ", " << c.b;
    }
    Set("CRT", "BackgroundColor", "0.25, 0.5, 0.75, 1");
    Draw(1);
    for (Spot const& s : beside) {
        Rgb const c = At(s.x, s.y);
        EXPECT_TRUE(c.r == 64 && c.g == 128 && c.b == 191) << "(" << s.x << ", " << s.y << ") shows " << c.r << ", " << c.g << ", " << c.b;
    }
    Set("CRT", "Sim", "false");
    Draw();
    Rgb const bar = At(1, height / 2);
    EXPECT_TRUE(bar.r == 0 && bar.g == 0 && bar.b == 0) << "the flat picture's bar shows " << bar.r << ", " << bar.g << ", " << bar.b;
}

}  // namespace
