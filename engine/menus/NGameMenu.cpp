/*
 * Turns the menu manager's messages into changes of selection, dragging, editing and drawing on
 * one page. HandleMessage is the entry: arrow messages go to StepSelected for a widget draggable
 * along that axis and to Navigate otherwise, pointer messages go to HandlePointer, and the update
 * message draws the widgets in the colours of GetButtonColor. Selection and editing are indices
 * into buttons, so a press first selects a widget and then sends the manager a message that works
 * on the selection. Both indices outlive the widgets they named, so they go through IsValidIndex
 * before they reach the list.
 */
#include "NGameMenu.h"

#include <cmath>

#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NLocMgr.h"
#include "NMenuButton.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

namespace {

NBaseGame* GameMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

void PlayMenuSound() {
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    if (mgr->menuSound == NHashedString()) return;  // the null name plays nothing
    NAudioMgr::GetInstance()->PlaySound(mgr->menuSound, false);
}

// Each byte times the same byte of the other colour, divided by 256.
NColor32 Modulate(NColor32 a, NColor32 b) {
    // The products are int, so they do not overflow a byte before the division. Dividing by 256
    // loses a little: white times white gives 255 * 255 / 256 = 254, and a grey of 176 under a
    // fade of 128 gives 88.
    return NColor32(static_cast<uint8_t>(a.r * b.r / 256), static_cast<uint8_t>(a.g * b.g / 256), static_cast<uint8_t>(a.b * b.b / 256),
                    static_cast<uint8_t>(a.a * b.a / 256));
}

// A pointer position from the pointer message: NaN coordinates would match every comparison falsely
// but still reach the widgets' drag arithmetic.
bool Finite(NVec2 const& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// selected starts at -1 so that kMenuMsgOpened picks widget 0; a subclass that selects a widget in
// its constructor keeps that choice.
NGameMenu::NGameMenu()
    : selected(-1), edited(-1), dragging(false), fadeInTime(kDefaultFadeTime), fadeOutTime(kDefaultFadeTime), skipFades(0), silentAccepts(0),
      cancelDisabled(false), noBackgroundFadeIn(false), allowScrollIn(false), closeGuard(0) {}

NGameMenu::~NGameMenu() {
    ClearButtons();
    ClearUnderlays();
    buttons.free();
    underlays.free();
}

// ---- Widgets and underlays ------------------------------------------------------------------------

void NGameMenu::AddButton(NMenuButton* button) {
    // The same widget must not be added twice, since ClearButtons would release it twice.
    if (button == nullptr) return;
    button->owner = this;
    buttons.push(button);
}

void NGameMenu::ClearButtons() {
    // The list is emptied before the widgets go, so code run by their deletion finds none of them
    // here. selected and edited keep their values: they are invalid while the list is empty and
    // name whatever widget takes the same place after a rebuild.
    NUtilVector<NMenuButton*> doomed = buttons;
    buttons.setSize(0);
    // A page rebuilt while one of its widgets handles a message: that widget's code is still running.
    NMenuMgr* const mgr = NMenuMgr::PeekInstance();
    for (uint32_t i = 0; i < doomed.count; ++i) {
        if (doomed[i] == nullptr) continue;
        // The widget may outlive this menu in the manager's hands, so it must not keep a pointer
        // to it.
        doomed[i]->owner = nullptr;
        if (mgr != nullptr) mgr->DeleteLater(doomed[i]);
        else delete doomed[i];
    }
}

void NGameMenu::ClearUnderlays() {
    NUtilVector<NMenuUnderlay*> doomed = underlays;
    underlays.setSize(0);
    for (uint32_t i = 0; i < doomed.count; ++i) delete doomed[i];
}

void NGameMenu::SelectButton(int index) {
    // The index is stored even when no widget has it, so -1 clears the selection. OnSelected runs
    // again for a widget that was already selected, as happens while a pointer moves over it.
    selected = index;
    if (IsValidIndex(index) && buttons[static_cast<uint32_t>(index)] != nullptr) buttons[static_cast<uint32_t>(index)]->OnSelected();
}

NHashedString NGameMenu::GetSelectedId() const {
    NMenuButton* const button = GetSelectedButton();
    return button != nullptr ? button->id : NHashedString();
}

NMenuUnderlay* NGameMenu::AddUnderlay(NVec2 margin) { return AddUnderlayForButtons(buttons, margin); }

NMenuUnderlay* NGameMenu::AddUnderlayForButtons(NUtilVector<NMenuButton*> const& widgets, NVec2 margin) {
    // The corners start inside out, so that the first widget's bounds replace them; this needs
    // coordinates within 10000 units of zero. Widgets spanning 100 to 300 with a margin of 20 give
    // a panel from 80 to 320, 240 wide and centred at 200.
    NVec2 minimum(10000.0f, 10000.0f);
    NVec2 maximum(-10000.0f, -10000.0f);
    for (uint32_t i = 0; i < widgets.count; ++i) {
        if (widgets[i] != nullptr) widgets[i]->ExpandBounds(minimum, maximum);
    }
    minimum -= margin;
    maximum += margin;
    // The panel also holds each widget's highlight bar, which reaches past the widget by a quarter of its
    // size: a wide text's bar would stick out of a panel made only around the texts.
    for (uint32_t i = 0; i < widgets.count; ++i) {
        // The bar is compared after the margin was applied and adds only its border, so it widens
        // the panel just where it reaches past the margin. Against an edge at 80, a bar starting
        // at 90 with a border of 4 changes nothing, while one starting at 50 moves the edge to 46.
        if (!NMenuPageLayout::ShowsBar(widgets[i])) continue;
        NMenuPageLayout::Bar const bar = NMenuPageLayout::GetBar(widgets[i]);
        float const border = NMenuPageLayout::kBarBorder;
        if (bar.left - border < minimum.x) minimum.x = bar.left - border;
        if (bar.top - border < minimum.y) minimum.y = bar.top - border;
        if (bar.right + border > maximum.x) maximum.x = bar.right + border;
        if (bar.bottom + border > maximum.y) maximum.y = bar.bottom + border;
    }
    NMenuUnderlay* const underlay = new NMenuUnderlay();
    underlay->SetSize(maximum.x - minimum.x, maximum.y - minimum.y);
    underlay->SetPosition(0, (minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f);
    NMenuPageLayout::KeepPanelOnLayout(underlay);
    underlays.push(underlay);
    return underlay;
}

void NGameMenu::AddExistingUnderlay(NMenuUnderlay* underlay) {
    if (underlay != nullptr) underlays.push(underlay);
}

NMenuInputHandler* NGameMenu::GetMessageTarget() {
    // edited may be -1, or stale after ClearButtons; both cases fall through to the menu, so
    // messages still have a receiver.
    if (IsValidIndex(edited)) {
        NMenuButton* const button = buttons[static_cast<uint32_t>(edited)];
        if (button != nullptr && button->Editable()) return button;
    }
    return this;
}

NColor32 NGameMenu::GetButtonColor(NMenuButton const* button) const {
    int index = -1;
    for (uint32_t i = 0; i < buttons.count; ++i) {
        if (buttons[i] == button) index = static_cast<int>(i);
    }
    bool const isSelected = index >= 0 && index == selected;
    bool const isEdited = index >= 0 && index == edited;
    bool const otherEdited = IsValidIndex(edited) && index != edited;
    bool const editable = button->Editable();
    bool const selectable = button->Selectable();
    // While another widget is edited, those that could be chosen are dimmed. This test stands
    // first because it outranks the selected and editable colours below.
    if ((editable || selectable) && otherEdited) return NColor32(64, 64, 64, 255);
    if (editable) {
        if (isEdited && isSelected) return NColor32(0, 255, 255, 255);
        if (isEdited) return NColor32(0, 255, 0, 255);
        if (isSelected) return NColor32(255, 0, 255, 255);
        return NColor32(255, 0, 0, 255);
    }
    if (selectable) return isSelected ? NColor32(kChosenGrey, kChosenGrey, kChosenGrey, 255) : NColor32(kSelectableGrey, kSelectableGrey, kSelectableGrey, 255);
    if (button->Disabled()) return NColor32(kDisabledGrey, kDisabledGrey, kDisabledGrey, 255);
    // A label that names a row or shows its value looks as its row: chosen with it, so that the whole row
    // shows the choice and not only its slider's knob.
    auto const* const label = dynamic_cast<NMenuLabel const*>(button);
    // The call goes one level deep: the followed widget is selectable, so an earlier return
    // settles its colour before this line. A followed widget that cannot be chosen leaves the
    // label in the ordinary grey.
    if (label != nullptr && label->follows != nullptr && label->follows != button && label->follows->Selectable()) return GetButtonColor(label->follows);
    return NColor32(kSelectableGrey, kSelectableGrey, kSelectableGrey, 255);
}

void NGameMenu::ShowBackgrounds(bool show) {
    for (uint32_t i = 0; i < buttons.count; ++i) {
        if (buttons[i] != nullptr) buttons[i]->SetBackgroundVisible(show && buttons[i]->WantsBackground());
    }
    NBaseGame* const game = GameMenuGame();
    if (game == nullptr || !game->GameWantsMenuUnderlays()) return;
    for (uint32_t i = 0; i < underlays.count; ++i) underlays[i]->SetVisible(show);
}

void NGameMenu::ScreenToMenu(NVec2& point) {
    NBaseGame* const game = GameMenuGame();
    if (game == nullptr) return;
    // The offset is in pixels, so it is added before the scale. With an offset of 10 and a factor
    // of 0.5, pixel 190 becomes 100.
    point.x = (point.x + game->LayoutOffsetX) * game->PixelToLayoutX;
    point.y = (point.y + game->LayoutOffsetY) * game->PixelToLayoutY;
}

void NGameMenu::ScaleToMenu(NVec2& vector) {
    NBaseGame* const game = GameMenuGame();
    if (game == nullptr) return;
    // A distance takes no offset, which would add a constant shift to each motion: 20 pixels at
    // 0.5 become 10.
    vector.x *= game->PixelToLayoutX;
    vector.y *= game->PixelToLayoutY;
}

NString NGameMenu::GetMenuString(char const* section, char const* key) {
    NHashedString const file("Menus");
    return NLocMgr::GetInstance()->GetString(file, NHashedString(section), NHashedString(key));
}

// ---- Hooks ----------------------------------------------------------------------------------------

bool NGameMenu::AllowDemoReset() { return false; }
bool NGameMenu::IsTitleScreenMenu() { return false; }
bool NGameMenu::CanFadeBackgroundIn() { return false; }
bool NGameMenu::CanFadeBackgroundOut() { return false; }
bool NGameMenu::FilterScroll(MenuNavigation, MenuState) { return false; }
void NGameMenu::OverrideBackdropOpacity(float&, bool) {}
void NGameMenu::OverrideXOffset(float&) {}
void NGameMenu::OverrideYOffset(float&) {}
void NGameMenu::OverrideTitleYOffset(float&) {}
void NGameMenu::OverrideMenuOpacity(float&) {}
float NGameMenu::HACK_Quenor_GetFilmicEffectOpacityForOpeningFrame() { return 1.0f; }

// ---- Messages -------------------------------------------------------------------------------------

void NGameMenu::HandleMessage(MenuMessageType* kind, void* data) {
    if (kind == nullptr) return;
    NMenuButton* const current = GetSelectedButton();
    switch (*kind) {
    case kMenuMsgUp:
    case kMenuMsgDown: {
        MenuNavigation const direction = *kind == kMenuMsgUp ? kMenuNavUp : kMenuNavDown;
        // A widget dragged along the key's axis takes the key as a step, and the other axis leaves
        // it. On a horizontal slider, Left and Right change the value while Up and Down move to
        // another row.
        if (current != nullptr && current->DraggableY()) StepSelected(direction);
        else Navigate(direction);
        break;
    }
    case kMenuMsgLeft:
    case kMenuMsgRight: {
        MenuNavigation const direction = *kind == kMenuMsgLeft ? kMenuNavLeft : kMenuNavRight;
        if (current != nullptr && current->DraggableX()) StepSelected(direction);
        else Navigate(direction);
        break;
    }
    case kMenuMsgNext: Navigate(kMenuNavNext); break;
    case kMenuMsgAccept:
        if (silentAccepts > 0) --silentAccepts;
        else PlayMenuSound();
        if (current != nullptr && current->Editable()) {
            // Set before kMenuMsgEditBegin goes out, so that GetMessageTarget already answers with
            // the widget.
            edited = selected;
            current->SetEditing(true);
            NMenuMgr::GetInstance()->SendMenuMessage(kMenuMsgEditBegin);
        }
        break;
    case kMenuMsgCancel:
        if (!cancelDisabled) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        break;
    case kMenuMsgPointer:
        if (data != nullptr) HandlePointer(*static_cast<MenuPointerState const*>(data));
        break;
    case kMenuMsgOpened:
        if (selected == -1) {
            selected = 0;
            if (buttons.count != 0 && buttons[0] != nullptr) buttons[0]->OnSelected();
        }
        ShowBackgrounds(true);
        break;
    case kMenuMsgRevealed: ShowBackgrounds(true); break;
    case kMenuMsgClosing:
    case kMenuMsgCovered: ShowBackgrounds(false); break;
    case kMenuMsgUpdate: {
        NColor32 const fade = NMenuMgr::GetInstance()->GetMenuColor();
        NColor32 const white(255, 255, 255, 255);
        for (uint32_t i = 0; i < buttons.count; ++i) {
            NMenuButton* const button = buttons[i];
            if (button != nullptr) button->Draw(Modulate(GetButtonColor(button), fade), white, false);
        }
        break;
    }
    case kMenuMsgEditEnd:
        // A second kMenuMsgEditEnd does nothing, not even a sound. The index is checked separately
        // because the list may have been cleared during the edit, and edited must still return to
        // -1.
        if (edited >= 0) {
            PlayMenuSound();
            if (IsValidIndex(edited) && buttons[static_cast<uint32_t>(edited)] != nullptr) buttons[static_cast<uint32_t>(edited)]->SetEditing(false);
            edited = -1;
        }
        break;
    default: break;
    }
}

void NGameMenu::HandlePointer(MenuPointerState const& pointer) {
    NVec2 position = pointer.position;
    NVec2 motion(pointer.motion.x, pointer.motion.y);
    if (!Finite(position) || !Finite(motion)) return;
    ScreenToMenu(position);
    ScaleToMenu(motion);
    // While the button is held no hit test runs, so a drag goes on outside its widget and does not
    // change the selection by passing over another.
    if (!pointer.held) {
        for (uint32_t i = 0; i < buttons.count; ++i) {
            NMenuButton* const button = buttons[i];
            if (button == nullptr || !button->Selectable() || !button->ContainsPoint(position)) continue;
            SelectButton(static_cast<int>(i));
            if (pointer.pressed) {
                float const centreX = button->left + button->width * 0.5f;
                float const centreY = button->top + button->height * 0.5f;
                NMenuMgr* const mgr = NMenuMgr::GetInstance();
                switch (button->clickAction) {
                case NMenuButton::kClickAccept: mgr->SendMenuMessage(kMenuMsgAccept); break;
                // With left 400 and width 200 the middle is 500: a press at 480 sends Left, one at
                // 500 or 520 sends Right. Navigate returns early for such a widget, so the
                // selection does not jump away.
                case NMenuButton::kClickHorizontal: mgr->SendMenuMessage(centreX > position.x ? kMenuMsgLeft : kMenuMsgRight); break;
                case NMenuButton::kClickVertical: mgr->SendMenuMessage(centreY > position.y ? kMenuMsgUp : kMenuMsgDown); break;
                case NMenuButton::kClickDrag:
                    button->SetDragPos(position.x);
                    dragging = true;
                    break;
                default: break;
                }
            }
            return;  // only the first hit counts
        }
    }
    // The squared length of the unscaled motion, so the threshold is a squared one too; z counts
    // here although a drag uses only x or y.
    float const raw = pointer.motion.x * pointer.motion.x + pointer.motion.y * pointer.motion.y + pointer.motion.z * pointer.motion.z;
    NMenuButton* const current = GetSelectedButton();
    if (pointer.held && raw > NMenuMgr::kPointerMotionEpsilon) {
        if (current != nullptr && dragging && (current->DraggableX() || current->DraggableY())) {
            current->AdjustDragPos(current->DraggableX() ? motion.x : motion.y);
        }
    } else if (pointer.released) {
        if (current != nullptr && (current->DraggableX() || current->DraggableY())) current->CommitDragPos();
        dragging = false;
    }
}

void NGameMenu::Navigate(MenuNavigation direction) {
    NMenuButton* const current = GetSelectedButton();
    if (current == nullptr) return;
    if ((direction == kMenuNavLeft || direction == kMenuNavRight) && current->clickAction == NMenuButton::kClickHorizontal) return;
    int target = -1;
    // The range check keeps other directions from indexing links. A link wins over positions and
    // is not tested for Selectable, so whoever sets it must keep it pointing at a usable widget.
    int const link = direction >= kMenuNavUp && direction <= kMenuNavNext ? current->links[direction] : -1;
    if (link >= 0) {
        target = link;
    } else {
        // Without a link the anchors decide, along one axis: ahead is the nearest widget in the
        // direction, behind the farthest one the other way. With rows at 100, 150 and 200, Down
        // from 100 finds 150 at distance 50, while Down from 200 finds nothing ahead and wraps to
        // 100.
        int ahead = -1;
        float aheadDistance = 0.0f;
        int behind = -1;
        float behindDistance = 0.0f;
        for (uint32_t i = 0; i < buttons.count; ++i) {
            NMenuButton* const other = buttons[i];
            if (other == nullptr || other == current || !other->Selectable()) continue;
            float d = 0.0f;
            switch (direction) {
            case kMenuNavUp: d = current->anchorY - other->anchorY; break;
            case kMenuNavDown: d = other->anchorY - current->anchorY; break;
            case kMenuNavLeft: d = current->anchorX - other->anchorX; break;
            case kMenuNavRight: d = other->anchorX - current->anchorX; break;
            // Next goes by index, and the factor 100 lifts a step of one index over the dead zone.
            // From the last of five widgets, index 0 gets -400 and is the farthest behind, so Next
            // wraps to it.
            default: d = static_cast<float>((static_cast<int>(i) - selected) * 100); break;
            }
            // Strict comparisons let the lowest index win a tie. Widgets inside the dead zone,
            // such as those of the same row for Up and Down, count as neither ahead nor behind.
            if (d > kNavigationDeadZone && (ahead < 0 || d < aheadDistance)) {
                ahead = static_cast<int>(i);
                aheadDistance = d;
            } else if (d < -kNavigationDeadZone && (behind < 0 || -d > behindDistance)) {
                behind = static_cast<int>(i);
                behindDistance = -d;
            }
        }
        target = ahead >= 0 ? ahead : behind;
        if (target < 0) return;
    }
    PlayMenuSound();
    if (IsValidIndex(target)) SelectButton(target);
}

void NGameMenu::StepSelected(MenuNavigation direction) {
    NMenuButton* const current = GetSelectedButton();
    if (current == nullptr || !(current->DraggableX() || current->DraggableY())) return;
    if (direction == kMenuNavDown || direction == kMenuNavRight) current->StepDragPos(1);
    else if (direction == kMenuNavUp || direction == kMenuNavLeft) current->StepDragPos(-1);
}
