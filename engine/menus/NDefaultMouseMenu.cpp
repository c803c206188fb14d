/*
 * Offers a slider bound to the MouseScalar variable of the Input section, centred in the band,
 * with Back in its own panel. Accepting Back closes the page.
 */
#include "NDefaultMouseMenu.h"

#include "NMenuMgr.h"
#include "NMenuPageLayout.h"
#include "NMenuUnderlay.h"

NDefaultMouseMenu::NDefaultMouseMenu() {
    NMenuButton* const back = NMenuPageLayout::AddBackButton(this, GetMenuString("MouseMenu", "Back"), nullptr);
    AddConfigSlider(NHashedString("Input"), NHashedString("MouseScalar"), GetMenuString("MouseMenu", "MouseSpeed"), NString(), nullptr, 332.8f, 320.0f,
                    0.5f, NMenuPageLayout::kSliderScale, 1.0f, NString("%+.2f"), NString("%+.2f"));
    NUtilVector<NMenuButton*> row;
    // Back was added first and holds index 0, so the rest are the slider's widgets. HandleMessage
    // relies on the same index, so nothing may be added ahead of Back.
    for (uint32_t i = 1; i < buttons.count; ++i) row.push(buttons[i]);
    NMenuPageLayout::CentreAcross(row);  // the name label is wider than the value
    NMenuPageLayout::CentreInBand(row, NMenuPageLayout::kBandTop, NMenuPageLayout::kBandBottom);
    NMenuPageLayout::CentreWidePanel(AddUnderlayForButtons(row, NVec2(80.0f, NMenuPageLayout::kPanelPadding)));
    NMenuPageLayout::AddBackPanel(this, back);
    NMenuPageLayout::AddHeading(this, GetMenuString("ControlsMenu", "Mouse"));
}

void NDefaultMouseMenu::HandleMessage(MenuMessageType* kind, void* data) {
    NGameMenu::HandleMessage(kind, data);
    if (kind != nullptr && *kind == kMenuMsgAccept && selected == 0) NMenuMgr::GetInstance()->CloseMenu(kMenuNavDown);
}
