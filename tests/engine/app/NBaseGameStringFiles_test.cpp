// The engine's own string files in data/engine: every key the engine's code asks for has a text, the
// texts that take values have the placeholders their callers fill in, and the sample translation
// replaces texts key by key.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AvailableEnumedJoystick.h"
#include "BaseGameFixture.h"
#include "NControlGroup.h"
#include "NDefinedInput.h"
#include "NEngineControls.h"
#include "NINIFile.h"
#include "NNamedControl.h"
#include "NStreamMgr.h"

namespace {

// Beside the tests' fixtures folder, which need not exist: the path is taken apart, not walked.
std::string const kEngineData = (std::filesystem::path(VORK_FIXTURES_DIR).parent_path().parent_path() / "data" / "engine").string();

// The texts the engine menus ask for, by section of the "Menus" file.
struct MenuSection {
    char const* section;
    std::vector<char const*> keys;
};
std::vector<MenuSection> const kMenuKeys = {
    {"TitleMenu", {"NewGame", "Options", "Exit", "ConfirmExit"}},
    {"PauseMenu", {"Resume", "Options", "Title", "ConfirmReset"}},
    {"OptionsMenu", {"Game", "Video", "Audio", "Controls", "Language", "Accessibility", "About", "Back"}},
    {"GameOptionsMenu", {"Back", "ConfirmChanges"}},
    {"VideoMenu", {"Back", "Resolution", "Windowing", "Windowing0", "Windowing1", "VSync", "On", "Off", "Brightness", "ConfirmChanges"}},
    {"BrightnessMenu", {"Back", "Brightness"}},
    {"AudioMenu", {"Back", "Volume", "VolumeBGM", "VolumeSFX", "VolumeSFXDesc"}},
    {"MouseMenu", {"Back", "MouseSpeed"}},
    {"AccessibilityMenu", {"Mode", "Mode0", "Mode1", "Mode2", "Mode3", "Mode4", "Correction", "Simulation", "ScreenShake", "Flashing"}},
    {"AboutMenu", {"Back", "PlaceholderText"}},
    {"ConfirmationMenu", {"Yes", "No", "Cancel", "OK"}},
    {"TextEntryMenu", {"Accept", "Cancel"}},
    {"ControlsMenu", {"Bindings", "Mouse", "Joysticks", "Back"}},
    {"ControlGroupsMenu", {"Groups", "Back", "Reset", "Clear", "Controls", "ControlsHeader", "CannotBind", "ConfirmClearControls", "ConfirmResetControls"}},
    {"BindingsMenu", {"HowTo"}},
    {"JoysticksMenu", {"Back", "Devices", "Selected", "None", "GlyphSet", "Glyphs_Def", "Glyphs_Xbox", "Glyphs_PS", "Glyphs_Gen", "Wizard",
                       "WizardGuide1", "WizardGuide1_Axis", "WizardGuide1_Button", "WizardGuide2", "WizardGuide3", "WizardGuide4"}},
    {"LanguageMenu", {"Help", "Back", "Export", "ExportHelp", "Exported"}},
};

// The models the input handler recognises and names through the "Devices" section.
char const* const kDeviceModels[] = {"DualShock3", "DualShock4", "Xbox360", "XboxOne", "XboxUnk"};

// Every input a control can be bound to that a player can produce: keys SDL knows by name, five mouse
// buttons, the mouse axes, 32 joystick buttons, every joystick and controller axis half and the
// controller's buttons.
std::vector<NDefinedInput> EveryBinding() {
    std::vector<NDefinedInput> all;
    for (int code = 0; code < 256; ++code) {
        if (SDL_GetScancodeName(static_cast<SDL_Scancode>(code))[0] != '\0') all.push_back(NDefinedInput::Button(NDefinedInput::kButtonKey, code));
    }
    for (int i = 0; i < 5; ++i) all.push_back(NDefinedInput::Button(NDefinedInput::kButtonMouse, i));
    for (int i = 0; i < 32; ++i) all.push_back(NDefinedInput::Button(NDefinedInput::kButtonJoystick, i));
    for (int i = 0; i < 15; ++i) all.push_back(NDefinedInput::Button(NDefinedInput::kButtonController, i));
    for (int source = 1; source < NDefinedInput::kAxisSourceCount; ++source) {
        all.push_back(NDefinedInput::Axis(source, 1.0f));
        all.push_back(NDefinedInput::Axis(source, -1.0f));
    }
    return all;
}

class StringFilesTest : public BaseGameFixture<NBaseGame> {
protected:
    StringFilesTest() : BaseGameFixture<NBaseGame>("vork_strings") {}
    ScopedEnvVar userDirVar{"VORK_USER_DIR"};
    NLocMgr* loc = nullptr;

