#pragma once
// The controller wizard: for the active device it asks, one at a time, for the 24 controls of a standard
// controller (shown as an Xbox and a PlayStation button picture), takes the button or stick direction the
// player presses on the device, and at the end stores every difference from the engine's default layout
// as a translation of that device. Backspace skips a control the device does not have; Escape leaves
// without changing anything. Keyboard and mouse never answer.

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

    NUtilVector<GlyphMapping> steps;
    NUtilVector<NDefinedInput> answers;  // one per step
    int step;
    bool done;
    float repeatGuard;
    NMenuLabel* guideLabel;
    NMenuLabel* glyphLabel;
    NString footerText;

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
