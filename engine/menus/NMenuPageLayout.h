#pragma once
// What the engine's pages share when they lay themselves out: a text button added in one call, the wide
// settings panel centred on the screen, the "< name: value >" text of a spinner (put together by joining
// texts: a string-file text is never used as a format), and placing by the highlight bars. Every widget
// shows a bar behind it, its rectangle grown by a quarter of its size on every side; pages are placed so
// that no two bars meet and every bar fits on the 1024 by 768 layout, which every window shows whole.

#include "NString.h"
#include "NUtilVector.h"

class NGameMenu;
class NMenuButton;
class NMenuUnderlay;

namespace NMenuPageLayout {

// Menu units the settings panel is at least as wide as.
constexpr float kMinimumPanelWidth = 960.0f;
// The part of the menu space that every window shows whole.
constexpr float kLayoutWidth = 1024.0f;
constexpr float kLayoutHeight = 768.0f;
// Menu units kept free between two bars, and kept around every bar inside its panel.
constexpr float kBarGap = 8.0f;
constexpr float kBarBorder = 8.0f;
// The widest a widget alone in its row may be: its bar then fits a settings panel with its border.
constexpr float kMaximumWidth = (kMinimumPanelWidth - 2.0f * kBarBorder) / 1.5f;
// Widgets whose vertical centres are this close stand in one row.
constexpr float kRowTolerance = 4.0f;

// The bar behind a widget, in menu units.
struct Bar {
    float left, top, right, bottom;
};
Bar GetBar(NMenuButton const* widget);
// Whether the widget shows a bar: it has a size and wants one.
bool ShowsBar(NMenuButton const* widget);

// A button with the default menu font, added to the menu; id may be null (no id).
NMenuButton* AddTextButton(NGameMenu* menu, NString const& text, int alignment, float x, float y, float textScale, char const* id,
                           int clickAction = 0);
// Moves the panel to the centre of the menu space and widens it to cover the widgets it was built around
// and at least kMinimumPanelWidth, never past the layout.
void CentreWidePanel(NMenuUnderlay* panel);
// Shrinks the panel to the layout where it reaches past it.
void KeepPanelOnLayout(NMenuUnderlay* panel);
// "< name: value >".
NString SpinnerText(NString const& name, NString const& value);

// Moves a widget by (dx, dy), keeping its alignment.
void MoveWidget(NMenuButton* widget, float dx, float dy);
// Gives every widget but text fields and sliders the width limit of a widget alone in its row (kMaximumWidth).
void LimitWidths(NUtilVector<NMenuButton*> const& widgets);
// Pushes the rows of the widgets apart where their bars would meet, keeping the rows' order and every
// spacing that was already wide enough, and centred where they were; then moves them as one onto the
// layout when they leave it. Widgets whose centres lie within kRowTolerance of each other form one row.
void SeparateRows(NUtilVector<NMenuButton*> const& widgets);
// Moves the widgets as one so that their bars are centred across the layout.
void CentreAcross(NUtilVector<NMenuButton*> const& widgets);
// Lays out a page of single-widget rows: LimitWidths, then SeparateRows, on every widget of the menu.
void FitColumn(NGameMenu* menu);

}  // namespace NMenuPageLayout