    void SetUpGame() override {
        userDirVar.Set(userDir.Path().c_str());
        NStreamMgr::GetInstance()->AddFolder(kEngineData.c_str());
        game->AddLocLanguages();
        game->AddLocStringFiles();
        loc = NLocMgr::GetInstance();
        loc->SetDefaultPath(true);
        loc->SetDefaultPath(false);
    }
    void TearDownGame() override { NStreamMgr::DestroyInstance(); }

    // Whether the default (English) file has the key; the message names it when not.
    ::testing::AssertionResult Has(char const* file, NHashedString section, NHashedString key) const {
        bool inLocalized = false;
        if (loc->LookupRawString(NHashedString(file), section, key, inLocalized)) return ::testing::AssertionSuccess();
        char const* const sectionText = section == NHashedString() ? "" : section.GetString();
        return ::testing::AssertionFailure() << file << ".txt has no [" << sectionText << "] " << key.GetString();
    }
    std::string Text(char const* file, char const* section, char const* key) const {
        return loc->GetString(NHashedString(file), section != nullptr ? NHashedString(section) : NHashedString(), NHashedString(key)).text;
    }
};

TEST_F(StringFilesTest, EveryKeyTheEngineAsksForHasAnEnglishText) {
    for (char const* key : {"Autoglottonym", "SplashText"}) EXPECT_TRUE(Has("Startup", NHashedString(), NHashedString(key)));

    // Overlays and start-up warnings.
    for (int label = 0; label < NBaseGame::kOverlayLabelCount; ++label) {
        NString const text = game->GetOverlayLabel(static_cast<NBaseGame::EOverlayLabel>(label));
        EXPECT_EQ(std::string(text.text).find("not found]"), std::string::npos) << text.text;
    }
    NUtilVector<NHashedString> rendererWarnings;
    rendererWarnings.push(NHashedString(NRenderer::kWarningNoContext));
    rendererWarnings.push(NHashedString(NRenderer::kWarningNoGLEW));
    NUtilVector<NHashedString> audioWarnings;
    audioWarnings.push(NHashedString(NAudioMgr::kWarningNoDevice));
    for (auto const& box : {std::make_pair("D3DInitWarnings", &rendererWarnings), std::make_pair("DSoundInitWarnings", &audioWarnings)}) {
        std::string const text = NBaseGame::BuildInitWarningText(box.first, *box.second).text;
        EXPECT_EQ(text.find("not found]"), std::string::npos) << text;
    }

    // Control names and device names.
    for (NDefinedInput const& b : EveryBinding()) {
        NHashedString family;
        NHashedString const name = b.GetName(family);
        EXPECT_TRUE(Has("Input", name, family));
    }
    for (char const* model : kDeviceModels) EXPECT_TRUE(Has("Input", NHashedString("Devices"), NHashedString(model)));
    NEngineControls::CreateControls();
    NControlConfig* const controls = NControlConfig::GetInstance();
    int namedGroups = 0;
    for (uint32_t g = 0; g < controls->groups.count; ++g) {
        NControlGroup const* const group = controls->groups[g];
        if (!group->perFrame) continue;  // named by the game's "Controls" file
        ++namedGroups;
        EXPECT_TRUE(Has("EngineControls", NHashedString(), group->name));
        for (uint32_t c = 0; c < group->controls.count; ++c) EXPECT_TRUE(Has("EngineControls", group->name, group->controls[c]->name));
    }
    EXPECT_EQ(namedGroups, 4);

    for (MenuSection const& menu : kMenuKeys) {
        for (char const* key : menu.keys) EXPECT_TRUE(Has("Menus", NHashedString(menu.section), NHashedString(key)));
    }
}

TEST_F(StringFilesTest, TextsThatTakeValuesHoldTheirPlaceholders) {
    struct Case {
        char const* file;
        char const* section;
        char const* key;
        std::vector<char const*> placeholders;
    };
    Case const cases[] = {
        {"Menus", "ControlGroupsMenu", "ControlsHeader", {"%1", "%2"}},
        {"Menus", "BindingsMenu", "HowTo", {"%s"}},
        {"Menus", "JoysticksMenu", "WizardGuide1", {"%s"}},
        {"Menus", "LanguageMenu", "ExportHelp", {"%s"}},
        {"Menus", "LanguageMenu", "Exported", {"%s"}},
    };
    for (Case const& c : cases) {
        std::string const text = Text(c.file, c.section, c.key);
        for (char const* p : c.placeholders) EXPECT_NE(text.find(p), std::string::npos) << c.key << ": " << text;
    }
    // The overlay formats are used only when their conversions are the ones the overlay passes.
    EXPECT_TRUE(NBaseGame::FormatConversionsMatch(Text("General", nullptr, "Stopwatch").c_str(), "f"));
    EXPECT_TRUE(NBaseGame::FormatConversionsMatch(Text("General", nullptr, "Lap").c_str(), "dff"));
}

TEST_F(StringFilesTest, PromptsDeviceNamesAndWarningBoxesShowRealTexts) {
    NEngineControls::CreateControls();
    NEngineControls::SetUpDefaultControlBindings();
    NControlConfig* const controls = NControlConfig::GetInstance();
    struct Case {
        int category;
        char const* text;
        bool isDeviceInput;
    } const cases[] = {
        {NDefinedInput::kCategoryKeyboardMouse, "Enter", false},
        {NDefinedInput::kCategoryController, "<img>Xbox:a<img>", true},
        {NDefinedInput::kCategoryJoystick, "Button 2", true},
    };
    for (Case const& c : cases) {
        controls->activeCategory = c.category;
        bool isDeviceInput = false;
        EXPECT_STREQ(controls->GetControlDisplayString(isDeviceInput, "Menus", "Accept").text, c.text);
        EXPECT_EQ(isDeviceInput, c.isDeviceInput) << c.text;
    }

    gProductNameProviders.functions.setSize(0);
    gProductNameProviders.functions.push(&NBaseGame::ResolveDeviceName);
    AvailableEnumedJoystick pad;
    pad.name = "Wireless Controller";
    pad.model = NHashedString("DualShock4");
    EXPECT_STREQ(pad.GetProductName().text, "Wireless Controller (DualShock 4)");
    gProductNameProviders.functions.setSize(0);

    NUtilVector<NHashedString> warnings;
    warnings.push(NHashedString(NAudioMgr::kWarningNoDevice));
    EXPECT_STREQ(NBaseGame::BuildInitWarningText("DSoundInitWarnings", warnings).text,
                 "The sound device reported a problem while starting:\n\nNo sound output could be opened.\n\nThe game will run without sound.");
}

TEST_F(StringFilesTest, TheGermanSampleReplacesTextsKeyByKey) {
    NUtilVector<NString> languages;
    loc->GetLanguageList(languages);
    ASSERT_EQ(languages.count, 1u);
    EXPECT_STREQ(languages[0].text, "Deutsch");

    ASSERT_TRUE(loc->SetLocalizedPath("Deutsch", false));
    EXPECT_EQ(Text("Menus", "OptionsMenu", "Back"), "Zur\xC3\xBC" "ck");
    EXPECT_EQ(Text("Menus", "VideoMenu", "Back"), "Back");  // not translated: the English text
    EXPECT_EQ(Text("Startup", nullptr, "Autoglottonym"), "Deutsch");
    float const fraction = loc->GetLocalizationFraction();
    EXPECT_GT(fraction, 0.0f);
    EXPECT_LT(fraction, 0.5f);

    // A translation brings no keys of its own: each one replaces an English text.
    for (NUtilMap<NINIFile*, NHashedString>::Iter f(loc->localizedFiles); f.valid(); f.next()) {
        for (auto s = NUtilMapIter<NUtilMap<NString, NHashedString>, NHashedString>(f.node->value->sections); s.valid(); s.next()) {
            for (NUtilMapIter<NString, NHashedString> k(s.node->value); k.valid(); k.next()) {
                EXPECT_TRUE(Has(f.node->key.GetString(), s.node->key, k.node->key));
            }
        }
    }
}

// The language page shows each language's sample line as a player's first words in it: a line that
// promises what the game does not do (it saves at no checkpoint) is untrue in every language.
TEST_F(StringFilesTest, NoLanguagesSampleLinePromisesACheckpoint) {
    NUtilVector<NString> languages;
    loc->GetLanguageList(languages);
    std::vector<std::string> names{""};  // English first
    for (uint32_t i = 0; i < languages.count; ++i) names.push_back(languages[i].text);
    ASSERT_GT(names.size(), 1u);
    for (std::string const& name : names) {
        ASSERT_TRUE(loc->SetLocalizedPath(name.c_str(), false)) << name;
        std::string line = Text("Startup", nullptr, "SplashText");
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_FALSE(line.empty()) << name;
        for (char const* word : {"checkpoint", "kontrollpunkt"}) EXPECT_EQ(line.find(word), std::string::npos) << (name.empty() ? "English" : name) << ": " << line;
    }
    ASSERT_TRUE(loc->SetLocalizedPath("", false));
}

TEST_F(StringFilesTest, OverlayLabelsFollowEveryLanguageChange) {
    // The "Language" setting, the console and the language menu all end in the manager; the next label
    // asked for is in the language then current, never the one kept from before.
    struct Step {
        char const* setting;
        char const* mute;
    };
    Step const steps[] = {{"", "Sound off"}, {"Deutsch", "Ton aus"}, {"xxx", "XXXXX XXX"}, {"Deutsch", "Ton aus"}, {"", "Sound off"}};
    for (Step const& step : steps) {
        ASSERT_TRUE(loc->ApplyLanguageSetting(step.setting)) << step.setting;
        EXPECT_STREQ(game->GetOverlayLabel(NBaseGame::kLabelMute).text, step.mute) << step.setting;
    }
}

}  // namespace
