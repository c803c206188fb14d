#pragma once
// The base of every menu the menu manager stacks. A menu is owned by the manager from the moment it is
// opened (or its open request is queued) until it is closed or every menu is deleted.

class NGameMenu {
public:
    int closeGuard;  // while positive, a request to close this menu as the top one only lowers the count

    NGameMenu();
    virtual ~NGameMenu();

    virtual void OnOpen(int direction);   // it became the top menu; direction is the navigation direction
    virtual void OnClose();               // it is about to leave the stack
    virtual void Update(float time);      // one frame while it is on the stack; time is the engine time
    virtual void HandleInput();           // one frame's navigation while it is the top menu
};
