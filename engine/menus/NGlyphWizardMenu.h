#pragma once
// The controller wizard: for the active device it asks, one at a time, for the 24 controls of a standard
// controller (shown as an Xbox and a PlayStation button picture), takes the button or stick direction the
// player presses on the device, and at the end stores every difference from the engine's default layout
// as a translation of that device. Backspace skips a control the device does not have; Escape, or Back
// chosen by a key or the mouse, leaves without changing anything. Keyboard and mouse never answer.

#include "NDefinedInput.h"
#include "NGameMenu.h"
#include "NString.h"
#include "NUtilVector.h"

class NMenuLabel;

// One step of the wizard: the control's glyph name, what to ask for (1 a button, 2 a stick) and the
// engine's default input for it.
struct GlyphMapping {
    NString glyph;
    int prompt = 1;
    NDefinedInput defaultInput;
};

class NGlyphWizardMenu : public NGameMenu {
public:
    static constexpr int kStepCount = 24;
    // Seconds after the wizard opens, and after each answer, in which a repeat of the last input is ignored.
    static constexpr float kRepeatGuard = 0.2f;
    // Back, after the three labels; the page opens with it selected.
    static constexpr int kBackIndex = 3;
    // The questions: one text size, their tops one pitch apart (their bars clear of each other), centred
    // across the page in a panel at the top of the band.
    static constexpr float kLabelScale = 0.6f;
    static constexpr float kLabelPitch = 56.0f;
    // The footer in a panel of its own under theirs: its left edge and the width it wraps in are those of
    // the wide settings panel, less the panel's padding.
    static constexpr float kFooterX = 64.0f;
    static constexpr float kFooterWrapWidth = 896.0f;
    static constexpr float kFooterScale = 0.5f;
    static constexpr float kFooterMaximumHeight = 2000.0f;

    NUtilVector<GlyphMapping> steps;
    NUtilVector<NDefinedInput> answers;  // one per step
    int step;
    bool done;
    float repeatGuard;
    NMenuLabel* guideLabel;
    NMenuLabel* glyphLabel;
    NString footerText;
    float footerY;  // the footer's top, under the questions' panel

    NGlyphWizardMenu();
    ~NGlyphWizardMenu() override;

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void UpdateTexts();
    void Finish();

    // The 24 steps for a game controller or for a raw joystick.
    static void BuildSteps(bool gameController, NUtilVector<GlyphMapping>& out);

private:
    void Answer(NDefinedInput const& input);
    void Update(float frameTime);
};
