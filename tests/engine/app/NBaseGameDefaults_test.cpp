// The engine's answers to the questions a game overrides: names of passes, groups and sound groups,
// files and identity, numeric defaults, the engine version from the version file, and the menu factories.

#include <gtest/gtest.h>

#include <string>

#include "NBaseGame.h"
#include "NDefaultBindingMenu.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultOptionsMenu.h"
#include "NDefaultPauseMenu.h"
#include "NDefaultTextEntryMenu.h"
#include "NDefaultTitleScreenMenu.h"
#include "NDefaultVideoMenu.h"
#include "NStringMgr.h"

namespace {

// Checks the answers a bare NBaseGame gives with no start-up run behind it. Each test gets a fresh
// engine object, installed as the NCore instance, because some getters answer through that
// instance and not through the object they are called on. Tests then call getters directly, after
// feeding the version file or swapping in a derived game where the answer depends on it. The
// instance is shared by the whole process, so whatever a test installs has to be taken out again
// before the object behind it goes away.
class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the new game is installed, since afterwards the earlier instance could no
        // longer be found to put back.
        previous = NCore::PeekInstance();
        game = new NBaseGame();
        NCore::SetInstance(game);
    }
    void TearDown() override {
        // The destructor starts while this game is still the installed instance; the earlier one
        // returns only afterwards. GoogleTest runs TearDown after a failed ASSERT too, so a test
        // that stops early still restores the instance.
        delete game;
        NCore::SetInstance(previous);
    }
    NCore* previous = nullptr;
    NBaseGame* game = nullptr;
};

TEST_F(DefaultsTest, TheEngineNamesItsPassesGroupsAndSoundGroups) {
    struct Case {
        // Calls through a member pointer are still virtual, so an override in the object's class
        // would answer. An entry must be const, take no arguments and return the hashed name by
        // value.
        NHashedString (NBaseGame::*getter)() const;
        char const* name;
    };
    Case const cases[] = {
        {&NBaseGame::GetPreHUDRTSetterName, "__VORK_PreHUD_RT_Setter"},
        {&NBaseGame::GetDefaultPassName, "__VORK_Default_Pass"},
        {&NBaseGame::GetFinalRTSetterName, "__VORK_Final_RT_Setter"},
        {&NBaseGame::GetPreHUDPassName, "__VORK_PreHUD_Pass"},
        {&NBaseGame::GetHUDPassName, "__VORK_HUD_Pass"},
        {&NBaseGame::GetMenuPassName, "__VORK_Menu_Pass"},
        {&NBaseGame::GetConsolePassName, "__VORK_Console_Pass"},
        {&NBaseGame::GetActualRTSetterName, "__VORK_Actual_RT_Setter"},
        {&NBaseGame::GetFinalPassName, "__VORK_Final_Pass"},
        {&NBaseGame::GetDefaultGroupName, "__VORK_Default_Group"},
        {&NBaseGame::GetDefaultBackdropGroupName, "__VORK_Default_Backdrop_Group"},
        {&NBaseGame::GetDefaultAlphaGroupName, "__VORK_Default_Alpha_Group"},
        {&NBaseGame::GetPreHUDGroupName, "__VORK_PreHUD_Group"},
        {&NBaseGame::GetHUDGroupName, "__VORK_HUD_Group"},
        {&NBaseGame::GetHUDGlyphGroupName, "__VORK_HUD_Glyph_Group"},
        {&NBaseGame::GetMenuGroupName, "__VORK_Menu_Group"},
        {&NBaseGame::GetMenuGlyphGroupName, "__VORK_Menu_Glyph_Group"},
        {&NBaseGame::GetMenuBackdropGroupName, "__VORK_Menu_Backdrop_Group"},
        {&NBaseGame::GetMenuUnderlayGroupName, "__VORK_Menu_Underlay_Group"},
        {&NBaseGame::GetConsoleBackdropGroupName, "__VORK_Console_Backdrop_Group"},
        {&NBaseGame::GetConsoleGroupName, "__VORK_Console_Group"},
        {&NBaseGame::GetConsoleGlyphGroupName, "__VORK_Console_Glyph_Group"},
        {&NBaseGame::GetFinalGroupName, "__VORK_Final_Group"},
        {&NBaseGame::GetDefaultTitleScreenGroupName, "__VORK_Default_Title_Screen_Group"},
        {&NBaseGame::GetAudioGroupSFX, "__VORK_AudioGroup_SFX"},
        {&NBaseGame::GetAudioGroupBGM, "__VORK_AudioGroup_BGM"},
    };
    // The hash is turned back into text, so a mismatch prints a readable name. std::string copies
    // the characters before the temporary NString is destroyed at the end of the statement.
    for (Case const& c : cases) EXPECT_EQ(std::string(NString((game->*c.getter)()).text), c.name);
}

