#pragma once
// The engine's part of the input set-up, behind the application's input operations: the engine's
// control groups and named controls, their 113 default bindings, loading the shipped device
// translations and the player's bindings file, and opening the input devices with the preferred
// controller. NBaseGame's CreateControls, SetUpDefaultControlBindings, LoadControlBindings, InitInput,
// DeinitInput and ResolveDeviceName call these; a game adds its own groups, controls and bindings in
// its overrides after calling the engine's.

#include "NHashedString.h"
#include "NString.h"

class NWindow;

class NEngineControls {
public:
    // Name of the shipped device-translation definition file, found through the stream sources.
    static constexpr char const* kDeviceTranslationsFile = "DeviceTranslations_ZLTM.ndd";
    // Number of bindings SetUpDefaultControlBindings adds.
    static constexpr int kDefaultBindingCount = 113;

    // The groups "General", "Utility", "Menus", "VisOnly", "GameTimeSubs" and their controls.
    static void CreateControls();
    // The engine controls' default bindings, in the order that becomes each control's binding order.
    static void SetUpDefaultControlBindings();
    // The translations of kDeviceTranslationsFile, then the player's own (LoadUserDeviceTranslations), then
    // the bindings file at that path.
    static void LoadControlBindings(char const* bindingsPath);
    // The player's device translations (taught by the controller wizard), kept as the export form in the
    // configuration folder: each device there replaces the shipped translations of the same device. A file
    // that is missing changes nothing; one that cannot be read as XML is refused whole with a log line.
    static void LoadUserDeviceTranslations();
    // Writes every device's translations there, through the atomic writer; false when it could not.
    static bool SaveUserDeviceTranslations();
    // The user's configuration folder followed by the file name; empty when there is no user folder.
    static NString GetControlBindingsPath(char const* fileName);
    // Opens the input devices and selects the controller named by "Controller" of section "Input", or the
    // first device when "UsePreferredController" asks for it.
    static void InitInput(NWindow* mainWindow);
    static void DeinitInput();  // destroys the input handler; the next use enumerates afresh
    // The localised name of a device model (string file "Input", section "Devices") after a space, to follow
    // the device's own name.
    static NString ResolveDeviceName(NHashedString model);

private:
    static void Milestone(char const* text);  // a start-up log line when logging is on
};
