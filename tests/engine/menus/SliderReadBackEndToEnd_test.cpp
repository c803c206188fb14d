// The settings sliders as a player meets them, in the running program under a virtual display: on the
// audio, brightness and accessibility pages the knob is drawn where the configured value puts it (found in
// the frame read back from the window), the value label shows that value, and one Right key pushed as an
// SDL event moves the drawn knob by one step, raises the setting by one step and writes it to "Config.ini".

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NConfigSlider.h"
#include "NCore.h"
#include "NGameMenu.h"
#include "NMenuMgr.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/LoadedLibraries.h"
#include "support/PushedKeys.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

namespace {

// A 4:3 window shows the 1024 by 768 menu space whole, 0.625 pixels a unit.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kPixelsPerUnit = 640.0f / 1024.0f;
// The knob's face is near white; the selected slider's highlight behind it is a lighter grey than the
// track but darker than this.
constexpr int kKnobFace = 225;
// The knob's picture row through its face above the track's line (the picture is 16 rows tall).
constexpr float kFaceRow = 4.5f / 16.0f;

struct PageCase {
    char const* what;
    NGameMenu* (NBaseGame::*make)();
    char const* section;
    char const* key;
    float configured;
    float step;
    char const* shownAfter;  // the value label after one step right
};

PageCase const kPages[] = {
    {"audio", &NBaseGame::GetAudioMenu, "Audio", "Volume", 0.35f, 0.05f, "0.40"},
    {"brightness", &NBaseGame::GetBrightnessMenu, "Video", "Brightness", -0.4f, 0.05f, "-0.35"},
    {"accessibility", &NBaseGame::GetAccessibilityMenu, "Accessibility", "ScreenShake", 0.6f, 0.05f, "+0.65"},
};
constexpr int kPageCount = 3;

// What one page showed before and after the step.
struct Seen {
    bool reached = false;      // the slider was selected by the keys
    float expectedBefore = 0;  // window pixels from the left: the knob's centre for the configured value
    float knobBefore = -1;     // and where the frame shows it
    float expectedAfter = 0;
    float knobAfter = -1;
    float valueAfter = 0;      // the setting after the step
    bool shownAfter = false;   // the value label was drawn with the new value
};

// The centre, in window pixels from the left, of the widest run of near-white pixels on the window row
// (counted from the top) between the two columns; -1 when there is none.
float FindKnob(int row, int from, int to) {
    std::vector<uint8_t> const pixels = test_support::ReadBackBuffer(0, kHeight - 1 - row, kWidth, 1);
    int bestStart = -1, bestLength = 0, start = -1;
    for (int x = from; x <= to + 1; ++x) {
        bool const face = x <= to && x >= 0 && x < kWidth && pixels[size_t(x) * 4] >= kKnobFace && pixels[size_t(x) * 4 + 1] >= kKnobFace;
        if (face && start < 0) start = x;
        if (!face && start >= 0) {
            if (x - start > bestLength) {
                bestStart = start;
                bestLength = x - start;
            }
            start = -1;
        }
    }
    return bestStart < 0 ? -1.0f : static_cast<float>(bestStart) + static_cast<float>(bestLength - 1) * 0.5f;
}

class SliderPlayingGame : public NBaseGame {
public:
    int pass = 0;
    int page = 0;
    int step = 0;  // 0 open, 1 select, 2 read and press Right, 3 read after, then the next page
    int waited = 0;
    Seen seen[kPageCount];
    std::vector<std::string> lastQueued;

    bool PumpEvents() override {
        if (pass == 0) test_support::StartPushingKeys();
        ++pass;
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        bool const idle = mgr->IsIdle() && mgr->requests.count == 0;
        waited = idle ? waited + 1 : 0;
        if (!keys.ReleasePressedKey() && waited > 4) Step(mgr);
        return NBaseGame::PumpEvents();
    }

    void Render() override {
        lastQueued = test_support::QueuedTexts(menuFont);
        NBaseGame::Render();
    }

private:
    NConfigSlider* Target(NGameMenu* menu) const {
        for (uint32_t i = 0; menu != nullptr && i < menu->buttons.count; ++i) {
            NConfigSlider* const slider = dynamic_cast<NConfigSlider*>(menu->buttons[i]);
            if (slider != nullptr && slider->key == NHashedString(kPages[page].key)) return slider;
        }
        return nullptr;
    }

