#include "NDefaultMouseMenu.h"

#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

NDefaultMouseMenu::NDefaultMouseMenu() {
    NMenuPageLayout::AddTextButton(this, GetMenuString("MouseMenu", "Back"), 0, 512.0f, 576.0f, 1.0f, nullptr);
    AddConfigSlider(NHashedString("Input"), NHashedString("MouseScalar"), GetMenuString("MouseMenu", "MouseSpeed"), NString(), nullptr, 332.8f, 320.0f,
                    0.5f, 0.8f, 1.0f, NString("%+.2f"), NString("%+.2f"));
    NMenuPageLayout::FitColumn(this);
    NMenuPageLayout::CentreAcross(buttons);  // the name labels are wider than the values
    NMenuPageLayout::CentreWidePanel(AddUnderlay(NVec2(80.0f, 64.0f)));
}

void NDefaultMouseMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind != nullptr && *kind == kMenuMsgAccept && selected == 0) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
