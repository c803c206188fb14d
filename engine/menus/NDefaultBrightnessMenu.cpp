/*
 * Places one configuration slider between the calibration picture's frame and Back, and shows the
 * picture while the page is on top. The constructor creates the picture hidden, sizes the frame
 * from it and fits the slider row into the space left. HandleMessage switches the picture's
 * visibility and closes the page on Accept at index 0, which is Back.
 */
#include "NDefaultBrightnessMenu.h"

#include "NDefaultCalibrationMaterial.h"
#include "NMenuMgr.h"
#include "NMesh.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

NDefaultBrightnessMenu::NDefaultBrightnessMenu() : calibrationImage(NDefaultCalibrationMaterial::CreateImage()) {
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("BrightnessMenu", "Back"), nullptr);
    AddConfigSlider(NHashedString("Video"), NHashedString("Brightness"), GetMenuString("BrightnessMenu", "Brightness"), NString(), nullptr, 332.8f,
                    608.0f, 0.5f, NMenuPageLayout::kSliderScale, 1.0f, NString("%+.2f"), NString("%+.2f"));
    NUtilVector<NMenuButton*> row;
    for (uint32_t i = 1; i < buttons.count; ++i) row.push(buttons[i]);
    NMenuPageLayout::CentreAcross(row);  // the name labels are wider than the values
    // The slider's panel between the picture's frame and Back.
    NMenuUnderlay* const frame = NDefaultCalibrationMaterial::CreateFrame(NDefaultCalibrationMaterial::GetImageAspect(calibrationImage));
    NMenuPageLayout::CentreInBand(row, frame->top + frame->height + NMenuPageLayout::kPanelGap, NMenuPageLayout::kBandBottom);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(row, NVec2(80.0f, NMenuPageLayout::kPanelPadding)));
    AddExistingUnderlay(frame);
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("VideoMenu", "Brightness"));
}

// A null picture is accepted: DestroyImage returns at once.
NDefaultBrightnessMenu::~NDefaultBrightnessMenu() { NDefaultCalibrationMaterial::DestroyImage(calibrationImage); }

void NDefaultBrightnessMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind == nullptr) return;
    if (*kind == kMenuMsgAccept && selected == 0) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
    // The picture shows only while this page is the top menu.
    if (calibrationImage != nullptr) {
        if (*kind == kMenuMsgOpened || *kind == kMenuMsgRevealed) calibrationImage->SetVisible(true);
        if (*kind == kMenuMsgClosing || *kind == kMenuMsgCovered) calibrationImage->SetVisible(false);
    }
}
