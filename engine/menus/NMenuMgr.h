#pragma once
// The menu manager: the stack of open menus and the queue of requests to open or close them. Every
// request is queued and carried out in the manager's per-frame update, behind a fade-out of the menu on
// top; the manager fades menus in and out on the game clock, slides them sideways while they fade, dims
// the game behind them with one backdrop, turns the "Menus" control group into menu messages for the top
// menu and asks the application to pause while a menu is open. It owns every menu on the stack or in the
// queue. Main thread only.
//
// A menu is never deleted while a message to it (or to one of its widgets) is being handled: menus that
// leave the stack during a message (DeleteAllMenus from a button's action, say) are kept aside and
// deleted when the outermost message returns.

#include <cstdint>

#include "NColor.h"
#include "NHashedString.h"
#include "NMenuInputHandler.h"
#include "NUtilVector.h"

class NConsoleBackdropMaterial;
class NGameMenu;
class NMenuBackdrop;

class NMenuMgr {
public:
    typedef void (*Listener)();

    // One queued request.
    enum { kRequestOpen = 1, kRequestClose = 2, kRequestCloseAll = 3 };
    struct APIMessage {
        int kind;          // kRequest*
        NGameMenu* menu;   // the menu to open (owned by the queue until pushed); null for the closes
    };

    // Threshold of the "Menus" button controls.
    static constexpr float kPressThreshold = 0.5f;
    // Pointer motion below this squared length (window pixels) is no motion.
    static constexpr float kPointerMotionEpsilon = 0.000001f;

    NHashedString menuSound;             // played on navigation, accept and the end of an edit; the null name plays nothing
    NVec2 lastPointerPosition;           // window pixels at the end of the last input pass
    NUtilVector<Listener> stackListeners;  // called after every processing of the queue
    NUtilVector<Listener> openListeners;   // called after every accepted OpenMenu
    NUtilVector<APIMessage> requests;    // the queue, in order of arrival
    bool accepting;                      // false while Update carries out requests and fades
    MenuState state;
    MenuNavigation scrollDirection;      // of the latest accepted request
    NUtilVector<NGameMenu*> menus;       // the stack; the last entry is on top
    NGameMenu* previousTop;              // only tested for presence
    float fadeStart;                     // game-clock seconds
    float menuOpacity;                   // 0..1
    uint32_t menuColor;                  // opaque white with the fade's alpha in the top byte (R in the low byte)
    float scrollOffset;                  // -1..1, sideways offset of menu pieces while they fade
    float now;                           // the game clock of the latest Update
    NMenuBackdrop* backdrop;             // owned
    NConsoleBackdropMaterial* backdropMaterial = nullptr;  // owned; null while nothing draws the backdrop
    NHashedString backdropGroup;         // the render group it was added to
    // The backdrop may be folded into the draws under it (FoldBackdrop); false draws it as its own pass.
    bool foldBackdrop = true;

    static NMenuMgr* GetInstance();   // created on first use
    static NMenuMgr* PeekInstance();  // the manager or null; never creates
    static void DestroyInstance();    // closes every menu (each told it is closing) and deletes the manager

    // Requests. Refused with a log line while Update carries out requests (from a menu's reaction to
    // kinds 14 to 19): the caller then keeps an OpenMenu's menu. scroll is a MenuNavigation.
    // Takes ownership and answers true (also for a menu already held); false for null or when refused,
    // and then the caller still owns the menu.
    bool OpenMenu(NGameMenu* menu, int scroll);
    void OpenOrDelete(NGameMenu* menu, int scroll);  // OpenMenu; a refused menu is deleted
    void CloseMenu(int scroll);                  // the top menu
    void CloseAll(int scroll);

    // Sends a message to the top menu's message target (the widget being edited, else the menu).
    void SendMenuMessage(MenuMessageType* kind, void* data);
    void SendMenuMessage(MenuMessageType kind, void* data = nullptr) { SendMenuMessage(&kind, data); }

