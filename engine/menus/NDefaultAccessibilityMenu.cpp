#include "NDefaultAccessibilityMenu.h"

#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NConfigSlider.h"
#include "NDefaultCalibrationMaterial.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"
#include "NMesh.h"
#include "NStringMgr.h"

namespace {

NHashedString const& Section() {
    static NHashedString const section("Accessibility");
    return section;
}

}  // namespace

NDefaultAccessibilityMenu::NDefaultAccessibilityMenu() : mode(0), calibrationImage(NDefaultCalibrationMaterial::CreateImage()) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    bool const postProcessing = game != nullptr && game->IsPostProcessingAvailable();
    NMenuPageLayout::AddTextButton(this, GetMenuString("BrightnessMenu", "Back"), 4, 80.0f, 680.81f, 0.65f, nullptr);
    struct Row {
        char const* key;
        char const* name;
        float y;
        bool needsPostProcessing;
    };
    static Row const rows[] = {{"ColorBlindCorrection", "Correction", 571.6f, true},
                               {"ColorBlindSimulation", "Simulation", 608.0f, true},
                               {"ScreenShake", "ScreenShake", 644.4f, false},
                               {"Flashing", "Flashing", 680.8f, false}};
    for (Row const& row : rows) {
        NConfigSlider* const slider = AddConfigSlider(Section(), NHashedString(row.key), GetMenuString("AccessibilityMenu", row.name), NString(), nullptr,
                                                      624.0f, row.y, 0.5f, 0.5f, 1.0f, NString("%+.2f"), NString("%+.2f"));
        if (row.needsPostProcessing && slider != nullptr) slider->enabled = postProcessing;
    }
    mode = NConfigFile::GetInstance()->GetInt(Section(), "ColorBlindType");
    NMenuButton* const spinner = NMenuPageLayout::AddTextButton(this, BuildModeText(), 4, 80.0f, 571.59f, 0.65f, "Spinner_Mode",
                                                                NMenuButton::kClickHorizontal);
    spinner->enabled = postProcessing;
    NMenuUnderlay* const frame = NDefaultCalibrationMaterial::CreateFrame(NDefaultCalibrationMaterial::GetImageAspect(calibrationImage));
    PlaceWidgets(frame->top + frame->height);
    NMenuPageLayout::CentreWidePanel(AddUnderlay(NVec2(80.0f, 16.0f)));
    AddExistingUnderlay(frame);
}

void NDefaultAccessibilityMenu::PlaceWidgets(float frameBottom) {
    using NMenuPageLayout::kBarBorder;
    using NMenuPageLayout::kBarGap;
    NMenuButton* const back = buttons[0];
    NMenuButton* const spinner = buttons[buttons.count - 1];
    // The slider rows to the right of the panel: the widest reaches its border.
    float right = 0.0f;
    for (uint32_t i = 1; i + 1 < buttons.count; ++i) {
        float const r = NMenuPageLayout::GetBar(buttons[i]).right;
        if (r > right) right = r;
    }
    float const panelRight = 512.0f + NMenuPageLayout::kMinimumPanelWidth * 0.5f - kBarBorder;
    for (uint32_t i = 1; i + 1 < buttons.count; ++i) NMenuPageLayout::MoveWidget(buttons[i], panelRight - right, 0.0f);

    // The spinner and Back to the left, where the spinner's widest text still keeps its bar in the panel.
    float widest = 0.0f;
    int const shown = mode;
    for (mode = 0; mode < kModeCount; ++mode) {
        spinner->SetText(BuildModeText());
        if (spinner->width > widest) widest = spinner->width;
    }
    mode = shown;
    spinner->SetText(BuildModeText());
    float const panelLeft = 512.0f - NMenuPageLayout::kMinimumPanelWidth * 0.5f + kBarBorder;
    float x = panelLeft + widest * 0.25f;
    if (x < kLeftColumnX) x = kLeftColumnX;
    spinner->SetWidthLimit((panelRight - x) / 1.25f);
    NMenuPageLayout::MoveWidget(spinner, x - spinner->anchorX, 0.0f);
    // Back shares the last slider's row, whose name runs leftwards from the slider: its bar starts at the
    // panel's left edge, as far from that name as the panel allows.
    float const backX = panelLeft + back->width * 0.25f;
    NMenuPageLayout::MoveWidget(back, (backX > x ? x : backX) - back->anchorX, 0.0f);

    // The spinner is too wide to share the first slider's row: it takes the row above. Back keeps the
    // last slider's row. Then the rows move apart where their bars would meet, and the whole below the
    // picture's frame.
    NMenuPageLayout::MoveWidget(spinner, 0.0f, -kRowSpacing);
    NMenuPageLayout::SeparateRows(buttons);
    float top = 10000.0f;
    for (uint32_t i = 0; i < buttons.count; ++i) {
        if (NMenuPageLayout::ShowsBar(buttons[i]) && NMenuPageLayout::GetBar(buttons[i]).top < top) top = NMenuPageLayout::GetBar(buttons[i]).top;
    }
    float const lowest = frameBottom + kBarBorder + kBarGap;
    if (top < lowest) {
        for (uint32_t i = 0; i < buttons.count; ++i) NMenuPageLayout::MoveWidget(buttons[i], 0.0f, lowest - top);
    }
}

NDefaultAccessibilityMenu::~NDefaultAccessibilityMenu() { NDefaultCalibrationMaterial::DestroyImage(calibrationImage); }

NString NDefaultAccessibilityMenu::BuildModeText() const {
    // Mode0 to Mode4; a mode outside them (a value set before the wrap ran) shows the key's own text.
    NString const key = NString(FormatTempString("Mode%d", mode));
    return NMenuPageLayout::SpinnerText(GetMenuString("AccessibilityMenu", "Mode"), GetMenuString("AccessibilityMenu", key.text));
}

void NDefaultAccessibilityMenu::StepMode(int delta) {
    if (GetSelectedId() != NHashedString("Spinner_Mode")) return;
    NConfigFile* const config = NConfigFile::GetInstance();
    ConfigVariable* const variable = config->GetVariable(Section(), "ColorBlindType");
    if (variable == nullptr) return;
    int const wanted = mode + delta;
    if (variable->value.i != wanted) {
        variable->value.i = wanted;
        config->NotifyChanged(variable);  // wraps it into 0 to 4
    }
    mode = config->GetInt(Section(), "ColorBlindType");
    buttons[buttons.count - 1]->SetText(BuildModeText());
}

void NDefaultAccessibilityMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    switch (*kind) {
    case kMenuMsgLeft: StepMode(-1); break;
    case kMenuMsgRight: StepMode(1); break;
    case kMenuMsgAccept:
        if (GetSelectedId() == NHashedString("Spinner_Mode")) {
            StepMode(1);
        } else if (selected == 0) {
            NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        }
        break;
    case kMenuMsgOpened:
    case kMenuMsgRevealed:
        if (calibrationImage != nullptr) calibrationImage->SetVisible(true);
        break;
    case kMenuMsgClosing:
    case kMenuMsgCovered:
        if (calibrationImage != nullptr) calibrationImage->SetVisible(false);
        break;
    default: break;
    }
}
