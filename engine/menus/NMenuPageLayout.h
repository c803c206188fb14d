#pragma once
// What the settings pages share when they lay themselves out: a text button added in one call, the wide
// settings panel centred on the screen, the "< name: value >" text of a spinner (put together by joining
// texts: a string-file text is never used as a format), and placing by the highlight bars. Every widget
// shows a bar behind it, its rectangle grown by a quarter of its size on every side; pages are placed so
// that no two bars meet and every bar fits on the 1024 by 768 layout, which every window shows whole.
//
// Every settings page has the same frame: a heading at the top naming the page, Back alone in a panel of
// its own at the bottom centre (the same text size and place on every page, so that a player finds it
// without looking), and the page's own panels in the band between, each a margin from the screen's edge.

#include "NString.h"
#include "NUtilVector.h"

class NFont;
class NGameMenu;
class NMenuButton;
class NMenuLabel;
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
// A fitted text scale is taken this much under its exact figure, for the rounding of the font's measures.
constexpr float kScaleSafety = 0.97f;
// Widgets whose vertical centres are this close stand in one row.
constexpr float kRowTolerance = 4.0f;

// The scale of a settings row's slider (the volumes, the mouse speed, the brightness): its bar beside its
// name's and value's keeps the row inside a panel a screen margin from the edges of a 4:3 screen.
constexpr float kSliderScale = 0.6f;
// Menu units every panel keeps from the layout's edges. A 4:3 screen shows the layout whole and a wider one
// its whole height, so this is the least margin round a panel on any screen.
constexpr float kScreenMargin = 16.0f;
// Menu units between a panel's edge and the texts in it: the panel's drawn frame, and air inside it.
constexpr float kPanelPadding = 32.0f;
// Menu units between two panels, and between the heading and the panels below it.
constexpr float kPanelGap = 12.0f;
// The heading: a label centred at the top of the layout, its centre and text scale.
constexpr float kHeadingY = 40.0f;
constexpr float kHeadingScale = 0.75f;
// Back: its text scale, and its panel at the bottom centre, a screen margin above the layout's bottom.
constexpr float kBackScale = 0.75f;
constexpr float kBackPanelWidth = 320.0f;
constexpr float kBackPanelHeight = 104.0f;
constexpr float kBackPanelTop = kLayoutHeight - kScreenMargin - kBackPanelHeight;
constexpr float kBackY = kBackPanelTop + 0.5f * kBackPanelHeight;
// The band the page's other panels share: below the heading's text, above Back's panel.
constexpr float kBandTop = kHeadingY + 0.5f * 56.0f * kHeadingScale + kPanelGap;
constexpr float kBandBottom = kBackPanelTop - kPanelGap;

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
// and at least kMinimumPanelWidth, never past the layout's screen margin.
void CentreWidePanel(NMenuUnderlay* panel);
// Shrinks the panel to the layout, less the screen margin, where it reaches past it.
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
// The names of the slider rows among the widgets end at one x, the leftmost at which any of them ends
// (each is placed by its own width, clear of its track's bar), so that the column of names reads as one.
void AlignSliderNames(NUtilVector<NMenuButton*> const& widgets);
// Lays out a page of single-widget rows: LimitWidths, then SeparateRows, on every widget of the menu.
void FitColumn(NGameMenu* menu);

// The page's heading, centred at the top; added after every other widget, so that it takes no index the
// page's handler knows.
NMenuLabel* AddHeading(NGameMenu* menu, NString const& text);
// Back at its scale and place on every page; id may be null.
NMenuButton* AddBackButton(NGameMenu* menu, NString const& text, char const* id);
// An existing widget moved to Back's scale and place (a page that makes Back elsewhere in its list).
void PlaceBack(NMenuButton* back);
// Back's panel, the same on every page (wider only for a Back text whose bar would not fit it).
NMenuUnderlay* AddBackPanel(NGameMenu* menu, NMenuButton const* back);
// The top and bottom of the widgets' rectangles; false when none has a size.
bool VerticalExtent(NUtilVector<NMenuButton*> const& widgets, float& top, float& bottom);
// Moves the widgets as one, up or down, so that a panel round them (kPanelPadding above and below) stands
// in the middle of the band from top to bottom; at the band's top when it is taller than the band.
void CentreInBand(NUtilVector<NMenuButton*> const& widgets, float top, float bottom);
// The text scale (1 for 56-unit lines) at which the text, in the widget's font, is no wider than the
// given menu units; the asked scale when it fits at that.
float ScaleToFit(NMenuButton const* widget, NString const& text, float scale, float maxWidth);
// The height, in menu units, of the text laid out in the font at the text scale (1 for 56-unit lines),
// wrapped at the width and cut at the height given; 0 without a font or a text.
float WrappedTextHeight(NFont* font, NString const& text, float scale, float wrapWidth, float maxHeight);
// The text with a line break written where the font wraps it at the width, at the text scale (1 for
// 56-unit lines): a text drawn unwrapped then keeps its size where a width limit would shrink it whole.
// The text as it is without a font.
NString WrapText(NFont* font, NString const& text, float scale, float wrapWidth);
// The largest text scale at which that many single-line rows, their bars the bar gap apart, fit with a
// panel's padding above and below into a band of that height.
float RowsScaleToFit(int rows, float bandHeight);
// Every widget of the list but sliders at one text scale, each keeping its anchor and alignment; a width
// limit is lifted, so that no row of the list is drawn smaller than the others.
void SetListScale(NUtilVector<NMenuButton*> const& widgets, float scale);

}  // namespace NMenuPageLayout
