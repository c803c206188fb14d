/*
 * Turns a spinner choice into a preset's context name, and moves the monitor sections between
 * contexts of the configuration store and the preset files. A preset's name serves twice, as the
 * key of its context and as the stem of its file, so loading or saving works on that context
 * alone; CopyCRTSections is the step that carries values from one context to another, such as the
 * live settings. No state is held here beyond the constant choice table.
 */
#include "CRTPresets.h"

#include "NConfigFile.h"
#include "NCore.h"
#include "NLogger.h"
#include "NPath.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NUtilVector.h"

// GetChoice indexes this by choice minus kFirstChoice, so the rows must stay in ascending choice
// order without gaps: choice -1 is row 0 and choice 6 is row 7.
CRTPresetChoice const CRTPresets::kChoices[kChoiceCount] = {
    {-1, "PresetP", "TempPrev"}, {0, "Preset0", "Temp"},   {1, "Preset1", "Preset1"}, {2, "Preset2", "Preset2"},
    {3, "Preset3", "Preset3"},   {4, "User1", "User1"},    {5, "User2", "User2"},     {6, "User3", "User3"},
};

CRTPresetChoice const& CRTPresets::GetChoice(int choice) {
    if (choice < kFirstChoice) choice = kFirstChoice;
    if (choice > kLastChoice) choice = kLastChoice;
    return kChoices[choice - kFirstChoice];
}

// Suited to single steps: the size of the overshoot is dropped, so 7 and 9 both become -1.
int CRTPresets::WrapChoice(int choice) {
    if (choice < kFirstChoice) return kLastChoice;
    if (choice > kLastChoice) return kFirstChoice;
    return choice;
}

NString CRTPresets::GetUserPresetPath(char const* name) {
    NCore* const core = NCore::PeekInstance();
    if (core == nullptr || name == nullptr || name[0] == '\0') return NString();
    NString const folder = GetUserDataPath(core->GetLocalAppDataPathName(), core->GetConfigFolderName(), true);
    if (folder.length == 0) {
        LogWarning(FormatString("Monitor preset \"%s\": there is no user folder to keep it in", name));
        return NString();
    }
    return folder + name + kUserExtension;
}

void CopyCRTSections(NHashedString const& from, NHashedString const& to, bool reset) {
    NUtilVector<NHashedString> sections;
    sections.push(NHashedString("CRT"));
    sections.push(NHashedString("NTSC"));
    sections.push(NHashedString("Lighting"));
    NConfigFile::GetInstance()->CopySections(from, to, sections, reset);
}

int LoadCRTPreset(char const* name, bool builtIn) {
    if (name == nullptr || name[0] == '\0') return -1;
    NConfigFile* const config = NConfigFile::GetInstance();
    NHashedString const context(name);
    if (builtIn) {
        // A built-in preset that the packages lack stays at the defaults: nothing to tell the player.
        NString const file = NString(name) + CRTPresets::kBuiltInExtension;
        // A negative size is taken as "no such file"; an empty file, of size 0, is still read and
        // counts as found.
        if (NStreamMgr::GetInstance()->GetFileSize(file.text, NStreamMgr::kLookInSources) < 0) return 0;
        config->LoadContextFromResource(context, file.text);
        return 1;
    }
    NString const path = CRTPresets::GetUserPresetPath(name);
    if (path.length == 0) return -1;
    int const read = config->ReadContextFile(context, path.text);
    if (read < 0) LogWarning(FormatString("Monitor preset \"%s\" (%s) could not be used and is left as it is", name, path.text));
    return read;
}

bool SaveCRTPreset(char const* name) {
    NString const path = CRTPresets::GetUserPresetPath(name);
    if (path.length == 0) return false;
    // A null or empty name has already given an empty path above, so the name can serve as the
    // context's key here.
    if (NConfigFile::GetInstance()->SaveContextToFile(NHashedString(name), path.text)) return true;
    LogFailure(FormatString("Monitor preset \"%s\" could not be saved to %s", name, path.text));
    return false;
}
