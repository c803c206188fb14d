// The monitor's menus with the game's own settings registered: the detailed menu's buttons, where they
// stand and which can be chosen in each simulation mode, the pages its buttons open, the save page that
// writes a slot and closes, and the first page's backdrop, absent while it is shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CRTTunerMenu.h"
#include "NConfigFile.h"
#include "NConfigSlider.h"
#include "NDefaultMessageBoxMenu.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "QuenorCRTMenu.h"
#include "QuenorCRTSaveMenu.h"
#include "QuenorCRTTopMenu.h"
#include "QuenorGameFixture.h"
#include "support/TestFiles.h"

namespace {

class FrontendCRTMenusTest : public QuenorGameTest {
protected:
    void SetUpGame() override { RegisterConfigVars(); }

    // The ids of the menu's buttons in index order with their centre y and whether they can be chosen.
    static std::string Describe(NGameMenu const& menu) {
        std::string out;
        for (uint32_t i = 0; i < menu.buttons.count; ++i) {
            NMenuButton const* const b = menu.buttons[i];
            if (!b->Selectable() && !b->Disabled()) continue;  // labels (the heading)
            char const* const id = b->id.GetString();
            out += std::string(id != nullptr && b->id != NHashedString() ? id : "Back") + "@" + std::to_string(static_cast<int>(b->anchorY)) +
                   (b->enabled ? " " : "(off) ");
        }
        return out;
    }
};

TEST_F(FrontendCRTMenusTest, TheDetailedMenuOffersThePagesTheSimulationModeAllows) {
    struct Case {
        char const* what;
        char const* top;  // settings of the unnamed section
        char const* sim;
        char const* expected;
    };
    Case const cases[] = {
        {"on", "false", "true",
         "Back@700 TunerButton_Shape@192 TunerButton_Color@256 TunerButton_Post@320 TunerButton_Lighting@384 SaveButton@448 "},
        {"off", "false", "false",
         "Back@700 TunerButton_Shape@192 TunerButton_Color@256(off) TunerButton_Post@320(off) TunerButton_Lighting@384(off) SaveButton@448(off) "},
        // Save goes with the pages that tune a preset, whatever "Sim" was left at underneath (a fresh start
        // has it on; switching the mode round turns it off): the page shows why it cannot be chosen.
        {"high performance with Sim still on", "true", "true",
         "Back@700 TunerButton_Shape@192 TunerButton_Color@256(off) TunerButton_Post@320(off) TunerButton_Lighting@384(off) SaveButton@448(off) "},
        {"high performance with Sim off", "true", "false",
         "Back@700 TunerButton_Shape@192 TunerButton_Color@256(off) TunerButton_Post@320(off) TunerButton_Lighting@384(off) SaveButton@448(off) "},
    };
    for (Case const& c : cases) {
        Set(nullptr, "HighPerfMode", c.top);
        Set("CRT", "Sim", c.sim);
        QuenorCRTMenu menu;
        EXPECT_EQ(Describe(menu), c.expected) << c.what;
        EXPECT_EQ(menu.cameraButton, nullptr);
    }
    Set(nullptr, "HighPerfMode", "false");
    Set("CRT", "Sim", "true");
    Set(nullptr, "DevMode", "true");
    QuenorCRTMenu dev;
    EXPECT_EQ(Describe(dev),
              "Back@700 TunerButton_Shape@160 TunerButton_Color@224 TunerButton_Post@288 TunerButton_Lighting@352 TunerButton_Camera@416 SaveButton@480 ");
    float opacity = 1.0f;
    dev.OverrideBackdropOpacity(opacity, false);
    EXPECT_EQ(opacity, 0.0f);
}

TEST_F(FrontendCRTMenusTest, EachTunerButtonOpensItsPageAndBackAndCancelCloseOnce) {
    Set(nullptr, "DevMode", "true");
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    QuenorCRTMenu* const menu = new QuenorCRTMenu();
    ASSERT_TRUE(mgr->OpenMenu(menu, kMenuNavUp));
    mgr->ProcessRequests();
    struct Case {
        char const* button;
        int rows;
        char const* firstVariable;
    };
    Case const cases[] = {{"TunerButton_Shape", 5, "NormalFOV"},   {"TunerButton_Color", 12, "ScanOpacity"}, {"TunerButton_Post", 5, "Bloom"},
                          {"TunerButton_Lighting", 12, "LightPosX"}, {"TunerButton_Camera", 10, "FilmicFOV"}};
    for (Case const& c : cases) {
        for (uint32_t i = 0; i < menu->buttons.count; ++i) {
            if (menu->buttons[i]->id == NHashedString(c.button)) menu->selected = static_cast<int>(i);
        }
        menu->Send(kMenuMsgAccept);
        mgr->ProcessRequests();
        CRTTunerMenu* const page = dynamic_cast<CRTTunerMenu*>(mgr->GetTopMenu());
        ASSERT_NE(page, nullptr) << c.button;
        EXPECT_EQ(page->GetRowCount(), c.rows) << c.button;
        ASSERT_NE(page->GetRowSlider(0), nullptr);
        EXPECT_EQ(page->GetRowSlider(0)->key, NHashedString(c.firstVariable)) << c.button;
        EXPECT_EQ(page->selected, 0) << "a page opens with Back selected";
        float opacity = 1.0f;
        page->OverrideBackdropOpacity(opacity, true);
        EXPECT_EQ(opacity, 0.0f);
        // Accept on a slider leaves the page; Accept on Back closes it once.
        page->selected = page->buttons.findFirst(page->GetRowSlider(0));
        page->Send(kMenuMsgAccept);
        mgr->ProcessRequests();
        EXPECT_EQ(mgr->GetTopMenu(), page);
        page->selected = 0;
        page->Send(kMenuMsgAccept);
        mgr->ProcessRequests();
        EXPECT_EQ(mgr->GetTopMenu(), menu) << c.button;
    }
    menu->Send(kMenuMsgCancel);
    mgr->ProcessRequests();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
}

TEST_F(FrontendCRTMenusTest, TheSavePageWritesTheChosenSlotAndClosesAndCancelWritesNothing) {
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    std::string const folder = userDir.Join("Halvane/Ferrowyn/Config/");
    QuenorCRTSaveMenu* const cancelled = new QuenorCRTSaveMenu();
    ASSERT_TRUE(mgr->OpenMenu(cancelled, kMenuNavUp));
    mgr->ProcessRequests();
    cancelled->Send(kMenuMsgCancel);
    mgr->ProcessRequests();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    EXPECT_FALSE(PathExists(folder + "User3.ini"));

    Set("CRT", "Bloom", "2.5");
    QuenorCRTSaveMenu* const menu = new QuenorCRTSaveMenu();
    ASSERT_TRUE(mgr->OpenMenu(menu, kMenuNavUp));
    mgr->ProcessRequests();
    ASSERT_EQ(menu->buttons[3]->id, NHashedString("User3"));
    menu->selected = 3;
    menu->Send(kMenuMsgAccept);
    mgr->ProcessRequests();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    std::string const file = ReadFileBytes(folder + "User3.ini");
    EXPECT_EQ(file.rfind("[CRT]\r\nSim: true\r\n", 0), 0u) << file;
    EXPECT_NE(file.find("\r\nBloom: 2.500000\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\n\r\n[NTSC]\r\nTint: "), std::string::npos);
    EXPECT_NE(file.find("\r\n\r\n[Lighting]\r\nShowBorder: true\r\n"), std::string::npos);
    EXPECT_EQ(file.find("Reverb"), std::string::npos);
}

// A slot whose file cannot be written: the page closes as usual and a message tells the player the
// settings were not saved; nothing is written in the file's place.
TEST_F(FrontendCRTMenusTest, ASaveThatFailsClosesThePageAndSaysSo) {
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    std::string const folder = userDir.Join("Halvane/Ferrowyn/Config/");
    std::filesystem::create_directories(folder + "User1.ini");  // the file's place is taken
    QuenorCRTSaveMenu* const menu = new QuenorCRTSaveMenu();
    ASSERT_TRUE(mgr->OpenMenu(menu, kMenuNavUp));
    mgr->ProcessRequests();
    ASSERT_EQ(menu->buttons[1]->id, NHashedString("User1"));
    menu->selected = 1;
    menu->Send(kMenuMsgAccept);
    mgr->ProcessRequests();
    EXPECT_NE(dynamic_cast<NDefaultMessageBoxMenu*>(mgr->GetTopMenu()), nullptr) << "the failure is told";
    EXPECT_TRUE(std::filesystem::is_directory(folder + "User1.ini"));
    mgr->DeleteAllMenus();
}

TEST_F(FrontendCRTMenusTest, TheFirstPageHasNoBackdropExceptWhileItFadesInOrOut) {
    QuenorCRTTopMenu menu;
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    struct Case {
        MenuState state;
        MenuNavigation direction;
        bool fades;
    };
    Case const cases[] = {{kMenuStateFadingIn, kMenuNavUp, true},   {kMenuStateFadingOut, kMenuNavDown, true}, {kMenuStateIdle, kMenuNavUp, false},
                          {kMenuStateFadingIn, kMenuNavDown, false}, {kMenuStateFadingOut, kMenuNavUp, false}};
    for (Case const& c : cases) {
        mgr->state = c.state;
        mgr->scrollDirection = c.direction;
        mgr->menuOpacity = 0.25f;
        float opacity = -1.0f;
        menu.OverrideBackdropOpacity(opacity, false);
        EXPECT_FLOAT_EQ(opacity, c.fades ? 1.0f - mgr->GetMenuOpacity() : 0.0f) << c.state << " " << c.direction;
    }
    mgr->state = kMenuStateIdle;
}

}  // namespace
