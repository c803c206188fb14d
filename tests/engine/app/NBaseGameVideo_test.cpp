// The arithmetic of the window and video state: derived sizes that configuration files cannot break,
// the letterboxing viewport of the final pass, and the mapping of the mouse into game pixels with the
// screen rotated ("Tate"), scaled ("PixelSize") and centred in a desktop-sized window; and what applying
// the video options does to the window's place and to the pre-HUD pass's material.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BaseGameFixture.h"
#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NPostMaterial.h"
#include "NPreHUDPassMaterial.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NShaderMgr.h"
#include "NStreamMgr.h"
#include "NWindow.h"
#include "support/TestFiles.h"

namespace {

class BaseGameVideoTest : public BaseGameFixture<NBaseGame> {
protected:
    BaseGameVideoTest() : BaseGameFixture("vork_video") {}
    void SetUpGame() override { RegisterConfigVars(); }

    NRenderViewport& FinalViewport() {
        NHashedString name("__VORK_Final_Pass_Viewport");
        return NRenderer::GetInstance()->CreateRenderPass<NRenderPass_SetViewport>(name)->viewport;
    }
};

bool Finite(float v) { return std::isfinite(v); }

TEST_F(BaseGameVideoTest, SizesFromTheConfigurationNeverMakeAnEmptyGameImage) {
    // Values a hand-edited or damaged "Config.ini" can hold. Every derived size stays at least one pixel,
    // so the aspect, the layout frame, the viewport and the mouse mapping never divide by zero.
    struct Case {
        char const* width;
        char const* height;
        char const* pixelSize;
        char const* fixedAspect;
    };
    Case const cases[] = {
        {"0", "0", "1", "0"},          {"-640", "480", "1", "0"},   {"640", "0", "1", "0"},
        {"640", "480", "100000", "0"}, {"1", "1", "1", "1000"},     {"1", "1", "1", "0.0001"},
        {"-1", "-1", "1", "0"}, {"640", "480", "1e30", "1e-30"},
    };
    NRenderViewport& viewport = FinalViewport();
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height + " pixel " + c.pixelSize + " aspect " + c.fixedAspect);
        Set("Video", "Fullscreen", "false");
        Set("Video", "WidthWindowed", c.width);
        Set("Video", "HeightWindowed", c.height);
        Set("Video", "PixelSize", c.pixelSize);
        Set("Video", "FixedAspectRatio", c.fixedAspect);
        for (int tate = 0; tate < 4; ++tate) {
            Set("Video", "Tate", std::to_string(tate).c_str());
            game->SetCurrentScreenRes();
            EXPECT_GE(game->GameWidth, 1);
            EXPECT_GE(game->GameHeight, 1);
            EXPECT_GE(game->WindowWidth, 1);
            EXPECT_GE(game->WindowHeight, 1);
            EXPECT_TRUE(Finite(game->GameAspect) && game->GameAspect > 0.0f);
            for (float v : {game->LayoutScaleX, game->LayoutScaleY, game->LayoutBorderX, game->LayoutBorderY, game->PixelToLayoutX,
                            game->PixelToLayoutY, game->LayoutOffsetX, game->LayoutOffsetY}) {
                EXPECT_TRUE(Finite(v)) << v;
            }
            for (float v : {viewport.X, viewport.Y, viewport.W, viewport.H}) EXPECT_TRUE(Finite(v)) << v;
            NVec2 const mouse = game->MapWindowPointToGame(10.0f, 10.0f, true);
            EXPECT_TRUE(Finite(mouse.x) && Finite(mouse.y));
        }
    }
}

