#pragma once
// Checks the generator's tests share: connectivity of laid-out cells, read from the effective flags
// (independent of how the layout made them).

#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutRegion.h"
#include "World.h"

namespace GenTest {

typedef std::pair<int, int> CellKey;

// Adjacent cells a and b are joined when either one's effective flags open toward the other (side
// openings, open floors and ceilings, ledges). Flags of every region of the map are consulted.
inline bool OpensToward(int flags, int dx, int dy) {
    if (dx == 1) return (flags & CellFlags::OpenRight) != 0;
    if (dx == -1) return (flags & CellFlags::OpenLeft) != 0;
    if (dy == 1) return (flags & (CellFlags::OpenBottom | CellFlags::LedgeBottom)) != 0;
    return (flags & (CellFlags::OpenTop | CellFlags::LedgeTop)) != 0;
}

// The effective flags of every cell of every region, keyed by cell.
inline std::map<CellKey, int> EffectiveCells(NUtilVector<LayoutRegion> const& regions, NMersenne const& g) {
    std::map<CellKey, int> cells;
    for (uint32_t i = 0; i < regions.count; ++i) {
        LayoutRegion const& r = regions[i];
        for (int cx = 2 * r.bounds.minX; cx < 2 * r.bounds.maxX; ++cx) {
            for (int cy = 2 * r.bounds.minY; cy < 2 * r.bounds.maxY; ++cy) {
                RoomCell c;
                c.x = cx;
                c.y = cy;
                cells[CellKey(cx, cy)] = GetCellFlags(c, r, g, regions);
            }
        }
    }
    return cells;
}

// The non-solid cells reached from start through openings.
inline std::set<CellKey> Reach(std::map<CellKey, int> const& cells, CellKey start) {
    std::set<CellKey> seen;
    std::vector<CellKey> todo(1, start);
    int const steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!todo.empty()) {
        CellKey const c = todo.back();
        todo.pop_back();
        auto const at = cells.find(c);
        if (at == cells.end() || at->second == 0 || !seen.insert(c).second) continue;
        for (auto const& s : steps) {
            CellKey const n(c.first + s[0], c.second + s[1]);
            auto const other = cells.find(n);
            if (other == cells.end()) continue;
            if (OpensToward(at->second, s[0], s[1]) || OpensToward(other->second, -s[0], -s[1])) todo.push_back(n);
        }
    }
    return seen;
}

}  // namespace GenTest

#include "LayoutChunk.h"
#include "World.h"

namespace GenTest {

// A chunk whose connection bytes give the flags, with every tile of every layer marked by the chunk's
// library position (swatch column = x, swatch row = y), so a stamped room shows which chunk went where.
inline LayoutChunk MarkedChunk(int flags, int x, int y) {
    LayoutChunk chunk;
    struct {
        int index, bit;
    } const bytes[] = {{0, CellFlags::Door},    {1, CellFlags::OpenRight},   {2, CellFlags::OpenTop},   {3, CellFlags::LedgeTop},
                       {5, CellFlags::OpenLeft}, {7, CellFlags::LedgeBottom}, {8, CellFlags::OpenBottom}};
    for (auto const& b : bytes) chunk.bytes[b.index] = (flags & b.bit) ? 1 : 0;
    for (WorldTile& t : chunk.tiles) {
        t.column = x;
        t.row = y;
    }
    return chunk;
}

inline void AddChunk(World& world, int flags, int x, int y) { world.chunks[x][y] = MarkedChunk(flags, x, y); }

// A map-file region over library positions, with marker children.
inline void AddFileRegion(World& world, RoomRect bounds, std::initializer_list<char const*> markers) {
    MapRegion region;
    region.bounds = bounds;
    for (char const* m : markers) region.properties.GetChildForOutput(NHashedString(m));
    world.fileRegions.push(region);
}

// A World whose swatch 0 collides cell (t, 0) as type t, with one map of a theme current: the tile
// passes' tests draw their rooms into it.
class ThemedWorldTest : public ::testing::Test {
protected:
    World world;

    void SetUp() override {
        WorldSwatch swatch;
        swatch.countA = 1;
        swatch.countB = 16;
        for (int t = 0; t < 16; ++t) swatch.collision.push(static_cast<uint8_t>(t));
        world.swatches.push(swatch);
    }

    void Theme(char const* name) {
        world.maps.free();
        CampaignMap map;
        map.campaignName = NHashedString(name);
        world.maps.push(map);
        world.currentMapIndex = 0;
    }
};

}  // namespace GenTest
