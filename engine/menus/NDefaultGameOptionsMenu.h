#pragma once
// The engine's placeholder for game-specific options: a page with only Back that a game replaces through
// NBaseGame::GetGameOptionsMenu. It carries the leave-with-confirmation pattern of the option pages: a
// page that has changed something (a derived page sets "changed") asks before it closes.

#include "NGameMenu.h"

class NDefaultGameOptionsMenu : public NGameMenu {
public:
    bool changed;  // set by a derived page when one of its settings changes

    NDefaultGameOptionsMenu();
    void HandleMessage(MenuMessageType* kind, void* data) override;
    virtual void LeaveMenu();

private:
    static void OnAnswer(void* context);
};
