// The monitor presets as the first monitor page makes and uses them: the player's preset files created at
// the defaults, read over the defaults, left in place (and reported) when damaged; the built-in presets
// read from the packages; saving a slot and applying a choice, whose callbacks run; the page's spinners.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CRTPresets.h"
#include "NConfigFile.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NStreamMgr.h"
#include "QuenorCRTSaveMenu.h"
#include "QuenorCRTTopMenu.h"
#include "engine/app/BaseGameFixture.h"
#include "support/TestFiles.h"

namespace {

int sSimCalls = 0;
int sBloomCalls = 0;
void OnSim() { ++sSimCalls; }
void OnBloom() { ++sBloomCalls; }

NHashedString const kMain;

class CRTPresetsTest : public BaseGameFixture<NBaseGame> {
protected:
    CRTPresetsTest() : BaseGameFixture<NBaseGame>("quenor_presets") {}

    void SetUpGame() override {
        RegisterConfigVars();
        // A few variables of each of the three sections, and one of another section a preset never holds.
        config->RegisterBool("CRT", "Sim", true, &OnSim);
        config->RegisterFloat("CRT", "Bloom", 0.25f, &OnBloom);
        config->SetVariableRange("CRT", "Bloom", 0.04f, 0.0f, 4.0f);
        config->RegisterVec4("CRT", "PersColor", NVec4(1.0f, 0.95f, 0.9f, 0.0f), nullptr);
        config->RegisterFloat("NTSC", "Tint", 5.1831856f, nullptr);
        config->RegisterBool("Lighting", "ShowBorder", true, nullptr);
        config->RegisterFloat("Lighting", "DiffuseLight", 0.5f, nullptr);
        config->RegisterFloat("Reverb", "WetMix", 0.2f, nullptr);
        sSimCalls = 0;
        sBloomCalls = 0;
    }
    void TearDownGame() override {
        NStreamMgr::DestroyInstance();
        ResetLoggedFailureCount();
    }

