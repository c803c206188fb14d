// The monitor's tuner pages in the started game, with its real fonts, texts and settings: every page binds
// its rows to the game's variables with their ranges, formats, marks and rules, writes them back (inside
// their ranges) when it is built, and each page's sliders change the picture read back from the window
// under the virtual display, opened as the player opens them: the monitor page, Adjust, the page's button.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CRTTunerMenu.h"
#include "NConfigFile.h"
#include "NConfigSlider.h"
#include "NCore.h"
#include "NEntity.h"
#include "NMenuMgr.h"
#include "NMesh.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "QuenorCRTMenu.h"
#include "QuenorCRTTopMenu.h"
#include "QuenorGame.h"
#include "support/FrameReadBack.h"
#include "support/LoadedLibraries.h"
#include "support/TestFiles.h"

namespace {

constexpr int kPictureW = 256;
constexpr int kPictureH = 240;

class FrontendCRTTunerTest : public ::testing::Test {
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

    // The game started in a 400 by 300 window with these settings, its start-up sequences and menus put
    // away, a picture of four coloured quadrants with a diagonal checker on the console screen.
    void Start(std::string const& topLines, std::string const& crtLines) {
        std::string const text = "DoLogging: false\r\nQuickStart: true\r\n" + topLines +
                                   "\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 400\r\nHeightWindowed: 300\r\nDelayPresentation: true\r\n[CRT]\r\n" +
                                   crtLines + "\r\n";
        ASSERT_TRUE(WriteFileBytes(userDir.Join("Halvane/Ferrowyn/Config/Config.ini"), text));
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
        // Shown as the console command shows it, which reads its picture.
        game->ExecuteConsoleLine("crtref");
        ASSERT_TRUE(quad->visible);
        NTexture* const texture = NTexMgr::GetInstance()->FindTexture(NHashedString("CRT Reference Texture"));
        ASSERT_NE(texture, nullptr);
        uint32_t* const pixels = texture->Lock(0, false);
        ASSERT_NE(pixels, nullptr);
        uint32_t const quadrants[4] = {0xFF2040E0u, 0xFF20C040u, 0xFFE04020u, 0xFF30D0F0u};
        for (int y = 0; y < kPictureH; ++y) {
            for (int x = 0; x < kPictureW; ++x) {
                uint32_t c = quadrants[(x < kPictureW / 2 ? 0 : 1) + (y < kPictureH / 2 ? 0 : 2)];
                if ((x + y) % 37 == 0) c = x % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
                pixels[y * kPictureW + x] = c;
            }
        }
        texture->Unlock(0);
        config = NConfigFile::GetInstance();
        mgr = NMenuMgr::GetInstance();
    }

    // The menu manager's frames, long enough for every queued open or close and its fades.
    void Settle() {
        for (int i = 0; i < 12; ++i) {
            clock += 0.1f;
            mgr->Update(clock);
        }
    }
    void Send(MenuMessageType kind) { mgr->SendMenuMessage(kind); }
    void SelectId(char const* id) {
        NGameMenu* const top = mgr->GetTopMenu();
        ASSERT_NE(top, nullptr);
        for (uint32_t i = 0; i < top->buttons.count; ++i) {
            if (top->buttons[i]->id == NHashedString(id)) {
                top->SelectButton(static_cast<int>(i));
                return;
            }
        }
        FAIL() << "no button " << id;
    }

