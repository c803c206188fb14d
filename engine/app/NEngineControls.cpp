/*
 * Sets up the engine's own controls and the input devices that feed them. Constant tables describe
 * the control groups, their controls and the default bindings, and the methods here walk those
 * tables to fill the NControlConfig singleton. Tables are tied together only by group and control
 * name, so CreateControls belongs before SetUpDefaultControlBindings, which adds inputs to the
 * names it registered. Device translations and the player's bindings are then read from files, the
 * player's translations going over the shipped ones. InitInput opens the devices and settles which
 * controller is active from the "Input" settings, writing the outcome back there. Control state
 * lives in the singletons rather than here.
 */
#include "NEngineControls.h"

#include "ConfigVariable.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NCore.h"
#include "NDefFileNode.h"
#include "NDefinedInput.h"
#include "NFileUtils.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NPath.h"
#include "NStringMgr.h"
#include "NTimer.h"
#include "NWindow.h"

namespace {

// One control of the engine's set: name and whether the bindings menu leaves it out.
struct ControlRow {
    char const* name;
    bool hidden;
};

// One group of the engine's set, with the flags in AddControlGroup's order.
struct GroupRow {
    char const* name;
    bool blockedBySubroutines;
    bool userRebindable;
    bool perFrame;
    bool hidden;
    // Points at one of the static arrays above the group table; controlCount has to be the length
    // of that same array, since the loop in CreateControls has no other end mark.
    ControlRow const* controls;
    int controlCount;
};

ControlRow const kGeneralControls[] = {{"Pause", false}};
ControlRow const kUtilityControls[] = {{"OpenConsole", false}, {"DeviceRecognition", true}};
ControlRow const kMenusControls[] = {
    {"NavUp", false}, {"NavDown", false}, {"NavLeft", false}, {"NavRight", false}, {"NavNext", false}, {"Accept", false},
    {"Cancel", false}, {"Click", false}, {"PrevTab", false}, {"NextTab", false}, {"PageUp", false}, {"PageDown", false},
};
ControlRow const kVisOnlyControls[] = {{"PressStart", true}};
// These names also occur in "Menus". A control is addressed by group and name together, so the two
// "Accept" entries are separate controls with their own hidden flag and bindings.
ControlRow const kGameTimeSubsControls[] = {{"Accept", true}, {"Cancel", true}, {"Click", true}};

// Counts the elements of a real array, so kUtilityControls gives 2. Given a pointer it would still
// compile and yield a wrong number, so pass only the arrays themselves.
#define VORK_COUNT(a) static_cast<int>(sizeof(a) / sizeof((a)[0]))

// The menus and prompts run in the per-frame pass; "GameTimeSubs" serves the timed subroutines, which
// run in the fixed step.
GroupRow const kEngineGroups[] = {
    {"General", true, false, true, false, kGeneralControls, VORK_COUNT(kGeneralControls)},
    {"Utility", false, true, true, false, kUtilityControls, VORK_COUNT(kUtilityControls)},
    {"Menus", false, false, true, false, kMenusControls, VORK_COUNT(kMenusControls)},
    {"VisOnly", false, false, true, true, kVisOnlyControls, VORK_COUNT(kVisOnlyControls)},
    {"GameTimeSubs", false, false, false, true, kGameTimeSubsControls, VORK_COUNT(kGameTimeSubsControls)},
};

// A default binding in the table's notation: K key, M mouse button, J joystick button, C controller
// button, A axis (with its direction).
enum BindingType { K, M, J, C, A };

// One default input as plain data, turned into an NDefinedInput by MakeBinding. What number means
// depends on type, so the same value under K and C names unrelated buttons.
struct BindingRow {
    BindingType type;
    int32_t number;  // scancode, button number or axis source
    float direction; // axes only: +1 or -1
};

// Links a list of bindings to a control. The group and control texts must match a pair in
// kEngineGroups exactly; the compiler does not check this, so a renamed control has to be changed
// in both tables.
struct DefaultsRow {
    char const* group;
    char const* control;
    BindingRow const* bindings;
    int count;
};

// SDL scancodes (USB HID keyboard usage ids) of the default keys.
int32_t const kKeyA = 4, kKeyD = 7, kKeyE = 8, kKeyQ = 20, kKeyS = 22, kKeyW = 26;
int32_t const kKeyReturn = 40, kKeyEscape = 41, kKeyTab = 43, kKeyGrave = 53;
int32_t const kKeyPageUp = 75, kKeyPageDown = 78;
int32_t const kKeyRight = 79, kKeyLeft = 80, kKeyDown = 81, kKeyUp = 82;
int32_t const kKeyPadEnter = 88, kKeyPad2 = 90, kKeyPad4 = 92, kKeyPad6 = 94, kKeyPad8 = 96;
int32_t const kKeyLang5 = 148;  // the Japanese full-width/half-width key, the console key of Japanese keyboards

// SDL game-controller buttons.
int32_t const kPadA = 0, kPadB = 1, kPadStart = 6, kPadLeftShoulder = 9, kPadRightShoulder = 10;
int32_t const kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14;

// "DeviceRecognition" is bound to every mouse, stick and hat axis in both directions, so any motion
// counts as activity for the any-control-active query that games use to detect idleness.
int32_t const kRecognitionAxes[] = {
    NDefinedInput::kAxisMouseX, NDefinedInput::kAxisMouseY, NDefinedInput::kAxisXboxLSX, NDefinedInput::kAxisXboxLSY,
    NDefinedInput::kAxisXboxRSX, NDefinedInput::kAxisXboxRSY, NDefinedInput::kAxisJoyPosX, NDefinedInput::kAxisJoyPosY,
    NDefinedInput::kAxisJoyVelX, NDefinedInput::kAxisJoyVelY, NDefinedInput::kAxisJoyAccX, NDefinedInput::kAxisJoyAccY,
    NDefinedInput::kAxisJoyPosRotX, NDefinedInput::kAxisJoyPosRotY, NDefinedInput::kAxisJoyVelRotX, NDefinedInput::kAxisJoyVelRotY,
    NDefinedInput::kAxisJoyAccRotX, NDefinedInput::kAxisJoyAccRotY, NDefinedInput::kAxisJoyPOVHatX, NDefinedInput::kAxisJoyPOVHatY,
};

// Escape also appears in kCancel and the controller's start button also in kAccept. The same input
// may serve several controls, here in different groups.
BindingRow const kPause[] = {{K, kKeyEscape, 0}, {C, kPadStart, 0}, {J, 9, 0}};
BindingRow const kOpenConsole[] = {{K, kKeyGrave, 0}, {K, kKeyLang5, 0}};
// Upward stick and hat motion is the negative direction of the Y axes, and downward motion in
// kNavDown the positive one. Swapping a sign in only one of the two tables would make both
// controls answer the same motion.
BindingRow const kNavUp[] = {{K, kKeyW, 0}, {K, kKeyUp, 0}, {K, kKeyPad8, 0}, {C, kPadUp, 0},
                              {A, NDefinedInput::kAxisXboxLSY, -1}, {A, NDefinedInput::kAxisJoyPOVHatY, -1}, {A, NDefinedInput::kAxisJoyPosY, -1}};
BindingRow const kNavDown[] = {{K, kKeyS, 0}, {K, kKeyDown, 0}, {K, kKeyPad2, 0}, {C, kPadDown, 0},
                                {A, NDefinedInput::kAxisXboxLSY, 1}, {A, NDefinedInput::kAxisJoyPOVHatY, 1}, {A, NDefinedInput::kAxisJoyPosY, 1}};
BindingRow const kNavLeft[] = {{K, kKeyA, 0}, {K, kKeyLeft, 0}, {K, kKeyPad4, 0}, {C, kPadLeft, 0},
                                {A, NDefinedInput::kAxisXboxLSX, -1}, {A, NDefinedInput::kAxisJoyPOVHatX, -1}, {A, NDefinedInput::kAxisJoyPosX, -1}};
BindingRow const kNavRight[] = {{K, kKeyD, 0}, {K, kKeyRight, 0}, {K, kKeyPad6, 0}, {C, kPadRight, 0},
                                 {A, NDefinedInput::kAxisXboxLSX, 1}, {A, NDefinedInput::kAxisJoyPOVHatX, 1}, {A, NDefinedInput::kAxisJoyPosX, 1}};
BindingRow const kNavNext[] = {{K, kKeyTab, 0}};
// Used by both "Menus" and "GameTimeSubs", as are kCancel and kClick, so an edit here changes the
// defaults of two controls.
BindingRow const kAccept[] = {{K, kKeyReturn, 0}, {K, kKeyPadEnter, 0}, {C, kPadA, 0}, {C, kPadStart, 0}, {J, 1, 0}, {J, 9, 0}};
BindingRow const kPrevTab[] = {{K, kKeyQ, 0}, {C, kPadLeftShoulder, 0}, {J, 4, 0}};
BindingRow const kNextTab[] = {{K, kKeyE, 0}, {C, kPadRightShoulder, 0}, {J, 5, 0}};
// The controller's triggers are read as axes rather than buttons, and only their positive
// direction is bound, here and in kPageDown.
BindingRow const kPageUp[] = {{K, kKeyPageUp, 0}, {A, NDefinedInput::kAxisXboxLT, 1}, {J, 6, 0}};
BindingRow const kPageDown[] = {{K, kKeyPageDown, 0}, {A, NDefinedInput::kAxisXboxRT, 1}, {J, 7, 0}};
BindingRow const kPressStart[] = {{K, kKeyReturn, 0}, {C, kPadA, 0}, {J, 1, 0}};
BindingRow const kCancel[] = {{K, kKeyEscape, 0}, {C, kPadB, 0}, {J, 2, 0}};
BindingRow const kClick[] = {{M, 0, 0}, {M, 1, 0}, {M, 2, 0}};

// In call order ("DeviceRecognition" comes first and is added separately); the order within a row
// becomes the order of the control's binding list.
DefaultsRow const kDefaultRows[] = {
    {"General", "Pause", kPause, VORK_COUNT(kPause)},
    {"Utility", "OpenConsole", kOpenConsole, VORK_COUNT(kOpenConsole)},
    {"Menus", "NavUp", kNavUp, VORK_COUNT(kNavUp)},
    {"Menus", "NavDown", kNavDown, VORK_COUNT(kNavDown)},
    {"Menus", "NavLeft", kNavLeft, VORK_COUNT(kNavLeft)},
    {"Menus", "NavRight", kNavRight, VORK_COUNT(kNavRight)},
    {"Menus", "NavNext", kNavNext, VORK_COUNT(kNavNext)},
    {"Menus", "Accept", kAccept, VORK_COUNT(kAccept)},
    {"Menus", "PrevTab", kPrevTab, VORK_COUNT(kPrevTab)},
    {"Menus", "NextTab", kNextTab, VORK_COUNT(kNextTab)},
    {"Menus", "PageUp", kPageUp, VORK_COUNT(kPageUp)},
    {"Menus", "PageDown", kPageDown, VORK_COUNT(kPageDown)},
    {"VisOnly", "PressStart", kPressStart, VORK_COUNT(kPressStart)},
    {"Menus", "Cancel", kCancel, VORK_COUNT(kCancel)},
    {"Menus", "Click", kClick, VORK_COUNT(kClick)},
    {"GameTimeSubs", "Accept", kAccept, VORK_COUNT(kAccept)},
    {"GameTimeSubs", "Cancel", kCancel, VORK_COUNT(kCancel)},
    {"GameTimeSubs", "Click", kClick, VORK_COUNT(kClick)},
};

// Builds the input for one table row. Button rows ignore direction, which is why the tables give
// it as 0: {K, kKeyEscape, 0} becomes keyboard button 41. The axis case only leaves the switch, so
// the return below it serves axes and also gives the function a result on every path.
NDefinedInput MakeBinding(BindingRow const& row) {
    switch (row.type) {
        case K: return NDefinedInput::Button(NDefinedInput::kButtonKey, row.number);
        case M: return NDefinedInput::Button(NDefinedInput::kButtonMouse, row.number);
        case J: return NDefinedInput::Button(NDefinedInput::kButtonJoystick, row.number);
        case C: return NDefinedInput::Button(NDefinedInput::kButtonController, row.number);
        case A: break;
    }
    return NDefinedInput::Axis(row.number, row.direction);
}

// While the attract mode runs ("DemoMode"), prompts show the bindings of the device kind "DemoModeHLD"
// names (when above 0) rather than those of the device last touched.
int32_t DemoDisplayCategory() {
    // Returns 0 when the demo mode is off or the configured number is not positive. With
    // "DemoMode" on, a "DemoModeHLD" of 2 returns 2, while -1 returns 0. Both settings are read on
    // each call, so a change takes effect without registering the function again.
    NConfigFile* const config = NConfigFile::GetInstance();
    static NHashedString const demoMode("DemoMode");
    static NHashedString const demoCategory("DemoModeHLD");
    // The settings are looked up under a default-constructed section name, not under "Input" like
    // the controller settings below.
    if (!config->GetBool(NHashedString(), demoMode)) return 0;
    int const category = config->GetInt(NHashedString(), demoCategory);
    return category > 0 ? category : 0;
}

}  // namespace

