/*
 * Reconciles tiles in three passes over the same walk of regions, rooms and 2 by 2 blocks, each
 * writing straight into the world's rooms so that later look-ups see earlier changes. Unsettled
 * blocks are collected, ordered and given a material first; border blocks are then compared with
 * the room across the seam, and finally the column just inside a side border is opened. The order
 * matters: the seam pass skips blocks that are still placeholders, and the carving reads border
 * columns the seam pass may have changed. Reordering anything that uses the shared random
 * generator changes the generated map.
 */
#include "TileStitching.h"

#include "NLogger.h"
#include "NStringMgr.h"
#include "TileTypes.h"
#include "World.h"

namespace {

constexpr int kBlock = 2;  // blocks are 2 by 2 tiles
constexpr int kLastBlockX = WorldRoom::kWidth - kBlock;   // 30
constexpr int kLastBlockY = WorldRoom::kHeight - kBlock;  // 24
// The neighbouring blocks, in the order a random choice lists them.
int const kNeighbours[8][2] = {{-2, -2}, {-2, 0}, {-2, 2}, {0, -2}, {0, 2}, {2, -2}, {2, 0}, {2, 2}};

// The tiles a resolved placeholder block becomes, by theme: solid, then open.
struct ThemeTiles {
    char const* theme;
    WorldTile solid;
    WorldTile open;
};

// Must stay defined before kThemeTiles, whose City row copies it. It is also the answer for a
// theme the table does not list, so City and an unknown theme resolve alike.
WorldTile const kDefaultTile(-1, -1, WorldTile::kEmpty, 0, 0);

ThemeTiles const kThemeTiles[] = {
    {"Catacombs", WorldTile(3, 0, WorldTile::kCustom, 7, 59), WorldTile(2, 0, WorldTile::kCustom, 7, 61)},
    {"City", kDefaultTile, kDefaultTile},
    {"Wilderness", WorldTile(0, 0, WorldTile::kCustom, 6, 46), WorldTile(0, 0, WorldTile::kCustom, 1, 51)},
    {"Hive", WorldTile(1, 0, WorldTile::kCustom, 2, 107), WorldTile(2, 0, WorldTile::kCustom, 2, 103)},
};

// The returned reference points at file-level constants, so it stays valid after the call.
WorldTile const& ThemeTile(NHashedString const& theme, bool solid) {
    for (ThemeTiles const& t : kThemeTiles) {
        if (theme == NHashedString(t.theme)) return solid ? t.solid : t.open;
    }
    return kDefaultTile;
}

// Callers pass coordinates up to one block outside the room, such as tx = -2 or 32, and leave it
// to the world's look-up to handle them.
uint8_t TypeAt(World const& world, int32_t rx, int32_t ry, int32_t tx, int32_t ty, LayoutRegion const& region) {
    return world.GetTileTypeAt(rx, ry, tx, ty, region.bounds);
}

// Seams compare ground as open (0) or closed (1): ledges and the map's side edges are open; ice, soft
// and hard blocks and blocked look-ups are closed.
int NormalisedType(uint8_t type) {
    if (type == PM_XTT_Ledge || type == PM_XTT_HintWall) return PM_XTT_None;
    if (type == PM_XTT_Ice || type == PM_XTT_Soft || type == PM_XTT_Hard || type == PM_XTT_VoidSolid) return PM_XTT_Solid;
    return type;
}

// Expects a top-left tile inside the room, at most (30, 24), because the block also covers the
// next column and row.
void WriteBlock(WorldRoom& room, int layer, int tx, int ty, WorldTile const& tile) {
    for (int dx = 0; dx < kBlock; ++dx) {
        for (int dy = 0; dy < kBlock; ++dy) room.Tile(layer, tx + dx, ty + dy) = tile;
    }
}

// The same band in both halves of a room: rows 4 to 9, and again 12 rows lower at 16 to 21. For
// even block rows that means 4, 6, 8 and 16, 18, 20.
bool IsMiddleRow(int ty) { return (ty >= 4 && ty <= 9) || (ty >= 16 && ty <= 21); }

}  // namespace

