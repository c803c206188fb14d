// "Config.ini" is the user's file and may hold anything. Loading must survive any bytes, and what the
// store writes back must itself load without a single complaint and then write the same text again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NConfigFile.h"
#include "NHashedString.h"
#include "NString.h"

namespace {

// A callback that looks up a variable nobody registered and sets another from text while the store
// is walking a section, as game callbacks may.
void EchoVolume() {
    NConfigFile* const config = NConfigFile::GetInstance();
    config->GetVariable("Audio", "Echo");
    config->SetVariableFromText("Video", "Fullscreen", "true");
}

// Every type, ranges on an int and on floats, a duplicate name and the null section. (Duplicates take
// one range between them at most: each line of a name sets every entry of it.)
NConfigFile* FreshStore() {
    NConfigFile::DestroyInstance();
    NConfigFile* const config = NConfigFile::GetInstance();
    NHashedString const none;
    config->SetDeferCallbacks(true);
    config->RegisterHashedString(none, "Language", gEmptyHashedString, nullptr);
    config->RegisterInt(none, "Count", 2, nullptr);
    config->RegisterInt("Video", "Width", 1024, nullptr);
    config->RegisterBool("Video", "Fullscreen", false, nullptr);
    config->RegisterFloat("Video", "Brightness", 0.0f, nullptr);
    config->RegisterVec4("Video", "Color", NVec4(0, 0, 0, 1), nullptr);
    config->RegisterFloat("Audio", "Volume", 0.7f, &EchoVolume);
    config->RegisterFloat("Audio", "Pan", 0.0f, nullptr);
    config->RegisterFloat("Audio", "Pan", 0.5f, nullptr);
    config->SetVariableRange("Video", "Width", 1.0f, 320.0f, 4096.0f);
    config->SetVariableRange("Video", "Brightness", 0.05f, -1.0f, 1.0f);
    config->SetVariableRange("Audio", "Volume", 0.05f, 0.0f, 1.0f);
    config->SetDeferCallbacks(false);
    return config;
}

NString Written(NConfigFile* config) {
    NString text;
    config->WriteContextText(NHashedString(), text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // Anything larger is refused unread; cap what is handed over so the length fits an int.
    size_t const limit = static_cast<size_t>(NConfigFile::kMaxFileSize) + 1;
    if (size > limit) size = limit;
    {
        NConfigFile* config = FreshStore();
        config->LoadFromText(reinterpret_cast<char const*>(data), static_cast<int>(size), "fuzz");
        NString const first = Written(config);

        config = FreshStore();
        if (!config->LoadFromText(first.text, first.length, "first") || config->loadProblems.count != 0) std::abort();
        NString const second = Written(config);

        // Text the store wrote once (values trimmed, names cut to the name table's length) is stable.
        config = FreshStore();
        if (!config->LoadFromText(second.text, second.length, "second") || config->loadProblems.count != 0) std::abort();
        if (Written(config) != second) std::abort();
        NConfigFile::DestroyInstance();
    }
    // Names from the input stay registered otherwise; a fresh table per input keeps memory flat.
    NHashedStringTable::DestroyInstance();
    return 0;
}
