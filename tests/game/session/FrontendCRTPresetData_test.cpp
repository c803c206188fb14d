// The three built-in monitor presets shipped in data/game ("Preset1.nps" to "Preset3.nps") are what the
// preset save code writes for our tunings below, over the game's registered defaults. Tuning a preset is
// changing its table here and running this test once with QUENOR_WRITE_PRESETS=1 in the environment,
// which copies the files the save code wrote over the shipped ones (then commit them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CRTPresets.h"
#include "NConfigFile.h"
#include "QuenorGameFixture.h"
#include "support/TestFiles.h"

namespace {

struct Tuning {
    char const* section;
    char const* name;
    char const* value;
};

// "Living room": a set across the room, a little warm and soft, the glass catching the lamp.
Tuning const kLivingRoom[] = {
    {"CRT", "Barrel", "0.02"}, {"CRT", "Sat", "1.2"},       {"CRT", "Bloom", "0.35"},      {"CRT", "Dim", "0.6"},
    {"CRT", "Refl", "0.55"},   {"CRT", "ScanOpacity", "0.9"}, {"CRT", "Pers", "0.7"},      {"CRT", "Bleed", "0.45"},
    {"NTSC", "IScalar", "1.9"}, {"Lighting", "DiffuseLight", "0.6"}, {"Lighting", "SpecularLight", "0.5"},
};

// "Arcade": a cabinet monitor close up, deep scan lines, vivid colour, a strong glow and a rounder tube.
Tuning const kArcade[] = {
    {"CRT", "ScanOpacity", "1.2"}, {"CRT", "ScanBright", "0.6"}, {"CRT", "Sat", "1.3"},    {"CRT", "Bloom", "0.6"},
    {"CRT", "BloomPower", "1.5"},  {"CRT", "Barrel", "0.08"},     {"CRT", "NTSC", "0.15"},  {"CRT", "Sharp", "0.6"},
    {"CRT", "Dim", "0.35"},        {"CRT", "Refl", "0.3"},       {"Lighting", "BorderBrightness", "0.02"},
    {"Lighting", "DiffuseLight", "0.35"},
};

// "Clean signal": an RGB cable into a good set, almost none of the broadcast signal's fringes.
Tuning const kCleanSignal[] = {
    {"CRT", "NTSC", "0"},      {"CRT", "NTSCBlend", "0"}, {"CRT", "NTSCLUTBlend", "0"}, {"CRT", "Bleed", "0.1"},
    {"CRT", "Pers", "0.2"},    {"CRT", "ScanOpacity", "0.5"}, {"CRT", "Barrel", "-0.02"}, {"CRT", "Bloom", "0.1"},
    {"CRT", "Refl", "0.15"},   {"CRT", "Sharp", "0.66"},  {"CRT", "Sat", "1"},
};

struct Preset {
    char const* name;
    Tuning const* tuning;
    int count;
};

template <int N>
constexpr Preset Make(char const* name, Tuning const (&tuning)[N]) {
    return Preset{name, tuning, N};
}

class FrontendCRTPresetDataTest : public QuenorGameTest {};

TEST_F(FrontendCRTPresetDataTest, TheShippedPresetsAreWhatTheSaveCodeWritesForOurTunings) {
    RegisterConfigVars();
    std::string const data = std::string(VORK_ENGINE_DATA_DIR) + "/../game/";
    bool const write = getenv("QUENOR_WRITE_PRESETS") != nullptr;
    for (Preset const& preset : {Make("Preset1", kLivingRoom), Make("Preset2", kArcade), Make("Preset3", kCleanSignal)}) {
        SCOPED_TRACE(preset.name);
        NHashedString const context(preset.name);
        CopyCRTSections(NHashedString(), context, true);
        for (int i = 0; i < preset.count; ++i) {
            Tuning const& t = preset.tuning[i];
            ASSERT_TRUE(config->SetContextVariableFromText(context, t.section, t.name, t.value)) << t.name;
            float step = 0, minimum = 0, maximum = 0, value = 0, current = 0;
            config->GetVariableRange(t.section, t.name, step, minimum, maximum, value, current);
            float const tuned = static_cast<float>(std::atof(t.value));
            EXPECT_TRUE(tuned >= minimum && tuned <= maximum) << t.name << " " << t.value << " is outside its range";
        }
        ASSERT_TRUE(SaveCRTPreset(preset.name));
        std::string const written = ReadFileBytes(userDir.Join(std::string("Halvane/Ferrowyn/Config/") + preset.name + ".ini"));
        ASSERT_FALSE(written.empty());
        std::string const shipped = data + preset.name + CRTPresets::kBuiltInExtension;
        if (write) ASSERT_TRUE(WriteFileBytes(shipped, written));
        EXPECT_EQ(ReadFileBytes(shipped), written) << "run this test with QUENOR_WRITE_PRESETS=1 to write " << shipped;
    }
}

}  // namespace
