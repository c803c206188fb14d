#include "NDefaultBrightnessMenu.h"

#include "NDefaultCalibrationMaterial.h"
#include "NMenuMgr.h"
#include "NMesh.h"
#include "NMenuPageLayout.h"

NDefaultBrightnessMenu::NDefaultBrightnessMenu() : calibrationImage(NDefaultCalibrationMaterial::CreateImage()) {
    NMenuPageLayout::AddTextButton(this, GetMenuString("BrightnessMenu", "Back"), 0, 512.0f, 672.0f, 1.0f, nullptr);
    AddConfigSlider(NHashedString("Video"), NHashedString("Brightness"), GetMenuString("BrightnessMenu", "Brightness"), NString(), nullptr, 332.8f,
                    608.0f, 0.5f, 0.8f, 1.0f, NString("%+.2f"), NString("%+.2f"));
    NMenuPageLayout::FitColumn(this);
    NMenuPageLayout::CentreAcross(buttons);  // the name labels are wider than the values
    NMenuPageLayout::CentreWidePanel(AddUnderlay(NVec2(80.0f, 64.0f)));
    AddExistingUnderlay(NDefaultCalibrationMaterial::CreateFrame(NDefaultCalibrationMaterial::GetImageAspect(calibrationImage)));
}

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
