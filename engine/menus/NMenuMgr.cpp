/*
 * Keeps the open menus as a stack and changes it through a queue of open and close requests.
 * Update fades the top menu out, works through the queue, fades the new top in and then sends the
 * update message that makes the top menu draw. HandleInput turns controls into messages for the
 * top menu while no fade runs. The fade state, its start time and the scroll direction are shared
 * by the whole stack, with lengths and overrides taken from the menu on top. Menus are owned from
 * the moment a request is accepted, and their deletion waits until no message is being delivered.
 */
#include "NMenuMgr.h"

#include <algorithm>
#include <cmath>

#include "NBaseGame.h"
#include "NControlConfig.h"
#include "NDefinedInput.h"
#include "NGameMenu.h"
#include "NInputHandler.h"
#include "NLogger.h"
#include "NConsoleBackdropMaterial.h"
#include "NMenuBackdrop.h"
#include "NStringMgr.h"
#include "NRenderer.h"
#include "NMessageBox.h"
#include "NDefaultMessageBoxMenu.h"
#include "NDefaultPauseMenu.h"

NMenuMgr* NMenuMgr::instance = nullptr;

namespace {

// The application without making one: the manager also lives in tests and tools that have none.
NBaseGame* MenuMgrGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

void MenuLogIfLogging(char const* text) {
    NCore* const core = NCore::PeekInstance();
    if (core != nullptr && core->DoLogging()) LogLine(text);
}

float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v < 1.0f ? v : 1.0f;
}

// Puts the opacity in the top byte and cuts off the fraction: 0.5 gives 127, so the colour is
// 0x7FFFFFFF.
uint32_t WhiteWithAlpha(float opacity) {
    int alpha = static_cast<int>(Clamp01(opacity) * 255.0f);
    return 0x00FFFFFFu | (static_cast<uint32_t>(alpha) << 24);
}

}  // namespace

// Makes the manager on first use; callers that must not create one use PeekInstance and allow for
// null.
NMenuMgr* NMenuMgr::GetInstance() {
    if (instance == nullptr) instance = new NMenuMgr();
    return instance;
}

NMenuMgr* NMenuMgr::PeekInstance() { return instance; }

void NMenuMgr::DestroyInstance() {
    // The instance stays reachable while its menus are told they are closing.
    delete instance;
    instance = nullptr;
}

NMenuMgr::NMenuMgr()
    : accepting(true), state(kMenuStateIdle), scrollDirection(kMenuNavUp), previousTop(nullptr), fadeStart(0.0f), menuOpacity(1.0f),
      menuColor(0xFFFFFFFFu), scrollOffset(0.0f), now(0.0f), backdrop(new NMenuBackdrop(kEnforce)) {
    UpdateScrollOffset();
    // The dimming is drawn once there is a renderer to draw it; without one it only keeps its state.
    NBaseGame* const game = MenuMgrGame();
    // The material is made only when this succeeds. The destructor and FoldBackdrop read a null
    // material as a backdrop that was never put in a render group.
    if (game != nullptr && backdrop->BuildGeometry()) {
        backdropMaterial = new NConsoleBackdropMaterial(kEnforce, 1);
        backdrop->SetMaterial(backdropMaterial);
        backdropGroup = game->GetMenuBackdropGroupName();
        NRenderer::GetInstance()->AddToRenderGroup(backdrop, backdropGroup);
    }
    // Warnings of the running program become message boxes among its menus (a display is needed either way).
    SetMessageBoxPresenter(&NDefaultMessageBoxMenu::PresentWarning);
}

