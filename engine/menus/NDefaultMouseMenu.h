#pragma once
// The engine's mouse page: the mouse speed slider and Back. The slider writes its variable on every
// change, so there is no confirmation step.

#include "NGameMenu.h"

class NDefaultMouseMenu : public NGameMenu {
public:
    NDefaultMouseMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
};
