// The splash window shown while the engine loads: found through the stream sources, the image upright in
// a borderless window of its own size centred on the display, and nothing at all (and no crash) when the
// file is missing or is no picture.

#include "NStartup.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "NStreamMgr.h"
#include "NWindow.h"
#include "support/TestFiles.h"

namespace {

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit BMP, rows stored bottom-up as the format has them: the top half red, the bottom half blue.
std::string MakeBMP(int width, int height) {
    int const rowBytes = (width * 3 + 3) & ~3;
    std::string bmp = "BM";
    PutLE(bmp, static_cast<uint32_t>(54 + rowBytes * height), 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 54, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, static_cast<uint32_t>(width), 4);
    PutLE(bmp, static_cast<uint32_t>(height), 4);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, static_cast<uint32_t>(rowBytes * height), 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 0, 4);
    for (int stored = 0; stored < height; ++stored) {
        bool const topHalf = stored >= height / 2;  // the last stored row is the top one
        std::string row;
        for (int x = 0; x < width; ++x) {
            row += topHalf ? std::string("\x00\x00\xFF", 3) : std::string("\xFF\x00\x00", 3);  // B, G, R
        }
        row.resize(static_cast<size_t>(rowBytes), '\0');
        bmp += row;
    }
    return bmp;
}

class SplashScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "dummy video cannot start: " << SDL_GetError();
        videoUp = true;
        ASSERT_TRUE(data.IsValid());
        folderSource = data.Path() + "/";
        NStreamMgr::GetInstance()->AddFolder(folderSource.c_str());
    }

    void TearDown() override {
        if (!videoUp) return;
        DestroySplashScreen();
        NStreamMgr::GetInstance()->RemoveFolder(folderSource.c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_DisplayMode Display() {
        SDL_DisplayMode mode;
        SDL_zero(mode);
        EXPECT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0) << SDL_GetError();
        return mode;
    }

    // The colour the window surface shows at a point, as 0xRRGGBB.
    static uint32_t SurfaceColour(SDL_Surface* surface, int x, int y) {
        uint8_t const* const row = static_cast<uint8_t const*>(surface->pixels) + y * surface->pitch;
        uint32_t pixel = 0;
        memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
    }

    ScopedEnvVar videoDriver{"SDL_VIDEODRIVER", "dummy"};  // window positions and surfaces without a display
    TempFolder data{"vork_splash"};
    std::string folderSource;
    bool videoUp = false;
};

TEST_F(SplashScreenTest, AMissingOrDamagedImageShowsNothing) {
    ASSERT_TRUE(WriteFileBytes(data.Join("garbage.bmp"), "BM this is no picture at all"));
    std::string truncated = MakeBMP(64, 48);
    truncated.resize(truncated.size() / 2);
    ASSERT_TRUE(WriteFileBytes(data.Join("truncated.bmp"), truncated));
    ASSERT_TRUE(WriteFileBytes(data.Join("empty.bmp"), ""));
    for (char const* name : {"missing.bmp", "garbage.bmp", "truncated.bmp", "empty.bmp"}) {
        ShowSplashScreen(name);
        EXPECT_EQ(GetSplashWindow(), nullptr) << name;
    }
    ShowSplashScreen(nullptr);
    EXPECT_EQ(GetSplashWindow(), nullptr);
    HideSplashScreen();  // nothing to hide
    EXPECT_EQ(GetSplashWindow(), nullptr);
}

TEST_F(SplashScreenTest, TheImageIsShownUprightInACentredWindowOfItsSize) {
    ASSERT_TRUE(WriteFileBytes(data.Join("splash.bmp"), MakeBMP(40, 30)));
    ShowSplashScreen("splash.bmp");
    NWindow* const splash = GetSplashWindow();
    ASSERT_NE(splash, nullptr);
    SDL_Window* const window = splash->GetSDLWindow();
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    SDL_DisplayMode const mode = Display();
    EXPECT_EQ(x, (mode.w - 40) / 2);
    EXPECT_EQ(y, (mode.h - 30) / 2);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS, 0u);

    SDL_Surface* const surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(SurfaceColour(surface, 0, 0), 0xFF0000u);   // the top row of the picture at the top
    EXPECT_EQ(SurfaceColour(surface, 39, 29), 0x0000FFu);  // and the bottom row at the bottom

    // A second splash replaces the first; hiding it leaves none.
    ASSERT_TRUE(WriteFileBytes(data.Join("other.bmp"), MakeBMP(20, 10)));
    ShowSplashScreen("other.bmp");
    ASSERT_NE(GetSplashWindow(), nullptr);
    SDL_GetWindowSize(GetSplashWindow()->GetSDLWindow(), &w, &h);
    EXPECT_EQ(w, 20);
    HideSplashScreen();
    EXPECT_EQ(GetSplashWindow(), nullptr);
}

TEST_F(SplashScreenTest, AnImageLargerThanTheDisplayIsStillCentred) {
    SDL_DisplayMode const mode = Display();
    int const width = mode.w + 60;
    int const height = mode.h + 20;
    ASSERT_TRUE(WriteFileBytes(data.Join("huge.bmp"), MakeBMP(width, height)));
    ShowSplashScreen("huge.bmp");
    ASSERT_NE(GetSplashWindow(), nullptr);
    int x = 0, y = 0;
    SDL_GetWindowPosition(GetSplashWindow()->GetSDLWindow(), &x, &y);
    EXPECT_EQ(x, -30);
    EXPECT_EQ(y, -10);
}

}  // namespace
