// The generator's shared records: cells, regions, edge openings, effective cell flags, map-file region
// queries and the uniform random choices.

#include "LayoutRegion.h"

#include "World.h"

// Implements the records and queries shared by the generator's stages. Cell coordinates are
// converted to rooms and halves and back, and a region stores flags per cell in a nested map.
// GetCellFlags combines those stored flags with the region's exits, letting IsEdgeOpening choose
// the half of an edge unless an authored area is involved. The map-file queries instead search the
// World's fileRegions, and the random picks all come down to PickRandomIndex.
RoomCell ToRoomCell(int32_t roomX, int32_t roomY, int32_t offsetX, int32_t offsetY) {
    RoomCell c;
    c.x = roomX * 2 + offsetX;
    c.y = roomY * 2 + offsetY;
    return c;
}

// Taking the offset off first makes the division exact for negative cells too: cell -3 has offset
// 1 and room (-3 - 1) / 2 = -2.
RoomAndOffset SplitRoomCell(RoomCell cell) {
    RoomAndOffset r;
    r.offsetX = ((cell.x % 2) + 2) % 2;
    r.offsetY = ((cell.y % 2) + 2) % 2;
    r.roomX = (cell.x - r.offsetX) / 2;
    r.roomY = (cell.y - r.offsetY) / 2;
    return r;
}

// The corner room stays inside when an extent is negative: x = 5 and w = -3 give columns 3 to 5,
// stored as minX 3 and maxX 6.
LayoutRegion::LayoutRegion(int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t const x0 = w >= 0 ? x : x + w + 1;
    int32_t const y0 = h >= 0 ? y : y + h + 1;
    int32_t const width = w >= 0 ? w : -w;
    int32_t const height = h >= 0 ? h : -h;
    bounds = RoomRect(x0, y0, x0 + width, y0 + height);
}

bool LayoutRegion::ContainsCell(int32_t cx, int32_t cy) const {
    return cx >= 2 * bounds.minX && cx < 2 * bounds.maxX && cy >= 2 * bounds.minY && cy < 2 * bounds.maxY;
}

void LayoutRegion::AddExit(int32_t x, int32_t y, int32_t dir) {
    RegionExit e;
    e.x = x;
    e.y = y;
    e.dir = dir;
    exits.push(e);
}

bool LayoutRegion::HasCell(int32_t cx, int32_t cy) const {
    NUtilMap<NUtilMap<int, int>, int>::Node const* column = cells.find(cx);
    return column != nullptr && column->value.contains(cy);
}

int LayoutRegion::StoredFlags(int32_t cx, int32_t cy) const {
    NUtilMap<NUtilMap<int, int>, int>::Node const* column = cells.find(cx);
    if (column == nullptr) return 0;
    NUtilMap<int, int>::Node const* cell = column->value.find(cy);
    return cell != nullptr ? cell->value : 0;
}

// Even a mere read through this stores an entry and makes HasCell true; use StoredFlags to look
// without adding.
int& LayoutRegion::CellAt(int32_t cx, int32_t cy) { return cells[cx][cy]; }

// Both rooms at an edge compute the same v: going right from room (3, 2), upper half, gives 0 + 3
// + 1 + 2 = 6, and going left from (4, 2) gives 0 + 4 + 2 = 6. The other half differs by 1, so
// exactly one of the two opens; with an even seed it is the one with even v.
bool IsEdgeOpening(RoomCell cell, int dir, NMersenne const& generator) {
    RoomAndOffset const r = SplitRoomCell(cell);
    int32_t v = 0;
    switch (dir) {
        case Direction::Right: v = r.offsetY + r.roomX + 1 + r.roomY; break;
        case Direction::Up: v = r.offsetX + r.roomX + r.roomY; break;
        case Direction::Left: v = r.offsetY + r.roomX + r.roomY; break;
        default: v = r.offsetX + r.roomX + r.roomY + 1; break;
    }
    unsigned int seed = 0, regenerations = 0, index = 0;
    generator.GetState(seed, regenerations, index);
    bool const even = ((v % 2) + 2) % 2 == 0;
    return even != ((seed & 1u) != 0);
}

namespace {

bool AuthoredRegionHolds(NUtilVector<LayoutRegion> const& regions, int32_t x, int32_t y) {
    for (uint32_t i = 0; i < regions.count; ++i) {
        if (regions[i].IsAuthored() && regions[i].ContainsRoom(x, y)) return true;
    }
    return false;
}

}  // namespace

