#include "NMenuPageLayout.h"

#include <cmath>

#include "NBaseGame.h"
#include "NGameMenu.h"
#include "NMenuButton.h"
#include "NMenuUnderlay.h"

namespace NMenuPageLayout {

NMenuButton* AddTextButton(NGameMenu* menu, NString const& text, int alignment, float x, float y, float textScale, char const* id,
                           int clickAction) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuButton* const button = new NMenuButton();
    if (id != nullptr) button->id = NHashedString(id);
    button->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    button->SetTextScale(textScale);
    button->SetText(text);
    button->SetPosition(alignment, x, y);
    button->clickAction = clickAction;
    menu->AddButton(button);
    return button;
}

void CentreWidePanel(NMenuUnderlay* panel) {
    if (panel == nullptr) return;
    float const centreX = panel->anchorX;  // panels are built centre-anchored
    panel->SetPosition(0, 512.0f, panel->anchorY);
    float const width = panel->width + std::fabs(512.0f - centreX);
    panel->SetSize(width > kMinimumPanelWidth ? width : kMinimumPanelWidth, panel->height);
}

NString SpinnerText(NString const& name, NString const& value) { return NString("< ") + name + ": " + value + " >"; }

}  // namespace NMenuPageLayout