    std::string Folder() const { return userDir.Join("Halvane/VORK Base Game/Config/"); }
    std::string UserFile(char const* name) const { return Folder() + name + ".ini"; }
    std::string Log() const { return ReadFileBytes(userDir.Join("Halvane/VORK Base Game/Logs/Log.txt")); }
    float Preset(char const* context, char const* section, char const* name) {
        ConfigVariableSet* const set = config->GetContextSection(NHashedString(context), NHashedString(section));
        for (uint32_t i = 0; i < set->variables.count; ++i) {
            if (set->variables[i].name == NHashedString(name)) return set->variables[i].value.f;
        }
        ADD_FAILURE() << context << " has no " << section << "." << name;
        return -1.0f;
    }
    std::string DefaultsText() {
        NString text;
        NHashedString const defaults("TestDefaults");
        CopyCRTSections(kMain, defaults, true);
        config->WriteContextText(defaults, text);
        return std::string(text.text, text.length);
    }
    // Steps the given spinner of the page as Left or Right would.
    static void Step(QuenorCRTTopMenu& menu, NMenuButton* spinner, int delta) {
        for (uint32_t i = 0; i < menu.buttons.count; ++i) {
            if (menu.buttons[i] == spinner) menu.selected = static_cast<int>(i);
        }
        menu.Send(delta < 0 ? kMenuMsgLeft : kMenuMsgRight);
    }
};

TEST_F(CRTPresetsTest, TheFirstOpeningMakesEachUserPresetFileAtTheDefaults) {
    config->SetVariableFromText("CRT", "Bloom", "1.5");  // the live value is not what a new file holds
    std::string const expected = DefaultsText();
    ASSERT_EQ(expected.rfind("[CRT]\r\n", 0), 0u) << "the monitor's own section comes first";
    EXPECT_NE(expected.find("\r\n\r\n[NTSC]\r\n"), std::string::npos);
    EXPECT_NE(expected.find("\r\n\r\n[Lighting]\r\n"), std::string::npos);
    EXPECT_EQ(expected.find("WetMix"), std::string::npos);
    { QuenorCRTTopMenu menu; }
    for (char const* name : {"User1", "User2", "User3"}) EXPECT_EQ(ReadFileBytes(UserFile(name)), expected) << name;
    // The live settings and "Config.ini" know nothing of the presets.
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Bloom"), 1.5f);
    NString live;
    config->WriteContextText(kMain, live);
    EXPECT_EQ(std::string(live.text).find("User1"), std::string::npos);
}

TEST_F(CRTPresetsTest, AUserFileIsReadOverTheDefaults) {
    std::filesystem::create_directories(Folder());
    ASSERT_TRUE(WriteFileBytes(UserFile("User1"), "\xEF\xBB\xBF[CRT]\r\nBloom: 0.5\r\nNoSuchSetting: 3\r\n[NoSuchSection]\r\nX: 1\r\n"));
    ASSERT_TRUE(WriteFileBytes(UserFile("User2"), "[CRT]\r\nBloom = default\r\nSim: off\r\n[NTSC]\r\nTint: 5\r\n"));
    config->SetVariableFromText("CRT", "Bloom", "2");
    { QuenorCRTTopMenu menu; }
    EXPECT_FLOAT_EQ(Preset("User1", "CRT", "Bloom"), 0.5f);
    EXPECT_FLOAT_EQ(Preset("User1", "NTSC", "Tint"), 5.1831856f);
    EXPECT_FLOAT_EQ(Preset("User2", "CRT", "Bloom"), 0.25f);  // "default" keeps the default, not the live value
    EXPECT_FLOAT_EQ(Preset("User2", "NTSC", "Tint"), 5.0f);
    // Applying them: what the file names changes, what it lacks is the default, and nothing else appears.
    int const sectionsBefore = config->GetSectionCount();
    QuenorCRTTopMenu menu;
    for (int i = 0; i < 4; ++i) Step(menu, menu.presetSpinner, 1);  // from Current: Preset 1 to 3, then User1
    ASSERT_EQ(menu.presetChoice, 4);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Bloom"), 0.5f);
    EXPECT_EQ(config->GetSectionCount(), sectionsBefore);
    EXPECT_EQ(config->GetVariableCount(NHashedString("CRT")), 3);
    sSimCalls = 0;
    Step(menu, menu.presetSpinner, 1);  // User2 turns the simulation off like any other setting
    EXPECT_FALSE(config->GetBool("CRT", "Sim"));
    EXPECT_EQ(sSimCalls, 1);
}

TEST_F(CRTPresetsTest, ADamagedUserFileIsReportedAndLeftInPlaceAndThePresetHoldsTheDefaults) {
    std::filesystem::create_directories(Folder());
    std::string const damaged("[CRT]\r\nBloom: 3\r\n\0\0\x07garbage", 24);
    ASSERT_TRUE(WriteFileBytes(UserFile("User3"), damaged));
    std::filesystem::create_directory(UserFile("User1"));  // not a file at all
    config->SetVariableFromText("CRT", "Bloom", "2");
    { QuenorCRTTopMenu menu; }
    EXPECT_EQ(ReadFileBytes(UserFile("User3")), damaged);
    EXPECT_FALSE(PathExists(UserFile("User3") + ".damaged"));
    EXPECT_TRUE(std::filesystem::is_directory(UserFile("User1")));
    EXPECT_FLOAT_EQ(Preset("User3", "CRT", "Bloom"), 0.25f);
    EXPECT_FLOAT_EQ(Preset("User1", "CRT", "Bloom"), 0.25f);
    std::string const log = Log();
    EXPECT_NE(log.find("Monitor preset \"User3\""), std::string::npos) << log;
    EXPECT_NE(log.find("Monitor preset \"User1\""), std::string::npos) << log;
    EXPECT_EQ(ReadFileBytes(UserFile("User2")), DefaultsText());  // the missing one was still made
}

TEST_F(CRTPresetsTest, BuiltInPresetsComeFromThePackagesAndAMissingOneStaysAtTheDefaults) {
    TempFolder data{"quenor_presets_data"};
    ASSERT_TRUE(WriteFileBytes(data.Join("Preset2.nps"), "[CRT]\r\nBloom: 1.25\r\n\r\n[Lighting]\r\nDiffuseLight: 0.75\r\n"));
    NStreamMgr::GetInstance()->AddFolder(data.Path().c_str());
    config->SetVariableFromText("CRT", "Bloom", "2");
    QuenorCRTTopMenu menu;
    EXPECT_FLOAT_EQ(Preset("Preset2", "CRT", "Bloom"), 1.25f);
    EXPECT_FLOAT_EQ(Preset("Preset2", "Lighting", "DiffuseLight"), 0.75f);
    EXPECT_FLOAT_EQ(Preset("Preset1", "CRT", "Bloom"), 0.25f);
    EXPECT_FALSE(PathExists(data.Join("Preset1.nps")));
    EXPECT_EQ(Log().find("Preset1"), std::string::npos);  // nothing to report
    // The choices in spinner order, wrapping at both ends.
    std::string labels;
    for (int i = 0; i < 8; ++i) {
        Step(menu, menu.presetSpinner, 1);
        labels += std::string(CRTPresets::GetChoice(menu.presetChoice).labelKey) + " ";
    }
    EXPECT_EQ(labels, "Preset1 Preset2 Preset3 User1 User2 User3 PresetP Preset0 ");
    Step(menu, menu.presetSpinner, -1);
    Step(menu, menu.presetSpinner, -1);
    EXPECT_EQ(menu.presetChoice, 6);  // left of PresetP is User3
}

TEST_F(CRTPresetsTest, SavingASlotWritesTheLiveValuesAndTheChoiceAppliesThemAtOnce) {
    QuenorCRTTopMenu menu;
    config->SetVariableFromText("CRT", "Bloom", "3.5");
    config->SetVariableFromText("NTSC", "Tint", "5.5");
    ASSERT_TRUE(QuenorCRTSaveMenu::SaveSlot("User2"));
    std::string const file = ReadFileBytes(UserFile("User2"));
    EXPECT_EQ(file.rfind("[CRT]\r\nSim: true\r\nBloom: 3.500000\r\n", 0), 0u) << file;
    EXPECT_NE(file.find("Tint: 5.500000\r\n"), std::string::npos);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Bloom"), 3.5f);  // saving changes nothing live
    // Later edits, then the saved choice: every variable of the three sections comes back and notifies.
    config->SetVariableFromText("CRT", "Bloom", "0");
    while (menu.presetChoice != 4) Step(menu, menu.presetSpinner, 1);
    sBloomCalls = 0;
    Step(menu, menu.presetSpinner, 1);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Bloom"), 3.5f);
    EXPECT_FLOAT_EQ(config->GetFloat("NTSC", "Tint"), 5.5f);
    EXPECT_EQ(sBloomCalls, 1);
    // A second save rewrites the file whole.
    config->SetVariableFromText("CRT", "Bloom", "1");
    ASSERT_TRUE(QuenorCRTSaveMenu::SaveSlot("User2"));
    EXPECT_EQ(ReadFileBytes(UserFile("User2")).find("3.500000"), std::string::npos);
    // Choice -1 gives back the live values from when the page was built.
    while (menu.presetChoice != -1) Step(menu, menu.presetSpinner, 1);
    EXPECT_FLOAT_EQ(config->GetFloat("CRT", "Bloom"), 0.25f);
    EXPECT_FLOAT_EQ(config->GetFloat("NTSC", "Tint"), 5.1831856f);
}

TEST_F(CRTPresetsTest, ASaveThatCannotBeWrittenIsAFailureAndThePresetKeepsTheValuesForTheRun) {
    QuenorCRTTopMenu menu;
    std::string const before = ReadFileBytes(UserFile("User1"));
    std::filesystem::remove(UserFile("User1"));
    std::filesystem::create_directory(UserFile("User1"));  // the file's place is taken
    config->SetVariableFromText("CRT", "Bloom", "3");
    int const failures = GetLoggedFailureCount();
    EXPECT_FALSE(QuenorCRTSaveMenu::SaveSlot("User1"));
    EXPECT_GT(GetLoggedFailureCount(), failures);
    EXPECT_NE(Log().find("Monitor preset \"User1\" could not be saved"), std::string::npos);
    EXPECT_FLOAT_EQ(Preset("User1", "CRT", "Bloom"), 3.0f);
    EXPECT_FALSE(before.empty());
}

// The player's folder may lie deep: a configuration folder path far longer than any fixed path buffer
// still gets its preset files made, read back and saved.
TEST_F(CRTPresetsTest, PresetFilesWorkInAUserFolderWithAVeryLongPath) {
    std::string deep = userDir.Join("");
    for (int i = 0; i < 14; ++i) deep += "a-rather-long-folder-name-" + std::to_string(i) + "/";
    ASSERT_GT(deep.size(), 300u);
    std::filesystem::create_directories(deep);
    ScopedEnvVar where("VORK_USER_DIR", deep.c_str());
    std::string const folder = deep + "Halvane/VORK Base Game/Config/";
    { QuenorCRTTopMenu menu; }
    ASSERT_EQ(ReadFileBytes(folder + "User1.ini"), DefaultsText());
    ASSERT_TRUE(WriteFileBytes(folder + "User2.ini", "[CRT]\r\nBloom: 0.75\r\n"));
    config->SetVariableFromText("CRT", "Bloom", "3");
    ASSERT_TRUE(QuenorCRTSaveMenu::SaveSlot("User3"));
    EXPECT_NE(ReadFileBytes(folder + "User3.ini").find("Bloom: 3.000000\r\n"), std::string::npos);
    { QuenorCRTTopMenu menu; }
    EXPECT_FLOAT_EQ(Preset("User2", "CRT", "Bloom"), 0.75f);
    EXPECT_FLOAT_EQ(Preset("User3", "CRT", "Bloom"), 3.0f);
}

TEST_F(CRTPresetsTest, TheModeSpinnerSetsTheSimulationAndGatesThePresetSpinner) {
    config->SetVariableFromText(kMain, "HighPerfMode", "true");
    QuenorCRTTopMenu menu;
    EXPECT_EQ(menu.simulationMode, 2);  // high performance whatever "Sim" holds
    EXPECT_FALSE(menu.presetSpinner->enabled);
    sSimCalls = 0;
    Step(menu, menu.modeSpinner, 1);  // HighPerf -> On
    EXPECT_EQ(menu.simulationMode, 0);
    EXPECT_TRUE(config->GetBool("CRT", "Sim"));
    EXPECT_FALSE(config->GetBool(kMain, "HighPerfMode"));
    EXPECT_EQ(sSimCalls, 0);  // "Sim" was already on: no callback
    EXPECT_TRUE(menu.presetSpinner->enabled);
    Step(menu, menu.modeSpinner, 1);  // Off
    EXPECT_FALSE(config->GetBool("CRT", "Sim"));
    EXPECT_EQ(sSimCalls, 1);
    EXPECT_FALSE(menu.presetSpinner->enabled);
    Step(menu, menu.modeSpinner, -1);
    Step(menu, menu.modeSpinner, -1);  // On, then round to HighPerf
    EXPECT_EQ(menu.simulationMode, 2);
    EXPECT_TRUE(config->GetBool(kMain, "HighPerfMode"));
    // Left and right on Edit change nothing.
    menu.selected = 3;
    menu.Send(kMenuMsgRight);
    EXPECT_EQ(menu.simulationMode, 2);
}

TEST_F(CRTPresetsTest, ComingBackOnTopTakesTheEditedValuesAsTheCurrentChoice) {
    QuenorCRTTopMenu menu;
    Step(menu, menu.presetSpinner, 1);
    Step(menu, menu.presetSpinner, 1);
    ASSERT_EQ(menu.presetChoice, 2);
    config->SetVariableFromText("CRT", "Bloom", "1.75");  // edited on a tuner page
    menu.Send(kMenuMsgRevealed);
    EXPECT_EQ(menu.presetChoice, 0);
    EXPECT_FLOAT_EQ(Preset("Temp", "CRT", "Bloom"), 1.75f);
    EXPECT_FLOAT_EQ(Preset("TempPrev", "CRT", "Bloom"), 0.25f);
}

}  // namespace
