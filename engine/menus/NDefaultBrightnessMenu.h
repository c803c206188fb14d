#pragma once
// The engine's brightness page: a slider for Video "Brightness" under the calibration picture. The slider
// writes the variable on every change and the final screen pass follows it at once; there is no
// confirmation step.

#include "NGameMenu.h"

class NMesh;

class NDefaultBrightnessMenu : public NGameMenu {
public:
    NMesh* calibrationImage;  // owned; null without a GL device

    NDefaultBrightnessMenu();
    ~NDefaultBrightnessMenu() override;
    void HandleMessage(MenuMessageType* kind, void* data) override;
};
