#pragma once
// The engine's audio page: master, music and sound-effect volume sliders and Back. The sliders write their
// variables on every change, so there is no confirmation step.

#include "NGameMenu.h"

class NDefaultAudioMenu : public NGameMenu {
public:
    NDefaultAudioMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
};