LayoutRegion const& FindLayoutRegionAt(int32_t roomX, int32_t roomY, NUtilVector<LayoutRegion> const& regions) {
    for (uint32_t i = 0; i < regions.count; ++i) {
        if (regions[i].ContainsRoom(roomX, roomY)) return regions[i];
    }
    static LayoutRegion none;
    // Reset on each miss, so every caller without a region sees the same default values. All
    // misses share this one object.
    none = LayoutRegion();
    none.kind = 0;
    return none;
}

int CompareQuantumBlocks(QuantumBlock const* a, QuantumBlock const* b, void* generator) {
    if (a->solidNeighbours > b->solidNeighbours) return -1;
    if (a->solidNeighbours < b->solidNeighbours) return 1;
    // Every comparison of equal blocks takes a draw, so the comparisons the sort makes also
    // influence the random results that follow it.
    return static_cast<NMersenne*>(generator)->RandomFloat() < 0.5f ? -1 : 1;
}

// Works in two stages: it gathers all placeholder blocks before writing any, then settles them one
// at a time. Material spreads inward, since a block settled early can serve as the source for a
// neighbour handled later.
bool ResolvePlaceholderTiles(World& world, NUtilVector<LayoutRegion> const& regions, NMersenne& generator) {
    NUtilVector<QuantumBlock> blocks;
    for (uint32_t r = 0; r < regions.count; ++r) {
        LayoutRegion const& region = regions[r];
        for (int32_t x = region.bounds.minX; x < region.bounds.maxX; ++x) {
            for (int32_t y = region.bounds.minY; y < region.bounds.maxY; ++y) {
                for (int tx = 0; tx <= kLastBlockX; tx += kBlock) {
                    for (int ty = 0; ty <= kLastBlockY; ty += kBlock) {
                        if (TypeAt(world, x, y, tx, ty, region) != PM_XTT_Quantum) continue;
                        QuantumBlock block;
                        block.region = static_cast<int32_t>(r);
                        block.roomX = x;
                        block.roomY = y;
                        block.tileX = tx;
                        block.tileY = ty;
                        block.solidNeighbours = 8;
                        // Each comparison subtracts 1 when the neighbour is a placeholder: three
                        // such neighbours give 8 - 3 = 5. The count is only a sort key and is not
                        // updated as blocks resolve.
                        for (auto const& n : kNeighbours) block.solidNeighbours -= TypeAt(world, x, y, tx + n[0], ty + n[1], region) == PM_XTT_Quantum;
                        blocks.push(block);
                    }
                }
            }
        }
    }
    if (blocks.count > 1) blocks.sort(&CompareQuantumBlocks, &generator, false);
    NHashedString const theme = world.GetCurrentMap().campaignName;
    uint32_t deferredInARow = 0;
    for (uint32_t i = 0; i < blocks.count;) {
        // A copy, not a reference, because deferring the block below pushes to and erases from the
        // same vector.
        QuantumBlock const block = blocks[i];
        LayoutRegion const& region = regions[static_cast<uint32_t>(block.region)];
        NUtilVector<int> resolved;
        for (int n = 0; n < 8; ++n) {
            // Looked up afresh rather than taken from solidNeighbours, so neighbours settled
            // earlier in this loop now count as sources.
            if (TypeAt(world, block.roomX, block.roomY, block.tileX + kNeighbours[n][0], block.tileY + kNeighbours[n][1], region) != PM_XTT_Quantum) resolved.push(n);
        }
        if (resolved.count == 0) {
            // Tried again after the others; once every block left was deferred in turn none can resolve.
            if (++deferredInARow >= blocks.count - i) {
                LogLine(FormatString("Level generator: %u placeholder blocks have no resolved neighbour and stay unresolved.", blocks.count - i));
                return false;
            }
            // Moving the block to the end keeps the count unchanged, and i stays put because the
            // entry it pointed at has been removed.
            blocks.push(block);
            blocks.erase(i, 1);
            continue;
        }
        // Any success may give a deferred block its first source, so all the remaining blocks earn
        // another full round.
        deferredInARow = 0;
        int const* const chosen = PickRandomElement(resolved, &generator);
        int const nx = block.tileX + kNeighbours[*chosen][0], ny = block.tileY + kNeighbours[*chosen][1];
        uint8_t t = TypeAt(world, block.roomX, block.roomY, nx, ny, region);
        // A neighbour position without a found tile counts as solid for every draw below 1.0. The
        // draw still advances the generator, so dropping it would shift all later random results.
        if (world.GetTileStatus(block.roomX, block.roomY, nx, ny, region.bounds) != TileFound) t = generator.RandomFloat() < 1.0f ? PM_XTT_Solid : PM_XTT_None;
        // Narrower than NormalisedType: a ledge, ice, soft or hard neighbour yields the theme's
        // open tile here.
        bool const solid = t == PM_XTT_Solid || t == PM_XTT_VoidSolid;
        WriteBlock(world.GetRoom(block.roomX, block.roomY), WorldRoom::kCollisionLayer, block.tileX, block.tileY, ThemeTile(theme, solid));
        ++i;
    }
    return true;
}