TEST_F(BaseGameVideoTest, TheFinalPassIsLetterboxedToTheImageAspect) {
    // A 1280 by 1024 desktop in full screen. (fixed aspect, Tate) -> viewport X, Y, W, H.
    struct Case {
        char const* fixedAspect;
        int tate;
        float x, y, w, h;
    };
    Case const cases[] = {
        {"0", 0, 0.0f, 0.0f, 1.0f, 1.0f},                     // the game image has the window's aspect: no bars
        {"1.7777778", 0, 0.0f, 0.1484375f, 1.0f, 0.703125f},  // wider than the window: bars above and below
        {"1.7777778", 1, 0.275f, 0.0f, 0.45f, 1.0f},          // turned a quarter: narrower, bars left and right
        {"1.7777778", 2, 0.0f, 0.1484375f, 1.0f, 0.703125f},
        {"1.7777778", 3, 0.275f, 0.0f, 0.45f, 1.0f},
        {"1", 0, 0.1f, 0.0f, 0.8f, 1.0f},
    };
    game->DesktopWidth = 1280;
    game->DesktopHeight = 1024;
    NRenderViewport& viewport = FinalViewport();
    NHashedString clearName("__VORK_Final_Pass_Clear");
    NRenderPass_Clear* const clear = NRenderer::GetInstance()->CreateRenderPass<NRenderPass_Clear>(clearName);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string("aspect ") + c.fixedAspect + " tate " + std::to_string(c.tate));
        Set("Video", "FixedAspectRatio", c.fixedAspect);
        game->SetAllVideoOptions(1280, 1024, true, true, 0, c.tate);
        EXPECT_EQ(game->WindowWidth, 1280);
        EXPECT_EQ(game->WindowHeight, 1024);
        EXPECT_NEAR(viewport.X, c.x, 1e-5f);
        EXPECT_NEAR(viewport.Y, c.y, 1e-5f);
        EXPECT_NEAR(viewport.W, c.w, 1e-5f);
        EXPECT_NEAR(viewport.H, c.h, 1e-5f);
        // The window is cleared for the bars only: the picture covers the rest.
        game->RouteScene();
        EXPECT_EQ(clear->visible, c.w < 1.0f || c.h < 1.0f);
    }
}

TEST_F(BaseGameVideoTest, TheMouseMapsIntoGamePixelsTurnedWithTheScreen) {
    // Windowed 1280 by 720 on a 1920 by 1080 desktop. Window point -> game point (pixels, origin top left).
    struct Case {
        int tate;
        char const* pixelSize;
        float wx, wy;
        float gx, gy;
    };
    Case const cases[] = {
        {0, "1", 0, 0, 0, 0},          {0, "1", 1280, 720, 1280, 720}, {0, "1", 640, 360, 640, 360},
        {0, "2", 1280, 720, 640, 360}, {0, "2", 320, 180, 160, 90},
        // A quarter turn: the window's top-right corner is the game's top-left, its top-left the game's bottom-left.
        {1, "1", 1280, 0, 0, 0},       {1, "1", 0, 0, 0, 1280},        {1, "1", 1280, 720, 720, 0},
        {2, "1", 0, 0, 1280, 720},     {2, "1", 1280, 720, 0, 0},
        {3, "1", 0, 0, 720, 0},        {3, "1", 1280, 0, 720, 1280},   {3, "1", 0, 720, 0, 0},
        {1, "2", 1280, 0, 0, 0},       {1, "2", 640, 360, 180, 320},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE("tate " + std::to_string(c.tate) + " pixel " + c.pixelSize + " at " + std::to_string(c.wx) + "," + std::to_string(c.wy));
        Set("Video", "PixelSize", c.pixelSize);
        game->SetAllVideoOptions(1280, 720, true, false, 0, c.tate);
        ASSERT_EQ(game->RequestedWidth, 1280);
        NVec2 const p = game->MapWindowPointToGame(c.wx, c.wy, false);
        EXPECT_NEAR(p.x, c.gx, 1e-3f);
        EXPECT_NEAR(p.y, c.gy, 1e-3f);
    }
}

TEST_F(BaseGameVideoTest, NormalisedMouseCoordinatesRunFromMinusOneToOneWithYUp) {
    game->SetAllVideoOptions(1280, 720, true, false, 0, 0);
    NVec2 const topLeft = game->MapWindowPointToGame(0.0f, 0.0f, true);
    NVec2 const bottomRight = game->MapWindowPointToGame(1280.0f, 720.0f, true);
    NVec2 const centre = game->MapWindowPointToGame(640.0f, 360.0f, true);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5f);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
}