NMenuMgr::~NMenuMgr() {
    // The shutdown deletes the manager after the window and input are gone: the menus are closed without
    // asking the application to pause or resume.
    shuttingDown = true;
    // Withdrawn first, so that a warning raised during the teardown does not try to become a menu
    // here.
    SetMessageBoxPresenter(nullptr);
    // CloseAll is refused while this is false, and the menus would then get no closing message.
    accepting = true;
    // Goes through the ordinary queue because that path sends kMenuMsgClosing to the menus;
    // DeleteAllMenus deletes them without a word.
    CloseAll(kMenuNavUp);
    accepting = false;  // what the closing menus ask for now has nowhere to go
    ProcessRequests();
    DeleteAllMenus();
    if (backdropMaterial != nullptr) {
        // The backdrop leaves the render group before its material and geometry go, so the
        // renderer is not left with a half-destroyed object. The renderer itself may already be
        // gone, hence the peek.
        if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RemoveFromRenderGroup(backdrop, backdropGroup);
        backdrop->SetMaterial(nullptr);
        delete backdropMaterial;
        backdropMaterial = nullptr;
    }
    backdrop->DeleteGeometry();
    delete backdrop;
    backdrop = nullptr;
}

// Tells whether the manager already owns this menu: on the stack, waiting in the queue, or put
// aside for deletion. OpenMenu relies on it to keep one pointer from being owned twice.
bool NMenuMgr::Holds(NGameMenu const* menu) const {
    for (uint32_t i = 0; i < menus.count; ++i) {
        if (menus[i] == menu) return true;
    }
    for (uint32_t i = 0; i < requests.count; ++i) {
        if (requests[i].menu == menu) return true;
    }
    for (uint32_t i = 0; i < putAside.count; ++i) {
        if (putAside[i] == static_cast<NMenuInputHandler const*>(menu)) return true;
    }
    return false;
}

// ---- Requests -------------------------------------------------------------------------------------

bool NMenuMgr::TakesRequests(char const* call) const {
    // Requests are refused while Update is changing the stack, which includes the opened, closing
    // and fade messages sent from there. The refusal is logged if logging is on, and the caller
    // has to deal with the result.
    if (accepting) return true;
    MenuLogIfLogging(FormatString("Attempted to call %s during Update().", call).text);
    return false;
}

void NMenuMgr::QueueRequest(int kind, NGameMenu* menu, int scroll) {
    // One direction serves the whole manager: the latest request sets it for the fade already
    // running and for those that follow.
    scrollDirection = static_cast<MenuNavigation>(scroll);
    APIMessage const request = {kind, menu};
    requests.push(request);
}

// True means the manager owns the menu from now on; false leaves it with the caller. The menu is
// not on the stack yet when this returns, as that happens in a later ProcessRequests.
bool NMenuMgr::OpenMenu(NGameMenu* menu, int scroll) {
    if (!TakesRequests("NMenuMgr::OpenMenu")) return false;
    if (menu == nullptr) return false;
    // A menu handed over twice would be stacked (and deleted) twice; it is already ours.
    if (Holds(menu)) return true;
    QueueRequest(kRequestOpen, menu, scroll);
    // Reached only for a newly queued menu, so handing the same one over again does not call the
    // listeners twice.
    for (uint32_t i = 0; i < openListeners.count; ++i) {
        if (openListeners[i] != nullptr) openListeners[i]();
    }
    return true;
}

// For callers that keep no pointer: a menu that was refused is deleted here instead of leaking.
void NMenuMgr::OpenOrDelete(NGameMenu* menu, int scroll) {
    if (!OpenMenu(menu, scroll)) delete menu;
}

// Names no menu: it closes whatever is on top when its turn comes. With an open request queued
// just before it, the newly opened menu is the one closed.
void NMenuMgr::CloseMenu(int scroll) {
    if (TakesRequests("NMenuMgr::CloseMenu()")) QueueRequest(kRequestClose, nullptr, scroll);
}

void NMenuMgr::CloseAll(int scroll) {
    if (TakesRequests("NMenuMgr::CloseAll()")) QueueRequest(kRequestCloseAll, nullptr, scroll);
}

// ---- Messages -------------------------------------------------------------------------------------