// Logs a start-up step. With logging off it returns before touching the timer; otherwise the timer
// is updated first, so whatever reads it while the line is written gets the current time.
void NEngineControls::Milestone(char const* text) {
    if (!NCore::GetInstance()->DoLogging()) return;
    gTimer.Update();
    LogLine(text);
}

void NEngineControls::CreateControls() {
    Milestone("CreateControls");
    NControlConfig* config = NControlConfig::GetInstance();
    // Adding the function as a unique element keeps a repeated call from listing it twice.
    gDisplayCategoryOverride.functions.pushUniqueElement(&DemoDisplayCategory);
    for (GroupRow const& group : kEngineGroups) {
        NHashedString const groupName(group.name);
        // The group is added before its controls because AddNamedControl refers to it by name.
        config->AddControlGroup(groupName, group.blockedBySubroutines, group.userRebindable, group.perFrame, group.hidden);
        for (int i = 0; i < group.controlCount; ++i) config->AddNamedControl(groupName, NHashedString(group.controls[i].name), group.controls[i].hidden);
    }
}

void NEngineControls::SetUpDefaultControlBindings() {
    Milestone("SetUpDefaultControlBindings");
    NControlConfig* config = NControlConfig::GetInstance();

    NHashedString const utility("Utility");
    NHashedString const recognition("DeviceRecognition");
    // Both directions of the 20 axes make 40 inputs on this one control. The trigger axes are not
    // in the list.
    for (int32_t axis : kRecognitionAxes) {
        config->AddDefinedInput(utility, recognition, NDefinedInput::Axis(axis, 1.0f));
        config->AddDefinedInput(utility, recognition, NDefinedInput::Axis(axis, -1.0f));
    }
    for (DefaultsRow const& row : kDefaultRows) {
        NHashedString const group(row.group);
        NHashedString const control(row.control);
        for (int i = 0; i < row.count; ++i) config->AddDefinedInput(group, control, MakeBinding(row.bindings[i]));
    }
}

