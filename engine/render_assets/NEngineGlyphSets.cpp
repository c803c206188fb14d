/*
 * Fills the glyph sets from constant tables that say where each named cell lies in its sheet and
 * how large it is drawn. Every controller set takes the shared table first and then one tail
 * table, while the interface set has a table of its own. A cell's position must match the artwork
 * of the sheet, and its name is the key by which a glyph is registered.
 */
#include "NEngineGlyphSets.h"

namespace {

struct Cell {
    char const* name;
    // The first four values are fractions of the sheet; the last two are the drawn size in line
    // heights.
    float u, v, cellWidth, cellHeight, width, height;
};

// Four columns by eight rows of square cells, each one line height on screen.
constexpr float kColumn = 0.25f;
constexpr float kRow = 0.125f;

// The first 18 cells, shared by every controller sheet.
Cell const kControllerCells[] = {
    {"a", 0.0f, 0.0f, kColumn, kRow, 1, 1},          {"b", 0.25f, 0.0f, kColumn, kRow, 1, 1},
    {"x", 0.5f, 0.0f, kColumn, kRow, 1, 1},          {"y", 0.75f, 0.0f, kColumn, kRow, 1, 1},
    {"dp_up", 0.0f, 0.125f, kColumn, kRow, 1, 1},    {"dp_down", 0.25f, 0.125f, kColumn, kRow, 1, 1},
    {"dp_left", 0.5f, 0.125f, kColumn, kRow, 1, 1},  {"dp_right", 0.75f, 0.125f, kColumn, kRow, 1, 1},
    {"lsy-", 0.0f, 0.25f, kColumn, kRow, 1, 1},      {"lsy+", 0.25f, 0.25f, kColumn, kRow, 1, 1},
    {"lsx-", 0.5f, 0.25f, kColumn, kRow, 1, 1},      {"lsx+", 0.75f, 0.25f, kColumn, kRow, 1, 1},
    {"rsy-", 0.0f, 0.375f, kColumn, kRow, 1, 1},     {"rsy+", 0.25f, 0.375f, kColumn, kRow, 1, 1},
    {"rsx-", 0.5f, 0.375f, kColumn, kRow, 1, 1},     {"rsx+", 0.75f, 0.375f, kColumn, kRow, 1, 1},
    {"lsb", 0.0f, 0.5f, kColumn, kRow, 1, 1},        {"rsb", 0.25f, 0.5f, kColumn, kRow, 1, 1},
};

// Continues in the half row that the shared cells leave free: "back" and "start" follow "rsb" at v
// = 0.5.
Cell const kXboxTail[] = {
    {"back", 0.5f, 0.5f, kColumn, kRow, 1, 1},  {"start", 0.75f, 0.5f, kColumn, kRow, 1, 1},
    {"lb", 0.0f, 0.625f, kColumn, kRow, 1, 1},  {"rb", 0.25f, 0.625f, kColumn, kRow, 1, 1},
    {"lt", 0.5f, 0.625f, kColumn, kRow, 1, 1},  {"rt", 0.75f, 0.625f, kColumn, kRow, 1, 1},
};

// Two columns make a double-width cell: 0.5 of the sheet is drawn 2 line heights wide, the same
// ratio as 0.25 for 1, so nothing is stretched.
Cell const kPSTail[] = {
    {"lb", 0.0f, 0.625f, kColumn, kRow, 1, 1},          {"rb", 0.25f, 0.625f, kColumn, kRow, 1, 1},
    {"lt", 0.5f, 0.625f, kColumn, kRow, 1, 1},          {"rt", 0.75f, 0.625f, kColumn, kRow, 1, 1},
    {"back", 0.0f, 0.875f, 0.5f, kRow, 2, 1},           {"start", 0.5f, 0.875f, 0.5f, kRow, 2, 1},
    {"touchpad", 0.0f, 0.75f, 0.5f, kRow, 2, 1},        {"home", 0.5f, 0.75f, kColumn, kRow, 1, 1},
};

// This sheet has rows of 0.25, not 0.125. The half-wide "s_b" sits in the middle of the fourth
// column, from 0.8125 to 0.9375, and is drawn 0.5 wide to match.
Cell const kUICells[] = {
    {"s_l", 0.0f, 0.0f, 0.25f, 0.25f, 1, 1},     {"s_m", 0.25f, 0.0f, 0.25f, 0.25f, 1, 1},
    {"s_r", 0.5f, 0.0f, 0.25f, 0.25f, 1, 1},     {"s_b", 0.8125f, 0.0f, 0.125f, 0.25f, 0.5f, 1},
    {"c_0", 0.0f, 0.25f, 0.25f, 0.25f, 1, 1},    {"c_1", 0.25f, 0.25f, 0.25f, 0.25f, 1, 1},
};

// The array is taken by reference so that its length is deduced, and a cell added to a table needs
// no count changed.
template <size_t N>
void AddCells(NGlyphSet* set, Cell const (&cells)[N]) {
    for (Cell const& c : cells) set->AddGlyph(NGlyph{c.u, c.v, c.cellWidth, c.cellHeight, c.width, c.height, 0.0f, 0.0f}, NHashedString(c.name));
}

}  // namespace

NXboxGlyphs::NXboxGlyphs(EEnforcement enforcement) : NGlyphSet(enforcement) {
    AddCells(this, kControllerCells);
    AddCells(this, kXboxTail);
}

NPSGlyphs::NPSGlyphs(EEnforcement enforcement) : NGlyphSet(enforcement) {
    AddCells(this, kControllerCells);
    AddCells(this, kPSTail);
}

// Uses the same cells as the Xbox set, so a change to kXboxTail moves the glyphs of both.
NGenGlyphs::NGenGlyphs(EEnforcement enforcement) : NGlyphSet(enforcement) {
    AddCells(this, kControllerCells);
    AddCells(this, kXboxTail);
}

NUIGlyphs::NUIGlyphs(EEnforcement enforcement) : NGlyphSet(enforcement) { AddCells(this, kUICells); }