TEST_F(BaseGameVideoTest, InFullScreenTheMouseSkipsTheBarsAroundTheRequestedImage) {
    // The requested 1280 by 720 image is shown centred in a desktop-sized window: bars above and below on
    // a 16:10 desktop, left and right on a wide one. Window point -> game point.
    struct Case {
        int desktopWidth, desktopHeight;
        float wx, wy, gx, gy;
    };
    Case const cases[] = {
        {1920, 1200, 0, 60, 0, 0},       {1920, 1200, 1920, 1140, 1280, 720}, {1920, 1200, 960, 600, 640, 360},
        {2560, 1080, 320, 0, 0, 0},      {2560, 1080, 2240, 1080, 1280, 720}, {2560, 1080, 1280, 540, 640, 360},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight) + " at " + std::to_string(c.wx) + "," +
                     std::to_string(c.wy));
        game->DesktopWidth = c.desktopWidth;
        game->DesktopHeight = c.desktopHeight;
        game->SetAllVideoOptions(1280, 720, true, true, 0, 0);
        ASSERT_TRUE(game->IsFullscreenWindowed());
        ASSERT_EQ(game->WindowWidth, c.desktopWidth);
        NVec2 const p = game->MapWindowPointToGame(c.wx, c.wy, false);
        EXPECT_NEAR(p.x, c.gx, 1e-2f);
        EXPECT_NEAR(p.y, c.gy, 1e-2f);
    }
}

TEST_F(BaseGameVideoTest, AskingForTheDesktopSizeWhileWindowedMeansFullScreen) {
    game->SetAllVideoOptions(1920, 1080, true, false, 9, 0);
    EXPECT_TRUE(config->GetBool("Video", "Fullscreen"));
    EXPECT_EQ(config->GetInt("Video", "WidthFullscreen"), 1920);
    EXPECT_EQ(config->GetInt("Video", "HeightFullscreen"), 1080);
    EXPECT_EQ(config->GetInt("Video", "FXAA"), 4);
    game->SetAllVideoOptions(1280, 720, true, false, -2, 0);
    EXPECT_FALSE(config->GetBool("Video", "Fullscreen"));
    EXPECT_EQ(config->GetInt("Video", "WidthWindowed"), 1280);
    EXPECT_EQ(config->GetInt("Video", "FXAA"), 0);
}

