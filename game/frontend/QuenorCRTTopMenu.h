#pragma once
// The first page of the monitor settings, opened from the game's options menu: the simulation mode (on,
// off, high performance), the preset spinner over the eight presets, Edit (the detailed monitor menu) and
// Back. Every step takes effect at once in the live settings, and the menu draws no backdrop, so the
// player sees the picture change behind it; while it exists the tuner screen is shown.

#include "NGameMenu.h"

class QuenorCRTTopMenu : public NGameMenu {
public:
    NMenuButton* editButton;     // the pointers only name widgets the menu owns
    NMenuButton* modeSpinner;
    int simulationMode;          // a CRTMenuParts::SimulationMode
    NMenuButton* presetSpinner;
    int presetChoice;            // -1 to 6 (CRTPresets::kChoices)

    QuenorCRTTopMenu();            // builds the page and seeds every preset context
    ~QuenorCRTTopMenu() override;  // hides the tuner screen

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void StepSpinner(int delta);   // the selected spinner, -1 or +1; nothing for other buttons
    void OverrideBackdropOpacity(float& value, bool filmic) override;

    // Seeds a preset context at the registered defaults and overlays its file: a built-in preset from the
    // packages; a user preset from the user's folder, which is created holding the defaults when missing.
    static void InitPreset(char const* name, bool builtIn);

private:
    void RebuildModeText();
    void RebuildPresetText();
    void UpdateSelectable();
};
