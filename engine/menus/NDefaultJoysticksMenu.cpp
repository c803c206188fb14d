/*
 * Lets the player pick the active input device and the set of button pictures, and opens the glyph
 * wizard. The whole page is rebuilt from the input handler and the configuration after each
 * change, so Build is the one place where widgets are made and no widget is updated in place.
 * Accept, Left and Right arrive in HandleMessage, which stores the new choice first and calls
 * Build afterwards, because Build reads that stored state back. Device rows carry no id and are
 * known only by their index in the widget list, so the order in which Build adds widgets must
 * agree with the header's enum.
 */
#include "NDefaultJoysticksMenu.h"

#include <cmath>

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NGlyphWizardMenu.h"
#include "NInputHandler.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

namespace {

// Null when the running core is not an NBaseGame, so callers test the result before using it.
NBaseGame* JoysticksMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

NString JoysticksText(char const* key) { return NGameMenu::GetMenuString("JoysticksMenu", key); }

NHashedString const& InputSection() {
    static NHashedString const section("Input");
    return section;
}

// Both tables are indexed by glyphChoice: the first gives the value stored under GlyphSet, the
// second the key of the text on the spinner. A new family needs an entry in each, and the limits
// in Build and StepGlyphSet must grow with them.
char const* const kGlyphNames[] = {"", "xbox", "ps", "gen"};
char const* const kGlyphKeys[] = {"Glyphs_Def", "Glyphs_Xbox", "Glyphs_PS", "Glyphs_Gen"};

// Where the device list's left edge stands: its usual place, or further right when the widest entry's bar
// would reach past the panel's border on the left.
constexpr float kListX = 96.0f;
constexpr float kPanelLeft = 512.0f - NMenuPageLayout::kMinimumPanelWidth * 0.5f + NMenuPageLayout::kBarBorder;
constexpr float kPanelRight = 512.0f + NMenuPageLayout::kMinimumPanelWidth * 0.5f - NMenuPageLayout::kBarBorder;

// Gives all rows one left edge. A row's bar is taken to reach a quarter of the text width past
// each end, so a widest row of 200 units needs the edge 50 units right of kPanelLeft.
void PlaceList(NUtilVector<NMenuButton*> const& list) {
    float widest = 0.0f;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list[i]->width > widest) widest = list[i]->width;
    }
    float x = kPanelLeft + widest * 0.25f;
    if (x < kListX) x = kListX;
    for (uint32_t i = 0; i < list.count; ++i) {
        // Text and right overhang together take 1.25 times the width, so dividing the remaining
        // room by 1.25 keeps the bar's right end inside kPanelRight.
        list[i]->SetWidthLimit((kPanelRight - x) / 1.25f);
        NMenuPageLayout::MoveWidget(list[i], x - list[i]->anchorX, 0.0f);
    }
    NMenuPageLayout::SeparateRows(list);
}

// Moves the widgets as one so that a panel round them starts at top; where that panel ends.
float StackBelow(NUtilVector<NMenuButton*> const& widgets, float top) {
    float from = 0.0f;
    float to = 0.0f;
    // With nothing to measure, the next panel may start where this one would have.
    if (!NMenuPageLayout::VerticalExtent(widgets, from, to)) return top;
    // As an example, with a padding of 16, a top of 100 and rows from 90 to 190, the rows move by
    // 26 and the panel ends at 232.
    float const dy = std::floor(top + NMenuPageLayout::kPanelPadding - from);
    for (uint32_t i = 0; i < widgets.count; ++i) NMenuPageLayout::MoveWidget(widgets[i], 0.0f, dy);
    return to + dy + NMenuPageLayout::kPanelPadding;
}

}  // namespace

NDefaultJoysticksMenu::NDefaultJoysticksMenu() : glyphChoice(0) {
    if (NBaseGame* const game = JoysticksMenuGame()) {
        // Input is shut down and started again before Build reads the device list from the
        // handler.
        game->DeinitInput();
        game->InitInput();
    }
    Build(true);
}

NString NDefaultJoysticksMenu::BuildGlyphText() const {
    return NMenuPageLayout::SpinnerText(JoysticksText("GlyphSet"), JoysticksText(kGlyphKeys[glyphChoice])).ParseInlineImages();
}