void NMenuMgr::EndDispatch() {
    // Deliveries nest, as a handler may send messages itself. Only the outermost one deletes, when
    // no handler further up the call stack can still be using a menu.
    if (--dispatchDepth > 0) return;
    // Deleting may put more aside (a menu's widgets): until the list stays empty.
    while (putAside.count != 0) {
        // Works on a copy with the list emptied, and with the depth raised, so that what a
        // destructor hands to DeleteLater lands in the list for the next round instead of changing
        // the one being walked.
        NUtilVector<NMenuInputHandler*> doomed = putAside;
        putAside.setSize(0);
        ++dispatchDepth;
        for (uint32_t i = 0; i < doomed.count; ++i) delete doomed[i];
        --dispatchDepth;
    }
}

// Takes ownership. During a delivery the handler may be the very object whose HandleMessage is
// running, so it is put aside until EndDispatch.
void NMenuMgr::DeleteLater(NMenuInputHandler* handler) {
    if (handler == nullptr) return;
    if (dispatchDepth > 0) putAside.push(handler);
    else delete handler;
}

void NMenuMgr::DeleteMenu(NGameMenu* menu) { DeleteLater(menu); }

// The top menu is looked up for each message, and it may name another handler as the target or
// none, in which case the message is dropped.
void NMenuMgr::SendMenuMessage(MenuMessageType* kind, void* data) {
    NGameMenu* const top = GetTopMenu();
    if (top == nullptr) return;
    MenuDispatchScope scope(this);
    NMenuInputHandler* const target = top->GetMessageTarget();
    if (target != nullptr) target->HandleMessage(kind, data);
}

// Addresses a given menu whether or not it is on top. A null menu is ignored, which
// ProcessRequests relies on when the stack is empty.
void NMenuMgr::Send(NGameMenu* menu, MenuMessageType kind) {
    if (menu == nullptr) return;
    MenuDispatchScope scope(this);
    NMenuInputHandler* const target = menu->GetMessageTarget();
    if (target != nullptr) target->HandleMessage(&kind, nullptr);
}

// ---- Fades ----------------------------------------------------------------------------------------

void NMenuMgr::ResetFade() {
    state = kMenuStateIdle;
    fadeStart = 0.0f;
    menuOpacity = 1.0f;
    menuColor = 0xFFFFFFFFu;
    UpdateScrollOffset();
}

// Returns whether a fade now runs; on false the caller must carry on at once, since no later end
// of fade will do it. The length comes from the menu on top at the time of the call.
bool NMenuMgr::StartFade(bool fadeIn) {
    NGameMenu* const top = GetTopMenu();
    if (top == nullptr) return false;
    float const duration = fadeIn ? top->fadeInTime : top->fadeOutTime;
    if (!(duration > 0.0f)) return false;
    // Checked after the length, so a skip is used up only by a fade that would really have run.
    if (top->skipFades > 0) {
        --top->skipFades;
        return false;
    }
    state = fadeIn ? kMenuStateFadingIn : kMenuStateFadingOut;
    fadeStart = now;
    UpdateFade();
    return true;
}

// Opacity follows the time since the fade began. With a length of 0.5 seconds and 0.125 passed, a
// fade-in gives 0.25 and a fade-out 0.75; when idle it is 1.
void NMenuMgr::UpdateFade() {
    float const t = now - fadeStart;
    float opacity = 1.0f;
    NGameMenu* const top = GetTopMenu();
    if (top != nullptr) {
        // A top that changed under a running fade may have no length: it shows at once.
        if (state == kMenuStateFadingOut && top->fadeOutTime > 0.0f) opacity = 1.0f - t / top->fadeOutTime;
        else if (state == kMenuStateFadingIn && top->fadeInTime > 0.0f) opacity = t / top->fadeInTime;
        opacity = Clamp01(opacity);
    }
    menuOpacity = opacity;
    // The colour uses the opacity after the top menu's override, while the scroll offset is worked
    // out from the plain fade value.
    menuColor = WhiteWithAlpha(GetMenuOpacity());
    UpdateScrollOffset();
}

