/*
 * Places and scales the widgets and panels of a menu page by reading their current rectangles and
 * writing new sizes, scales and anchors back through their setters. Nothing is remembered between
 * calls, so each step works on what the previous one left behind. Text scales and width limits
 * therefore come first, since they change the rectangles; then rows are pushed apart or groups
 * centred, which ends in MoveWidget; panels sized from the widgets come last. The text functions
 * at the end only measure or wrap and leave widgets alone.
 */
#include "NMenuPageLayout.h"

#include <cmath>
#include <vector>

#include "NBaseGame.h"
#include "NConfigSlider.h"
#include "NFont.h"
#include "NGameMenu.h"
#include "NMenuButton.h"
#include "NMenuLabel.h"
#include "NMenuTextEntry.h"
#include "NMenuUnderlay.h"

namespace NMenuPageLayout {

namespace {

// How far a bar reaches past its widget's rectangle, as a share of the widget's size.
constexpr float kBarGrowth = 0.25f;

struct Row {
    float centre;  // the vertical centre of its widgets' rectangles as laid out
    // Stays 0 when no widget of the row shows a bar; the row still takes part in the spacing, with
    // the gap alone on its side.
    float height;  // of its tallest bar
};

float CentreY(NMenuButton const* w) { return w->top + w->height * 0.5f; }

// Compares instead of returning a difference: cut to int, centres 0.4 apart would count as equal.
// Entries must not be null, which SeparateRows sees to before sorting.
int CompareCentres(NMenuButton* const* a, NMenuButton* const* b, void*) {
    float const ca = CentreY(*a);
    float const cb = CentreY(*b);
    return ca < cb ? -1 : (ca > cb ? 1 : 0);
}

}  // namespace

// A widget at (100, 200) sized 200 by 40 gets the bar (50, 190) to (350, 250), one and a half
// times its size each way. Neither null nor an empty size is checked here; callers ask ShowsBar
// first.
Bar GetBar(NMenuButton const* w) {
    return Bar{w->left - kBarGrowth * w->width, w->top - kBarGrowth * w->height, w->left + (1.0f + kBarGrowth) * w->width,
               w->top + (1.0f + kBarGrowth) * w->height};
}

bool ShowsBar(NMenuButton const* w) { return w != nullptr && w->WantsBackground() && w->width > 0.0f && w->height > 0.0f; }

NMenuButton* AddTextButton(NGameMenu* menu, NString const& text, int alignment, float x, float y, float textScale, char const* id,
                           int clickAction) {
    // The cast gives null both without a core and for a core of another type; the button is then
    // made without a font.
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
    // Taken before the panel moves, because the width below grows by the distance between the old
    // centre and 512.
    float const centreX = panel->left + panel->width * 0.5f;
    // With alignment 0 the anchor already is the vertical centre; otherwise the centre is worked
    // out from the rectangle, so the panel keeps its height on screen.
    panel->SetPosition(0, 512.0f, panel->alignment == 0 ? panel->anchorY : panel->top + panel->height * 0.5f);
    float const width = panel->width + std::fabs(512.0f - centreX);
    panel->SetSize(width > kMinimumPanelWidth ? width : kMinimumPanelWidth, panel->height);
    KeepPanelOnLayout(panel);
}

void KeepPanelOnLayout(NMenuUnderlay* panel) {
    if (panel == nullptr) return;
    float const low = kScreenMargin;
    float const highX = kLayoutWidth - kScreenMargin;
    float const highY = kLayoutHeight - kScreenMargin;
    // Each edge is clipped by itself and the opposite one stays put: a panel from 2 to 1022 across
    // becomes 16 to 1008, 992 wide.
    float const left = panel->left > low ? panel->left : low;
    float const top = panel->top > low ? panel->top : low;
    float const right = panel->left + panel->width < highX ? panel->left + panel->width : highX;
    float const bottom = panel->top + panel->height < highY ? panel->top + panel->height : highY;
    // A panel that already fits keeps its alignment and anchor; one that was clipped ends up with
    // alignment 1.
    if (left == panel->left && top == panel->top && right == panel->left + panel->width && bottom == panel->top + panel->height) return;
    panel->SetSize(right - left, bottom - top);
    panel->SetPosition(1, left, top);  // by its corner: a centre would be floored half a unit off the layout
}

NString SpinnerText(NString const& name, NString const& value) { return NString("< ") + name + ": " + value + " >"; }

// Shifts the anchor, not the rectangle, so repeated moves add up and the widget's alignment still
// holds.
void MoveWidget(NMenuButton* widget, float dx, float dy) {
    if (widget != nullptr) widget->SetPosition(widget->alignment, widget->anchorX + dx, widget->anchorY + dy);
}

void LimitWidths(NUtilVector<NMenuButton*> const& widgets) {
    for (uint32_t i = 0; i < widgets.count; ++i) {
        // The limit is about 629 units, whose bar is 944 wide: 960 less a border of 8 on either
        // side.
        NMenuButton* const w = widgets[i];
        // A text field keeps its own limit; a slider's width is its track.
        if (w != nullptr && dynamic_cast<NMenuTextEntry*>(w) == nullptr && !w->DraggableX()) w->SetWidthLimit(kMaximumWidth);
    }
}

void SeparateRows(NUtilVector<NMenuButton*> const& widgets) {
    NUtilVector<NMenuButton*> sorted;
    for (uint32_t i = 0; i < widgets.count; ++i) {
        if (widgets[i] != nullptr) sorted.push(widgets[i]);
    }
    // Rows are read at index 0 and at count - 1 below, so an empty list must end here.
    if (sorted.count == 0) return;
    sorted.sort(&CompareCentres, nullptr, true);

    // Rows, and each widget's row.
    NUtilVector<Row> rows;
    NUtilVector<int> rowOf;
    for (uint32_t i = 0; i < sorted.count; ++i) {
        float const centre = CentreY(sorted[i]);
        float const barHeight = ShowsBar(sorted[i]) ? (1.0f + 2.0f * kBarGrowth) * sorted[i]->height : 0.0f;
        // Measured from the row's first widget, not its latest, so a row cannot creep downwards:
        // centres 100, 103 and 106 give a row at 100 and another at 106.
        if (rows.count == 0 || centre - rows[rows.count - 1].centre > kRowTolerance) rows.push(Row{centre, 0.0f});
        Row& row = rows[rows.count - 1];
        if (barHeight > row.height) row.height = barHeight;
        rowOf.push(static_cast<int>(rows.count) - 1);
    }

    // Each row keeps its distance to the one above when that is enough for both bars and the gap.
    NUtilVector<float> placed;
    placed.push(rows[0].centre);
    for (uint32_t r = 1; r < rows.count; ++r) {
        float const wanted = rows[r].centre - rows[r - 1].centre;
        float const needed = rows[r - 1].height * 0.5f + kBarGap + rows[r].height * 0.5f;
        // Spacing only grows. For centres 100 and 150 with bars 60 tall, 50 is wanted but 30 + 8 +
        // 30 = 68 needed, so the second row goes to 168.
        placed.push(placed[r - 1] + (wanted > needed ? wanted : needed));
    }
    uint32_t const last = rows.count - 1;
    // Puts the middle of the spread rows back where it was: in that example 125 - 134 = -9, so the
    // rows land at 91 and 159.
    float shift = (rows[0].centre + rows[last].centre) * 0.5f - (placed[0] + placed[last]) * 0.5f;
    // Onto the layout, the top first when the rows are taller than it.
    float const bottom = placed[last] + shift + rows[last].height * 0.5f;
    if (bottom > kLayoutHeight - kBarBorder) shift -= bottom - (kLayoutHeight - kBarBorder);
    float const top = placed[0] + shift - rows[0].height * 0.5f;
    // Tested after the bottom and with the shift already corrected, so the top border wins when
    // both cannot be kept.
    if (top < kBarBorder) shift += kBarBorder - top;

    for (uint32_t i = 0; i < sorted.count; ++i) {
        int const r = rowOf[i];
        // The whole row gets one offset, so widgets whose centres differ slightly within it keep
        // that difference.
        MoveWidget(sorted[i], 0.0f, placed[static_cast<uint32_t>(r)] + shift - rows[static_cast<uint32_t>(r)].centre);
    }
}

void CentreAcross(NUtilVector<NMenuButton*> const& widgets) {
    float left = 0.0f;
    float right = 0.0f;
    bool any = false;
    for (uint32_t i = 0; i < widgets.count; ++i) {
        // Only widgets with bars are measured, but all are moved below, so the others keep their
        // place beside them. Bars spanning 200 to 700 have their middle at 450 and move everything
        // by 62.
        if (!ShowsBar(widgets[i])) continue;
        Bar const bar = GetBar(widgets[i]);
        if (!any || bar.left < left) left = bar.left;
        if (!any || bar.right > right) right = bar.right;
        any = true;
    }
    if (!any) return;
    float const dx = kLayoutWidth * 0.5f - (left + right) * 0.5f;
    for (uint32_t i = 0; i < widgets.count; ++i) MoveWidget(widgets[i], dx, 0.0f);
}

void AlignSliderNames(NUtilVector<NMenuButton*> const& widgets) {
    float right = 0.0f;
    bool any = false;
    for (uint32_t i = 0; i < widgets.count; ++i) {
        NConfigSlider const* const slider = dynamic_cast<NConfigSlider const*>(widgets[i]);
        NMenuButton const* const name = slider != nullptr ? slider->nameLabel : nullptr;
        if (name == nullptr || !(name->width > 0.0f)) continue;
        // The smallest right end wins, so names only ever move left, away from their tracks: ends
        // at 300 and 280 move the first name by -20. The slider itself stays.
        if (!any || name->left + name->width < right) right = name->left + name->width;
        any = true;
    }
    if (!any) return;
    for (uint32_t i = 0; i < widgets.count; ++i) {
        NConfigSlider* const slider = dynamic_cast<NConfigSlider*>(widgets[i]);
        NMenuButton* const name = slider != nullptr ? slider->nameLabel : nullptr;
        if (name == nullptr || !(name->width > 0.0f)) continue;
        MoveWidget(name, right - (name->left + name->width), 0.0f);
    }
}

void FitColumn(NGameMenu* menu) {
    if (menu == nullptr) return;
    // Limits come first because a limit can shrink a text, and SeparateRows must measure the final
    // heights.
    LimitWidths(menu->buttons);
    SeparateRows(menu->buttons);
}

NMenuLabel* AddHeading(NGameMenu* menu, NString const& text) {
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NMenuLabel* const heading = new NMenuLabel();
    heading->SetFont(game != nullptr ? game->GetDefaultMenuFont() : nullptr);
    heading->SetTextScale(kHeadingScale);
    heading->SetText(text);
    heading->SetPosition(0, kLayoutWidth * 0.5f, kHeadingY);
    menu->AddButton(heading);
    return heading;
}

NMenuButton* AddBackButton(NGameMenu* menu, NString const& text, char const* id) {
    return AddTextButton(menu, text, 0, kLayoutWidth * 0.5f, kBackY, kBackScale, id);
}

void PlaceBack(NMenuButton* back) {
    if (back == nullptr) return;
    // Lifts a limit that LimitWidths may have set, so Back is drawn at its full scale. Call this
    // after any pass that moves the whole list, or that pass carries Back away again.
    back->SetWidthLimit(0.0f);
    back->SetTextScale(kBackScale);
    back->SetPosition(0, kLayoutWidth * 0.5f, kBackY);
}

NMenuUnderlay* AddBackPanel(NGameMenu* menu, NMenuButton const* back) {
    float width = kBackPanelWidth;
    if (ShowsBar(back)) {
        Bar const bar = GetBar(back);
        // A Back text 220 wide has a bar of 330 and needs 346, more than the usual 320.
        float const needed = (bar.right - bar.left) + 2.0f * kBarBorder;
        if (needed > width) width = needed;
    }
    NMenuUnderlay* const panel = new NMenuUnderlay();
    panel->SetSize(width, kBackPanelHeight);
    panel->SetPosition(1, kLayoutWidth * 0.5f - width * 0.5f, kBackPanelTop);  // by its corner: whole units
    KeepPanelOnLayout(panel);
    menu->AddExistingUnderlay(panel);
    return panel;
}

bool VerticalExtent(NUtilVector<NMenuButton*> const& widgets, float& top, float& bottom) {
    bool any = false;
    for (uint32_t i = 0; i < widgets.count; ++i) {
        NMenuButton const* const w = widgets[i];
        // Widgets without a size would pull the extent towards wherever they happen to stand. When
        // none is left, top and bottom keep the caller's values.
        if (w == nullptr || w->width <= 0.0f || w->height <= 0.0f) continue;
        if (!any || w->top < top) top = w->top;
        if (!any || w->top + w->height > bottom) bottom = w->top + w->height;
        any = true;
    }
    return any;
}

void CentreInBand(NUtilVector<NMenuButton*> const& widgets, float top, float bottom) {
    float from = 0.0f;
    float to = 0.0f;
    if (!VerticalExtent(widgets, from, to)) return;
    float const height = to - from + 2.0f * kPanelPadding;
    // For the band 73 to 636 and widgets from 200 to 400, the panel is 264 tall and wants its top
    // at 222.5; the widgets then move down by floor(54.5) = 54.
    float wantedTop = top + ((bottom - top) - height) * 0.5f;
    if (wantedTop < top) wantedTop = top;
    // Whole units, so that the panel built round them later is not floored across the band's edge.
    float const dy = std::floor(wantedTop + kPanelPadding - from);
    for (uint32_t i = 0; i < widgets.count; ++i) MoveWidget(widgets[i], 0.0f, dy);
}

float WrappedTextHeight(NFont* font, NString const& text, float scale, float wrapWidth, float maxHeight) {
    if (font == nullptr || text.length <= 0) return 0.0f;
    // Menu units per font pixel: with lines of 56 units, a font 28 pixels tall at scale 0.75 gives
    // 1.5.
    float const units = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(font) * scale;
    // The font lays a text out in place, writing its breaks into it, and reads an inline picture's payload
    // past a marker: a copy with room after its end.
    std::vector<char> copy(text.text, text.text + text.length);
    copy.resize(static_cast<size_t>(text.length) + 1 + kInlineImagePayloadSize, 0);
    float width = 0.0f;
    float height = 0.0f;
    font->LayoutString(copy.data(), text.length, &width, &height, false, units, units, wrapWidth, maxHeight, 1.0f);
    return height;
}

NString WrapText(NFont* font, NString const& text, float scale, float wrapWidth) {
    if (font == nullptr || text.length <= 0 || !(wrapWidth > 0.0f)) return text;
    float const units = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(font) * scale;
    std::vector<char> copy(text.text, text.text + text.length);
    copy.resize(static_cast<size_t>(text.length) + 1 + kInlineImagePayloadSize, 0);
    float width = 0.0f;
    float height = 0.0f;
    // No height limit that a menu text could reach: the font stops at its limit, and the whole text is wanted.
    float const unlimited = 1.0e6f;
    font->LayoutString(copy.data(), text.charCount, &width, &height, true, units, units, wrapWidth, unlimited, 1.0f);
    // Reads up to the first zero byte, which the padding added by resize provides.
    return NString(copy.data());
}

float ScaleToFit(NMenuButton const* widget, NString const& text, float scale, float maxWidth) {
    if (widget == nullptr || widget->font == nullptr || maxWidth <= 0.0f) return scale;
    float const units = NMenuButton::kLineUnits / NMenuButton::FontPixelHeight(widget->font) * scale;
    float width = 0.0f;
    float height = 0.0f;
    NMenuButton::LayoutText(widget->font, text, units, units, width, height);
    // Width grows in proportion to scale: 500 units at 0.8 with 400 allowed gives 0.64. A shorter
    // text is never enlarged.
    return width > maxWidth ? scale * maxWidth / width : scale;
}

float RowsScaleToFit(int rows, float bandHeight) {
    float const gaps = rows > 1 ? static_cast<float>(rows - 1) : 0.0f;
    // Each row's line is 56 x s units tall and its bar half a line more; between two rows' centres stand
    // a bar and the gap.
    float const perScale = NMenuButton::kLineUnits * (1.5f * gaps + 1.0f);
    float const fixed = kBarGap * gaps + 2.0f * kPanelPadding;
    // A little under the exact figure: measured line heights are rounded to whole pixels of the font.
    return (bandHeight - fixed) / perScale * kScaleSafety;
}

void SetListScale(NUtilVector<NMenuButton*> const& widgets, float scale) {
    for (uint32_t i = 0; i < widgets.count; ++i) {
        NMenuButton* const w = widgets[i];
        if (w == nullptr || w->DraggableX()) continue;
        // Undoes LimitWidths, so a later FitColumn would bring the limit back. Unlike there, text
        // fields are not singled out here.
        w->SetWidthLimit(0.0f);
        w->SetTextScale(scale);
        w->SetPosition(w->alignment, w->anchorX, w->anchorY);
    }
}

}  // namespace NMenuPageLayout
