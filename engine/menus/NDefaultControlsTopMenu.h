#pragma once
// The engine's controls menu, opened by the options menu: the ways into the bindings browser, the mouse
// page and the joysticks page, and Back. Its buttons carry no ids: Accept acts on the selected index.

#include "NGameMenu.h"

class NDefaultControlsTopMenu : public NGameMenu {
public:
    enum { kBindings = 0, kMouse = 1, kJoysticks = 2, kBack = 3 };

    NDefaultControlsTopMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
};