// Discards all widgets and panels and makes them anew. It runs once from the constructor and again
// after each change of device or picture set.
void NDefaultJoysticksMenu::Build(bool initial) {
    ClearButtons();
    ClearUnderlays();
    NInputHandler* const input = NInputHandler::GetInstance();
    NUtilVector<AvailableEnumedJoystick> devices;
    devices.copyFrom(input->devices);
    int const active = input->activeDevice;
    NConfigFile* const config = NConfigFile::GetInstance();

    // Back, spinner and wizard are added in this order to get indices 0, 1 and 2; the devices
    // follow from 3.
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, JoysticksText("Back"), nullptr);
    NHashedString const glyphSet = config->GetHashedString(InputSection(), NHashedString("GlyphSet"));
    // A stored value that matches none of the three named families leaves the choice at 0.
    glyphChoice = 0;
    for (int i = 1; i < 4; ++i) {
        if (glyphSet == NHashedString(kGlyphNames[i])) glyphChoice = i;
    }
    NMenuPageLayout::AddTextButton(this, BuildGlyphText(), 0, 512.0f, 0.0f, kRowScale, "Spinner_Override", NMenuButton::kClickHorizontal);
    NMenuPageLayout::AddTextButton(this, JoysticksText("Wizard"), 0, 512.0f, kDeviceRowHeight, kRowScale, "Wizard");

    bool const showKeys = config->GetBool(InputSection(), NHashedString("ShowDeviceGUIDs"));
    NString const mark = JoysticksText("Selected") + " ";
    // These heights are provisional, since StackBelow moves the rows later. Widget 3 starts at 96
    // + 2 * 36.4 = 168.8, below the title at 96.
    auto rowY = [](int widgetIndex) { return 96.0f + static_cast<float>(widgetIndex - 1) * kDeviceRowHeight; };
    for (uint32_t i = 0; i < devices.count; ++i) {
        AvailableEnumedJoystick const& device = devices[i];
        NString text = device.GetProductName();
        if (showKeys) text = text + " (" + device.glyphFamily + ", " + device.deviceKey + ")";
        if (static_cast<int>(i) == active) text = mark + text;
        NMenuPageLayout::AddTextButton(this, text, 1, 96.0f, rowY(kFirstDevice + static_cast<int>(i)), kRowScale, nullptr);
    }
    bool const noneSelected = active < 0 || static_cast<uint32_t>(active) >= devices.count;
    // This row comes right after the last device, so with two devices it is widget 5 and accepting
    // it calls SelectDevice(2), one past the last valid index.
    NMenuPageLayout::AddTextButton(this, noneSelected ? mark + JoysticksText("None") : JoysticksText("None"), 1, 96.0f, rowY(kFirstDevice + static_cast<int>(devices.count)),
                                   kRowScale, nullptr);
    NBaseGame* const game = JoysticksMenuGame();
    NMenuLabel* const title = new NMenuLabel();
    title->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    title->SetTextScale(kRowScale);
    title->SetText(JoysticksText("Devices"));
    title->SetPosition(1, 96.0f, 96.0f);
    AddButton(title);

    // The devices under their title in the upper panel, the picture family and the wizard in the lower,
    // both from the top of the band down; Back at its place on every page.
    NUtilVector<NMenuButton*> list;
    // The title was added last and the heading is not there yet, so this range holds exactly the
    // devices, the None row and the title.
    for (uint32_t i = kFirstDevice; i < buttons.count; ++i) list.push(buttons[i]);
    NUtilVector<NMenuButton*> options;
    options.push(buttons[kGlyphSpinner]);
    options.push(buttons[kWizard]);
    PlaceList(list);
    NMenuPageLayout::LimitWidths(options);
    NMenuPageLayout::SeparateRows(options);
    float const listBottom = StackBelow(list, NMenuPageLayout::kBandTop);
    StackBelow(options, listBottom + NMenuPageLayout::kPanelGap);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(list, NVec2(80.0f, NMenuPageLayout::kPanelPadding)));
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(options, NVec2(80.0f, NMenuPageLayout::kPanelPadding)));
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("ControlsMenu", "Joysticks"));
    if (!initial) ShowBackgrounds(true);
}

// Steps of one wrap round: 0 goes back to 3, and 3 goes on to 0. The variable is written before
// Build, which would otherwise restore the old choice from it.
void NDefaultJoysticksMenu::StepGlyphSet(int delta) {
    glyphChoice += delta;
    if (glyphChoice < 0) glyphChoice = 3;
    if (glyphChoice > 3) glyphChoice = 0;
    *NConfigFile::GetInstance()->GetVariable(InputSection(), NHashedString("GlyphSet")) = NHashedString(kGlyphNames[glyphChoice]);
    Build(false);
}

void NDefaultJoysticksMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    // Taken by value before anything below rebuilds the widgets.
    NHashedString const id = GetSelectedId();
    bool const onSpinner = id == NHashedString("Spinner_Override");
    switch (*kind) {
    case kMenuMsgLeft:
        if (onSpinner) StepGlyphSet(-1);
        break;
    case kMenuMsgRight:
        if (onSpinner) StepGlyphSet(1);
        break;
    case kMenuMsgAccept:
        if (id == NHashedString("Wizard")) {
            NMenuMgr::GetInstance()->OpenOrDelete(new NGlyphWizardMenu(), kMenuNavUp);
            break;
        }
        if (selected == kBack) {
            NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        } else if (selected >= kFirstDevice) {
            NInputHandler* const input = NInputHandler::GetInstance();
            // The row index less kFirstDevice is the device's index. The key is read only after
            // this call, so the configuration receives the new device's key.
            input->SelectDevice(selected - kFirstDevice);
            NConfigFile* const config = NConfigFile::GetInstance();
            *config->GetVariable(InputSection(), NHashedString("Controller")) = input->GetActiveDeviceKey();
            if (input->GetActiveDevice() == nullptr) {
                ConfigVariable* const preferred = config->GetVariable(InputSection(), NHashedString("UsePreferredController"));
                // The value is changed directly, so its listeners are told by hand, and only when
                // it really changed.
                if (preferred->value.b != 0) {
                    preferred->value.b = 0;
                    ConfigVariable::NotifyChanged(preferred);
                }
            }
            Build(false);
        } else if (onSpinner) {
            StepGlyphSet(1);
        }
        break;
    default: break;
    }
}
