// The settings pages' sliders in the started program, measured and queued with the menu font the start-up
// made and the interface pictures it registered: the track and the knob have their picture widths, the
// knob stands where the configured value puts it, the value label shows that value, and a step right or
// left moves the setting by one step from there and writes it to the configuration file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "NConfigFile.h"
#include "NConfigSlider.h"
#include "NDefaultAccessibilityMenu.h"
#include "NFont.h"
#include "NGameMenu.h"
#include "NMenuPageLayout.h"
#include "engine/app/WholeProgramRun.h"
#include "support/FontQueue.h"

namespace {

// The page's slider bound to the key, and its widget index; null when there is none.
NConfigSlider* FindSlider(NGameMenu* page, char const* key, int& index) {
    for (uint32_t i = 0; page != nullptr && i < page->buttons.count; ++i) {
        NConfigSlider* const slider = dynamic_cast<NConfigSlider*>(page->buttons[i]);
        if (slider != nullptr && slider->key == NHashedString(key)) {
            index = static_cast<int>(i);
            return slider;
        }
    }
    return nullptr;
}

// The value of "key: value" in the section "[section]" of a configuration file's text; NaN when it is not there.
float StoredValue(std::string const& file, char const* section, char const* key) {
    size_t const start = file.find(std::string("[") + section + "]\r\n");
    if (start == std::string::npos) return NAN;
    size_t const end = file.find("\r\n[", start + 1);
    size_t const at = file.find(std::string("\r\n") + key + ": ", start);
    if (at == std::string::npos || at > end) return NAN;
    return std::strtof(file.c_str() + at + 2 + std::strlen(key) + 2, nullptr);
}

struct Page {
    char const* what;
    NGameMenu* (NBaseGame::*make)();
    char const* section;
    char const* key;
    float configured;  // as written in the configuration file below
    float step;        // the variable's registered step
    float sliderScale;
    char const* shown;       // the value label at the configured value
    char const* shownAfter;  // and after one step right
};

// Each page's slider gets a value that is neither its default nor an end of its range.
char const kConfig[] =
    "QuickStart: true\r\n\r\n"
    "[Video]\r\nFullscreen: false\r\nWidthWindowed: 320\r\nHeightWindowed: 240\r\nBrightness: -0.4\r\n\r\n"
    "[Audio]\r\nVolume: 0.35\r\n\r\n"
    "[Input]\r\nMouseScalar: 1.5\r\n\r\n"
    "[Accessibility]\r\nScreenShake: 0.6\r\n";

Page const kPages[] = {
    {"audio", &NBaseGame::GetAudioMenu, "Audio", "Volume", 0.35f, 0.05f, NMenuPageLayout::kSliderScale, "0.35", "0.40"},
    {"brightness", &NBaseGame::GetBrightnessMenu, "Video", "Brightness", -0.4f, 0.05f, NMenuPageLayout::kSliderScale, "-0.40", "-0.35"},
    {"mouse", &NBaseGame::GetMouseControlsMenu, "Input", "MouseScalar", 1.5f, 0.25f, NMenuPageLayout::kSliderScale, "+1.50", "+1.75"},
    // The accessibility page's rows take the size at which they fit under the picture (RowScale).
    {"accessibility", &NBaseGame::GetAccessibilityMenu, "Accessibility", "ScreenShake", 0.6f, 0.05f, 0.0f, "+0.60", "+0.65"},
};

TEST(SliderEngineFont, SlidersMeasureTheirPicturesStartAtTheConfiguredValueAndStepFromIt) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_slider_font");
    ASSERT_NO_FATAL_FAILURE(run.Start(kConfig));
    NBaseGame* const game = run.game;
    NFont* const font = game->GetDefaultMenuFont();
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->GetLineHeight(), 0) << "the engine font's glyph table did not load";
    NConfigFile* const config = NConfigFile::GetInstance();

    for (Page const& p : kPages) {
        SCOPED_TRACE(p.what);
        NGameMenu* const page = (game->*p.make)();
        int index = -1;
        NConfigSlider* const slider = FindSlider(page, p.key, index);
        ASSERT_NE(slider, nullptr);
        // Eight pictures of one line each for the track, half a line for the knob; a line is 56 units at scale 1.
        float const line = NMenuButton::kLineUnits * (p.sliderScale > 0.0f ? p.sliderScale : NDefaultAccessibilityMenu::RowScale());
        EXPECT_NEAR(slider->width, 8.0f * line, 0.01f);
        EXPECT_NEAR(slider->height, line, 0.01f);
        float const knob = slider->GetKnobWidth();
        EXPECT_NEAR(knob, 0.5f * line, 0.01f);

        float const n = (p.configured - slider->minimum) / (slider->maximum - slider->minimum);
        EXPECT_NEAR(slider->knobPosition, knob * 0.5f + n * (slider->width - knob), 0.01f);
        EXPECT_NEAR(slider->GetValue(), p.configured, 1e-4f);
        ASSERT_NE(slider->valueLabel, nullptr);
        EXPECT_STREQ(slider->valueLabel->text.text, p.shown);
        EXPECT_NEAR(config->GetFloat(NHashedString(p.section), NHashedString(p.key)), p.configured, 1e-6f) << "building the page wrote the setting";

        // Drawn: the track at the slider's corner and the knob over it where the value puts it.
        font->queue.setSize(0);
        slider->Draw(NColor32(255, 255, 255, 255), NColor32(255, 255, 255, 255), false);
        ASSERT_EQ(font->queue.count, 2u);
        EXPECT_EQ(std::string(font->queue[0].text), std::string(slider->trackText.text));
        EXPECT_FLOAT_EQ(font->queue[0].x, slider->left);
        EXPECT_EQ(std::string(font->queue[1].text), std::string(slider->knobText.text));
        EXPECT_NEAR(font->queue[1].x, slider->left + slider->knobPosition - knob * 0.5f, 0.01f);
        font->queue.setSize(0);

        // Right, then Left, from the configured value; each step is in the configuration file at once.
        page->SelectButton(index);
        page->StepSelected(kMenuNavRight);
        EXPECT_NEAR(config->GetFloat(NHashedString(p.section), NHashedString(p.key)), p.configured + p.step, 1e-4f);
        EXPECT_STREQ(slider->valueLabel->text.text, p.shownAfter);
        EXPECT_NEAR(StoredValue(ReadFileBytes(run.ConfigPath()), p.section, p.key), p.configured + p.step, 1e-4f);
        page->StepSelected(kMenuNavLeft);
        EXPECT_NEAR(config->GetFloat(NHashedString(p.section), NHashedString(p.key)), p.configured, 1e-4f);
        EXPECT_STREQ(slider->valueLabel->text.text, p.shown);
        EXPECT_NEAR(StoredValue(ReadFileBytes(run.ConfigPath()), p.section, p.key), p.configured, 1e-4f);
        delete page;
    }
}

}  // namespace
