#pragma once
// One tile of a room or layout chunk, and the cell of a swatch it names.

#include <cstdint>

// A cell of a swatch's sheet: column then row, each cell 8 by 8 pixels.
struct SwatchCell {
    int32_t column = 0;
    int32_t row = 0;

    SwatchCell() = default;
    SwatchCell(int32_t c, int32_t r) : column(c), row(r) {}
    bool operator==(SwatchCell const& o) const { return column == o.column && row == o.row; }
};

struct WorldTile {
    static constexpr int32_t kPlain = 0;     // column and row name a cell of the swatch
    static constexpr int32_t kAnimated = 1;  // column is the index of one of the swatch's animations
    static constexpr int32_t kCustom = 2;    // column is the index of one of the swatch's custom tiles
    static constexpr int32_t kEmpty = 3;
    static constexpr int32_t kNoCell = -1;        // a column or row of -1: no tile
    static constexpr int32_t kNoSubpalette = 255;

    int32_t column;
    int32_t row;
    int32_t kind;
    int32_t swatch;      // index into the World's swatch list
    int32_t subpalette;  // the sub-palette the tile is drawn with; kNoSubpalette: none

    WorldTile() : column(kNoCell), row(kNoCell), kind(kEmpty), swatch(0), subpalette(0) {}  // the empty tile
    WorldTile(int32_t c, int32_t r, int32_t k, int32_t s, int32_t p) : column(c), row(r), kind(k), swatch(s), subpalette(p) {}

    bool HasCell() const { return column != kNoCell && row != kNoCell; }
    // What tile edits leave: no cell, empty, swatch 0; the sub-palette stays.
    void Clear() {
        column = kNoCell;
        row = kNoCell;
        kind = kEmpty;
        swatch = 0;
    }
    bool operator==(WorldTile const& o) const {
        return column == o.column && row == o.row && kind == o.kind && swatch == o.swatch && subpalette == o.subpalette;
    }
    bool operator!=(WorldTile const& o) const { return !(*this == o); }
};

// What a new room or chunk holds everywhere: plain cell (0, 0) of swatch 0 with sub-palette 0, the blank
// cell every swatch 0 keeps at its top-left corner.
inline WorldTile ZeroTile() { return WorldTile(0, 0, WorldTile::kPlain, 0, 0); }
