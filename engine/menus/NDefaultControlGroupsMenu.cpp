#include "NDefaultControlGroupsMenu.h"

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NDefaultConfirmationMenu.h"
#include "NInputHandler.h"
#include "NLocMgr.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuPageLayout.h"
#include "NNamedControl.h"

namespace {

NBaseGame* ControlGroupsMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

NString Text(char const* key) { return NGameMenu::GetMenuString("ControlGroupsMenu", key); }

// Whether a binding's device is in use: controller inputs while a game controller is active, raw
// joystick inputs while a raw joystick is open and no controller, keyboard and mouse always.
bool IsShown(NDefinedInput const& input, NInputHandler const* handler) {
    int32_t const category = input.GetCategory();
    if (category == NDefinedInput::kCategoryController) return handler != nullptr && handler->IsGameControllerOpen();
    if (category == NDefinedInput::kCategoryJoystick) return handler != nullptr && handler->IsRawJoystickOpen();
    return true;
}

NMenuButton* AddEntry(NGameMenu* menu, bool button, NString const& text, float x, float y, float scale) {
    NBaseGame* const game = ControlGroupsMenuGame();
    NMenuButton* const entry = button ? new NMenuButton() : new NMenuLabel();
    entry->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    entry->SetTextScale(scale);
    entry->SetText(text);
    entry->SetPosition(1, x, y);
    menu->AddButton(entry);
    return entry;
}

void SetLinks(NMenuButton* button, int up, int down, int left, int right) {
    button->links[NMenuButton::kLinkUp] = up;
    button->links[NMenuButton::kLinkDown] = down;
    button->links[NMenuButton::kLinkLeft] = left;
    button->links[NMenuButton::kLinkRight] = right;
}

}  // namespace

NDefaultControlGroupsMenu::NDefaultControlGroupsMenu() : selectedGroup(0) {
    if (NBaseGame* const game = ControlGroupsMenuGame()) {
        game->DeinitInput();
        game->InitInput();
    }
    Build(true);
}

NDefaultControlGroupsMenu::~NDefaultControlGroupsMenu() {
    groupButtons.clear();
    controlEntries.clear();
}

NHashedString NDefaultControlGroupsMenu::GetControlsFile(NHashedString group) {
    NControlGroup const* const g = NControlConfig::GetInstance()->GetControlGroup(group);
    return NHashedString(g != nullptr && g->perFrame ? "EngineControls" : "Controls");
}

NString NDefaultControlGroupsMenu::BuildControlText(NHashedString group, NHashedString control) {
    NLocMgr* const loc = NLocMgr::GetInstance();
    NString text = loc->GetString(GetControlsFile(group), group, control) + ": ";
    NNamedControl const* const c = NControlConfig::GetInstance()->GetNamedControl(group, control);
    if (c == nullptr) return text;
    NInputHandler const* const handler = NInputHandler::PeekInstance();
    bool anyDevice = false;
    bool first = true;
    static NHashedString const inputFile("Input");
    for (uint32_t i = 0; i < c->definedInputs.count; ++i) {
        NDefinedInput const& input = c->definedInputs[i];
        if (!IsShown(input, handler)) continue;
        NHashedString name;
        NHashedString family;
        input.GetDisplayName(name, family, anyDevice);
        if (!first) text += ", ";
        first = false;
        text += loc->GetString(inputFile, name, family);
    }
    return anyDevice ? text.ParseInlineImages() : text;
}

