/*
 * Lays out sliders tied to configuration variables and a mode spinner under the calibration
 * picture. The constructor adds Back, then the slider rows, then the spinner, and the rest of the
 * class finds them by that order: index 0 is Back and kSpinnerIndex the spinner. The picture
 * exists from construction to destruction, and the opened, revealed, covered and closing messages
 * switch its visibility. Stepping the spinner writes the variable first and then copies the result
 * back into mode.
 */
#include "NDefaultAccessibilityMenu.h"

#include <cmath>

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

// The picture is made in the initialiser list because the frame's width is taken from its aspect;
// with no picture the aspect is 0 and the frame is just its margin wide.
NDefaultAccessibilityMenu::NDefaultAccessibilityMenu() : mode(0), calibrationImage(NDefaultCalibrationMaterial::CreateImage()) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    bool const postProcessing = game != nullptr && game->IsPostProcessingAvailable();
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("BrightnessMenu", "Back"), nullptr);
    // The settings stand between the picture's frame and Back, one row each: their text size is the
    // largest at which the five rows fit there, at most the size of the rows' names elsewhere.
    NMenuUnderlay* const frame = NDefaultCalibrationMaterial::CreateFrame(NDefaultCalibrationMaterial::GetImageAspect(calibrationImage));
    float const bandTop = BandTop();
    float const scale = RowScale();
    struct Row {
        char const* key;
        char const* name;
        bool needsPostProcessing;
    };
    static Row const rows[] = {{"ColorBlindCorrection", "Correction", true},
                               {"ColorBlindSimulation", "Simulation", true},
                               {"ScreenShake", "ScreenShake", false},
                               {"Flashing", "Flashing", false}};
    float y = bandTop;
    for (Row const& row : rows) {
        // Stepping before placing leaves bandTop itself to the spinner: the first slider starts at
        // bandTop + 36.4 and the fourth at bandTop + 145.6. PlaceWidgets spaces and centres them
        // afterwards.
        y += kRowSpacing;
        NConfigSlider* const slider = AddConfigSlider(Section(), NHashedString(row.key), GetMenuString("AccessibilityMenu", row.name), NString(), nullptr,
                                                      624.0f, y, scale, scale, 1.0f, NString("%+.2f"), NString("%+.2f"));
        // The colour-blindness sliders depend on post-processing and are disabled without it;
        // shake and flashing keep the state they were made with.
        if (row.needsPostProcessing && slider != nullptr) slider->enabled = postProcessing;
    }
    // Read before the spinner is made, since BuildModeText takes its text from this member.
    mode = NConfigFile::GetInstance()->GetInt(Section(), "ColorBlindType");
    NMenuButton* const spinner = NMenuPageLayout::AddTextButton(this, BuildModeText(), 0, 512.0f, bandTop, scale, "Spinner_Mode",
                                                                NMenuButton::kClickHorizontal);
    spinner->enabled = postProcessing;
    PlaceWidgets(bandTop);
    NUtilVector<NMenuButton*> rowWidgets;
    // Starts at 1 to leave Back out, which gets its own panel below.
    for (uint32_t i = 1; i < buttons.count; ++i) rowWidgets.push(buttons[i]);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(rowWidgets, NVec2(80.0f, NMenuPageLayout::kPanelPadding)));
    AddExistingUnderlay(frame);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("OptionsMenu", "Accessibility"));
}

// With the fallback scale 0.4 and offset 0.35 the frame ends at 427.2, which rounds up to 428
// before the gap is added.
float NDefaultAccessibilityMenu::BandTop() { return std::ceil(NDefaultCalibrationMaterial::GetFrameBottom()) + NMenuPageLayout::kPanelGap; }

float NDefaultAccessibilityMenu::RowScale() {
    float const fits = NMenuPageLayout::RowsScaleToFit(kSettingRows, NMenuPageLayout::kBandBottom - BandTop());
    return fits < kRowScale ? fits : kRowScale;
}