TEST_F(DefaultsTest, FilesFoldersAndNumbersHaveTheEnginesValues) {
    // Folder names carry their trailing slash, while the file names below carry no folder.
    EXPECT_STREQ(game->GetConfigFolderName(), "Config/");
    EXPECT_STREQ(game->GetLocalizationFolderName(), "Localization/");
    EXPECT_STREQ(game->GetLogsFolderName(), "Logs/");
    EXPECT_STREQ(game->GetLocalAppDataPathName(), "VORK Base Game");
    EXPECT_STREQ(game->GetPublisherName(), "Halvane");
    EXPECT_STREQ(game->GetPreferencesFileName(), "Config.ini");
    EXPECT_STREQ(game->GetConsoleMemoryFileName(), "ConsoleMemory.txt");
    EXPECT_STREQ(game->GetControlBindingsFileName(), "ControlBindings.bnd");
    EXPECT_STREQ(game->GetSplashScreenFileName(), "splash.bmp");
    EXPECT_STREQ(game->GetLanguageListFileName(), "Language List.ini");
    EXPECT_STREQ(game->GetVersionFileName(), "Version.ini");
    EXPECT_STREQ(game->GetProjectName(), "VORK Base Game");
    EXPECT_STREQ(game->GetProjectVersion(), "1.00.0000");
    EXPECT_STREQ(game->GetEngineName(), "ZLTM Game Engine");
    EXPECT_STREQ(game->GetDefaultTitleScreenTextureFilename(), "default_title.dds");
    EXPECT_STREQ(game->GetDefaultCalibrationTextureFilename(), "default_calibration.dds");
    EXPECT_EQ(game->GetTembrelID(), 0);
    EXPECT_EQ(game->GetAppIcon(), nullptr);
    EXPECT_EQ(game->GetNumFrameTimes(), 16);
    EXPECT_EQ(game->GetNumStepNums(), 32);
    EXPECT_FLOAT_EQ(game->GetDefaultCameraFOV(), 75.0f);
    EXPECT_FLOAT_EQ(game->GetDefaultMinGameFPS(), 10.0f);
    EXPECT_FLOAT_EQ(game->GetDefaultRecGameFPS(), 60.0f);
    EXPECT_FLOAT_EQ(game->GetDefaultMainVolume(), 0.7f);
    EXPECT_FLOAT_EQ(game->GetDefaultBGMVolume(), 0.3f);
    EXPECT_FLOAT_EQ(game->GetDefaultSFXVolume(), 0.7f);
    EXPECT_FALSE(game->AllowConsoleInDemoMode());
    EXPECT_TRUE(game->GameWantsDepthBackdrop());
}

TEST_F(DefaultsTest, TheEngineVersionCarriesTheVersionFilesChangelist) {
    EXPECT_EQ(game->GetEngineChangelist(), 0);  // no version file
    EXPECT_STREQ(game->GetEngineVersion(), "1.12.0000");
    // Set after the getters have already answered once, so the checks below also show that the
    // changelist is read again on each call and not kept from the first. It fills the last version
    // field padded to four digits: 345 gives 1.12.0345.
    game->versionFile.SetValue(NHashedString("Version"), NHashedString("EngineVersion"), NString("345"));
    EXPECT_EQ(game->GetEngineChangelist(), 345);
    EXPECT_STREQ(game->GetEngineVersion(), "1.12.0345");
    char line[NBaseGame::kVersionStringBytes];
    game->GetVersionString(line, sizeof(line));
    EXPECT_STREQ(line, "VORK Base Game (1.00.0000) ZLTM Game Engine (1.12.0345)");
    // The version file comes from a package a player can replace: any text reads as a number.
    struct Case {
        char const* text;
        int changelist;
    };
    // Reading stops at the first character that is not part of a number, so "12abc" gives 12, and
    // text with no leading number gives 0. Values beyond the range of int stop at its limits. The
    // lowest int is written as a subtraction because 2147483648 alone does not fit an int.
    Case const cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {"-7", -7}, {"99999999999999999999", 2147483647}, {"-99999999999999999999", -2147483647 - 1}};
    for (Case const& c : cases) {
        game->versionFile.SetValue(NHashedString("Version"), NHashedString("EngineVersion"), NString(c.text));
        EXPECT_EQ(game->GetEngineChangelist(), c.changelist) << c.text;
    }
    // Eight bytes leave room for seven characters and the closing zero, hence "VORK Ba".
    char tiny[8];
    game->GetVersionString(tiny, sizeof(tiny));  // cut to the buffer, terminated
    EXPECT_STREQ(tiny, "VORK Ba");
}

// Changes just the two answers the legal notice test needs: the text encoding and the default
// group's name.
class Latin1Game : public NBaseGame {
public:
    bool IsUTF8() const override { return false; }
    NHashedString GetDefaultGroupName() const override { return NHashedString("Sprites"); }
};

