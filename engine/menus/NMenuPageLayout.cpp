#include "NMenuPageLayout.h"

#include <cmath>

#include "NBaseGame.h"
#include "NGameMenu.h"
#include "NMenuButton.h"
#include "NMenuTextEntry.h"
#include "NMenuUnderlay.h"

namespace NMenuPageLayout {

namespace {

// How far a bar reaches past its widget's rectangle, as a share of the widget's size.
constexpr float kBarGrowth = 0.25f;

struct Row {
    float centre;  // the vertical centre of its widgets' rectangles as laid out
    float height;  // of its tallest bar
};

float CentreY(NMenuButton const* w) { return w->top + w->height * 0.5f; }

int CompareCentres(NMenuButton* const* a, NMenuButton* const* b, void*) {
    float const ca = CentreY(*a);
    float const cb = CentreY(*b);
    return ca < cb ? -1 : (ca > cb ? 1 : 0);
}

}  // namespace

Bar GetBar(NMenuButton const* w) {
    return Bar{w->left - kBarGrowth * w->width, w->top - kBarGrowth * w->height, w->left + (1.0f + kBarGrowth) * w->width,
               w->top + (1.0f + kBarGrowth) * w->height};
}

bool ShowsBar(NMenuButton const* w) { return w != nullptr && w->WantsBackground() && w->width > 0.0f && w->height > 0.0f; }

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
    float const centreX = panel->left + panel->width * 0.5f;
    panel->SetPosition(0, 512.0f, panel->alignment == 0 ? panel->anchorY : panel->top + panel->height * 0.5f);
    float const width = panel->width + std::fabs(512.0f - centreX);
    panel->SetSize(width > kMinimumPanelWidth ? width : kMinimumPanelWidth, panel->height);
    KeepPanelOnLayout(panel);
}

void KeepPanelOnLayout(NMenuUnderlay* panel) {
    if (panel == nullptr) return;
    float const left = panel->left > 0.0f ? panel->left : 0.0f;
    float const top = panel->top > 0.0f ? panel->top : 0.0f;
    float const right = panel->left + panel->width < kLayoutWidth ? panel->left + panel->width : kLayoutWidth;
    float const bottom = panel->top + panel->height < kLayoutHeight ? panel->top + panel->height : kLayoutHeight;
    if (left == panel->left && top == panel->top && right == panel->left + panel->width && bottom == panel->top + panel->height) return;
    panel->SetSize(right - left, bottom - top);
    panel->SetPosition(1, left, top);  // by its corner: a centre would be floored half a unit off the layout
}

NString SpinnerText(NString const& name, NString const& value) { return NString("< ") + name + ": " + value + " >"; }

void MoveWidget(NMenuButton* widget, float dx, float dy) {
    if (widget != nullptr) widget->SetPosition(widget->alignment, widget->anchorX + dx, widget->anchorY + dy);
}

void LimitWidths(NUtilVector<NMenuButton*> const& widgets) {
    for (uint32_t i = 0; i < widgets.count; ++i) {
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
    if (sorted.count == 0) return;
    sorted.sort(&CompareCentres, nullptr, true);

    // Rows, and each widget's row.
    NUtilVector<Row> rows;
    NUtilVector<int> rowOf;
    for (uint32_t i = 0; i < sorted.count; ++i) {
        float const centre = CentreY(sorted[i]);
        float const barHeight = ShowsBar(sorted[i]) ? (1.0f + 2.0f * kBarGrowth) * sorted[i]->height : 0.0f;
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
        placed.push(placed[r - 1] + (wanted > needed ? wanted : needed));
    }
    uint32_t const last = rows.count - 1;
    float shift = (rows[0].centre + rows[last].centre) * 0.5f - (placed[0] + placed[last]) * 0.5f;
    // Onto the layout, the top first when the rows are taller than it.
    float const bottom = placed[last] + shift + rows[last].height * 0.5f;
    if (bottom > kLayoutHeight - kBarBorder) shift -= bottom - (kLayoutHeight - kBarBorder);
    float const top = placed[0] + shift - rows[0].height * 0.5f;
    if (top < kBarBorder) shift += kBarBorder - top;

    for (uint32_t i = 0; i < sorted.count; ++i) {
        int const r = rowOf[i];
        MoveWidget(sorted[i], 0.0f, placed[static_cast<uint32_t>(r)] + shift - rows[static_cast<uint32_t>(r)].centre);
    }
}

void CentreAcross(NUtilVector<NMenuButton*> const& widgets) {
    float left = 0.0f;
    float right = 0.0f;
    bool any = false;
    for (uint32_t i = 0; i < widgets.count; ++i) {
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

void FitColumn(NGameMenu* menu) {
    if (menu == nullptr) return;
    LimitWidths(menu->buttons);
    SeparateRows(menu->buttons);
}

}  // namespace NMenuPageLayout
