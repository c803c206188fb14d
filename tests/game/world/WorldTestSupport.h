// Worlds for the tests, built by hand: a swatch whose cell (c, 0) collides as type c (so the tile of
// cell column c reads as that type), and rooms filled from rows of text.
#pragma once

#include <string>
#include <vector>

#include "TileTypes.h"
#include "World.h"

namespace WorldTest {

// A swatch of `columns` columns and `rows` rows whose cell (c, r) collides as type c for row 0 and as
// PM_XTT_None elsewhere: a tile at cell (t, 0) has type t.
inline WorldSwatch TypeSwatch(uint32_t columns = 256, uint32_t rows = 4) {
    WorldSwatch swatch;
    swatch.countA = rows;
    swatch.countB = columns;
    swatch.collision.setSize(columns * rows);
    for (uint32_t i = 0; i < columns * rows; ++i) swatch.collision[i] = 0;
    for (uint32_t c = 0; c < columns; ++c) swatch.collision[c * rows] = static_cast<uint8_t>(c);
    return swatch;
}

// A plain tile of swatch 0 whose type is `type` under TypeSwatch.
inline WorldTile TypeTile(int type) { return WorldTile(type, 0, WorldTile::kPlain, 0, 0); }

// The character of a tile type in the room texts; '.' and anything unknown are PM_XTT_None.
inline int TypeOfChar(char c) {
    switch (c) {
        case '#': return PM_XTT_Solid;
        case '^': return PM_XTT_Deadly;
        case '=': return PM_XTT_Ledge;
        case '~': return PM_XTT_Water;
        case 'i': return PM_XTT_Ice;
        case 't': return PM_XTT_Toxic;
        case 'H': return PM_XTT_Ladder;
        case 's': return PM_XTT_Soft;
        case 'h': return PM_XTT_Hard;
        case 'v': return PM_XTT_VKill;
        case 'k': return PM_XTT_HKill;
        case '%': return PM_XTT_Crumbling;
        case 'n': return PM_XTT_NoClimb;
        default: return PM_XTT_None;
    }
}

// Fills the collision layer of the room from rows of text (row 0 at the top), the rest of the room
// being PM_XTT_None tiles.
inline WorldRoom& RoomFromText(World& world, int x, int y, std::vector<std::string> const& rows) {
    WorldRoom& room = world.GetRoom(x, y);
    for (int ty = 0; ty < WorldRoom::kHeight; ++ty) {
        for (int tx = 0; tx < WorldRoom::kWidth; ++tx) {
            char const c = ty < static_cast<int>(rows.size()) && tx < static_cast<int>(rows[ty].size()) ? rows[ty][tx] : '.';
            room.Tile(WorldRoom::kCollisionLayer, tx, ty) = TypeTile(TypeOfChar(c));
        }
    }
    return room;
}

}  // namespace WorldTest