    float KnobFromFrame(NConfigSlider const* slider) const {
        int const row = static_cast<int>((slider->top + slider->height * kFaceRow) * kPixelsPerUnit);
        return FindKnob(row, static_cast<int>(slider->left * kPixelsPerUnit) - 2, static_cast<int>((slider->left + slider->width) * kPixelsPerUnit) + 2);
    }

    void Step(NMenuMgr* mgr) {
        if (page >= kPageCount) {
            Exit();
            return;
        }
        PageCase const& p = kPages[page];
        Seen& s = seen[page];
        NGameMenu* const top = mgr->GetTopMenu();
        NConfigSlider* const slider = Target(top);
        waited = 0;
        if (step == 0) {
            // Over the title screen, which stays below every page.
            mgr->OpenMenu((this->*p.make)(), kMenuNavUp);
            step = 1;
        } else if (step == 1) {
            if (slider == nullptr) return;
            if (top->GetSelectedButton() != slider) {
                if (++presses > 12) Exit();  // the slider cannot be reached: the checks below say so
                keys.Press(SDL_SCANCODE_DOWN);
                return;
            }
            s.reached = true;
            float const knob = slider->GetKnobWidth();
            float const travel = slider->width - knob;
            float const n = (p.configured - slider->minimum) / (slider->maximum - slider->minimum);
            s.expectedBefore = (slider->left + knob * 0.5f + n * travel) * kPixelsPerUnit;
            s.expectedAfter = (slider->left + knob * 0.5f + (n + p.step / (slider->maximum - slider->minimum)) * travel) * kPixelsPerUnit;
            step = 2;
        } else if (step == 2) {
            if (slider == nullptr) return;
            s.knobBefore = KnobFromFrame(slider);
            keys.Press(SDL_SCANCODE_RIGHT);
            step = 3;
        } else if (step == 3) {
            if (slider == nullptr) return;
            s.knobAfter = KnobFromFrame(slider);
            s.valueAfter = NConfigFile::GetInstance()->GetFloat(NHashedString(p.section), NHashedString(p.key));
            s.shownAfter = test_support::HoldsText(lastQueued, p.shownAfter);
            mgr->CloseMenu(kMenuNavDown);
            ++page;
            step = 0;
            presses = 0;
        }
    }

    int presses = 0;
    test_support::KeyTapper keys;
};

TEST(SliderReadBackEndToEnd, KnobsStandAtTheConfiguredValueAndOneRightPressMovesThemAndTheSettingByOneStep) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    ScopedUserDir userDir("vork_slider_readback");
    ASSERT_TRUE(userDir.IsValid());
    ScopedEnvVar audio("SDL_AUDIODRIVER", "dummy");
    std::string const configPath = test_support::ConfigFileIn(userDir);
    ASSERT_TRUE(WriteFileBytes(configPath,
                               "QuickStart: true\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 640\r\nHeightWindowed: 480\r\n"
                               "DelayPresentation: true\r\nBrightness: -0.4\r\n\r\n[Audio]\r\nVolume: 0.35\r\n\r\n[Accessibility]\r\nScreenShake: 0.6\r\n"));
    Seen seen[kPageCount];
    bool const endedByItself = test_support::RunWholeProgram(new SliderPlayingGame(), [&](SliderPlayingGame const& game) {
        for (int i = 0; i < kPageCount; ++i) seen[i] = game.seen[i];
    });
    std::string const file = ReadFileBytes(configPath);

    for (int i = 0; i < kPageCount; ++i) {
        PageCase const& p = kPages[i];
        Seen const& s = seen[i];
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(s.reached) << "Down never selected the slider";
        EXPECT_NEAR(s.knobBefore, s.expectedBefore, 1.5f) << "the knob is not drawn at the configured value";
        EXPECT_NEAR(s.knobAfter, s.expectedAfter, 1.5f) << "the knob did not move one step";
        EXPECT_GT(s.knobAfter - s.knobBefore, 1.0f);
        EXPECT_NEAR(s.valueAfter, p.configured + p.step, 1e-4f);
        EXPECT_TRUE(s.shownAfter) << "the value label did not show " << p.shownAfter;
        char value[32];
        std::snprintf(value, sizeof(value), "%f", static_cast<double>(p.configured + p.step));
        std::string const line = "\n" + std::string(p.key) + ": " + value;
        EXPECT_NE(file.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(endedByItself) << "the walk stalled until the time limit";
}

}  // namespace
