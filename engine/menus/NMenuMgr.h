#pragma once
// The menu manager: a stack of open menus and a queue of requests to open or close one. Requests are
// carried out at the start of the manager's per-frame update, so a menu never disappears while its own
// code runs. The manager owns every menu on the stack or in the queue. Main thread only.

#include "NUtilVector.h"

class NGameMenu;

class NMenuMgr {
public:
    struct Request {
        NGameMenu* menu;  // the menu to open; null for a request to close the top menu
        int direction;    // navigation direction handed to the menu
    };

    NUtilVector<NGameMenu*> menus;    // the stack; the last entry is the top menu
    NUtilVector<Request> requests;    // in order of arrival

    static NMenuMgr* GetInstance();   // created on first use
    static NMenuMgr* PeekInstance();  // the manager or null; never creates
    static void DestroyInstance();    // deletes every menu and the manager

    void OpenMenu(NGameMenu* menu, int direction);  // queues an open; takes ownership (null is ignored)
    void CloseMenu(int direction);                  // queues a close of the top menu
    void DeleteAllMenus();            // deletes the stacked menus and those of queued requests
    void Update(float time);          // carries out the queued requests, then updates every stacked menu
    void UpdateMenuInput();           // the top menu's navigation for this frame
    bool IsEmpty() const;             // no menu on the stack and no open request queued
    NGameMenu* GetTopMenu() const;    // null when the stack is empty

private:
    NMenuMgr() {}
    ~NMenuMgr();
    NMenuMgr(NMenuMgr const&) = delete;
    NMenuMgr& operator=(NMenuMgr const&) = delete;

    bool Owns(NGameMenu const* menu) const;  // on the stack or in an open request

    static NMenuMgr* instance;
};
