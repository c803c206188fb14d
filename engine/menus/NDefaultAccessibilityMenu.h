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
    static constexpr int kSettingRows = 5;         // the spinner and the four sliders
    static constexpr uint32_t kSpinnerIndex = 13;  // after Back and the four slider rows of three widgets
    static constexpr float kRowSpacing = 36.4f;    // between the slider rows as first placed
    static constexpr float kRowScale = 0.5f;       // the rows' text scale where they have room

    int mode;                 // the spinner's colour-blindness mode, a copy of "ColorBlindType"
    NMesh* calibrationImage;  // owned; null without a GL device

    NDefaultAccessibilityMenu();
    ~NDefaultAccessibilityMenu() override;
    void HandleMessage(MenuMessageType* kind, void* data) override;
    void StepMode(int delta);  // only while the spinner is selected
    NString BuildModeText() const;

    // The top of the band the settings share, below the picture's frame, and the rows' text scale at which
    // the five rows, with their panel, fit in it above Back (at most kRowScale).
    static float BandTop();
    static float RowScale();

private:
    // Places the rows from their measures: the spinner centred above the slider rows, each row on a line
    // of its own, all in the band below the picture's frame that starts at bandTop.
    void PlaceWidgets(float bandTop);
};