// Exits only add bits. Cell (7, 5) is the lower right quarter of room (3, 2); for an exit to the
// right v is 7, so an even seed leaves it closed, unless an authored region makes the lower half
// the opening.
int GetCellFlags(RoomCell cell, LayoutRegion const& region, NMersenne const& generator, NUtilVector<LayoutRegion> const& regions) {
    RoomAndOffset const r = SplitRoomCell(cell);
    int flags = region.StoredFlags(cell.x, cell.y);
    for (uint32_t i = 0; i < region.exits.count; ++i) {
        RegionExit const& e = region.exits[i];
        if (e.x != r.roomX || e.y != r.roomY) continue;
        bool const rightHalf = e.dir == Direction::Right && r.offsetX == 1;
        bool const leftHalf = e.dir == Direction::Left && r.offsetX == 0;
        // Side passages into or out of an authored area run through the lower half of the edge, where
        // the area's own chunks have their openings.
        bool lowerHalf = region.IsAuthored();
        // The neighbour is checked as well, so that the regions on both sides of the edge pick the
        // same half.
        if (!lowerHalf && rightHalf) lowerHalf = AuthoredRegionHolds(regions, r.roomX + 1, r.roomY);
        if (!lowerHalf && leftHalf) lowerHalf = AuthoredRegionHolds(regions, r.roomX - 1, r.roomY);
        bool open = false;
        if (rightHalf || (e.dir == Direction::Up && r.offsetY == 0) || leftHalf || (e.dir == Direction::Down && r.offsetY == 1)) {
            open = IsEdgeOpening(cell, e.dir, generator);
        }
        // Replaces the alternating rule for side exits only; exits up and down keep it.
        if (lowerHalf && (rightHalf || leftHalf)) open = r.offsetY == 1;
        if (!open) continue;
        // Vertical exits become one-way ledges rather than plain openings.
        switch (e.dir) {
            case Direction::Right: flags |= CellFlags::OpenRight; break;
            case Direction::Up: flags |= CellFlags::LedgeTop; break;
            case Direction::Left: flags |= CellFlags::OpenLeft; break;
            default: flags |= CellFlags::LedgeBottom; break;
        }
    }
    return flags;
}

bool FindRegionIndexAt(World const& world, int32_t x, int32_t y, int32_t& index) {
    for (uint32_t i = 0; i < world.fileRegions.count; ++i) {
        if (world.fileRegions[i].bounds.Contains(x, y)) {
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

// The reference points into world.fileRegions, so it must not outlive a change to that list.
NDefFileNode const& GetRegionPropertiesAt(World const& world, int32_t x, int32_t y) {
    int32_t index = -1;
    if (!FindRegionIndexAt(world, x, y, index)) return *NDefFileNode::GetDummyNode();
    return world.fileRegions[static_cast<uint32_t>(index)].properties;
}

// Unlike FindRegionIndexAt this doesn't stop at the first match, so overlapping regions can add a
// position twice. The entries are whole map positions, not half-room cells.
void CollectRegionRooms(World const& world, int32_t x, int32_t y, NUtilVector<RoomCell>& out) {
    for (uint32_t i = 0; i < world.fileRegions.count; ++i) {
        RoomRect const& b = world.fileRegions[i].bounds;
        if (!b.Contains(x, y) || b.minY >= b.maxY) continue;
        for (int32_t ry = b.minY; ry < b.maxY; ++ry) {
            for (int32_t rx = b.minX; rx < b.maxX; ++rx) {
                if (rx == x && ry == y) continue;
                RoomCell c;
                c.x = rx;
                c.y = ry;
                out.push(c);
            }
        }
    }
}

int PickRandomIndex(uint32_t count, NMersenne* generator) {
    if (count == 0) return -1;
    int const n = static_cast<int>(count);
    if (generator != nullptr) return generator->RandomInt(n, 0);
    // rand() is at most 2^31 - 1, so the fraction stays below 1 and the index below n.
    double const fraction = (static_cast<double>(rand()) + 0.5) / 2147483648.0;
    // With n = 3 and rand() at 2^30 the fraction is just over 0.5, giving 1.
    int const i = static_cast<int>(fraction * n);
    return i < n ? i : n - 1;
}

// Uses find, so asking for an absent key adds no empty list.
int const* PickRandomElement(NUtilMap<NUtilVector<int>, int> const& weights, int key, NMersenne* generator) {
    NUtilMap<NUtilVector<int>, int>::Node const* entry = weights.find(key);
    if (entry == nullptr) return nullptr;
    return PickRandomElement(entry->value, generator);
}

NDefFileNode const* PickRandomChild(NDefFileNode const& node, NMersenne* generator) {
    return PickRandomElement(node.children, generator);
}
