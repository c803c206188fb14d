#include "NDefaultJoysticksMenu.h"

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NGlyphWizardMenu.h"
#include "NInputHandler.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

namespace {

NBaseGame* JoysticksMenuGame() { return dynamic_cast<NBaseGame*>(NCore::PeekInstance()); }

NString JoysticksText(char const* key) { return NGameMenu::GetMenuString("JoysticksMenu", key); }

NHashedString const& InputSection() {
    static NHashedString const section("Input");
    return section;
}

char const* const kGlyphNames[] = {"", "xbox", "ps", "gen"};
char const* const kGlyphKeys[] = {"Glyphs_Def", "Glyphs_Xbox", "Glyphs_PS", "Glyphs_Gen"};

// Where the device list's left edge stands: its usual place, or further right when the widest entry's bar
// would reach past the panel's border on the left.
constexpr float kListX = 96.0f;
constexpr float kPanelLeft = 512.0f - NMenuPageLayout::kMinimumPanelWidth * 0.5f + NMenuPageLayout::kBarBorder;
constexpr float kPanelRight = 512.0f + NMenuPageLayout::kMinimumPanelWidth * 0.5f - NMenuPageLayout::kBarBorder;

void PlaceList(NUtilVector<NMenuButton*> const& list) {
    float widest = 0.0f;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list[i]->width > widest) widest = list[i]->width;
    }
    float x = kPanelLeft + widest * 0.25f;
    if (x < kListX) x = kListX;
    for (uint32_t i = 0; i < list.count; ++i) {
        list[i]->SetWidthLimit((kPanelRight - x) / 1.25f);
        NMenuPageLayout::MoveWidget(list[i], x - list[i]->anchorX, 0.0f);
    }
    NMenuPageLayout::SeparateRows(list);
}

}  // namespace

NDefaultJoysticksMenu::NDefaultJoysticksMenu() : glyphChoice(0) {
    if (NBaseGame* const game = JoysticksMenuGame()) {
        game->DeinitInput();
        game->InitInput();
    }
    Build(true);
}

NString NDefaultJoysticksMenu::BuildGlyphText() const {
    return NMenuPageLayout::SpinnerText(JoysticksText("GlyphSet"), JoysticksText(kGlyphKeys[glyphChoice])).ParseInlineImages();
}

void NDefaultJoysticksMenu::Build(bool initial) {
    ClearButtons();
    ClearUnderlays();
    NInputHandler* const input = NInputHandler::GetInstance();
    NUtilVector<AvailableEnumedJoystick> devices;
    devices.copyFrom(input->devices);
    int const active = input->activeDevice;
    NConfigFile* const config = NConfigFile::GetInstance();

    NMenuPageLayout::AddTextButton(this, JoysticksText("Back"), 7, 512.0f, 672.0f, 1.0f, nullptr);
    NHashedString const glyphSet = config->GetHashedString(InputSection(), NHashedString("GlyphSet"));
    glyphChoice = 0;
    for (int i = 1; i < 4; ++i) {
        if (glyphSet == NHashedString(kGlyphNames[i])) glyphChoice = i;
    }
    NMenuPageLayout::AddTextButton(this, BuildGlyphText(), 7, 512.0f, 532.0f, 1.0f, "Spinner_Override", NMenuButton::kClickHorizontal);
    NMenuPageLayout::AddTextButton(this, JoysticksText("Wizard"), 7, 512.0f, 602.0f, 1.0f, "Wizard");

    bool const showKeys = config->GetBool(InputSection(), NHashedString("ShowDeviceGUIDs"));
    NString const mark = JoysticksText("Selected") + " ";
    auto rowY = [](int widgetIndex) { return 96.0f + static_cast<float>(widgetIndex - 1) * kDeviceRowHeight; };
    for (uint32_t i = 0; i < devices.count; ++i) {
        AvailableEnumedJoystick const& device = devices[i];
        NString text = device.GetProductName();
        if (showKeys) text = text + " (" + device.glyphFamily + ", " + device.deviceKey + ")";
        if (static_cast<int>(i) == active) text = mark + text;
        NMenuPageLayout::AddTextButton(this, text, 1, 96.0f, rowY(kFirstDevice + static_cast<int>(i)), 0.65f, nullptr);
    }
    bool const noneSelected = active < 0 || static_cast<uint32_t>(active) >= devices.count;
    NMenuPageLayout::AddTextButton(this, noneSelected ? mark + JoysticksText("None") : JoysticksText("None"), 1, 96.0f, rowY(kFirstDevice + static_cast<int>(devices.count)),
                                   0.65f, nullptr);
    NBaseGame* const game = JoysticksMenuGame();
    NMenuLabel* const heading = new NMenuLabel();
    heading->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    heading->SetTextScale(1.0f);
    heading->SetText(JoysticksText("Devices"));
    heading->SetPosition(1, 96.0f, 96.0f);
    AddButton(heading);

    NUtilVector<NMenuButton*> list;
    for (uint32_t i = kFirstDevice; i < buttons.count; ++i) list.push(buttons[i]);
    NUtilVector<NMenuButton*> top;
    for (uint32_t i = 0; i < kFirstDevice; ++i) top.push(buttons[i]);
    PlaceList(list);
    NMenuPageLayout::LimitWidths(top);
    NMenuPageLayout::SeparateRows(top);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(list, NVec2(80.0f, 64.0f)));
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(top, NVec2(80.0f, 64.0f)));
    if (!initial) ShowBackgrounds(true);
}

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
            input->SelectDevice(selected - kFirstDevice);
            NConfigFile* const config = NConfigFile::GetInstance();
            *config->GetVariable(InputSection(), NHashedString("Controller")) = input->GetActiveDeviceKey();
            if (input->GetActiveDevice() == nullptr) {
                ConfigVariable* const preferred = config->GetVariable(InputSection(), NHashedString("UsePreferredController"));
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
