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
// The rows most of these pages' lists have (the settings page with the developer's Camera page).
constexpr int kMostListRows = 6;
// The one text size of every list of these pages (the first page's switches, the settings page's pages,
// the save page's slots), so that a row keeps its size from page to page: at most 1, the size at which
// the longest list fits the band between the heading and Back, and every text any of the lists shows
// (the switches at each of their choices) fits the zone's width. Measured in the widget's font.
float ListScale(NMenuButton const* measurer);
// A column of buttons laid out for the zone: at the lists' one text size (ListScale); then the rows moved
// apart where their bars meet.
void FitZoneColumn(NUtilVector<NMenuButton*> const& widgets);
// A panel of the zone round the widgets' texts: the zone's width, the texts' height and the panel padding
// above and below. Widgets whose panel would leave the band move as one into it first.
void AddZonePanel(NGameMenu* menu, NUtilVector<NMenuButton*> const& widgets);
// Every panel of the page darkens itself as the dimming darkens other pages' panels: these pages leave
// the picture undimmed for the test picture's sake, and keep the same frame and fill as every page.
void DimOwnPanels(NGameMenu* menu);

}  // namespace CRTMenuParts
