/*
 * Checks the engine's built-in controls, their default bindings, the bindings file and the choice
 * of input device. EngineControlsTest sends user files to a temporary folder and tears the input
 * singletons down around each test, so state passes from one simulated start to the next through
 * the file on disk. Controls have to exist before bindings are added to them, which is why the
 * tests call CreateControls ahead of the defaults, the load or InitInput. EngineInitInputTest adds
 * SDL's joystick subsystems and the two configuration variables that InitInput reads and rewrites.
 */
#include "NEngineControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NNamedControl.h"
#include "support/TestFiles.h"

namespace {

// Gives StartUp a plain function to push onto defaultBindingsRoutine. Tests that want the defaults
// without touching a file call SetUpDefaultControlBindings directly.
void EngineDefaults() { NEngineControls::SetUpDefaultControlBindings(); }

class EngineControlsTest : public ::testing::Test {
protected:
    // Stays ahead of folder, which is initialized from it, and of userDir. Members are destroyed
    // in reverse order, so the temporary folder outlives the environment variable that points at
    // it.
    TempFolder temp{"vork_enginecontrols"};
    std::string const& folder = temp.Path();
    ScopedEnvVar userDir{"VORK_USER_DIR"};

    void SetUp() override {
        ASSERT_TRUE(temp.IsValid());
        // Has to be set before the test body asks for a path: the first-run test expects
        // GetControlBindingsPath to resolve under this folder.
        userDir.Set(folder.c_str());
        Reset();
    }
    void TearDown() override {
        Reset();
        // Kept out of Reset, so a test that calls Reset halfway to stand for a restart does not
        // lose its configuration variables.
        NConfigFile::DestroyInstance();
    }
    static void Reset() {
        // This list is a global outside the singletons, so destroying them would not empty it and
        // entries from one test would still act in the next.
        gDisplayCategoryOverride.functions.setSize(0);
        NControlConfig::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NInputHandler::DestroyInstance();
    }
    // The start-up's order: controls first, then the bindings (whose load runs the defaults).
    static NControlConfig* StartUp(char const* path) {
        NControlConfig* config = NControlConfig::GetInstance();
        // Pushed on each start, because Reset destroyed the config that held the previous entry.
        // It must come before the load, which runs the routine when there is no file to read.
        config->defaultBindingsRoutine.functions.push(&EngineDefaults);
        NEngineControls::CreateControls();
        NEngineControls::LoadControlBindings(path);
        return config;
    }
    static std::vector<std::string> Names(char const* group, char const* control) {
        std::vector<std::string> names;
        NNamedControl const* c = NControlConfig::GetInstance()->GetNamedControl(group, control);
        // An unknown control gives an empty list, so a comparison with expected names fails with a
        // readable message instead of crashing on the null pointer.
        if (c == nullptr) return names;
        for (uint32_t i = 0; i < c->definedInputs.count; ++i) {
            // GetName also reports a device family through this argument; the tests compare the
            // name alone.
            NHashedString family;
            names.push_back(c->definedInputs[i].GetName(family).GetString());
        }
        return names;
    }
    // Every control's defined bindings as "group.control: kind source value" lines, in order.
    static std::vector<std::string> AllBindings() {
        std::vector<std::string> lines;
        NControlConfig const* config = NControlConfig::GetInstance();
        for (uint32_t g = 0; g < config->groups.count; ++g) {
            NControlGroup const* group = config->groups[g];
            for (uint32_t c = 0; c < group->controls.count; ++c) {
                NNamedControl const* control = group->controls[c];
                // A control without bindings adds no line, so the dump compares bindings and their
                // order, not the set of controls.
                for (uint32_t b = 0; b < control->definedInputs.count; ++b) {
                    NDefinedInput const& d = control->definedInputs[b];
                    lines.push_back(std::string(group->name.GetString()) + "." + control->name.GetString() + ": " + std::to_string(d.kind) + " " +
                                    std::to_string(d.source) + " " + std::to_string(d.GetRawValue()));
                }
            }
        }
        return lines;
    }
};

TEST_F(EngineControlsTest, EngineGroupsAndControls) {
    NEngineControls::CreateControls();
    NControlConfig const* config = NControlConfig::GetInstance();
    struct GroupCase {
        char const* name;
        bool blocked, rebindable, perFrame, hidden;
        std::vector<std::pair<char const*, bool>> controls;  // name, hidden
    };
    std::vector<GroupCase> const expected = {
        {"General", true, false, true, false, {{"Pause", false}}},
        {"Utility", false, true, true, false, {{"OpenConsole", false}, {"DeviceRecognition", true}}},
        {"Menus", false, false, true, false,
         {{"NavUp", false}, {"NavDown", false}, {"NavLeft", false}, {"NavRight", false}, {"NavNext", false}, {"Accept", false},
          {"Cancel", false}, {"Click", false}, {"PrevTab", false}, {"NextTab", false}, {"PageUp", false}, {"PageDown", false}}},
        {"VisOnly", false, false, true, true, {{"PressStart", true}}},
        {"GameTimeSubs", false, false, false, true, {{"Accept", true}, {"Cancel", true}, {"Click", true}}},
    };
    // Fatal, because the loop indexes the config's groups up to the size of the expected table and
    // would read past the end if there were fewer.
    ASSERT_EQ(config->groups.count, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        NControlGroup const* g = config->groups[static_cast<uint32_t>(i)];
        GroupCase const& e = expected[i];
        EXPECT_STREQ(g->name.GetString(), e.name);
        EXPECT_EQ(g->blockedBySubroutines, e.blocked) << e.name;
        EXPECT_EQ(g->userRebindable, e.rebindable) << e.name;
        EXPECT_EQ(g->perFrame, e.perFrame) << e.name;
        EXPECT_EQ(g->hidden, e.hidden) << e.name;
        // Fatal for the same reason: the inner loop indexes the group's controls by the size of
        // the expected list.
        ASSERT_EQ(g->controls.count, e.controls.size()) << e.name;
        for (size_t j = 0; j < e.controls.size(); ++j) {
            EXPECT_STREQ(g->controls[static_cast<uint32_t>(j)]->name.GetString(), e.controls[j].first);
            EXPECT_EQ(g->controls[static_cast<uint32_t>(j)]->hidden, e.controls[j].second) << e.controls[j].first;
        }
    }
    // The control-groups menu lists General, Utility and Menus.
    EXPECT_EQ(config->CountVisibleGroups(), 3);
}

// Calls the defaults directly, with no bindings file involved, and checks them twice: by name for
// each control, then by counting what the config holds.
TEST_F(EngineControlsTest, All113DefaultBindingsInTheirOrder) {
    NEngineControls::CreateControls();
    NEngineControls::SetUpDefaultControlBindings();

    // Twenty axes, each with its plus direction before its minus direction, make the 40 names
    // expected on DeviceRecognition.
    std::vector<std::string> recognition;
    for (char const* axis : {"MouseX", "MouseY", "XboxLSX", "XboxLSY", "XboxRSX", "XboxRSY", "JoyPosX", "JoyPosY", "JoyVelX", "JoyVelY", "JoyAccX",
                             "JoyAccY", "JoyPosRotX", "JoyPosRotY", "JoyVelRotX", "JoyVelRotY", "JoyAccRotX", "JoyAccRotY", "JoyPOVHatX", "JoyPOVHatY"}) {
        recognition.push_back(std::string(axis) + "(+)");
        recognition.push_back(std::string(axis) + "(-)");
    }
    // These three lists are used for both Menus and GameTimeSubs, so a changed default for Accept,
    // Cancel or Click has to be made in both groups to pass.
    std::vector<std::string> const accept = {"ZLTM_Key40", "ZLTM_Key88", "ZLTM_XB0", "ZLTM_XB6", "JB1", "JB9"};
    std::vector<std::string> const cancel = {"ZLTM_Key41", "ZLTM_XB1", "JB2"};
    std::vector<std::string> const click = {"MB0", "MB1", "MB2"};
    struct Row {
        char const* group;
        char const* control;
        std::vector<std::string> names;
    };
    // The order of names inside a row is compared, while the order of the rows is not, since each
    // control is looked up by its group and name.
    std::vector<Row> const rows = {
        {"Utility", "DeviceRecognition", recognition},
        {"General", "Pause", {"ZLTM_Key41", "ZLTM_XB6", "JB9"}},
        {"Utility", "OpenConsole", {"ZLTM_Key53", "ZLTM_Key148"}},
        {"Menus", "NavUp", {"ZLTM_Key26", "ZLTM_Key82", "ZLTM_Key96", "ZLTM_XB11", "XboxLSY(-)", "JoyPOVHatY(-)", "JoyPosY(-)"}},
        {"Menus", "NavDown", {"ZLTM_Key22", "ZLTM_Key81", "ZLTM_Key90", "ZLTM_XB12", "XboxLSY(+)", "JoyPOVHatY(+)", "JoyPosY(+)"}},
        {"Menus", "NavLeft", {"ZLTM_Key4", "ZLTM_Key80", "ZLTM_Key92", "ZLTM_XB13", "XboxLSX(-)", "JoyPOVHatX(-)", "JoyPosX(-)"}},
        {"Menus", "NavRight", {"ZLTM_Key7", "ZLTM_Key79", "ZLTM_Key94", "ZLTM_XB14", "XboxLSX(+)", "JoyPOVHatX(+)", "JoyPosX(+)"}},
        {"Menus", "NavNext", {"ZLTM_Key43"}},
        {"Menus", "Accept", accept},
        {"Menus", "PrevTab", {"ZLTM_Key20", "ZLTM_XB9", "JB4"}},
        {"Menus", "NextTab", {"ZLTM_Key8", "ZLTM_XB10", "JB5"}},
        {"Menus", "PageUp", {"ZLTM_Key75", "XboxLT(+)", "JB6"}},
        {"Menus", "PageDown", {"ZLTM_Key78", "XboxRT(+)", "JB7"}},
        {"VisOnly", "PressStart", {"ZLTM_Key40", "ZLTM_XB0", "JB1"}},
        {"Menus", "Cancel", cancel},
        {"Menus", "Click", click},
        {"GameTimeSubs", "Accept", accept},
        {"GameTimeSubs", "Cancel", cancel},
        {"GameTimeSubs", "Click", click},
    };
    size_t total = 0;
    for (Row const& row : rows) {
        EXPECT_EQ(Names(row.group, row.control), row.names) << row.group << "." << row.control;
        total += row.names.size();
    }
    // The rows add up as 40 for DeviceRecognition, 4 x 7 = 28 for the navigation directions, 2 x
    // 12 = 24 for the shared Accept, Cancel and Click lists, and 21 for the other controls: 113.
    EXPECT_EQ(total, static_cast<size_t>(NEngineControls::kDefaultBindingCount));

    // Every binding of the table exists and nothing more: the counts over all controls add up.
    size_t counted = 0;
    NControlConfig const* config = NControlConfig::GetInstance();
    for (uint32_t g = 0; g < config->groups.count; ++g) {
        for (uint32_t c = 0; c < config->groups[g]->controls.count; ++c) counted += config->groups[g]->controls[c]->definedInputs.count;
    }
    // A binding on a control that has no row above would pass the row checks, but it would push
    // this count past 113.
    EXPECT_EQ(counted, 113u);

    // Axis bindings carry +1 or -1 and a zero last word.
    NNamedControl const* up = config->GetNamedControl("Menus", "NavUp");
    // Index 4 is XboxLSY(-), the first axis after ZLTM_Key26, ZLTM_Key82, ZLTM_Key96 and
    // ZLTM_XB11, so the minus in its name is the -1 in speed.
    EXPECT_EQ(up->definedInputs[4].speed, -1.0f);
    EXPECT_EQ(up->definedInputs[4].lastChange, 0.0f);
}

// Runs three starts on one path: without a file, with the file the first start wrote, and with a
// file changed by a new binding. Reset between them drops what was held in memory.
TEST_F(EngineControlsTest, FirstRunWritesTheBindingsFileAndTheNextRunReadsItBack) {
    NString const path = NEngineControls::GetControlBindingsPath("ControlBindings.bnd");
    // Fatal, so that an empty path stops the test before its text is used to build strings and
    // open files.
    ASSERT_GT(path.length, 0);
    // Searching backwards from position 0 can match only at the very beginning, which makes this a
    // test that the path starts with the folder.
    EXPECT_EQ(std::string(path.text).rfind(folder, 0), 0u) << path.text;
    EXPECT_NE(std::string(path.text).find("Config/ControlBindings.bnd"), std::string::npos) << path.text;

    StartUp(path.text);
    ASSERT_TRUE(PathExists(path.text)) << "the first run writes the defaults";
    std::string const firstRun = ReadFileBytes(path.text);
    EXPECT_EQ(Names("Menus", "Accept"), (std::vector<std::string>{"ZLTM_Key40", "ZLTM_Key88", "ZLTM_XB0", "ZLTM_XB6", "JB1", "JB9"}));
    // Taken before Reset, which destroys the config that the dump is read from.
    std::vector<std::string> const defaults = AllBindings();

    // The next run reads the file back unchanged: the same bindings, and the same bytes when saved again.
    Reset();
    StartUp(path.text);
    // Running the defaults again would give the same bindings, so this check alone does not show
    // where they came from; the added Pause binding further down does.
    EXPECT_EQ(AllBindings(), defaults);
    EXPECT_EQ(ReadFileBytes(path.text), firstRun) << "reading does not rewrite the file";
    std::string const again = temp.Join("again.bnd");
    // Saved under a second name, so the first file stays as the first start wrote it until the
    // Pause binding is saved.
    ASSERT_TRUE(NControlConfig::GetInstance()->SaveBindings(again.c_str()));
    EXPECT_EQ(ReadFileBytes(again), firstRun);

    // The player rebinds Pause; the application saves at shutdown.
    NControlConfig::GetInstance()->AddDefinedInput("General", "Pause", NDefinedInput::Button(NDefinedInput::kButtonKey, 19));
    // The new binding is kept although General has userRebindable false, so neither adding it nor
    // saving and loading it is held back by that flag.
    ASSERT_TRUE(NControlConfig::GetInstance()->SaveBindings(path.text));
    std::vector<std::string> const before = AllBindings();
    std::vector<std::string> const pause = Names("General", "Pause");
    Reset();

    StartUp(path.text);
    EXPECT_EQ(Names("General", "Pause"), pause);
    // Additions go to the end: Pause has three default bindings, and key 19 comes back from the
    // file as the fourth.
    EXPECT_EQ(Names("General", "Pause").back(), "ZLTM_Key19");
    EXPECT_EQ(AllBindings(), before);
}

TEST_F(EngineControlsTest, DemoModeShowsThePromptsOfTheChosenDeviceKind) {
    NConfigFile* const file = NConfigFile::GetInstance();
    // Both variables have to be registered here, since the loop writes straight through the
    // pointers GetVariable returns.
    file->RegisterBool(NHashedString(), "DemoMode", false, nullptr);
    file->RegisterInt(NHashedString(), "DemoModeHLD", 2, nullptr);
    NEngineControls::CreateControls();
    NEngineControls::SetUpDefaultControlBindings();
    NControlConfig* const config = NControlConfig::GetInstance();
    // Keyboard and mouse is the starting category, so a prompt for a pad or joystick can come only
    // from the demo override.
    config->activeCategory = NDefinedInput::kCategoryKeyboardMouse;

    struct Case {
        bool demo;
        int category;
        char const* binding;  // name of the "Menus" "Accept" binding shown
        char const* family;
    };
    // The expected name is the first Accept binding of the chosen category. Accept holds
    // ZLTM_Key40, ZLTM_Key88, ZLTM_XB0, ZLTM_XB6, JB1 and JB9 in that order, so category 2 shows
    // ZLTM_XB0 and category 3 shows JB1.
    Case const cases[] = {
        {false, 2, "ZLTM_Key40", "Keyboard"},  // outside demo mode the active category counts
        {true, 2, "ZLTM_XB0", "Xbox"},
        {true, 3, "JB1", "Joystick"},
        {true, 0, "ZLTM_Key40", "Keyboard"},   // 0 leaves the active category
    };
    for (Case const& c : cases) {
        // The cases share one config and change the variables in place, so the override has to
        // read them at each request and not once at creation.
        file->GetVariable(NHashedString(), "DemoMode")->value.b = c.demo ? 1 : 0;
        file->GetVariable(NHashedString(), "DemoModeHLD")->value.i = c.category;
        bool isDeviceInput = false;
        NString const text = config->GetControlDisplayString(isDeviceInput, "Menus", "Accept");
        // The expected text comes from the same localization table, so the test depends on which
        // entry is chosen and not on its wording.
        NString const expected = NLocMgr::GetInstance()->GetString("Input", c.binding, c.family);
        EXPECT_STREQ(text.text, expected.text) << c.demo << " " << c.category;
        EXPECT_EQ(isDeviceInput, std::strcmp(c.family, "Keyboard") != 0) << c.demo << " " << c.category;
    }
}

// SDL's virtual joysticks stand in for attached devices.
class EngineInitInputTest : public EngineControlsTest {
protected:
    void SetUp() override {
        EngineControlsTest::SetUp();
        // SDL counts the starts of a subsystem, so this one keeps the virtual devices attached
        // even when a handler starts and stops the subsystems for itself.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        NConfigFile* config = NConfigFile::GetInstance();
        config->RegisterHashedString("Input", "Controller", gEmptyHashedString, nullptr);
        config->RegisterBool("Input", "UsePreferredController", true, nullptr);
    }
    void TearDown() override {
        // The handler goes while SDL's joystick code is still running. The base TearDown destroys
        // it too, but that comes after the subsystems have been stopped.
        NInputHandler::DestroyInstance();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        EngineControlsTest::TearDown();
    }
    static void Attach(uint16_t vendor, uint16_t product) {
        SDL_VirtualJoystickDesc desc;
        // Clears the optional fields, callbacks among them, so SDL sees null there and not stack
        // contents.
        std::memset(&desc, 0, sizeof(desc));
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = "Virtual Pad";
        // A fatal check returns from this helper alone; the test that called it carries on.
        ASSERT_GE(SDL_JoystickAttachVirtualEx(&desc), 0) << SDL_GetError();
    }
    static void Set(char const* controller, bool usePreferred) {
        NConfigFile* config = NConfigFile::GetInstance();
        *config->GetVariable("Input", "Controller") = NHashedString(controller);
        config->GetVariable("Input", "UsePreferredController")->value.b = usePreferred ? 1 : 0;
    }
    static std::string Controller() {
        char const* text = NConfigFile::GetInstance()->GetHashedString("Input", "Controller").GetString();
        // GetString can return null, and building a std::string from a null pointer is undefined.
        return text != nullptr ? text : "";
    }
    static bool UsePreferred() { return NConfigFile::GetInstance()->GetBool("Input", "UsePreferredController"); }
};

TEST_F(EngineInitInputTest, PreferredControllerChoice) {
    struct Case {
        char const* what;
        int devices;  // Xbox 360 pads attached (keys 045e028e_00, 045e028e_01)
        char const* controller;
        bool usePreferred;
        int expectedActive;
        char const* expectedController;  // in the case-insensitive form hashed names keep
        bool expectedUsePreferred;
    };
    // A name that matches a device wins even with the flag off. A name that matches nothing falls
    // back to the first device, and InitInput then stores that device's key, or "NULL" if there is
    // none, and turns the flag on. With no name, the flag decides between the first device and
    // none, which is -1.
    Case const cases[] = {
        {"defaults with a device", 1, "", true, 0, "045e028e_00", true},
        {"no preference", 1, "", false, -1, "", false},
        {"named device present", 2, "045E028E_01", false, 1, "045E028E_01", false},
        {"named device absent", 1, "dead0000_00", false, 0, "045e028e_00", true},
        {"named device absent, nothing attached", 0, "dead0000_00", false, -1, "NULL", true},
    };
    for (Case const& c : cases) {
        // Stopping and restarting the subsystems drops the pads of the case before, so the device
        // count is exactly the one in the table.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0);
        for (int i = 0; i < c.devices; ++i) Attach(0x045e, 0x028e);
        Set(c.controller, c.usePreferred);
        NEngineControls::InitInput(nullptr);
        NInputHandler const* handler = NInputHandler::GetInstance();
        EXPECT_EQ(handler->activeDevice, c.expectedActive) << c.what;
        // Compared as hashed names, which ignore case, because the stored key may differ from the
        // expected one in the case of its hex digits.
        EXPECT_TRUE(NHashedString(Controller().c_str()) == NHashedString(c.expectedController)) << c.what << ": " << Controller();
        EXPECT_EQ(UsePreferred(), c.expectedUsePreferred) << c.what;
        NEngineControls::DeinitInput();
        // PeekInstance reports the handler without creating one, so null shows that DeinitInput
        // destroyed it.
        EXPECT_EQ(NInputHandler::PeekInstance(), nullptr);
    }
}

TEST_F(EngineInitInputTest, ReenteringFindsNewDevicesAndTheControlsFollowTheirTranslations) {
    // A pad that SDL drives as a raw joystick, whose A button arrives as joystick button 2.
    NInputTranslator::GetInstance()->AddTranslation(NDeviceIdentifier(0x054c, 0x05c4), NDefinedInput::Button(NDefinedInput::kButtonController, 0),
                                                    NDefinedInput::Button(NDefinedInput::kButtonJoystick, 2));
    NControlConfig* const config = NControlConfig::GetInstance();
    NEngineControls::CreateControls();
    config->AddDefinedInput("Menus", "Accept", NDefinedInput::Button(NDefinedInput::kButtonController, 0));
    // With no name and the flag on, the first device to appear is the one to be chosen.
    Set("", true);
    NEngineControls::InitInput(nullptr);
    EXPECT_EQ(NInputHandler::GetInstance()->devices.count, 0u);
    // This pointer is used again after input is left and re-entered, which works because
    // DeinitInput leaves the control config and its controls alone.
    NNamedControl const* const accept = config->GetNamedControl("Menus", "Accept");
    // With no device attached there is nothing to translate for, so the effective binding is still
    // the controller button as defined.
    EXPECT_EQ(accept->effectiveInputs[0].source, NDefinedInput::kButtonController);

    // A control menu re-enters input: the pad connected meanwhile is found, chosen and translated for.
    Attach(0x054c, 0x05c4);
    // The pad is already attached, but devices are looked up by InitInput, so input has to be left
    // and entered again for the count to go from 0 to 1.
    NEngineControls::DeinitInput();
    NEngineControls::InitInput(nullptr);
    ASSERT_EQ(NInputHandler::GetInstance()->devices.count, 1u);
    EXPECT_EQ(NInputHandler::GetInstance()->activeDevice, 0);
    EXPECT_EQ(Controller(), "054c05c4_ff");
    // The ids of the attached pad match the translation added at the top, so controller button 0
    // now takes effect as joystick button 2.
    EXPECT_EQ(accept->effectiveInputs[0].source, NDefinedInput::kButtonJoystick);
    EXPECT_EQ(accept->effectiveInputs[0].index, 2);
}

}  // namespace