    void Update(float clock);  // once per frame with the game clock
    void HandleInput();        // the "Menus" controls and the pointer, once per frame while paused by menus
    // Right before a frame is drawn: where only black and draws that darken themselves lie under the
    // shown backdrop (the idle title screen: the picture and the panel), the backdrop is left out of the
    // frame and the renderer's folded dimming carries its darkening into those draws; otherwise the
    // backdrop draws and the folded dimming darkens nothing.
    void FoldBackdrop();
    void UpdateMenuInput() { HandleInput(); }  // the application's name for the input pass

    bool NoMenusOpen() const;   // the stack and the queued open requests hold no menu
    bool IsEmpty() const { return NoMenusOpen(); }
    NGameMenu* GetTopMenu() const;  // null when the stack is empty
    bool IsIdle() const { return state == kMenuStateIdle; }

    float GetMenuOpacity() const;               // the fade's opacity through the top menu's override
    float GetBackdropOpacity(bool filmic) const;
    // Whether the open menus stand over play: the pause menu is among them (its pages and questions above it).
    bool IsOverPlay() const;
    // Whether the top menu hides the picture below the menus whole: the scene is then not drawn at all.
    bool HidesPicture() const;
    NColor32 GetMenuColor() const { return NColor32::FromPacked(menuColor); }
    void ApplyXOffset(float& value) const;
    void ApplyYOffset(float& value) const;
    void ApplyTitleYOffset(float& value) const;
    void SetPendingOpenFlags(bool noBackgroundFadeIn, bool allowScrollIn);  // on every menu of a queued open
    void MarkOpeningMenus(bool noBackgroundFadeIn, bool allowScrollIn) { SetPendingOpenFlags(noBackgroundFadeIn, allowScrollIn); }
    void DeleteAllMenus();      // the stacked and queued menus, without any message
    bool IsTitleScreenMenuOpen() const;
    bool IsCloseAllPending() const;
    bool IsOpenMenuPending() const;
    float GetFilmicEffectOpacityForOpeningFrame() const;

    // Deletes a menu or widget now, or, while a message is being handled, when the outermost message
    // returns (a widget whose menu rebuilds its page during the widget's own message).
    void DeleteLater(NMenuInputHandler* handler);
    bool IsDispatching() const { return dispatchDepth > 0; }

    // Carrying out the queue and the fades (public for the tests that drive them).
    void ProcessRequests();
    void UpdateFade();
    void UpdateScrollOffset();
    bool StartFade(bool fadeIn);  // of the top menu; false when none started

private:
    NMenuMgr();
    ~NMenuMgr();
    NMenuMgr(NMenuMgr const&) = delete;
    NMenuMgr& operator=(NMenuMgr const&) = delete;

    bool Holds(NGameMenu const* menu) const;  // on the stack, in an open request or put aside
    // False, with a log line naming the call, while Update carries out the requests: none is taken then.
    bool TakesRequests(char const* call) const;
    void QueueRequest(int kind, NGameMenu* menu, int scroll);  // for the next Update, scrolling that way
    void DeleteMenu(NGameMenu* menu);         // now, or put aside while a message is being handled
    void Send(NGameMenu* menu, MenuMessageType kind);  // to the menu itself, inside a dispatch scope
    void ResetFade();
    void ShowBackdrop(bool show);
    void RequestPause(bool pause);
    void BeginDispatch() { ++dispatchDepth; }
    void EndDispatch();  // the outermost end deletes the menus put aside meanwhile

    bool pauseHeld = false;     // the manager's pause request is outstanding
    bool shuttingDown = false;  // the destructor runs
    int dispatchDepth = 0;
    NUtilVector<NMenuInputHandler*> putAside;  // gone during a message; deleted when it returns

    friend class MenuDispatchScope;
    static NMenuMgr* instance;
};

// Holds the manager's dispatch open for its lifetime.
class MenuDispatchScope {
public:
    explicit MenuDispatchScope(NMenuMgr* manager) : mgr(manager) { mgr->BeginDispatch(); }
    ~MenuDispatchScope() { mgr->EndDispatch(); }
    MenuDispatchScope(MenuDispatchScope const&) = delete;
    MenuDispatchScope& operator=(MenuDispatchScope const&) = delete;

private:
    NMenuMgr* mgr;
};
