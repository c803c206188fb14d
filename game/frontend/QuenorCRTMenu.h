#pragma once
// The detailed monitor settings, opened by Edit on the first monitor page: one button per tuner page
// (Shape always; Color, Post and Lighting while the simulated monitor is on; Camera only in developer
// mode), Save (to a user preset, while "CRT"."Sim" is on) and Back. It draws no backdrop, so the picture
// stays fully visible.

#include "NGameMenu.h"

class QuenorCRTMenu : public NGameMenu {
public:
    NMenuButton* shapeButton;     // the pointers only name widgets the menu owns
    NMenuButton* colorButton;
    NMenuButton* lightingButton;
    NMenuButton* postButton;
    NMenuButton* cameraButton;    // null without developer mode
    NMenuButton* saveButton;
    int simulationMode;           // a CRTMenuParts::SimulationMode, read once

    QuenorCRTMenu();

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void OverrideBackdropOpacity(float& value, bool filmic) override;  // 0
};
