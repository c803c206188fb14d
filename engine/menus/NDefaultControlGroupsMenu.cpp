#include "NDefaultControlGroupsMenu.h"

#include <algorithm>
#include <cmath>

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
#include "NMenuUnderlay.h"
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

// A row's widget, placed later with the others (PlaceWidgets).
NMenuButton* AddEntry(NGameMenu* menu, bool button, NString const& text, float scale) {
    NBaseGame* const game = ControlGroupsMenuGame();
    NMenuButton* const entry = button ? new NMenuButton() : new NMenuLabel();
    entry->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    entry->SetTextScale(scale);
    entry->SetText(text);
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
    NHashedString const inputFile("Input");  // not kept across runs: a later game's name table may differ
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

    AddEntry(this, false, Text("Groups"), kListScale);
    NMenuButton* const header = AddEntry(this, false, NString(), kListScale);
    NMenuButton* const back = AddEntry(this, true, Text("Back"), kListScale);
    NMenuButton* const reset = AddEntry(this, true, Text("Reset"), kListScale);
    NMenuButton* const clear = AddEntry(this, true, Text("Clear"), kListScale);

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
    // Up and Down run through the whole left column and Back, in the order they stand: Back, the groups,
    // Clear, Reset, Back again. Sideways, the groups and the controls lead to each other.
    SetLinks(back, kReset, F, kReset, kReset);
    SetLinks(reset, kClear, kBack, kBack, kBack);
    SetLinks(clear, F + G - 1, kReset, kBack, kBack);

    bool bindable = group != nullptr && group->userRebindable;
    if (!bindable) bindable = NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString("DevMode"));

    int row = 0;
    NControlGroup* g = nullptr;
    for (int i = 0; controls->GetControlGroupAt(i, g); ++i) {
        if (g == nullptr || g->hidden) continue;
        NMenuButton* const button = AddEntry(this, true, loc->GetString(GetControlsFile(g->name), NHashedString(), g->name), kListScale);
        groupButtons.insert(i, button);
        int const sideways = bindable && C > 0 ? F + G : -1;
        SetLinks(button, row == 0 ? kBack : F + row - 1, row == G - 1 ? kClear : F + row + 1, sideways, sideways);
        ++row;
    }

    // The right column's rows below its heading: a line saying the controls cannot be changed and a free
    // line under it when they cannot, then the controls.
    NUtilVector<int> rightRows;
    int firstRow = 0;
    if (!bindable) {
        AddEntry(this, false, Text("CannotBind"), kListScale);
        rightRows.push(0);
        firstRow = 2;
    }
    int entry = 0;
    NNamedControl* c = nullptr;
    int const firstEntryIndex = static_cast<int>(buttons.count);
    for (int k = 0; group != nullptr && controls->GetNamedControlAt(name, k, c); ++k) {
        if (c == nullptr || c->hidden) continue;
        NMenuButton* const widget = AddEntry(this, bindable, BuildControlText(name, c->name), kListScale);
        widget->enabled = bindable;  // a control that may not be rebound reads as a row that cannot be chosen
        controlEntries.insert(k, widget);
        rightRows.push(firstRow + entry);
        if (bindable) {
            int const index = firstEntryIndex + entry;
            SetLinks(widget, entry == 0 ? kBack : index - 1, entry == C - 1 ? kBack : index + 1, F, F);
        }
        ++entry;
    }
    PlaceWidgets(G, rightRows);
    NMenuPageLayout::AddHeading(this, GetMenuString("ControlsMenu", "Bindings"));
    if (!initial) ShowBackgrounds(true);
}

void NDefaultControlGroupsMenu::GroupColumn(NHashedString group, bool bindable, NUtilVector<NString>& texts, int& rows) const {
    NControlConfig* const controls = NControlConfig::GetInstance();
    NLocMgr* const loc = NLocMgr::GetInstance();
    texts.push(Text("ControlsHeader").Replace(NString("%1"), Text("Controls")).Replace(NString("%2"), loc->GetString(GetControlsFile(group), NHashedString(), group)));
    int row = 0;
    if (!bindable) {
        texts.push(Text("CannotBind"));
        row = 2;
    }
    NNamedControl* c = nullptr;
    for (int k = 0; controls->GetNamedControlAt(group, k, c); ++k) {
        if (c == nullptr || c->hidden) continue;
        texts.push(BuildControlText(group, c->name));
        ++row;
    }
    // The column's heading, its rows, and the row under the last.
    rows = row + 1;
}