void NDefaultControlGroupsMenu::Build(bool initial) {
    ClearButtons();
    ClearUnderlays();
    groupButtons.clear();
    controlEntries.clear();
    NControlConfig* const controls = NControlConfig::GetInstance();
    NLocMgr* const loc = NLocMgr::GetInstance();

    AddEntry(this, false, Text("Groups"), 48.0f, 48.0f, kFixedScale);
    NMenuButton* const header = AddEntry(this, false, NString(), 256.0f, 48.0f, kFixedScale);
    NMenuButton* const back = AddEntry(this, true, Text("Back"), 48.0f, 720.0f, kFixedScale);
    NMenuButton* const reset = AddEntry(this, true, Text("Reset"), 256.0f, 720.0f, kFixedScale);
    NMenuButton* const clear = AddEntry(this, true, Text("Clear"), 256.0f, 656.0f, kFixedScale);
    for (NMenuButton* fixed : {back, reset, clear}) fixed->SetPosition(6, fixed->anchorX, fixed->anchorY);
    NUtilVector<int> rowOf;  // the list row of each widget from kFixedCount on

    NHashedString const name = controls->GetControlGroupName(selectedGroup);
    NControlGroup* const group = controls->GetControlGroup(name);
    if (group != nullptr) {
        // The template's "%1" and "%2" are replaced as text; the template is never a format.
        header->SetText(Text("ControlsHeader").Replace(NString("%1"), Text("Controls")).Replace(NString("%2"),
                                                                                                 loc->GetString(GetControlsFile(name), NHashedString(), name)));
    }
    int const F = kFixedCount;
    int const G = controls->CountVisibleGroups();
    int const C = controls->CountVisibleControls(name);
    SetLinks(back, F + G - 1, F, kReset, kReset);
    SetLinks(reset, kClear, F, kBack, kBack);
    SetLinks(clear, F + G - 1, kReset, kBack, kBack);

    bool bindable = group != nullptr && group->userRebindable;
    if (!bindable) bindable = NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString("DevMode"));

    int row = 0;
    NControlGroup* g = nullptr;
    for (int i = 0; controls->GetControlGroupAt(i, g); ++i) {
        if (g == nullptr || g->hidden) continue;
        NMenuButton* const button = AddEntry(this, true, loc->GetString(GetControlsFile(g->name), NHashedString(), g->name), 64.0f,
                                             kFirstRowY + static_cast<float>(row) * kRowHeight, 0.5f);
        groupButtons.insert(i, button);
        rowOf.push(row);
        int const sideways = bindable && C > 0 ? F + G : -1;
        SetLinks(button, row == 0 ? kBack : F + row - 1, row == G - 1 ? kBack : F + row + 1, sideways, sideways);
        ++row;
    }

    int firstRow = 0;
    if (!bindable) {
        AddEntry(this, false, Text("CannotBind"), 272.0f, kFirstRowY, 0.5f);
        rowOf.push(0);
        firstRow = 2;
    }
    int entry = 0;
    NNamedControl* c = nullptr;
    int const firstEntryIndex = static_cast<int>(buttons.count);
    for (int k = 0; group != nullptr && controls->GetNamedControlAt(name, k, c); ++k) {
        if (c == nullptr || c->hidden) continue;
        NMenuButton* const widget = AddEntry(this, bindable, BuildControlText(name, c->name), 272.0f,
                                             kFirstRowY + static_cast<float>(firstRow + entry) * kRowHeight, 0.5f);
        controlEntries.insert(k, widget);
        rowOf.push(firstRow + entry);
        if (bindable) {
            int const index = firstEntryIndex + entry;
            SetLinks(widget, entry == 0 ? kBack : index - 1, entry == C - 1 ? kBack : index + 1, F, F);
        }
        ++entry;
    }
    PlaceWidgets(rowOf);
    AddUnderlay(NVec2(80.0f, 64.0f));
    if (!initial) ShowBackgrounds(true);
}