// The offset shrinks with the fourth power of what is missing to full opacity, so a menu sliding
// in moves fast at first and settles gently. At opacity 0.5 the size is 0.0625: scrolling down
// gives -0.0625 while fading in and 0.0625 while fading out. Other directions than up and down do
// not slide.
void NMenuMgr::UpdateScrollOffset() {
    NGameMenu* const top = GetTopMenu();
    // A true answer from the top menu suppresses the slide altogether.
    if (top != nullptr && top->FilterScroll(scrollDirection, state)) {
        scrollOffset = 0.0f;
        return;
    }
    float const rest = 1.0f - menuOpacity;
    float const k = rest * rest * rest * rest;
    bool const fadingIn = state == kMenuStateFadingIn;
    switch (scrollDirection) {
    case kMenuNavDown: scrollOffset = fadingIn ? -k : k; break;
    case kMenuNavUp: scrollOffset = fadingIn ? k : -k; break;
    default: scrollOffset = 0.0f; break;
    }
}

// The top menu changes a copy, so its override never feeds back into the fade.
float NMenuMgr::GetMenuOpacity() const {
    float value = menuOpacity;
    NGameMenu* const top = GetTopMenu();
    if (top != nullptr) top->OverrideMenuOpacity(value);
    return value;
}

// The dimming fades only together with the first or last menu and stays full while menus change
// above others. One menu with a close queued gives a projected count of 1 and fades; with an open
// queued the count is 2 and the dimming holds.
float NMenuMgr::GetBackdropOpacity(bool filmic) const {
    float value = menus.count != 0 ? 1.0f : 0.0f;
    int projected = static_cast<int>(menus.count);
    for (uint32_t i = 0; i < requests.count; ++i) {
        // A single close is not subtracted: with two menus open the count stays 2, as one remains
        // and the dimming must too. Closing all counts as 1, so the dimming leaves with the top
        // menu however deep the stack is.
        if (requests[i].kind == kRequestOpen) ++projected;
        else if (requests[i].kind == kRequestCloseAll) projected = 1;
    }
    NGameMenu* const top = GetTopMenu();
    if (top == nullptr) return value;
    if (projected == 1) {
        // A menu revealed by a close also fades in, but previousTop is then set and the dimming
        // stays full. Only its being null matters here, as the menu it points to may already be
        // deleted.
        if (state == kMenuStateFadingIn && top->CanFadeBackgroundIn() && previousTop == nullptr) value = menuOpacity;
        else if (state == kMenuStateFadingOut && top->CanFadeBackgroundOut()) value = menuOpacity;
    }
    top->OverrideBackdropOpacity(value, filmic);
    return value;
}

// A pause menu counts wherever it is in the stack, also under other menus, but not while it is
// still queued.
bool NMenuMgr::IsOverPlay() const {
    for (uint32_t i = 0; i < menus.count; ++i) {
        if (dynamic_cast<NDefaultPauseMenu const*>(menus[i]) != nullptr) return true;
    }
    return false;
}

bool NMenuMgr::HidesPicture() const {
    NGameMenu const* const top = GetTopMenu();
    return top != nullptr && top->HidesPictureBelow();
}

// The caller passes its own offset and the top menu may change it in place; with no menu open it
// stays as it was. The two methods below work the same way.
void NMenuMgr::ApplyXOffset(float& value) const {
    NGameMenu* const top = GetTopMenu();
    if (top != nullptr) top->OverrideXOffset(value);
}

void NMenuMgr::ApplyYOffset(float& value) const {
    NGameMenu* const top = GetTopMenu();
    if (top != nullptr) top->OverrideYOffset(value);
}

void NMenuMgr::ApplyTitleYOffset(float& value) const {
    NGameMenu* const top = GetTopMenu();
    if (top != nullptr) top->OverrideTitleYOffset(value);
}

// ---- The queue ------------------------------------------------------------------------------------