void NDefaultControlGroupsMenu::PlaceWidgets(int groupCount, NUtilVector<int> const& rightRows) {
    using NMenuPageLayout::kBarBorder;
    using NMenuPageLayout::kBarGap;
    using NMenuPageLayout::kPanelPadding;
    // Left column: its heading, the groups, a free line, then Clear and Reset at its foot. Right column:
    // its heading, then its rows. Every row of both columns is one pitch apart, their bars the bar gap
    // apart, and both panels fill the band between the page's heading and Back.
    NUtilVector<NMenuButton*> left;
    NUtilVector<int> leftRows;
    NUtilVector<NMenuButton*> right;
    left.push(buttons[kGroupsLabel]);
    leftRows.push(0);
    for (int r = 0; r < groupCount; ++r) {
        left.push(buttons[static_cast<uint32_t>(kFixedCount + r)]);
        leftRows.push(1 + r);
    }
    right.push(buttons[kHeader]);
    for (uint32_t i = 0; i < rightRows.count; ++i) right.push(buttons[static_cast<uint32_t>(kFixedCount + groupCount) + i]);
    // The rows and the right column's texts of every group, not only the one shown: the page keeps one
    // text size and its Clear and Reset one place whichever group is chosen.
    NControlConfig* const controls = NControlConfig::GetInstance();
    bool const devMode = NConfigFile::GetInstance()->GetBool(NHashedString(), NHashedString("DevMode"));
    int rows = groupCount + 4;
    NUtilVector<NString> rightTexts;
    for (uint32_t i = 0; i < right.count; ++i) rightTexts.push(right[i]->text);
    if (rightRows.count > 0 && rightRows[rightRows.count - 1] + 2 > rows) rows = rightRows[rightRows.count - 1] + 2;
    NControlGroup* g = nullptr;
    for (int i = 0; controls->GetControlGroupAt(i, g); ++i) {
        if (g == nullptr || g->hidden) continue;
        int groupRows = 0;
        GroupColumn(g->name, g->userRebindable || devMode, rightTexts, groupRows);
        if (groupRows > rows) rows = groupRows;
    }
    left.push(buttons[kClear]);
    leftRows.push(rows - 2);
    left.push(buttons[kReset]);
    leftRows.push(rows - 1);

    // The largest text size, at most the list's own, at which the rows fit the panels' height and the
    // widest text of each column keeps its bar inside its panel, both panels side by side on the layout.
    float const inner = NMenuPageLayout::kBandBottom - NMenuPageLayout::kBandTop - 2.0f * kPanelPadding;
    float const pitches = static_cast<float>(rows - 1);
    float scale = (inner - kBarGap * pitches) / (1.5f * pitches + 1.0f) / NMenuButton::kLineUnits;
    if (scale > kListScale) scale = kListScale;
    if (scale < kLeastListScale) scale = kLeastListScale;
    NFont* const font = buttons[kGroupsLabel]->font;
    auto widestText = [&](NUtilVector<NString> const& texts, float at) {
        float w = 0.0f;
        for (uint32_t i = 0; i < texts.count; ++i) {
            float const units = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(font) * at;
            float width = 0.0f;
            float height = 0.0f;
            NMenuButton::LayoutText(font, texts[i], units, units, width, height);
            if (width > w) w = width;
        }
        return w;
    };
    auto widest = [&](NUtilVector<NMenuButton*> const& column, float at) {
        NUtilVector<NString> texts;
        for (uint32_t i = 0; i < column.count; ++i) texts.push(column[i]->text);
        return widestText(texts, at);
    };
    float const layoutLeft = NMenuPageLayout::kScreenMargin;
    float const layoutRight = NMenuPageLayout::kLayoutWidth - NMenuPageLayout::kScreenMargin;
    // Beside a text, within its panel: its bar and the bar's border, or the panel's padding where that is more.
    auto reach = [](float width) { return std::max(0.25f * width + kBarBorder, kPanelPadding); };
    for (int pass = 0; pass < 2; ++pass) {
        float const leftWidest = widest(left, scale);
        float const rightFrom = layoutLeft + leftWidest + 2.0f * reach(leftWidest) + NMenuPageLayout::kPanelGap;
        float const wanted = widestText(rightTexts, scale);
        float const room = std::min((layoutRight - rightFrom - 2.0f * kBarBorder) / 1.5f, layoutRight - rightFrom - 2.0f * kPanelPadding);
        // Texts too long for any size (a data file's, say) are not fitted below a readable floor.
        if (wanted > room && wanted > 0.0f) scale = std::max(scale * std::max(room, 0.0f) / wanted, kLeastListScale);
    }
    NMenuPageLayout::SetListScale(left, scale);
    NMenuPageLayout::SetListScale(right, scale);

    float const lineHeight = buttons[kGroupsLabel]->height;
    float const pitch = 1.5f * lineHeight + kBarGap;
    float const firstCentre = NMenuPageLayout::kBandTop + kPanelPadding + 0.5f * lineHeight;
    float const leftWidest = widest(left, scale);
    float const leftX = layoutLeft + reach(leftWidest);
    float const leftPanelRight = leftX + leftWidest + reach(leftWidest);
    float const rightWidest = widestText(rightTexts, scale);
    float const rightPanelLeft = leftPanelRight + NMenuPageLayout::kPanelGap;
    float const rightX = rightPanelLeft + reach(rightWidest);
    for (uint32_t i = 0; i < left.count; ++i) left[i]->SetPosition(4, leftX, firstCentre + pitch * static_cast<float>(leftRows[i]));
    right[0]->SetPosition(4, rightX, firstCentre);
    for (uint32_t i = 1; i < right.count; ++i) right[i]->SetPosition(4, rightX, firstCentre + pitch * static_cast<float>(1 + rightRows[i - 1]));

    // The two panels, side by side, each the band's height.
    auto panel = [&](float from, float to) {
        NMenuUnderlay* const u = new NMenuUnderlay();
        float const top = NMenuPageLayout::kBandTop;
        u->SetSize(std::floor(to - from), std::floor(NMenuPageLayout::kBandBottom - top));
        u->SetPosition(1, std::floor(from), top);
        AddExistingUnderlay(u);
    };
    panel(layoutLeft, leftPanelRight);
    panel(rightPanelLeft, layoutRight);
    NMenuPageLayout::PlaceBack(buttons[kBack]);
    NMenuPageLayout::AddBackPanel(this, buttons[kBack]);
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
