#pragma once
// The monitor presets: each a complete copy of the three configuration sections that drive the simulated
// monitor ("CRT", "NTSC", "Lighting"), kept in a named context of the configuration store apart from the
// live settings. Two snapshots of the live settings ("TempPrev", "Temp"), three built-in presets read
// from the game's packages ("Preset1.nps" to "Preset3.nps") and three the player saves ("User1.ini" to
// "User3.ini" in the user's configuration folder). Applying a preset copies its sections over the live
// ones, which runs every variable's change callback.
//
// The player's files are theirs: a user preset that cannot be read or is damaged is reported in the log
// and left where it is, never written over with the defaults; a failed save says so by its result.
// Main thread only, like the configuration store.

#include "NHashedString.h"
#include "NString.h"

// One of the eight choices of the monitor settings' preset spinner: its label key (string file
// "QuenorMenus", section "GameOptions") and the context it applies.
struct CRTPresetChoice {
    int choice;           // -1 to 6
    char const* labelKey;
    char const* context;
};

namespace CRTPresets {

constexpr int kFirstChoice = -1;  // the live settings as the monitor menu found them
constexpr int kLastChoice = 6;    // the third user preset
constexpr int kChoiceCount = kLastChoice - kFirstChoice + 1;
constexpr int kSnapshotChoice = 0;  // the live settings as they were when the monitor menu came back on top
constexpr char const* kBuiltInExtension = ".nps";
constexpr char const* kUserExtension = ".ini";

extern CRTPresetChoice const kChoices[kChoiceCount];  // in choice order

CRTPresetChoice const& GetChoice(int choice);  // the nearest end for a choice outside -1 to 6
int WrapChoice(int choice);                     // below -1 becomes 6, above 6 becomes -1

// The path of a user preset: the user's configuration folder (created when missing) followed by the name
// and ".ini", with no length limit. Empty (and logged) when there is no user folder or no application.
NString GetUserPresetPath(char const* name);

}  // namespace CRTPresets

// Replaces the three sections of the target context by copies of the source's; with reset every copied
// variable then takes its registered default. When the target is the live (main) context every copied
// variable's change callback runs, changed or not.
void CopyCRTSections(NHashedString const& from, NHashedString const& to, bool reset);

// Overlays a preset's file onto its context (named like the file without its extension): a built-in one
// from the packages, a user one from the user's configuration folder. 1 when a file was found and read;
// 0 when there is none; -1 when it was refused or there is no user folder (logged, the file left as it is).
int LoadCRTPreset(char const* name, bool builtIn);

// Writes a user preset's context to its file, whole and atomically. False (logged) when it failed; the
// old file is then as it was.
bool SaveCRTPreset(char const* name);