TEST_F(DefaultsTest, TheLegalNoticeFollowsTheApplicationsTextEncoding) {
    EXPECT_NE(std::string(game->GetLegalNotice()).find("\xC2\xA9"), std::string::npos);
    // The application object answers, not the object asked: a plain engine object under a Latin-1 game.
    Latin1Game* const latin1 = new Latin1Game();
    NCore::SetInstance(latin1);
    std::string const notice = game->GetLegalNotice();
    // Both checks are needed: A9 is also the second byte of the UTF-8 form, so finding it proves
    // Latin-1 only once the C2 A9 pair is known to be absent.
    EXPECT_EQ(notice.find("\xC2\xA9"), std::string::npos);
    EXPECT_NE(notice.find("\xA9"), std::string::npos);
    // A game that renames the default group renames the sprites' group with it.
    EXPECT_EQ(std::string(NString(latin1->GetSpriteRenderableGroupName()).text), "Sprites");
    // The fixture's game goes back in before the Latin-1 one is deleted, so the instance does not
    // point at a freed object. The checks above are EXPECTs, so a failure there still reaches this
    // line.
    NCore::SetInstance(game);
    delete latin1;
    EXPECT_EQ(std::string(NString(game->GetSpriteRenderableGroupName()).text), "__VORK_Default_Group");
}

// The console's banner names the maker once: its third line is the legal notice followed by the author.
TEST_F(DefaultsTest, TheConsolesBannerNamesTheMakerOnce) {
    // The banner is still in the output after clearing, at its fixed lines from kHeaderFirstLine
    // on. Comparing the whole line means a second mention of the maker would fail.
    game->console.ClearOutput();
    EXPECT_STREQ(game->console.output[NGameConsole::kHeaderFirstLine + 2], "Copyright \xC2\xA9 Halvane");
}

TEST_F(DefaultsTest, MenuFactoriesMakeANewMenuOnEveryCall) {
    NGameMenu* const first = game->GetPauseMenu();
    // Both menus are alive when compared; had the first been deleted already, the allocator could
    // hand out its address again. The caller owns each menu and deletes it.
    NGameMenu* const second = game->GetPauseMenu();
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<NDefaultPauseMenu*>(first), nullptr);
    delete first;
    delete second;

    NGameMenu* const title = game->GetTitleScreenMenu(true);
    // An ASSERT, because the static_cast below is valid only for a menu of this type. The same
    // pattern repeats for the menus that follow.
    ASSERT_NE(dynamic_cast<NDefaultTitleScreenMenu*>(title), nullptr);
    EXPECT_TRUE(static_cast<NDefaultTitleScreenMenu*>(title)->returning);
    delete title;
    NGameMenu* const options = game->GetOptionsMenu();
    ASSERT_NE(dynamic_cast<NDefaultOptionsMenu*>(options), nullptr);
    EXPECT_TRUE(static_cast<NDefaultOptionsMenu*>(options)->built);  // built before it is handed out
    delete options;
    NGameMenu* const confirm = game->GetConfirmationMenu(true);
    ASSERT_NE(dynamic_cast<NDefaultConfirmationMenu*>(confirm), nullptr);
    EXPECT_TRUE(static_cast<NDefaultConfirmationMenu*>(confirm)->withCancel);
    delete confirm;
    // The second argument is the control to bind, and it must reach the menu unchanged.
    NGameMenu* const binding = game->GetControlBindingsMenu(NHashedString("Gameplay"), NHashedString("Jump"));
    ASSERT_NE(dynamic_cast<NDefaultBindingMenu*>(binding), nullptr);
    EXPECT_EQ(static_cast<NDefaultBindingMenu*>(binding)->control, NHashedString("Jump"));
    delete binding;
    NGameMenu* const entry = game->GetTextEntryMenu(false);
    ASSERT_NE(dynamic_cast<NDefaultTextEntryMenu*>(entry), nullptr);
    delete entry;
    NGameMenu* const video = game->GetVideoMenu();
    EXPECT_NE(dynamic_cast<NDefaultVideoMenu*>(video), nullptr);
    delete video;
    // These factories take no arguments, so one member pointer type fits them all; the loop checks
    // that a menu comes back, not which kind. After a null the loop carries on, as deleting null
    // does nothing.
    for (NGameMenu* (NBaseGame::*factory)() : {&NBaseGame::GetTopLevelControlsMenu, &NBaseGame::GetControlGroupsMenu, &NBaseGame::GetJoysticksMenu,
                                               &NBaseGame::GetMouseControlsMenu, &NBaseGame::GetAboutMenu, &NBaseGame::GetLanguageMenu,
                                               &NBaseGame::GetBrightnessMenu, &NBaseGame::GetAudioMenu, &NBaseGame::GetGameOptionsMenu,
                                               &NBaseGame::GetAccessibilityMenu}) {
        NGameMenu* const menu = (game->*factory)();
        EXPECT_NE(menu, nullptr);
        delete menu;
    }
}

TEST_F(DefaultsTest, TheInGameFontIsTheDefaultFont) {
    EXPECT_EQ(game->GetDefaultInGameFont(), game->GetDefaultFont());
    // No camera has been set on this object, so a pass name with no camera of its own gives the
    // same null as GetCamera.
    EXPECT_EQ(game->GetCamera(), nullptr);
    EXPECT_EQ(game->GetCameraForPass(NHashedString("AnyPass")), game->GetCamera());
}

}  // namespace
