/*
 * Picks the swatch cell of a custom tile from its definition's child nodes, and decides whether,
 * and as what type, a side between two tiles becomes a collision face. Both face functions take
 * the tile's own type first and the one across the side second, and swapping them can change the
 * answer. Each answer depends on the arguments alone.
 */
#include "TileRules.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "NHashedString.h"
#include "TileTypes.h"

namespace {

// The key's value as an integer, or fallback when it is not one (or lies beyond 32 bits).
int32_t KeyAsInt(NString const& value, int32_t fallback) {
    if (value.text == nullptr || value.length <= 0) return fallback;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long const n = std::strtol(value.text, &end, 10);
    // Text after the digits is ignored: "3x" gives 3, while "x3" gives the fallback.
    if (end == value.text || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return fallback;
    return static_cast<int32_t>(n);
}

bool IsWaterLike(int32_t type) { return type == PM_XTT_Water || type == PM_XTT_Toxic; }

}  // namespace

bool ResolveCustomTileCell(SwatchCustomTile const& tile, int32_t mode, SwatchCell& cell) {
    static NHashedString const replace("Replace"), visual("Visual"), collision("Collision");
    static NHashedString const markers[] = {NHashedString("NoClimb"), NHashedString("NoEffects"), NHashedString("VKill"), NHashedString("HKill")};
    int32_t index = 0;
    NDefFileNode const* const replaceNode = tile.definition.GetChildByName(replace);
    if (!replaceNode->dummy) {
        index = 1;
        NHashedString const key = mode == kCustomTileForDrawing ? visual : collision;
        if (mode == kCustomTileForDrawing || mode == kCustomTileForCollision) {
            NString const& value = replaceNode->GetKeyValue(key);
            if (value.length > 0) index = KeyAsInt(value, 1);
        }
    }
    // Markers are tested last and override "Replace": a "Visual" of 3 beside "NoClimb" still gives
    // 1.
    for (NHashedString const& marker : markers) {
        if (!tile.definition.GetChildByName(marker)->dummy) index = 1;
    }
    if (index < 0 || static_cast<uint32_t>(index) >= tile.entries.count) return false;
    cell = tile.entries[static_cast<uint32_t>(index)].cell;
    return true;
}

bool TileFaceWanted(int32_t type, int32_t neighbour, int32_t orientation) {
    if (type == neighbour) return false;
    // Water beside open space yields two faces: this one, which TileFaceType names
    // PM_XTT_Water_Exit, and the water tile's own.
    if (type == PM_XTT_None) return IsWaterLike(neighbour);
    if (type == PM_XTT_VKill) return orientation == kFaceHorizontal;
    if (type == PM_XTT_HKill) return orientation == kFaceVertical;
    return true;
}

int32_t TileFaceType(int32_t type, int32_t neighbour) {
    bool const opensToWater = type == PM_XTT_None || type == PM_XTT_Ledge || type == PM_XTT_Ladder || type == PM_XTT_Soft ||
                              type == PM_XTT_Hard || type == PM_XTT_Crumbling;
    return opensToWater && IsWaterLike(neighbour) ? PM_XTT_Water_Exit : type;
}
