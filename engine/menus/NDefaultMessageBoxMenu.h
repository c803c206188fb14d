#pragma once
// A message with one OK button that calls back when it is dismissed (by OK or Cancel). Also the in-game
// form of the application's warning boxes once a window is up (see InstallMenuMessageBoxes).

#include "NGameMenu.h"

class NMenuLabel;

class NDefaultMessageBoxMenu : public NGameMenu {
public:
    typedef void (*Callback)(void* context);

    Callback okCallback;
    NMenuLabel* message;
    void* context;

    NDefaultMessageBoxMenu();

    void HandleMessage(MenuMessageType* kind, void* data) override;
    void SetMessage(NString const& text);

    // The application's warning boxes once its window is up: a message box on top of the menus, its title
    // on the first line. False (the platform's box is used) before the window or while the manager
    // carries out its requests.
    static bool PresentWarning(char const* message, char const* title, int kind);
};
