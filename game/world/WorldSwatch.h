#pragma once
// One tile sheet of the campaign: where it lies in the tile atlas, the collision type of each of its
// 8 by 8 cells, its animated tiles and its custom (multi-cell) tiles.

#include <cstdint>

#include "NDefFileNode.h"
#include "NString.h"
#include "NUtilVector.h"
#include "WorldTile.h"

struct SwatchAnimation {
    NString name;
    NUtilVector<SwatchCell> frames;
    float duration = 0.0f;     // seconds for one pass through all frames
    bool randomPhase = false;  // each tile starts at its own point of the cycle
};

struct SwatchCustomTileEntry {
    NString name;
    NString definitionText;   // XML
    NDefFileNode definition;  // parsed from definitionText
    SwatchCell cell;
};

// A named tile of several cells: its definition says which entry it shows and which it collides as.
struct SwatchCustomTile {
    NString name;
    NString definitionText;   // XML: "Replace" (keys "Visual", "Collision"), "NoClimb", "NoEffects", "VKill", "HKill"
    NDefFileNode definition;  // parsed from definitionText
    NUtilVector<SwatchCustomTileEntry> entries;
};

struct WorldSwatch {
    float atlasU = 0.0f;       // the sheet's top-left corner in the tile atlas, in UV units
    float atlasV = 0.0f;
    float atlasScaleU = 0.0f;  // UV units per pixel (1 / atlas size)
    float atlasScaleV = 0.0f;
    // The collision grid: countA x countB bytes, the type of cell (column c, row r) at c x countA + r. A
    // swatch whose collision file was missing has no grid and every cell reads as PM_XTT_None.
    uint32_t countA = 0;
    uint32_t countB = 0;
    NUtilVector<uint8_t> collision;
    NUtilVector<SwatchAnimation> animations;
    NUtilVector<SwatchCustomTile> customTiles;

    // The collision type of a cell; 0 for a cell outside the grid or a swatch without one.
    uint8_t CollisionType(int32_t column, int32_t row) const {
        if (column < 0 || row < 0 || static_cast<uint32_t>(row) >= countA) return 0;
        uint64_t const index = static_cast<uint64_t>(column) * countA + static_cast<uint64_t>(row);
        return index < collision.count ? collision[static_cast<uint32_t>(index)] : 0;
    }
};
