#pragma once
// The engine's accessibility page, every setting in the configuration section "Accessibility": the
// colour-blindness mode spinner, the strength of its correction and simulation, and the strength of screen
// shake and of flashing effects. The final pass and the camera read the variables directly, so a change is
// in effect at once, on the calibration picture above the settings too; there is no confirmation step.

#include "NGameMenu.h"
#include "NString.h"

class NMesh;

class NDefaultAccessibilityMenu : public NGameMenu {
public:
    static constexpr int kModeCount = 5;           // the modes the variable's callback wraps into
    static constexpr float kLeftColumnX = 80.0f;   // where the spinner and Back start, when their bars allow
    static constexpr float kRowSpacing = 36.4f;    // between the slider rows as first placed

    int mode;                 // the spinner's colour-blindness mode, a copy of "ColorBlindType"
    NMesh* calibrationImage;  // owned; null without a GL device

    NDefaultAccessibilityMenu();
    ~NDefaultAccessibilityMenu() override;
    void HandleMessage(MenuMessageType* kind, void* data) override;
    void StepMode(int delta);  // only while the spinner is selected
    NString BuildModeText() const;

private:
    // Places the widgets from their measures: slider rows on the right, the spinner above them and Back
    // beside the last one on the left, all below the picture's frame, whose bottom edge is given.
    void PlaceWidgets(float frameBottom);
};
