// Sliders: steps and limits, marks and the response exponent, configuration rows that write their
// variable, a slider bound to nothing, and the value formats.

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "NConfigSlider.h"
#include "NMenuLabel.h"
#include "NMenuPageLayout.h"
#include "NStringMgr.h"

#include <vector>

#include "NConfigFile.h"

namespace {

class SliderTest : public MenuTest {
protected:
    NMenuSlider* Slider(float exponent = 1.0f) {
        NMenuSlider* const slider = new NMenuSlider();
        slider->SetFont(font);
        slider->SetTextScale(1.0f);
        slider->SetPosition(4, 100.0f, 100.0f);
        slider->exponent = exponent;
        menu.AddButton(slider);
        return slider;
    }
    NGameMenu menu;
};

TEST_F(SliderTest, StepsMoveByTheStepAndStopAtTheEnds) {
    NMenuSlider* const slider = Slider();
    slider->minimum = 0.0f;
    slider->maximum = 10.0f;
    slider->SetStepSize(1.0f);
    slider->SetValue(10.0f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 10.0f);
    slider->StepDragPos(1);
    EXPECT_FLOAT_EQ(slider->GetValue(), 10.0f);  // the end holds
    slider->SetValue(0.0f);
    slider->StepDragPos(-1);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
    slider->StepDragPos(1);
    // A step moves the knob by one step of its travel: the value lands on the next step, not past it.
    EXPECT_NEAR(slider->GetValue(), 1.0f, 1e-4f);
    slider->StepDragPos(1);
    EXPECT_NEAR(slider->GetValue(), 2.0f, 1e-4f);
    slider->SetValue(-50.0f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
    slider->SetValue(NAN);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);  // no NaN knob
}

TEST_F(SliderTest, MarksSnapDragsAndStepsOnlyTowardsAMarkAhead) {
    NMenuSlider* const slider = Slider();
    slider->AddMarker(0.5f);
    float const knob = slider->GetKnobWidth();
    float const travel = slider->width - knob;
    auto at = [&](float n) { return knob * 0.5f + n * travel; };
    struct Case {
        char const* what;
        float start;
        int kind;
        float expected;
    };
    Case const cases[] = {
        {"a drag ending at 0.51 snaps", 0.51f, NMenuSlider::kUpdateSet, 0.5f},
        {"a drag ending at 0.53 stays", 0.53f, NMenuSlider::kUpdateSet, 0.53f},
        {"a step up landing at 0.49 snaps (the mark is ahead)", 0.49f, NMenuSlider::kUpdateStepUp, 0.5f},
        {"a step up landing at 0.51 stays (the mark is behind)", 0.51f, NMenuSlider::kUpdateStepUp, 0.51f},
        {"a step down landing at 0.51 snaps", 0.51f, NMenuSlider::kUpdateStepDown, 0.5f},
    };
    for (Case const& c : cases) {
        slider->dragPosition = at(c.start);
        slider->UpdateValue(c.kind);
        EXPECT_NEAR(slider->GetNormalisedPosition(), c.expected, 1e-4f) << c.what;
    }
    // A drag past the end keeps the knob at the end; the release pulls the drag back to it.
    slider->SetDragPos(slider->left + 5000.0f);
    EXPECT_FLOAT_EQ(slider->GetNormalisedPosition(), 1.0f);
    slider->CommitDragPos();
    EXPECT_FLOAT_EQ(slider->dragPosition, slider->knobPosition);
}

TEST_F(SliderTest, TheExponentShapesTheTrackBothWays) {
    NMenuSlider* const slider = Slider(2.0f);
    slider->minimum = 0.0f;
    slider->maximum = 1.0f;
    slider->SetValue(0.5f);
    EXPECT_NEAR(slider->GetNormalisedPosition(), 0.7071f, 0.001f);
    EXPECT_NEAR(slider->GetValue(), 0.5f, 0.001f);
}

TEST_F(SliderTest, AConfigurationRowWritesItsVariableAtEveryMoveButNotWhileItIsBuilt) {
    NHashedString const audio("Audio");
    NHashedString const volume("SoundVolume");
    float const before = config->GetFloat(audio, volume);
    NMenuLabel* const help = new NMenuLabel();
    menu.AddButton(help);
    NConfigSlider* const slider = menu.AddConfigSlider(audio, volume, NString("Effects"), NString("Line one\\nline two"), help, 400.0f, 300.0f, 1.0f, 1.0f,
                                                       1.0f, NString("%.0f%%"), NString("%.4f"));
    ASSERT_EQ(menu.buttons.count, 4u);  // help, name label, value label, slider
    EXPECT_FLOAT_EQ(config->GetFloat(audio, volume), before);  // not written while built
    EXPECT_STREQ(menu.buttons[1]->text.text, "Effects");
    EXPECT_EQ(menu.buttons[1]->alignment, 5);
    // The labels stand either side of the track, on its line, each bar clear of the track's.
    EXPECT_LE(NMenuPageLayout::GetBar(menu.buttons[1]).right, NMenuPageLayout::GetBar(slider).left - NMenuPageLayout::kBarGap + 0.5f);
    EXPECT_GE(NMenuPageLayout::GetBar(menu.buttons[2]).left, NMenuPageLayout::GetBar(slider).right + NMenuPageLayout::kBarGap - 0.5f);
    EXPECT_EQ(menu.buttons[2]->alignment, 4);
    EXPECT_NEAR(menu.buttons[1]->anchorY, 300.0f, 1.0f);
    EXPECT_NEAR(menu.buttons[2]->anchorY, 300.0f, 1.0f);
    EXPECT_NEAR(slider->GetValue(), before, 0.01f);
    slider->OnSelected();
    EXPECT_STREQ(help->text.text, "Line one\nline two");

    // Right until the end: every step writes; the value stops at the range's maximum.
    for (int i = 0; i < 40; ++i) slider->StepDragPos(1);
    EXPECT_FLOAT_EQ(config->GetFloat(audio, volume), 1.0f);
    EXPECT_STREQ(menu.buttons[2]->text.text, "1%");
    slider->StepDragPos(-1);
    float const stepped = config->GetFloat(audio, volume);
    EXPECT_LT(stepped, 1.0f);
    EXPECT_GT(stepped, 0.9f);
}

// Every value a variable's callback sees while a slider moves it, for checking it against the range.
std::vector<float> sSeen;
void RecordTint() { sSeen.push_back(NConfigFile::GetInstance()->GetFloat(NHashedString("NTSC"), NHashedString("Tint"))); }

TEST_F(SliderTest, NoValueWrittenThroughASliderLeavesTheRangeWhateverTheStoreFormatRoundsTo) {
    // A range whose ends have more decimals than the store format keeps: printed with two decimals the
    // lower end would be 4.68, below the range.
    float const low = 4.6831856f;
    float const high = 5.6831856f;
    config->RegisterFloat("NTSC", "Tint", 5.1831856f, &RecordTint);
    config->SetVariableRange("NTSC", "Tint", 0.02f, low, high);
    NConfigSlider* const slider = menu.AddConfigSlider(NHashedString("NTSC"), NHashedString("Tint"), NString("Tint"), NString(), nullptr, 400.0f, 300.0f, 1.0f,
                                                       1.0f, 1.0f, NString("%.2f"), NString("%.2f"));
    sSeen.clear();
    for (int i = 0; i < 80; ++i) slider->StepDragPos(-1);
    for (int i = 0; i < 80; ++i) slider->StepDragPos(1);
    ASSERT_FALSE(sSeen.empty());
    for (float v : sSeen) {
        EXPECT_GE(v, low);
        EXPECT_LE(v, high);
    }
    EXPECT_NEAR(config->GetFloat("NTSC", "Tint"), high, 0.01f);  // 5.68: rounded down stays inside
    for (int i = 0; i < 80; ++i) slider->StepDragPos(-1);
    EXPECT_EQ(config->GetFloat("NTSC", "Tint"), low);  // the end itself, not its rounding
    // A value set elsewhere outside the range (the console) comes back inside when the slider writes.
    struct Case {
        char const* text;
        float expected;
    };
    Case const cases[] = {{"9", high}, {"-3", low}, {"nan", low}};
    for (Case const& c : cases) {
        Set("NTSC", "Tint", c.text);
        slider->SetValue(config->GetFloat("NTSC", "Tint"));
        float const v = config->GetFloat("NTSC", "Tint");
        EXPECT_TRUE(v >= low && v <= high) << c.text << " gave " << v;
        EXPECT_NEAR(v, c.expected, 0.01f) << c.text;
    }
}

TEST_F(SliderTest, TheConfigurationFileIsWrittenWhenTheKnobComesToRest) {
    std::string const file = userDir.Join("Halvane/VORK Base Game/Config/Config.ini");
    NHashedString const audio("Audio");
    NHashedString const volume("MusicVolume");
    NConfigSlider* const slider = menu.AddConfigSlider(audio, volume, NString("Music"), NString(), nullptr, 400.0f, 300.0f, 1.0f, 1.0f, 1.0f,
                                                       NString("%.2f"), NString("%.2f"));
    EXPECT_FALSE(PathExists(file)) << "building the row saved the file";

    // A drag changes the variable as it goes and the file once the knob is let go.
    slider->SetDragPos(slider->left + slider->width * 0.25f);
    for (int i = 0; i < 5; ++i) slider->AdjustDragPos(4.0f);
    float const dragged = config->GetFloat(audio, volume);
    EXPECT_FALSE(PathExists(file)) << "saved during the drag";
    slider->CommitDragPos();
    ASSERT_TRUE(PathExists(file));
    EXPECT_NE(ReadFileBytes(file).find(FormatTempString("MusicVolume: %f", static_cast<double>(dragged))), std::string::npos);

    // A step saves at once.
    slider->StepDragPos(1);
    float const stepped = config->GetFloat(audio, volume);
    EXPECT_NEAR(stepped, dragged + 0.05f, 0.006f);
    EXPECT_NE(ReadFileBytes(file).find(FormatTempString("MusicVolume: %f", static_cast<double>(stepped))), std::string::npos);
}

TEST_F(SliderTest, ASliderBoundToNothingWritesNothingAndSaysSoOnce) {
    Set(nullptr, "DoLogging", "true");
    int const sectionsBefore = config->GetSectionCount();
    int const variablesBefore = config->GetVariableCount(NHashedString());
    NConfigSlider* const loose = new NConfigSlider();
    loose->SetFont(font);
    loose->SetTextScale(1.0f);
    menu.AddButton(loose);
    for (int i = 0; i < 3; ++i) loose->StepDragPos(1);
    NConfigSlider* const row = menu.AddConfigSlider(NHashedString(), NHashedString(), NString("None"), NString(), nullptr, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f,
                                                    NString("%.1f"), NString("%.1f"));
    row->StepDragPos(1);
    EXPECT_EQ(config->GetSectionCount(), sectionsBefore);
    EXPECT_EQ(config->GetVariableCount(NHashedString()), variablesBefore);
    std::string const log = LogText();
    std::string const line = "A menu slider has no configuration variable; its value is not stored.";
    size_t const first = log.find(line);
    ASSERT_NE(first, std::string::npos);
    size_t const second = log.find(line, first + 1);
    ASSERT_NE(second, std::string::npos);  // once for each of the two sliders
    EXPECT_EQ(log.find(line, second + 1), std::string::npos);
}

TEST(SliderFormat, OnlyOneFloatingPointConversionIsEverFormatted) {
    struct Case {
        char const* format;
        float value;
        char const* expected;
    };
    Case const cases[] = {
        {"%.0f", 42.4f, "42"},
        {"%.2f", 0.5f, "0.50"},
        {"%5.1f dB", 3.25f, "  3.2 dB"},
        {"100%% at %g", 2.0f, "100% at 2"},
        {"%s", 1.5f, "1.5"},            // a text conversion reads no argument
        {"%n", 1.5f, "1.5"},
        {"%.0f %.0f", 1.0f, "1"},      // a second conversion would read past the arguments
        {"%*f", 1.0f, "1"},
        {"no conversion", 1.0f, "1"},
        {"%99999.99999f", 1.0f, nullptr},  // width and precision capped: a bounded text
        {"", 2.5f, "2.5"},
    };
    for (Case const& c : cases) {
        NString const out = NConfigSlider::FormatValue(NString(c.format), c.value);
        if (c.expected != nullptr) EXPECT_STREQ(out.text, c.expected) << c.format;
        else EXPECT_LE(out.length, 100) << c.format;
    }
}

}  // namespace