    // A few frames (the composite frames take turns), then the window's pixels, the top row first.
    std::vector<uint32_t> Draw() {
        NRenderer* const renderer = NRenderer::GetInstance();
        for (int i = 0; i < 4; ++i) {
            game->UpdateCompositeFrames();
            game->RouteScene();
            renderer->BeginScene();
            renderer->RenderFrame();
            renderer->EndScene();
        }
        width = renderer->backBufferWidth;
        height = renderer->backBufferHeight;
        return test_support::ReadBackFrameTopDown(width, height);
    }
    void SaveShot(std::vector<uint32_t> const& frame, std::string const& name) const {
        std::string text = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        for (uint32_t p : frame) text.append({static_cast<char>(p >> 16), static_cast<char>((p >> 8) & 0xFF), static_cast<char>(p & 0xFF)});
        WriteFileBytes("/tmp/" + name + ".ppm", text);
    }
    // The share of the picture's pixels outside the menu's rows and the tuner screen that differ between
    // two frames by more than a little in some channel.
    double ChangedShare(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b) const {
        int changed = 0;
        int count = 0;
        for (int y = height / 12; y < height * 3 / 4; ++y) {
            for (int x : {0, 1}) {
                int const from = x == 0 ? width * 47 / 100 : width * 92 / 100;
                int const to = x == 0 ? width * 58 / 100 : width * 99 / 100;
                for (int px = from; px < to; ++px) {
                    uint32_t const p = a[static_cast<size_t>(y * width + px)];
                    uint32_t const q = b[static_cast<size_t>(y * width + px)];
                    bool differs = false;
                    for (int shift : {0, 8, 16}) differs = differs || std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 6;
                    changed += differs ? 1 : 0;
                    ++count;
                }
            }
        }
        return count > 0 ? static_cast<double>(changed) / count : 0.0;
    }