// The order matters: shipped translations first, then the player's, so that the player's replace
// them, and the bindings last, when the translator already holds the combined result.
void NEngineControls::LoadControlBindings(char const* bindingsPath) {
    Milestone("LoadControlBindings");
    // A missing translations file leaves the tree empty, and the map as it was.
    NDefFile translations;
    translations.LoadNDD(kDeviceTranslationsFile);
    NInputTranslator::GetInstance()->LoadFromDefinition(&translations);
    LoadUserDeviceTranslations();
    NControlConfig::GetInstance()->LoadBindings(bindingsPath);
}

// Replaces shipped translations device by device with those in the player's exported file. Devices
// the file does not mention keep what was loaded before, so this has to run after the shipped file
// is read. Having no folder or no file is normal and passes silently; a file that exists but
// cannot be read is logged and changes nothing.
void NEngineControls::LoadUserDeviceTranslations() {
    NString const path = GetControlBindingsPath(NInputTranslator::kExportFileName);
    if (path.length <= 0 || !FileExists(path.text)) return;
    NDefFile file;
    if (!file.LoadXML(path.text, true)) {
        LogWarning(FormatString("The device translations \"%s\" could not be read; the shipped ones are used", path.text));
        return;
    }
    // The file is read into a separate map first, so the live translator is changed only for the
    // devices found in it.
    NTranslationMap taught;
    NInputTranslator::ReadTranslations(taught, &file);
    NInputTranslator* const translator = NInputTranslator::GetInstance();
    for (NTranslationMap::Iter it(taught); it.valid(); it.next()) {
        NDeviceIdentifier const id = it.node->key;
        NTranslatedDevice const& device = it.node->value;
        // Clearing first makes the player's set replace the device's translations as a whole.
        // Without it, shipped entries the player's file lacks would stay mixed in.
        translator->ClearDevice(id);
        translator->SetDeviceName(id, device.name);
        for (uint32_t i = 0; i < device.translations.count; ++i) {
            translator->AddTranslation(id, device.translations[i].source, device.translations[i].target);
        }
    }
}