void NMenuMgr::ShowBackdrop(bool show) {
    if (backdrop != nullptr) backdrop->visible = show;
}

void NMenuMgr::RequestPause(bool pause) {
    // Only the manager's own request is ever released: a close with an empty stack must not undo a pause
    // that someone else (the console) asked for.
    if (pause == pauseHeld || shuttingDown) return;
    pauseHeld = pause;
    NBaseGame* const game = MenuMgrGame();
    if (game != nullptr) game->RequestPause(pause);
}

// Carries out the whole queue in order, in one pass. The two pointers remember which menu this
// pass opened or revealed, so that its fade messages can be completed if a later request covers
// it.
void NMenuMgr::ProcessRequests() {
    MenuDispatchScope scope(this);
    NGameMenu* opened = nullptr;
    NGameMenu* revealed = nullptr;
    // Indexed afresh on every pass: a menu's reaction may empty the queue (DeleteAllMenus).
    for (uint32_t i = 0; i < requests.count; ++i) {
        APIMessage const request = requests[i];
        requests[i].menu = nullptr;  // from here on the stack (or nobody) holds it
        if (request.kind == kRequestOpen) {
            if (request.menu == nullptr) continue;
            // The menu opened earlier in this pass will not finish its fades, so it is told that
            // both are done. For two queued opens, the first menu gets opened, fade-in done,
            // fade-out done and covered before the second is opened.
            if (opened != nullptr) {
                Send(GetTopMenu(), kMenuMsgFadeInDone);
                Send(GetTopMenu(), kMenuMsgFadeOutDone);
                if (opened == revealed) revealed = nullptr;
            } else if (revealed != nullptr) {
                Send(GetTopMenu(), kMenuMsgFadeOutDone);
                revealed = nullptr;
            }
            // Sent before the push, while the old menu is still on top; the new one is pushed
            // before its own message, so it finds itself on top when it handles that.
            Send(GetTopMenu(), kMenuMsgCovered);
            previousTop = GetTopMenu();
            menus.push(request.menu);
            Send(request.menu, kMenuMsgOpened);
            StartFade(true);
            // Only the first menu on an empty stack brings up the dimming and asks for the pause.
            if (menus.count == 1) {
                ShowBackdrop(true);
                RequestPause(true);
            }
            opened = request.menu;
        } else if (request.kind == kRequestClose) {
            NGameMenu* const top = GetTopMenu();
            // The guard swallows that many close requests, one at a time, and the menu hears
            // nothing of them. A request to close all does not look at it.
            if (top != nullptr && top->closeGuard > 0) {
                --top->closeGuard;
                continue;
            }
            Send(top, kMenuMsgClosing);
            previousTop = top;
            // The closing message may have emptied the stack through DeleteAllMenus, so the menu
            // is removed and deleted only if it is still on top.
            if (top != nullptr && GetTopMenu() == top) {
                menus.erase(menus.count - 1, 1);
                DeleteMenu(top);
            }
            NGameMenu* const next = GetTopMenu();
            Send(next, kMenuMsgRevealed);
            revealed = next;
            // Ends the finished fade-out first, so that the state is idle if the revealed menu
            // starts no fade-in or no menu is left.
            ResetFade();
            StartFade(true);
            if (menus.count == 0) {
                ShowBackdrop(false);
                RequestPause(false);
            }
        } else if (request.kind == kRequestCloseAll) {
            // Closes from the top down; the menus beneath are not told they are revealed, since
            // each is closed in turn.
            while (menus.count != 0) {
                NGameMenu* const top = GetTopMenu();
                Send(top, kMenuMsgClosing);
                previousTop = top;
                if (GetTopMenu() == top) {
                    menus.erase(menus.count - 1, 1);
                    DeleteMenu(top);
                }
            }
            // A later open request in the same queue then starts as on an empty stack, without
            // fade messages for menus that are gone.
            revealed = nullptr;
            opened = nullptr;
            ResetFade();
            ShowBackdrop(false);
            RequestPause(false);
        }
    }
    requests.setSize(0);
    // Called once per pass, after the queue is emptied, so listeners see the final stack and not
    // the steps between.
    for (uint32_t i = 0; i < stackListeners.count; ++i) {
        if (stackListeners[i] != nullptr) stackListeners[i]();
    }
}