void NDefaultControlGroupsMenu::PlaceWidgets(NUtilVector<int> const& rowOf) {
    using NMenuPageLayout::GetBar;
    using NMenuPageLayout::kBarGap;
    float const edge = 2.0f * NMenuPageLayout::kBarBorder;  // the panel fills the layout; bars keep its border
    float const bottom = NMenuPageLayout::kLayoutHeight - edge;
    float const right = NMenuPageLayout::kLayoutWidth - edge;
    float const fixedBar = 1.5f * NMenuButton::kLineUnits * kFixedScale;

    // Rows, top to bottom: the two headings, the list, Clear, then Back and Reset. The list's rows share
    // what is left, at most at their usual size.
    int rows = 1;
    for (uint32_t i = 0; i < rowOf.count; ++i) rows = rowOf[i] + 1 > rows ? rowOf[i] + 1 : rows;
    float const listTop = edge + fixedBar + kBarGap;
    float const listBottom = bottom - 2.0f * fixedBar - 2.0f * kBarGap;
    float listBar = (listBottom - listTop) / static_cast<float>(rows) - kBarGap;
    float const usualBar = 1.5f * NMenuButton::kLineUnits * kListScale;
    if (listBar > usualBar) listBar = usualBar;
    float const listScale = listBar / (1.5f * NMenuButton::kLineUnits);

    // Left column: the Groups heading, the group buttons (indented) and Back, clear of the layout's edge.
    NUtilVector<NMenuButton*> left;
    NUtilVector<NMenuButton*> rightColumn;
    for (uint32_t i = 0; i < buttons.count; ++i) {
        NMenuButton* const w = buttons[i];
        if (i >= kFixedCount) w->SetTextScale(listScale);
        bool const isLeft = i == kGroupsLabel || i == kBack || (i >= kFixedCount && w->anchorX < kEntryX);
        (isLeft ? left : rightColumn).push(w);
    }
    float leftX = kGroupsX;
    for (uint32_t i = 0; i < left.count; ++i) {
        float const indent = left[i]->anchorX - kGroupsX;
        float const x = edge - indent + left[i]->width * 0.25f;
        if (x > leftX) leftX = x;
    }
    float leftRight = 0.0f;
    for (uint32_t i = 0; i < left.count; ++i) {
        NMenuPageLayout::MoveWidget(left[i], leftX - kGroupsX, 0.0f);
        if (GetBar(left[i]).right > leftRight) leftRight = GetBar(left[i]).right;
    }

    // Right column: the heading, the entries (indented), Clear and Reset; each bar between the left
    // column's and the layout's edge, an overlong entry drawn smaller.
    float const from = leftRight + kBarGap;
    float const widest = (right - from) / 1.5f;
    float rightX = kHeaderX;
    for (uint32_t i = 0; i < rightColumn.count; ++i) {
        float const indent = rightColumn[i]->anchorX - kHeaderX;
        float const w = rightColumn[i]->width < widest ? rightColumn[i]->width : widest;
        float const x = from - indent + w * 0.25f;
        if (x > rightX) rightX = x;
    }
    for (uint32_t i = 0; i < rightColumn.count; ++i) {
        float const indent = rightColumn[i]->anchorX - kHeaderX;
        NMenuPageLayout::MoveWidget(rightColumn[i], rightX - kHeaderX, 0.0f);
        rightColumn[i]->SetWidthLimit((right - (rightX + indent)) / 1.25f);
    }

    // Rows: a widget's bar starts at its row's top (the widgets hang from their anchors or stand on them).
    auto setBarTop = [](NMenuButton* w, float barTop) {
        float const top = barTop + w->height * 0.25f;
        float const y = w->alignment >= 6 ? top + w->height : top;
        w->SetPosition(w->alignment, w->anchorX, y);
    };
    setBarTop(buttons[kGroupsLabel], edge);
    setBarTop(buttons[kHeader], edge);
    for (uint32_t i = 0; i < rowOf.count && kFixedCount + i < buttons.count; ++i) {
        setBarTop(buttons[kFixedCount + i], listTop + static_cast<float>(rowOf[i]) * (listBar + kBarGap) + (listBar - 1.5f * buttons[kFixedCount + i]->height) * 0.5f);
    }
    setBarTop(buttons[kClear], bottom - 2.0f * fixedBar - kBarGap);
    setBarTop(buttons[kBack], bottom - fixedBar);
    setBarTop(buttons[kReset], bottom - fixedBar);
}

void NDefaultControlGroupsMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    NBaseGame* const game = ControlGroupsMenuGame();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    switch (*kind) {
    case kMenuMsgOpened: SelectButton(kBack); break;
    case kMenuMsgRevealed: Build(false); break;
    case kMenuMsgAccept: {
        NMenuButton* const widget = GetSelectedButton();
        if (widget == nullptr) break;
        if (auto const* node = groupButtons.find(widget)) {
            selectedGroup = node->value;
            Build(false);
            break;
        }
        if (auto const* node = controlEntries.find(widget)) {
            NControlConfig* const controls = NControlConfig::GetInstance();
            NHashedString const groupName = controls->GetControlGroupName(selectedGroup);
            NHashedString const controlName = controls->GetControlName(groupName, node->value);
            if (game != nullptr) mgr->OpenOrDelete(game->GetControlBindingsMenu(groupName, controlName), kMenuNavUp);
            break;
        }
        if (selected == kBack) {
            mgr->CloseMenu(kMenuNavDown);
        } else if ((selected == kReset || selected == kClear) && game != nullptr) {
            NGameMenu* const question = game->GetConfirmationMenu(false);
            if (NDefaultConfirmationMenu* const confirm = dynamic_cast<NDefaultConfirmationMenu*>(question)) {
                confirm->SetMessage(Text(selected == kReset ? "ConfirmResetControls" : "ConfirmClearControls"));
                confirm->context = this;
                confirm->yesCallback = selected == kReset ? &OnConfirmReset : &OnConfirmClear;
            }
            mgr->OpenOrDelete(question, kMenuNavUp);
        }
        break;
    }
    default: break;
    }
}

void NDefaultControlGroupsMenu::OnConfirmReset(void* context) {
    NControlConfig::GetInstance()->ResetToDefaults();
    static_cast<NDefaultControlGroupsMenu*>(context)->Build(true);
}

void NDefaultControlGroupsMenu::OnConfirmClear(void* context) {
    NControlConfig::GetInstance()->ClearUserBindings();
    static_cast<NDefaultControlGroupsMenu*>(context)->Build(true);
}