// Each block is compared in one direction only, with the side borders tested before top and
// bottom. A corner block looks up or down only if no room exists beside it. Only the region's own
// room is written; the room across the seam is just read.
void RepairRegionSeams(World& world, NUtilVector<LayoutRegion> const& regions) {
    for (uint32_t r = 0; r < regions.count; ++r) {
        LayoutRegion const& region = regions[r];
        RoomRect const& b = region.bounds;
        for (int32_t x = b.minX; x < b.maxX; ++x) {
            for (int32_t y = b.minY; y < b.maxY; ++y) {
                for (int tx = 0; tx <= kLastBlockX; tx += kBlock) {
                    for (int ty = 0; ty <= kLastBlockY; ty += kBlock) {
                        int dx = 0, dy = 0, nrx = x, nry = y;
                        if (x == b.minX && tx == 0 && world.HasRoom(MakeRoomCoord(x - 1, y))) {
                            dx = -kBlock;
                            nrx = x - 1;
                        } else if (x == b.maxX - 1 && tx == kLastBlockX && world.HasRoom(MakeRoomCoord(x + 1, y))) {
                            dx = kBlock;
                            nrx = x + 1;
                        } else if (y == b.minY && ty == 0 && (tx == 0 || tx == kLastBlockX) && world.HasRoom(MakeRoomCoord(x, y - 1))) {
                            dy = -kBlock;
                            nry = y - 1;
                        } else if (y == b.maxY - 1 && ty == kLastBlockY && world.HasRoom(MakeRoomCoord(x, y + 1))) {
                            dy = kBlock;
                            nry = y + 1;
                        } else {
                            continue;
                        }
                        int const t = NormalisedType(TypeAt(world, x, y, tx, ty, region));
                        int const u = NormalisedType(TypeAt(world, x, y, tx + dx, ty + dy, region));
                        bool const middle = IsMiddleRow(ty);
                        // At row 6 a closed block facing an open one is opened; at row 0 an open
                        // block facing a closed one is closed. The mirrored cases are skipped
                        // here, as they call for changing the other room. Top and bottom seams lie
                        // at rows 0 and 24, outside the middle bands, so they can only be closed.
                        if (t == u || !((t == PM_XTT_None && u == PM_XTT_Solid && !middle) || (t == PM_XTT_Solid && u == PM_XTT_None && middle))) continue;
                        // Wraps into the neighbour's own coordinates: -2 becomes 30 and 32 becomes
                        // 0. Adding the width first matters because % keeps the sign of a negative
                        // operand in C++.
                        int const ntx = (tx + dx + WorldRoom::kWidth) % WorldRoom::kWidth;
                        int const nty = (ty + dy + WorldRoom::kHeight) % WorldRoom::kHeight;
                        WorldRoom const& neighbour = world.GetRoom(nrx, nry);
                        WorldRoom& room = world.GetRoom(x, y);
                        for (int layer = 0; layer < WorldRoom::kLayers; ++layer) {
                            for (int i = 0; i < kBlock; ++i) {
                                for (int j = 0; j < kBlock; ++j) room.Tile(layer, tx + i, ty + j) = neighbour.Tile(layer, ntx + i, nty + j);
                            }
                        }
                    }
                }
            }
        }
    }
}

