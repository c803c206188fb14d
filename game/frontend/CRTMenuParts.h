#pragma once
// What the monitor settings menus share: their texts, their buttons and panels, and the simulation mode
// the player picks on the first of them.
//
// While these menus are open the monitor shows its test picture right of the middle of the screen (its
// left edge is 614 menu units from the layout's left on the flat picture and 631 on the television, at
// their default settings), for the player to judge each setting on. The pages' panels stand in a zone to
// its left, so that the picture and the rows are side by side and each is readable; Back stands at its
// place on every page, below the picture.

#include "NMenuPageLayout.h"
#include "NString.h"
#include "NUtilVector.h"

class NGameMenu;
class NMenuButton;
class NMenuLabel;

namespace CRTMenuParts {

// The three ways the picture can be drawn: through the simulated monitor, flat, or flat with the cheaper
// passes of the high-performance mode.
enum SimulationMode { kModeOn = 0, kModeOff = 1, kModeHighPerf = 2, kModeCount = 3 };

// The zone of the pages' panels, in menu units: from the screen margin to a gap before the test picture.
constexpr float kPictureLeft = 600.0f;
constexpr float kZoneLeft = NMenuPageLayout::kScreenMargin;
constexpr float kZoneRight = kPictureLeft - NMenuPageLayout::kPanelGap;
constexpr float kZoneCentreX = 0.5f * (kZoneLeft + kZoneRight);
// The widest a text may be inside a panel of the zone.
constexpr float kZoneTextWidth = kZoneRight - kZoneLeft - 2.0f * NMenuPageLayout::kPanelPadding;

// The text of file "QuenorMenus", section "GameOptions".
NString GameOptionsText(char const* key);
// The text of file "QuenorMenus", section "OptionsMenu": the entries of the options menu, which name the
// pages they open.
NString OptionsEntryText(char const* key);
// The mode the live settings are in: "HighPerfMode" on gives HighPerf, else "CRT"."Sim" on or off.
SimulationMode ReadSimulationMode();
// The label key of a mode: "On", "Off" or "HighPerf".
char const* ModeLabelKey(int mode);

// A plain button of the default menu font at the text scale, centred on (x, y); id may be null.
NMenuButton* AddMenuButton(NGameMenu* menu, NString const& text, float x, float y, char const* id, int clickAction = 0, float scale = 1.0f);
// A column of buttons laid out for the zone: one text size, at most 1, at which the rows, their highlight
// bars apart, fit the band between the heading and Back; then the rows moved apart where their bars meet.
void FitZoneColumn(NUtilVector<NMenuButton*> const& widgets);
// A panel of the zone round the widgets' texts: the zone's width, the texts' height and the panel padding
// above and below. Widgets whose panel would leave the band move as one into it first.
void AddZonePanel(NGameMenu* menu, NUtilVector<NMenuButton*> const& widgets);

}  // namespace CRTMenuParts
