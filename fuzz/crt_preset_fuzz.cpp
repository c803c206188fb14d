// A built-in monitor preset (".nps", the game's packages) is read into a context of its own over the
// registered defaults and, when the player chooses it, copied over the live settings. Whatever its bytes,
// every setting of the three monitor sections must then hold a number inside its range (no value a
// shader or the tuner could be handed from the file unbounded), and the preset as the store writes it
// back must read again without a single complaint and write the same text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "CRTPresets.h"
#include "NConfigFile.h"
#include "NHashedString.h"
#include "NStreamMgr.h"
#include "NString.h"
#include "QuenorGame.h"

namespace {

char const* const kPreset = "FuzzPreset";
char const* const kSections[] = {"CRT", "NTSC", "Lighting"};

// The game object whose variables are registered (its callbacks find no scene and change nothing), and a
// folder source holding the preset file, both made once.
struct Setup {
    QuenorGame* game = nullptr;
    std::string folder;
    Setup() {
        char pattern[] = "/tmp/vork_crt_preset_XXXXXX";
        if (mkdtemp(pattern) != nullptr) folder = pattern;
        game = new QuenorGame();
        NCore::SetInstance(game);
        game->configVarsPending = false;
    }
};

Setup& Once() {
    static Setup* const setup = new Setup();
    return *setup;
}

void RegisterGameVariables(QuenorGame* game) {
    NConfigFile::DestroyInstance();
    NConfigFile* const config = NConfigFile::GetInstance();
    config->SetDeferCallbacks(true);
    game->registerConfigVars();
    // The start-up's milestones and the callbacks' log lines would fill the output for every input.
    game->SetDoLogging(false);
    config->SetDeferCallbacks(false);
}

// Every number of the three sections of the context is finite and, where the setting has a range, inside it.
void CheckBounded(NHashedString const& context) {
    NConfigFile* const config = NConfigFile::GetInstance();
    for (char const* name : kSections) {
        ConfigVariableSet const* const set = config->GetContextSection(context, NHashedString(name));
        for (uint32_t i = 0; i < set->variables.count; ++i) {
            ConfigVariable const& v = set->variables[i];
            float values[4] = {v.value.f, 0.0f, 0.0f, 0.0f};
            int count = 0;
            if (v.type == kConfigTypeFloat) {
                count = 1;
            } else if (v.type == kConfigTypeInt) {
                values[0] = static_cast<float>(v.value.i);
                count = 1;
            } else if (v.type == kConfigTypeVec4) {
                for (int c = 0; c < 4; ++c) values[c] = v.value.v[c];
                count = 4;
            }
            for (int c = 0; c < count; ++c) {
                if (!std::isfinite(values[c])) std::abort();
                if (v.ranged && v.minimum.f < v.maximum.f && (values[c] < v.minimum.f || values[c] > v.maximum.f)) std::abort();
            }
        }
    }
}

bool WritePresetFile(std::string const& path, void const* bytes, size_t size) {
    FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool const written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// As the monitor menu prepares a built-in preset over the defaults and then applies it to the live settings;
// the preset's text as the store writes it. False when no file could be written to read.
bool ReadPreset(std::string const& path, void const* bytes, size_t size, NString& text) {
    if (!WritePresetFile(path, bytes, size)) return false;
    RegisterGameVariables(Once().game);
    CopyCRTSections(NHashedString(), NHashedString(kPreset), true);
    LoadCRTPreset(kPreset, true);
    CheckBounded(NHashedString(kPreset));
    CopyCRTSections(NHashedString(kPreset), NHashedString(), false);
    CheckBounded(NHashedString());
    text = NString();
    NConfigFile::GetInstance()->WriteContextText(NHashedString(kPreset), text);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    Setup& setup = Once();
    if (setup.folder.empty() || size > static_cast<size_t>(NConfigFile::kMaxFileSize) + 1) return 0;
    std::string const path = setup.folder + "/" + kPreset + CRTPresets::kBuiltInExtension;
    NStreamMgr::GetInstance()->AddFolder(setup.folder.c_str());
    NString first, second, third;
    if (ReadPreset(path, data, size, first)) {
        // What the store wrote reads back without a complaint; text it wrote once (a header kept of a
        // section the file named, values trimmed) is stable.
        if (!ReadPreset(path, first.text, static_cast<size_t>(first.length), second)) std::abort();
        if (NConfigFile::GetInstance()->loadProblems.count != 0) std::abort();
        if (!ReadPreset(path, second.text, static_cast<size_t>(second.length), third)) std::abort();
        if (NConfigFile::GetInstance()->loadProblems.count != 0 || third != second) std::abort();
    }
    NConfigFile::DestroyInstance();
    NStreamMgr::DestroyInstance();
    // Names from the input stay registered otherwise; a fresh table per input keeps memory flat.
    NHashedStringTable::DestroyInstance();
    return 0;
}