// Needs Back, every slider row and the spinner to be in buttons already, in that order. Adding or
// removing a slider row moves the spinner, so kSpinnerIndex and kSettingRows have to change with
// it.
void NDefaultAccessibilityMenu::PlaceWidgets(float bandTop) {
    NMenuButton* const spinner = buttons[kSpinnerIndex];
    // The slider rows centred as one block (their names are wider than their values), the spinner
    // centred above them at the width of its widest mode.
    NUtilVector<NMenuButton*> sliders;
    for (uint32_t i = 1; i < kSpinnerIndex; ++i) sliders.push(buttons[i]);
    NMenuPageLayout::AlignSliderNames(sliders);
    NMenuPageLayout::CentreAcross(sliders);
    float widest = 0.0f;
    int const shown = mode;
    // The member itself is the loop counter because BuildModeText reads it; the mode to show is
    // kept in shown and put back afterwards, together with its text.
    for (mode = 0; mode < kModeCount; ++mode) {
        spinner->SetText(BuildModeText());
        if (spinner->width > widest) widest = spinner->width;
    }
    mode = shown;
    spinner->SetText(BuildModeText());
    // Decided from the widest of the modes, not the one shown now, so a longer mode reached later
    // by stepping is held to the limit too.
    if (widest > NMenuPageLayout::kMaximumWidth) spinner->SetWidthLimit(NMenuPageLayout::kMaximumWidth);
    // Every row on a line of its own, so that Up and Down reach each, and Back below them all in its panel.
    NUtilVector<NMenuButton*> rows;
    for (uint32_t i = 1; i < buttons.count; ++i) rows.push(buttons[i]);
    NMenuPageLayout::SeparateRows(rows);
    NMenuPageLayout::CentreInBand(rows, bandTop, NMenuPageLayout::kBandBottom);
}

NDefaultAccessibilityMenu::~NDefaultAccessibilityMenu() { NDefaultCalibrationMaterial::DestroyImage(calibrationImage); }

NString NDefaultAccessibilityMenu::BuildModeText() const {
    // Mode0 to Mode4; a mode outside them (a value set before the wrap ran) shows the key's own text.
    NString const key = NString(FormatTempString("Mode%d", mode));
    return NMenuPageLayout::SpinnerText(GetMenuString("AccessibilityMenu", "Mode"), GetMenuString("AccessibilityMenu", key.text));
}

// Stepping on from mode 4 writes 5 for a moment; NotifyChanged wraps the variable, and reading it
// back gives mode the wrapped value. Without the variable nothing changes.
void NDefaultAccessibilityMenu::StepMode(int delta) {
    if (GetSelectedId() != NHashedString("Spinner_Mode")) return;
    NConfigFile* const config = NConfigFile::GetInstance();
    ConfigVariable* const variable = config->GetVariable(Section(), "ColorBlindType");
    if (variable == nullptr) return;
    int const wanted = mode + delta;
    // Compared with the variable rather than with mode, so no change is announced when the
    // variable already holds the wanted value.
    if (variable->value.i != wanted) {
        variable->value.i = wanted;
        config->NotifyChanged(variable);  // wraps it into 0 to 4
    }
    mode = config->GetInt(Section(), "ColorBlindType");
    buttons[kSpinnerIndex]->SetText(BuildModeText());
}

void NDefaultAccessibilityMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    switch (*kind) {
    case kMenuMsgLeft: StepMode(-1); break;
    case kMenuMsgRight: StepMode(1); break;
    case kMenuMsgAccept:
        // Accept on the spinner steps forward just as Right does, on Back it closes the page, and
        // on a slider it does nothing here.
        if (GetSelectedId() == NHashedString("Spinner_Mode")) {
            StepMode(1);
        } else if (selected == 0) {
            NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
        }
        break;
    case kMenuMsgOpened:
    // Another menu opening on top hides the picture through the covered message, so being revealed
    // has to show it again just as opening does.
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