    ScopedUserDir userDir{"quenor_tuner"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
    ScopedEnvVar audio{"SDL_AUDIODRIVER", "dummy"};
    QuenorGame* game = nullptr;
    NCore* previous = nullptr;
    NConfigFile* config = nullptr;
    NMenuMgr* mgr = nullptr;
    float clock = 0.0f;
    char folder[4096] = {0};
    int width = 0;
    int height = 0;
};

// The camera effects forced on and their moving parts (shake, grain) still, so that the picture changes
// only when a setting does.
constexpr char kStillCamera[] = "ForceCameraEffects: true\r\nShakyCam: 0\r\nShakyCamRoll: 0\r\nShakyCamFOV: 0\r\nGrainIntensity: 0";

TEST_F(FrontendCRTTunerTest, EachTunerPageChangesItsVariableAndThePicture) {
    ASSERT_NO_FATAL_FAILURE(Start("HighPerfMode: false\r\nDevMode: true", std::string("Sim: true\r\n") + kStillCamera));
    mgr->OpenMenu(new QuenorCRTTopMenu(), kMenuNavUp);
    Settle();
    EXPECT_TRUE(game->TunerBackMesh->visible);
    EXPECT_TRUE(game->TunerBallMesh->visible);
    ASSERT_NO_FATAL_FAILURE(SelectId("EditButton"));
    Send(kMenuMsgAccept);
    Settle();
    ASSERT_NE(dynamic_cast<QuenorCRTMenu*>(mgr->GetTopMenu()), nullptr);

    struct Case {
        char const* button;
        int row;
        char const* section;
        char const* variable;
        MenuMessageType direction;
        int presses;
        double share;  // of the watched pixels that must change visibly
    };
    Case const cases[] = {
        {"TunerButton_Shape", 2, "CRT", "Barrel", kMenuMsgRight, 10, 0.05},
        // The scan lines' opacity would not show here: in a window this small the lines come closer than the
        // rows and settle to their mean. Their brightness does.
        {"TunerButton_Color", 1, "CRT", "ScanBright", kMenuMsgLeft, 12, 0.05},
        {"TunerButton_Post", 0, "CRT", "Bloom", kMenuMsgRight, 20, 0.05},
        // The dimming darkens towards the glass's edges only, and the test card's fully saturated fields
        // stay at full strength under the bloom until well in: a smaller share shows it.
        {"TunerButton_Lighting", 7, "CRT", "Dim", kMenuMsgRight, 12, 0.01},
        {"TunerButton_Camera", 1, "CRT", "ChrAbbSpread", kMenuMsgRight, 10, 0.05},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(SelectId(c.button));
        Send(kMenuMsgAccept);
        Settle();
        CRTTunerMenu* const page = dynamic_cast<CRTTunerMenu*>(mgr->GetTopMenu());
        ASSERT_NE(page, nullptr);
        NConfigSlider* const slider = page->GetRowSlider(c.row);
        ASSERT_NE(slider, nullptr);
        ASSERT_EQ(slider->key, NHashedString(c.variable));
        page->SelectButton(page->buttons.findFirst(slider));
        float const before = config->GetFloat(NHashedString(c.section), NHashedString(c.variable));
        std::vector<uint32_t> const was = Draw();
        for (int i = 0; i < c.presses; ++i) Send(c.direction);
        float const after = config->GetFloat(NHashedString(c.section), NHashedString(c.variable));
        EXPECT_NE(after, before);
        std::vector<uint32_t> const now = Draw();
        double const changed = ChangedShare(was, now);
        EXPECT_GT(changed, c.share) << c.variable << " went from " << before << " to " << after;
        if (changed <= c.share || getenv("QUENOR_SAVE_SHOTS") != nullptr) {
            SaveShot(was, std::string("tuner_") + c.variable + "_before");
            SaveShot(now, std::string("tuner_") + c.variable + "_after");
        }
        Send(kMenuMsgCancel);
        Settle();
        ASSERT_NE(dynamic_cast<QuenorCRTMenu*>(mgr->GetTopMenu()), nullptr);
    }
    // Back on the first page, then away: the tuner screen goes with it.
    Send(kMenuMsgCancel);
    Settle();
    ASSERT_NE(dynamic_cast<QuenorCRTTopMenu*>(mgr->GetTopMenu()), nullptr);
    Send(kMenuMsgCancel);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    EXPECT_FALSE(game->TunerBackMesh->visible);
    EXPECT_FALSE(game->TunerBallMesh->visible);
}


// Settings set outside their ranges elsewhere (the configuration file, the console) come back inside them
// as soon as a tuner page shows them, and the knob cannot push them past the ends: the look's materials
// never draw with a value the sliders do not offer.
TEST_F(FrontendCRTTunerTest, ATunerPageBringsValuesOutsideTheirRangesBackInsideAndKeepsThemThere) {
    ASSERT_NO_FATAL_FAILURE(Start("HighPerfMode: false\r\nDevMode: true", "Sim: true\r\nBloom: 9\r\nBloomDown: -3\r\nReflBlur: 0.5\r\nBarrel: -7"));
    struct Case {
        CRTTunerMenu* page;
        int row;
        char const* variable;
        float expected;
        MenuMessageType push;
    };
    Case const cases[] = {
        {new CRTTunerMenu_Post(), 0, "Bloom", 4.0f, kMenuMsgRight},
        {new CRTTunerMenu_Post(), 3, "BloomDown", 0.0f, kMenuMsgLeft},
        {new CRTTunerMenu_Lighting(), 9, "ReflBlur", 0.05f, kMenuMsgRight},
        {new CRTTunerMenu_Shape(), 2, "Barrel", -0.5f, kMenuMsgLeft},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.variable);
        c.page->BuildPage();
        mgr->OpenMenu(c.page, kMenuNavUp);
        Settle();
        ASSERT_EQ(mgr->GetTopMenu(), c.page);
        NConfigSlider* const slider = c.page->GetRowSlider(c.row);
        ASSERT_NE(slider, nullptr);
        ASSERT_EQ(slider->key, NHashedString(c.variable));
        EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("CRT"), NHashedString(c.variable)), c.expected) << "written back inside the range";
        c.page->SelectButton(c.page->buttons.findFirst(slider));
        for (int i = 0; i < 5; ++i) Send(c.push);
        EXPECT_FLOAT_EQ(config->GetFloat(NHashedString("CRT"), NHashedString(c.variable)), c.expected) << "held at the end";
        Send(kMenuMsgCancel);
        Settle();
    }
}
}  // namespace