// Advances fades and the queue by one frame, given the current time in the unit of the menus' fade
// times. Requests that arrive during a fade-out wait for its end and are then carried out together
// with those that started it.
void NMenuMgr::Update(float clock) {
    now = clock;
    accepting = false;
    bool done = false;
    // A running fade-in does not hold requests back: the fade-out takes its place at once.
    if (state != kMenuStateFadingOut) {
        if (requests.count != 0) {
            // A top menu that starts no fade-out (its time is 0 or below, or it skips fades) is closed at
            // once: waiting for a fade that never runs would hold the queue for ever.
            if (menus.count == 0 || !StartFade(false)) ProcessRequests();
        }
        if (state == kMenuStateIdle) {
            UpdateFade();
            done = true;
        }
    }
    if (!done) {
        NGameMenu* const top = GetTopMenu();
        if (top == nullptr) {
            // The stack went away under a fade (DeleteAllMenus): nothing is left to fade.
            ResetFade();
            if (requests.count != 0) ProcessRequests();
        } else {
            UpdateFade();
            // A fade ends on the first update past its length: started at 10.0 with a length of
            // 0.25, it is still running at 10.25 and ends on the next later clock value.
            float const duration = state == kMenuStateFadingOut ? top->fadeOutTime : top->fadeInTime;
            if (now - fadeStart > duration) {
                if (state == kMenuStateFadingIn) {
                    Send(top, kMenuMsgFadeInDone);
                    ResetFade();
                } else if (state == kMenuStateFadingOut) {
                    // The old top hears that its fade-out is done before the queue replaces it;
                    // ProcessRequests then starts the fade-in of the next menu.
                    Send(top, kMenuMsgFadeOutDone);
                    ProcessRequests();
                }
            }
        }
    }
    // Open again before the update message below, so menus may open or close others from it; such
    // requests are looked at in the next Update.
    accepting = true;
    NBaseGame* const game = MenuMgrGame();
    // The backdrop's pixels are the render's (its material scales by the render height): the render's
    // full height spans the screen, whatever the window's is.
    if (backdrop != nullptr && backdrop->visible && game != nullptr) backdrop->SetHeight(static_cast<float>(game->GameHeight));
    // Repeated because the queue may have changed the top menu or started a fade: the colour and
    // offset must fit the menu that draws in the message that follows.
    UpdateFade();
    SendMenuMessage(kMenuMsgUpdate);
}

// Hands the dimming to the renderer as two edge alphas when it can take them, and marks the
// material as folded.
void NMenuMgr::FoldBackdrop() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return;
    // Last frame's result is cleared before the checks, so an early return leaves nothing folded.
    renderer->foldedDimming = NRenderer::FoldedDimming();
    if (backdropMaterial == nullptr) return;
    backdropMaterial->folded = false;
    NBaseGame* const game = MenuMgrGame();
    // The backdrop spans its viewport from top to bottom only while its height is the render's.
    if (!foldBackdrop || backdrop == nullptr || !backdrop->visible || game == nullptr || backdrop->height != static_cast<float>(game->GameHeight)) return;
    float const opacity = backdropMaterial->GetOpacity();
    int height = 0;
    if (!(opacity > 0.0f) || !renderer->CanFoldDimming(backdropGroup, height)) return;
    // The edge alphas are scaled by the current opacity: at 1 they are about 0.502 and 0.753, at
    // 0.5 about 0.251 and 0.376.
    renderer->foldedDimming.topAlpha = std::min(1.0f, NMenuBackdrop::kTopAlpha / 255.0f * opacity);
    renderer->foldedDimming.bottomAlpha = std::min(1.0f, NMenuBackdrop::kBottomAlpha / 255.0f * opacity);
    renderer->foldedDimming.height = static_cast<float>(height);
    backdropMaterial->folded = true;
}