// Writes to the same path LoadUserDeviceTranslations reads, so the export is picked up by the next
// LoadControlBindings. Returns false when there is no user folder, and otherwise what the export
// reports.
bool NEngineControls::SaveUserDeviceTranslations() {
    NString const path = GetControlBindingsPath(NInputTranslator::kExportFileName);
    if (path.length <= 0) return false;
    return NInputTranslator::GetInstance()->ExportXML(path.text);
}

// An empty result means the user's folder could not be determined, and callers test the length
// before using it. The file name is appended without adding a separator, so the folder text has to
// end in one.
NString NEngineControls::GetControlBindingsPath(char const* fileName) {
    NCore const* core = NCore::GetInstance();
    NString const folder = GetUserDataPath(core->GetLocalAppDataPathName(), core->GetConfigFolderName(), true);
    if (folder.length <= 0) return NString();
    return folder + fileName;
}

// Can be called again to look for devices anew, and accepts a null window, which is passed on as a
// null SDL window. Devices are initialised before any selection, since both ways of selecting work
// on the handler's devices.
void NEngineControls::InitInput(NWindow* mainWindow) {
    Milestone(" -- Init input");
    Milestone(" -- Update controller state");
    NInputHandler* handler = NInputHandler::GetInstance();
    handler->UpdateControllerState();
    handler->InitInputDevices(mainWindow != nullptr ? mainWindow->GetSDLWindow() : nullptr, false);
    Milestone(" -- Toggle XInput");
    handler->ToggleXInput(true);

    NConfigFile* config = NConfigFile::GetInstance();
    NHashedString const input("Input");
    NHashedString const controllerName("Controller");
    NHashedString const usePreferredName("UsePreferredController");
    NHashedString const controller = config->GetHashedString(input, controllerName);
    // Both the null and the empty name count as no stored controller, in which case only the
    // default preference below can choose one.
    if (controller != gNullHashedString && controller != gEmptyHashedString) {
        Milestone(" -- Select joystick by name");
        bool usePreferred = config->GetBool(input, usePreferredName);
        bool const before = usePreferred;
        // The call may change usePreferred through the pointer, so the earlier value is kept to
        // tell whether the setting needs writing.
        handler->SelectDeviceByKey(controller.GetString(), &usePreferred);
        if (usePreferred != before) {
            ConfigVariable* variable = config->GetVariable(input, usePreferredName);
            // Writing the value field directly bypasses the change callback, so the notification
            // has to follow by hand.
            variable->value.b = usePreferred ? 1 : 0;
            ConfigVariable::NotifyChanged(variable);
        }
    }
    // The setting is read again because the selection above may just have changed it. The default
    // choice applies only when no device is active, so it never displaces one found by name. Its
    // key is stored in "Controller", which lets a later call select the same device by name; the
    // null name stored on failure makes that call skip the name step.
    if (config->GetBool(input, usePreferredName) && handler->activeDevice < 0) {
        Milestone(" -- Select joystick by default preference");
        handler->SelectDefaultDevice();
        // No device active stores the null name.
        NHashedString const key = handler->activeDevice >= 0 ? handler->GetActiveDeviceKey() : gNullHashedString;
        *config->GetVariable(input, controllerName) = key;
    }
    // The control menus run this again to re-enumerate: the controls then read through the translations of
    // the device now active, not of the one before (at start-up no controls exist yet).
    NControlConfig* const controls = NControlConfig::PeekInstance();
    if (controls != nullptr) controls->ApplyDeviceTranslations();
}

// Destroys only the input handler. The control configuration and the translator are separate
// singletons and are not touched here.
void NEngineControls::DeinitInput() {
    Milestone(" -- Init deinit");
    NInputHandler::DestroyInstance();
}

// Looks up the localized text for a device model in section "Devices" of "Input". A text "Pad"
// comes back as " Pad", ready to append; an empty text comes back empty, so no stray space follows
// the device's name.
NString NEngineControls::ResolveDeviceName(NHashedString model) {
    static NHashedString const file("Input");
    static NHashedString const section("Devices");
    // The text follows the device's own name; string files trim their values, so the space comes from here.
    NString const text = NLocMgr::GetInstance()->GetString(file, section, model);
    return text.length > 0 ? NString(" ") + text : text;
}
