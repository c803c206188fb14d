#pragma once
// The engine's pause menu, opened by the Pause control during a game: Resume, Options and a return to the
// title screen behind a question. In demo mode Options is left out.

#include "NGameMenu.h"

class NDefaultPauseMenu : public NGameMenu {
public:
    NDefaultPauseMenu();

    void HandleMessage(MenuMessageType* kind, void* data) override;
    bool AllowDemoReset() override { return true; }
    bool CanFadeBackgroundIn() override { return true; }
    bool CanFadeBackgroundOut() override { return true; }
    float HACK_Quenor_GetFilmicEffectOpacityForOpeningFrame() override { return 0.0f; }

    static void OnConfirmTitle(void* context);
};