// ---- Input ----------------------------------------------------------------------------------------

void NMenuMgr::HandleInput() {
    NBaseGame* const game = MenuMgrGame();
    NVec2 const position = game != nullptr ? game->GetMousePosition(false) : NVec2(0.0f, 0.0f);
    // Menus get no input during a fade, so a press cannot reach a menu that is on its way in or
    // out.
    if (state == kMenuStateIdle) {
        // Named afresh each pass (a few short hashes): a name kept from before a reset of the name table
        // would match nothing.
        NHashedString const group("Menus");
        NHashedString const navUp("NavUp");
        NHashedString const navDown("NavDown");
        NHashedString const navLeft("NavLeft");
        NHashedString const navRight("NavRight");
        NHashedString const navNext("NavNext");
        NHashedString const accept("Accept");
        NHashedString const cancel("Cancel");
        NHashedString const click("Click");
        NControlConfig* const controls = NControlConfig::GetInstance();
        float x = 0.0f;
        float y = 0.0f;
        // Opposite directions held together cancel out and send nothing on that axis.
        if (controls->IsControlRepeating(group, navLeft)) x -= 1.0f;
        if (controls->IsControlRepeating(group, navRight)) x += 1.0f;
        if (controls->IsControlRepeating(group, navUp)) y -= 1.0f;
        if (controls->IsControlRepeating(group, navDown)) y += 1.0f;
        bool next = controls->IsControlRepeating(group, navNext);
        bool acceptPressed = controls->WasControlPressed(group, accept, kPressThreshold);
        bool const cancelPressed = controls->WasControlPressed(group, cancel, kPressThreshold);
        // Alt+Enter belongs to the full-screen switch and Shift+Tab to the previous field.
        NInputHandler* const input = NInputHandler::PeekInstance();
        if (input != nullptr) {
            uint8_t const* const keys = input->current.keys;
            if (keys[226] != 0 || keys[230] != 0) acceptPressed = false;
            if (keys[225] != 0 || keys[229] != 0) next = false;
        }
        // Covers the whole pass, so a menu deleted by one of these messages stays in memory until
        // the last one is delivered.
        MenuDispatchScope scope(this);
        SendMenuMessage(kMenuMsgInputBegin);
        // The two axes are independent: right and down together send Right and then Down in the
        // same pass.
        if (std::fabs(x) >= 0.5f) SendMenuMessage(x > 0.0f ? kMenuMsgRight : kMenuMsgLeft);
        if (std::fabs(y) >= 0.5f) SendMenuMessage(y > 0.0f ? kMenuMsgDown : kMenuMsgUp);
        if (next) SendMenuMessage(kMenuMsgNext);
        if (acceptPressed) SendMenuMessage(kMenuMsgAccept);
        if (cancelPressed) SendMenuMessage(kMenuMsgCancel);
        // Pointer messages stop while another kind of device is active, so a resting mouse does
        // not compete with it for the selection.
        if (controls->activeCategory == NDefinedInput::kCategoryKeyboardMouse) {
            MenuPointerState pointer;
            pointer.position = position;
            pointer.motion = NVec3(position.x - lastPointerPosition.x, position.y - lastPointerPosition.y, 0.0f);
            pointer.pressed = controls->WasControlPressed(group, click, kPressThreshold);
            // Excludes the frame of the press itself, so a press and a drag are never reported
            // together.
            pointer.held = controls->IsControlHeld(group, click, kPressThreshold) && !pointer.pressed;
            pointer.released = controls->WasControlReleased(group, click, kPressThreshold);
            // The squared distance is compared with the limit: a move of 3 by 4 pixels counts as
            // 25. A button held without movement sends nothing.
            float const moved = pointer.motion.x * pointer.motion.x + pointer.motion.y * pointer.motion.y;
            if (pointer.pressed || pointer.released || moved > kPointerMotionEpsilon) SendMenuMessage(kMenuMsgPointer, &pointer);
        }
        SendMenuMessage(kMenuMsgInputEnd);
    }
    // Stored during fades as well, so movement made meanwhile does not arrive as one large jump
    // afterwards.
    lastPointerPosition = position;
}

