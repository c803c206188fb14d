#pragma once
// What the engine's settings pages share when they lay themselves out: a text button added in one call,
// the wide settings panel centred on the screen, and the "< name: value >" text of a spinner, put
// together by joining texts (a string-file text is never used as a format).

#include "NString.h"

class NGameMenu;
class NMenuButton;
class NMenuUnderlay;

namespace NMenuPageLayout {

// Menu units the settings panel is at least as wide as.
constexpr float kMinimumPanelWidth = 960.0f;

// A button with the default menu font, added to the menu; id may be null (no id).
NMenuButton* AddTextButton(NGameMenu* menu, NString const& text, int alignment, float x, float y, float textScale, char const* id,
                           int clickAction = 0);
// Moves the panel to the centre of the menu space and widens it to cover the widgets it was built around
// and at least kMinimumPanelWidth.
void CentreWidePanel(NMenuUnderlay* panel);
// "< name: value >".
NString SpinnerText(NString const& name, NString const& value);

}  // namespace NMenuPageLayout
