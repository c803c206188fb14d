// The language menu and its help page: the column of languages, the sample line that follows the cursor,
// and the help page's export, which writes the string files only as single names inside the user's
// localisation folder and says so, or says that it failed.

#include <gtest/gtest.h>

#include <string>

#include "MenuTestSupport.h"
#include "NAtomicFile.h"
#include "NDefaultLanguageHelpMenu.h"
#include "NDefaultLanguageMenu.h"
#include "NDefaultMessageBoxMenu.h"
#include "NLocMgr.h"
#include "NMenuLabel.h"
#include "NMenuUnderlay.h"
#include "NPath.h"
#include "NStreamMgr.h"

namespace {

class LanguageMenusTest : public MenuTest {
protected:
    void Settle() {
        for (int i = 0; i < 40 && !(mgr->IsIdle() && mgr->requests.count == 0); ++i) Frames(1);
        Frames(1);
    }
    void Select(NGameMenu* menu, char const* id) {
        for (uint32_t i = 0; i < menu->buttons.count; ++i) {
            if (menu->buttons[i]->id == NHashedString(id)) menu->SelectButton(static_cast<int>(i));
        }
    }
};

TEST_F(LanguageMenusTest, WithOnlyEnglishTheColumnHoldsEnglishTheSampleHelpAndBackAndTheSampleStaysEmpty) {
    mgr->OpenMenu(game->GetLanguageMenu(), kMenuNavUp);
    Settle();
    NDefaultLanguageMenu* const menu = dynamic_cast<NDefaultLanguageMenu*>(mgr->GetTopMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->buttons.count, 5u);  // English, the sample line, Help, Back, the page's heading
    EXPECT_EQ(menu->buttons[0]->id, NHashedString("LANG_English"));
    // Top to bottom, on one centre line: English, the sample line, Help, Back.
    for (uint32_t i = 1; i < 4; ++i) {
        EXPECT_GT(menu->buttons[i]->anchorY, menu->buttons[i - 1]->anchorY) << i;
        EXPECT_FLOAT_EQ(menu->buttons[i]->anchorX, 512.0f) << i;
    }
    EXPECT_EQ(menu->selected, 0);
    EXPECT_EQ(menu->underlays.count, 4u);  // the languages, the sample line, Help, Back
    EXPECT_FLOAT_EQ(menu->sampleUnderlay->width, 960.0f);
    for (char const* id : {"LANG_English", "Help", "Back"}) {
        Select(menu, id);
        Frames(1);
        EXPECT_EQ(menu->sampleLabel->text.length, 0) << id;
        EXPECT_FALSE(menu->sampleUnderlay->visible) << id;
    }
    Select(menu, "Back");
    Input("Accept");
    Settle();
    EXPECT_EQ(mgr->menus.count, 0u);
}

TEST_F(LanguageMenusTest, ChoosingEnglishStoresItAndClosesEveryMenu) {
    Set(nullptr, "Language", "xxx");
    mgr->OpenMenu(game->GetPauseMenu(), kMenuNavUp);
    Settle();
    mgr->OpenMenu(game->GetLanguageMenu(), kMenuNavUp);
    Settle();
    Input("Accept");  // English
    Settle();
    EXPECT_EQ(mgr->menus.count, 0u);
    EXPECT_EQ(config->GetHashedString(NHashedString(), NHashedString("Language")), NHashedString(""));
    EXPECT_FALSE(NLocMgr::GetInstance()->testMode);
}

TEST_F(LanguageMenusTest, TheHelpPageExportsSingleNamesIntoTheUserFolderAndReportsAFailedWrite) {
    TempFolder data("vork_lang_strings");
    ASSERT_TRUE(WriteFileBytes(data.Join("Strings/Deep/General.txt"), "[Menu]\r\nOK=OK\r\n"));
    NStreamMgr::GetInstance()->AddFolder(data.Path().c_str());
    // A folder in a table-of-contents name never leads the copy out of the English folder.
    NLocMgr::GetInstance()->AddStringFile("Strings/Deep/General.txt");
    NString const loc = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetLocalizationFolderName(), false);
    std::string const english = std::string(loc.text) + "English/";

    struct Case {
        char const* what;
        bool failWrites;
        char const* messageKey;
    };
    Case const cases[] = {{"written", false, "Exported"}, {"the write fails", true, "ExportFailed"}};
    for (Case const& c : cases) {
        std::remove((english + "General.txt").c_str());
        if (c.failWrites) SetAtomicFileFaultHook([](char const* step) { return std::string(step) != "rename"; });
        mgr->OpenMenu(new NDefaultLanguageHelpMenu(), kMenuNavUp);
        Settle();
        NGameMenu* const help = mgr->GetTopMenu();
        Select(help, "Export");
        Input("Accept");
        Settle();
        SetAtomicFileFaultHook(nullptr);
        NDefaultMessageBoxMenu* const box = dynamic_cast<NDefaultMessageBoxMenu*>(mgr->GetTopMenu());
        ASSERT_NE(box, nullptr) << c.what;
        std::string const shown = box->message->text.text;
        std::string const expected = NDefaultLanguageHelpMenu::BuildExportMessage(!c.failWrites, NString(english.c_str())).text;
        EXPECT_EQ(shown, expected) << c.what;
        if (!c.failWrites) {
            EXPECT_EQ(ReadFileBytes(english + "General.txt"), "[Menu]\r\nOK=OK\r\n");
        } else {
            EXPECT_FALSE(PathExists(english + "General.txt"));
            EXPECT_FALSE(PathExists(english + "General.txt.tmp"));
        }
        EXPECT_FALSE(PathExists(english + "Strings"));
        EXPECT_FALSE(PathExists(english + "Deep"));
        // Dismissing the message closes it and the help page.
        Input("Accept");
        Settle();
        EXPECT_EQ(mgr->menus.count, 0u) << c.what;
    }
    NStreamMgr::GetInstance()->RemoveFolder((data.Path() + "/").c_str());
    // The two messages differ: a failure is never reported as the success text.
    EXPECT_NE(std::string(NDefaultLanguageHelpMenu::BuildExportMessage(false, NString("x")).text),
              std::string(NDefaultLanguageHelpMenu::BuildExportMessage(true, NString("x")).text));
}

}  // namespace
