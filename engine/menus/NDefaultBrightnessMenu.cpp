#include "NDefaultBrightnessMenu.h"

#include "NMenuMgr.h"
#include "NMenuPageLayout.h"

NDefaultBrightnessMenu::NDefaultBrightnessMenu() {
    // Waits for the calibration material: the calibration picture in the title-screen render group,
    // shown while this page is on top, with its frame panel.
    NMenuPageLayout::AddTextButton(this, GetMenuString("BrightnessMenu", "Back"), 0, 512.0f, 672.0f, 1.0f, nullptr);
    AddConfigSlider(NHashedString("Video"), NHashedString("Brightness"), GetMenuString("BrightnessMenu", "Brightness"), NString(), nullptr, 332.8f,
                    608.0f, 0.5f, 0.8f, 1.0f, NString("%+.2f"), NString("%+.2f"));
    NMenuPageLayout::CentreWidePanel(AddUnderlay(NVec2(80.0f, 64.0f)));
}

void NDefaultBrightnessMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind != nullptr && *kind == kMenuMsgAccept && selected == 0) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