// ---- Queries --------------------------------------------------------------------------------------

bool NMenuMgr::NoMenusOpen() const {
    if (menus.count != 0) return false;
    // A menu waiting to be opened counts as open. An entry whose menu is null has already been
    // taken by ProcessRequests.
    for (uint32_t i = 0; i < requests.count; ++i) {
        if (requests[i].kind == kRequestOpen && requests[i].menu != nullptr) return false;
    }
    return true;
}

NGameMenu* NMenuMgr::GetTopMenu() const { return menus.count != 0 ? menus[menus.count - 1] : nullptr; }

// Reaches only menus still in the queue, so it must be called after OpenMenu and before Update
// carries out the request.
void NMenuMgr::SetPendingOpenFlags(bool noBackgroundFadeIn, bool allowScrollIn) {
    for (uint32_t i = 0; i < requests.count; ++i) {
        NGameMenu* const menu = requests[i].menu;
        if (requests[i].kind != kRequestOpen || menu == nullptr) continue;
        menu->noBackgroundFadeIn = noBackgroundFadeIn;
        menu->allowScrollIn = allowScrollIn;
    }
}

// Drops the stack and the queue at once, without fades or closing messages, and works even while
// requests are refused.
void NMenuMgr::DeleteAllMenus() {
    // Taken out of the lists before deleting, so a destructor that reaches the manager sees none of them.
    NUtilVector<NGameMenu*> doomed;
    for (uint32_t i = 0; i < menus.count; ++i) doomed.push(menus[i]);
    for (uint32_t i = 0; i < requests.count; ++i) {
        if (requests[i].menu != nullptr) doomed.push(requests[i].menu);
    }
    menus.setSize(0);
    requests.setSize(0);
    previousTop = nullptr;
    ResetFade();
    ShowBackdrop(false);
    RequestPause(false);
    // During a delivery this only puts the menus aside, so a menu may call DeleteAllMenus from its
    // own handler.
    for (uint32_t i = 0; i < doomed.count; ++i) DeleteMenu(doomed[i]);
}

// Looks through the whole stack, not just the top, but not at menus still queued.
bool NMenuMgr::IsTitleScreenMenuOpen() const {
    for (uint32_t i = 0; i < menus.count; ++i) {
        if (menus[i] != nullptr && menus[i]->IsTitleScreenMenu()) return true;
    }
    return false;
}

// Entries stay in the queue until ProcessRequests is finished, so this is still true for menus
// that ask while being closed by it.
bool NMenuMgr::IsCloseAllPending() const {
    for (uint32_t i = 0; i < requests.count; ++i) {
        if (requests[i].kind == kRequestCloseAll) return true;
    }
    return false;
}

// Goes by the kind alone, so unlike NoMenusOpen it also counts an open request that is being
// carried out at this moment.
bool NMenuMgr::IsOpenMenuPending() const {
    for (uint32_t i = 0; i < requests.count; ++i) {
        if (requests[i].kind == kRequestOpen) return true;
    }
    return false;
}

float NMenuMgr::GetFilmicEffectOpacityForOpeningFrame() const {
    float value = 1.0f;
    for (uint32_t i = 0; i < requests.count; ++i) {
        // With several menus queued the last one decides, as it will end up above the others; with
        // none the value is 1.
        if (requests[i].kind == kRequestOpen && requests[i].menu != nullptr) value = requests[i].menu->HACK_Quenor_GetFilmicEffectOpacityForOpeningFrame();
    }
    return value;
}
