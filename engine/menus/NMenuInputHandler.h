#pragma once
// What receives menu messages (menus and their widgets), and the small types the menu manager and the
// menus share: navigation directions, the manager's fade state, the message kinds and the pointer record.

#include "NVec2.h"
#include "NVec3.h"

// A direction of navigation; for open and close requests, the direction in which menus slide.
enum MenuNavigation {
    kMenuNavUp = 0,
    kMenuNavDown = 1,
    kMenuNavLeft = 2,
    kMenuNavRight = 3,
    kMenuNavNext = 4,
};

enum MenuState {
    kMenuStateIdle = 0,
    kMenuStateFadingIn = 1,
    kMenuStateFadingOut = 2,
};

// The first argument of every HandleMessage. Kinds 0, 1, 12 and 13 are not used.
enum MenuMessageType {
    kMenuMsgInputBegin = 2,     // the input pass of this frame begins
    kMenuMsgInputEnd = 3,       // and ends
    kMenuMsgUp = 4,
    kMenuMsgDown = 5,
    kMenuMsgLeft = 6,
    kMenuMsgRight = 7,
    kMenuMsgNext = 8,
    kMenuMsgAccept = 9,
    kMenuMsgCancel = 10,
    kMenuMsgPointer = 11,       // data: MenuPointerState
    kMenuMsgOpened = 14,        // now on top
    kMenuMsgClosing = 15,       // about to be deleted
    kMenuMsgRevealed = 16,      // back on top after the menu above it closed
    kMenuMsgFadeOutDone = 17,
    kMenuMsgFadeInDone = 18,
    kMenuMsgCovered = 19,       // another menu opens above it
    kMenuMsgUpdate = 20,        // update and draw, once per frame
    kMenuMsgEditBegin = 21,
    kMenuMsgEditEnd = 22,
};

// The data of a pointer message.
struct MenuPointerState {
    NVec2 position;        // window pixels
    NVec3 motion;          // since the last input pass, window pixels; z is always 0
    bool pressed = false;  // "Click" went down this frame
    bool held = false;     // "Click" is held and did not go down this frame: a drag is under way
    bool released = false; // "Click" went up this frame
};

class NMenuInputHandler {
public:
    virtual ~NMenuInputHandler() = default;
    virtual void HandleMessage(MenuMessageType* kind, void* data) = 0;

    // Convenience for senders: the kind by value.
    void Send(MenuMessageType kind, void* data = nullptr) { HandleMessage(&kind, data); }
};