TEST_F(BaseGameVideoTest, AResizedWindowBecomesTheWindowedSizeUnlessInFullScreen) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Window* const window = SDL_CreateWindow("resize", 0, 0, 320, 240, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    game->MainWindow = new NWindow(window);
    Set("Video", "Fullscreen", "false");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    auto windowEvent = [window](Uint8 kind) {
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        event.window.windowID = SDL_GetWindowID(window);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    SDL_SetWindowSize(window, 400, 300);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    ASSERT_EQ(w, 400);  // not the registered default of 1024, so the event is what changed it
    windowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    EXPECT_TRUE(game->PumpEvents());
    EXPECT_TRUE(game->mainWindowMaximized);
    EXPECT_EQ(config->GetInt("Video", "WidthWindowed"), w);  // dragging the border sets the windowed size
    EXPECT_EQ(config->GetInt("Video", "HeightWindowed"), h);
    EXPECT_EQ(game->RequestedWidth, w);

    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(game->PumpEvents());
    EXPECT_FALSE(game->mainWindowMaximized);

    // In full screen the window's size is the desktop's business, not the player's windowed size.
    Set("Video", "Fullscreen", "true");
    Set("Video", "WidthWindowed", "640");
    windowEvent(SDL_WINDOWEVENT_RESIZED);
    EXPECT_TRUE(game->PumpEvents());
    EXPECT_EQ(config->GetInt("Video", "WidthWindowed"), 640);

    delete game->MainWindow;
    game->MainWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

TEST_F(BaseGameVideoTest, AWindowThatNoLongerFitsTheDesktopIsCentredAndOneThatFitsKeepsItsPlace) {
    ScopedEnvVar const videoDriver("SDL_VIDEODRIVER", "dummy");  // positions are SDL's own bookkeeping there
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "dummy video cannot start: " << SDL_GetError();
    SDL_Window* const window = SDL_CreateWindow("style", 0, 0, 320, 240, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    game->MainWindow = new NWindow(window);
    game->SetAllVideoOptions(320, 240, false, false, 0, 0);

    // The desktop is 1920 by 1080: a 320 by 240 window is centred at (800, 420).
    struct Case {
        int x, y;
        int expectedX, expectedY;
    };
    Case const cases[] = {
        {100, 100, 100, 100},    // fully inside: stays
        {1700, 100, 800, 420},   // its right edge passes the desktop's
        {0, 100, 800, 420},      // at the left edge
        {100, 0, 800, 420},      // at the top edge
        {100, 900, 800, 420},    // its bottom edge passes the desktop's
        {1599, 839, 1599, 839},  // one pixel short of both edges: stays
    };
    for (Case const& c : cases) {
        SDL_SetWindowPosition(window, c.x, c.y);
        game->ApplyVideoOptions();
        int x = -1;
        int y = -1;
        SDL_GetWindowPosition(window, &x, &y);
        EXPECT_EQ(x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.expectedY) << c.x << "," << c.y;
    }

    delete game->MainWindow;
    game->MainWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(BaseGameVideoTest, WindowActivationNotesAnInitialisedRendererInTheLogFileOnly) {
    NRenderer* const renderer = NRenderer::GetInstance();
    game->OnWindowActivated(true);  // no renderer yet: nothing to note
    renderer->initialised = true;
    testing::internal::CaptureStdout();
    game->OnWindowActivated(true);
    std::string const printed = testing::internal::GetCapturedStdout();
    renderer->initialised = false;
    NLogger* const logger = NLogger::GetInstance();
    logger->Close();
    std::string const log = ReadFileBytes(logger->GetLogFilePath().text);
    size_t const first = log.find("(D3DHasBeenInitialized)");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("(D3DHasBeenInitialized)", first + 1), std::string::npos) << log;
    EXPECT_EQ(printed.find("(D3DHasBeenInitialized)"), std::string::npos) << printed;
}

TEST_F(BaseGameVideoTest, ThePreHUDMaterialIsRebuiltWithTheNewAntiAliasingLevel) {
    NRenderer* const renderer = NRenderer::GetInstance();
    NHashedString const group("__VORK_PreHUD_Group");
    renderer->CreateRenderGroup(group);
    NRenderableInterface quad(kEnforce);
    renderer->AddToRenderGroup(&quad, group);
    quad.material = game->GetNewPreHUDPassMaterial();
    renderer->RegisterPostMaterial(Cast<NPostMaterial>(quad.material));

    struct Case {
        int requested, level;
    };
    Case const cases[] = {{3, 3}, {9, 4}, {-2, 0}};
    for (Case const& c : cases) {
        game->SetAllVideoOptions(1280, 720, true, false, c.requested, 0);
        NPreHUDPassMaterial* const material = Cast<NPreHUDPassMaterial>(quad.material);
        ASSERT_NE(material, nullptr) << c.requested;
        EXPECT_EQ(material->antiAliasLevel, c.level) << c.requested;
        // The old material left the renderer's list: only the new one is drawn.
        ASSERT_EQ(renderer->postMaterials.count, 1u) << c.requested;
        EXPECT_EQ(renderer->postMaterials[0], material) << c.requested;
    }
    renderer->RemoveFromAllRenderGroups(&quad);
}

// The pre-HUD pass's shader is built when the pass is first drawn. Applying the video options at an unchanged
// anti-aliasing level keeps it: the new material takes it over before the old one lets it go, so it is not
// built again.
TEST_F(BaseGameVideoTest, AnUnchangedAntiAliasingLevelKeepsThePreHUDShader) {
    NStreamMgr::GetInstance()->AddFolder(VORK_ENGINE_DATA_DIR);
    NRenderer* const renderer = NRenderer::GetInstance();
    NHashedString const group("__VORK_PreHUD_Group");
    renderer->CreateRenderGroup(group);
    NRenderableInterface quad(kEnforce);
    renderer->AddToRenderGroup(&quad, group);
    game->SetAllVideoOptions(1280, 720, true, false, 2, 0);  // the quad's material is made
    ASSERT_NE(Cast<NPreHUDPassMaterial>(quad.material), nullptr);
    NHashedString const medium(NPreHUDPassMaterial::GetShaderName(2));
    EXPECT_FALSE(NShaderMgr::GetInstance()->Contains(medium));  // built when the pass is first drawn
    quad.material->GetTechniqueForPass(NHashedString());          // as the first draw asks
    NShader* const shader = NShaderMgr::GetInstance()->Find(medium);
    ASSERT_NE(shader, nullptr);
    game->SetAllVideoOptions(1280, 720, true, false, 2, 0);
    EXPECT_EQ(NShaderMgr::GetInstance()->Find(medium), shader);
    EXPECT_EQ(NShaderMgr::GetInstance()->GetRefCount(medium), 1);
    game->SetAllVideoOptions(1280, 720, true, false, 0, 0);  // another level: the old shader goes
    EXPECT_FALSE(NShaderMgr::GetInstance()->Contains(medium));
    renderer->RemoveFromAllRenderGroups(&quad);  // the renderer deletes the material it lists
    NShaderMgr::DestroyInstance();
    NStreamMgr::DestroyInstance();
}

}  // namespace
