#pragma once
// What the monitor settings menus share: their texts, their buttons and panels, and the simulation mode
// the player picks on the first of them.

#include "NString.h"
#include "NUtilVector.h"

class NGameMenu;
class NMenuButton;
class NMenuLabel;

namespace CRTMenuParts {

// The three ways the picture can be drawn: through the simulated monitor, flat, or flat with the cheaper
// passes of the high-performance mode.
enum SimulationMode { kModeOn = 0, kModeOff = 1, kModeHighPerf = 2, kModeCount = 3 };

// Menu units around a group of buttons, and the narrowest a group's panel may be.
constexpr float kPanelMarginX = 80.0f;
constexpr float kPanelMarginY = 64.0f;
constexpr float kMinimumPanelWidth = 640.0f;
// The heading above a menu's buttons: its centre and text scale.
constexpr float kHeadingY = 40.0f;
constexpr float kHeadingScale = 0.75f;
// The lowest a panel's top may stand: below the heading's text with a gap.
constexpr float kBelowHeading = kHeadingY + 28.0f * kHeadingScale + 4.0f;

// The text of file "QuenorMenus", section "GameOptions".
NString GameOptionsText(char const* key);
// The mode the live settings are in: "HighPerfMode" on gives HighPerf, else "CRT"."Sim" on or off.
SimulationMode ReadSimulationMode();
// The label key of a mode: "On", "Off" or "HighPerf".
char const* ModeLabelKey(int mode);

// A plain button of the default menu font at text scale 1, centred on (x, y); id may be null.
NMenuButton* AddMenuButton(NGameMenu* menu, NString const& text, float x, float y, char const* id, int clickAction = 0);
// The page's heading, a label centred at the top of the layout, added after every button so that it
// takes no index the menu's handler knows.
NMenuLabel* AddHeading(NGameMenu* menu, NString const& text);
// A panel around the widgets with the group margins, at least kMinimumPanelWidth wide. Widgets whose panel
// would reach up into the heading move down, as one, until it clears it.
void AddPanel(NGameMenu* menu, NUtilVector<NMenuButton*> const& widgets);

}  // namespace CRTMenuParts