// Compares the border column of blocks with the one just inside it, separately for the upper and
// lower cell of each room, and changes only the inner column.
void CarveEdgePassages(World& world, NUtilVector<LayoutRegion> const& regions, NMersenne& generator) {
    for (uint32_t r = 0; r < regions.count; ++r) {
        LayoutRegion const& region = regions[r];
        RoomRect const& b = region.bounds;
        for (int32_t x = b.minX; x < b.maxX; ++x) {
            for (int32_t y = b.minY; y < b.maxY; ++y) {
                for (int h = 0; h < 2; ++h) {
                    for (int v = 0; v < 2; ++v) {
                        // A room holds two by two cells; only the left half at the left border and
                        // the right half at the right border touch a side seam.
                        if (!((x == b.minX && h == 0) || (x == b.maxX - 1 && h == 1))) continue;
                        RoomCell cell;
                        cell.x = 2 * x + h;
                        cell.y = 2 * y + v;
                        int const flags = GetCellFlags(cell, region, generator, regions);
                        // Holds at most one entry, since h selects one side, so the loop below
                        // runs at most once per cell. The entry is the inward step: 1 from the
                        // left border, -1 from the right.
                        NUtilVector<int> directions;
                        if (h == 0 && (flags & CellFlags::OpenLeft)) directions.push(1);
                        if (h == 1 && (flags & CellFlags::OpenRight)) directions.push(-1);
                        while (directions.count > 0) {
                            int const pick = generator.RandomInt(static_cast<int>(directions.count), 0);
                            int const d = directions[static_cast<uint32_t>(pick)];
                            directions.erase(static_cast<uint32_t>(pick), 1);
                            LayoutRegion const& other = FindLayoutRegionAt(x - d, y, regions);
                            // Soft and hard blocks count as obstacles only when neither side of
                            // the border is a side room.
                            bool const strict = !(region.flags & LayoutRegion::SideRoom) && !(other.flags & LayoutRegion::SideRoom);
                            auto const blocked = [&](int type) {
                                return type == PM_XTT_Solid || type == PM_XTT_Ice || (strict && (type == PM_XTT_Soft || type == PM_XTT_Hard));
                            };
                            // On the left, e = 0 and c = 2; on the right, e = 30 and c = 28.
                            int const e = d == 1 ? 0 : kLastBlockX;
                            int const c = e + 2 * d;
                            int const firstRow = v == 0 ? 0 : 12;
                            // The upper cell covers block rows 0 to 8, the lower one 12 to 22. The
                            // arrays below have room for the larger count, 6.
                            int const n = v == 0 ? 5 : 6;
                            bool a[6], bb[6];
                            bool same = true;
                            for (int k = 0; k < n; ++k) {
                                a[k] = blocked(TypeAt(world, x, y, e, firstRow + 2 * k, region));
                                bb[k] = blocked(TypeAt(world, x, y, c, firstRow + 2 * k, region));
                                same = same && a[k] == bb[k];
                            }
                            if (same) break;
                            bool passage = false;
                            // Two consecutive rows open in both columns, four tiles of height,
                            // already make a way through, so nothing is carved.
                            for (int k = 0; k + 1 < n && !passage; ++k) passage = !a[k] && !bb[k] && !a[k + 1] && !bb[k + 1];
                            if (passage) break;
                            // The longest open run of the edge column, scanning upward from the last row.
                            int bestStart = -1, bestLength = 0;
                            for (int k = n - 1; k >= 0;) {
                                if (a[k]) {
                                    --k;
                                    continue;
                                }
                                int start = k;
                                while (start - 1 >= 0 && !a[start - 1]) --start;
                                int const length = k - start + 1;
                                // The strict comparison keeps the run found first on a tie: with
                                // rows 0-1 and 3-4 open, the run starting at 3 wins.
                                if (length > bestLength) {
                                    bestLength = length;
                                    bestStart = start;
                                }
                                k = start - 1;
                            }
                            WorldRoom& room = world.GetRoom(x, y);
                            // bestStart stays -1 when the whole edge column is blocked, and then
                            // nothing is copied.
                            for (int k = bestStart; bestStart >= 0 && k < bestStart + bestLength; ++k) {
                                if (a[k] || !bb[k]) continue;
                                int const row = firstRow + 2 * k;
                                for (int i = 0; i < kBlock; ++i) {
                                    // Copies the edge block's collision tile inward, so the inner
                                    // block takes on exactly the edge's type; the other layers
                                    // keep their tiles.
                                    for (int j = 0; j < kBlock; ++j) room.Tile(WorldRoom::kCollisionLayer, c + i, row + j) = room.Tile(WorldRoom::kCollisionLayer, e + i, row + j);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
