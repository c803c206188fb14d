// The placement markers of the layout library.

#include "ChunkConstraints.h"

#include "World.h"

namespace {

struct Markers {
    NHashedString bossRoom{"BossRoom"};
    NHashedString minibossRoom{"MinibossRoom"};
    NHashedString narrative{"Narrative"};
    NHashedString ignore{"Ignore"};
    NHashedString frontSideOnly{"FrontSideOnly"};
    NHashedString backSideOnly{"BackSideOnly"};
    NHashedString topRowOnly{"TopRowOnly"};
    NHashedString bottomRowOnly{"BottomRowOnly"};
    NHashedString branchOnly{"BranchOnly"};
    NHashedString side{"Side"};
};

// Built on the first call and then shared, so the names are not hashed again for each chunk
// tested.
Markers const& GetMarkers() {
    static Markers const markers;
    return markers;
}

// A failed lookup yields a node whose dummy field is non-zero, not null, so the result can be
// dereferenced at once.
bool Has(NDefFileNode const& node, NHashedString const& name) { return node.GetChildByName(name)->dummy == 0; }

int32_t RegionIndexOrNone(World const& world, int32_t x, int32_t y) {
    int32_t index = -1;
    return FindRegionIndexAt(world, x, y, index) ? index : -1;
}

}  // namespace

// The tests only narrow: allowed starts true and a marker can only take it away, so a chunk
// without markers passes. The caller asks this for the chunk it drew, not for the other members of
// its structure.
bool CanPlaceChunkInRegion(World const& world, LayoutRegion const& region, CampaignMap const& map, GenerationTarget const* target,
                           NUtilVector<LayoutRegion> const& regions, NMersenne const& generator, RoomCell cell, int32_t chunkX, int32_t chunkY,
                           NDefFileNode const& properties) {
    Markers const& m = GetMarkers();
    bool const boss = Has(properties, m.bossRoom), miniboss = Has(properties, m.minibossRoom), narrative = Has(properties, m.narrative);
    bool allowed = true;
    // An arena refuses the markers of the other special areas but accepts an unmarked chunk here;
    // FitsFixedArea in the placement code is what ties it to one map-file region.
    if (region.kind == RegionKind::Boss) allowed = !miniboss && !narrative;
    else if (region.kind == RegionKind::Miniboss) allowed = !boss && !narrative;
    else if (region.kind == RegionKind::Intro || region.kind == RegionKind::Middle || region.kind == RegionKind::Outro) allowed = !boss && !miniboss;
    else allowed = !boss && !miniboss && !narrative;

    if (Has(properties, m.ignore)) {
        // Chunks set aside for a wanted chunk's structure go only where that chunk is wanted.
        int32_t const wanted = target != nullptr && target->mapName == map.campaignName ? RegionIndexOrNone(world, target->chunkX, target->chunkY) : -1;
        // The target and map tests are repeated because wanted is also -1 when they fail, and -1
        // could equal the result for a chunk that lies in no region.
        allowed = allowed && target != nullptr && target->mapName == map.campaignName && wanted == RegionIndexOrNone(world, chunkX, chunkY);
    }
    // The flag belongs to the region as a whole, so the two side markers accept or refuse all of
    // its cells alike.
    bool const doorRoom = (region.flags & LayoutRegion::DoorRoom) != 0;
    if (Has(properties, m.frontSideOnly) && doorRoom) allowed = false;
    if (Has(properties, m.backSideOnly) && !doorRoom) allowed = false;
    // An even row is the upper cell of its room: row 6 passes, row 7 does not.
    if (Has(properties, m.topRowOnly) && cell.y % 2 != 0) allowed = false;
    if (Has(properties, m.bottomRowOnly) && cell.y % 2 != 1) allowed = false;  // a negative odd row does not qualify

    NDefFileNode const* branch = properties.GetChildByName(m.branchOnly);
    if (branch->dummy != 0) return allowed;
    // Letter case is ignored, and a value other than "left" or "right" leaves both sides allowed.
    NString const& side = branch->GetKeyValue(m.side);
    bool const leftOnly = side.EqualsNoCase("left"), rightOnly = side.EqualsNoCase("right");
    bool const leftAllowed = !rightOnly, rightAllowed = !leftOnly;
    RoomAndOffset const r = SplitRoomCell(cell);
    // maxX is exclusive, so the region's last room column is maxX - 1.
    if (r.roomX != region.bounds.minX && r.roomX != region.bounds.maxX - 1) return false;
    int const f = GetCellFlags(cell, region, generator, regions);
    int32_t neighbourX = 0;
    // The cell must lie on the region's outer edge and open outwards. With minX 3 and maxX 5, cell
    // column 6 opening left looks at room column 2, and column 9 opening right looks at room
    // column 5.
    if (r.roomX == region.bounds.minX && r.offsetX == 0 && (f & CellFlags::OpenLeft) && leftAllowed) neighbourX = r.roomX - 1;
    else if (r.roomX == region.bounds.maxX - 1 && r.offsetX == 1 && (f & CellFlags::OpenRight) && rightAllowed) neighbourX = r.roomX + 1;
    else return false;
    // Stays 0 when no region holds the neighbouring room, which refuses the chunk below.
    int neighbourFlags = 0;
    for (uint32_t i = 0; i < regions.count; ++i) {
        if (regions[i].ContainsRoom(neighbourX, r.roomY)) {
            neighbourFlags = regions[i].flags;
            break;
        }
    }
    return allowed && (neighbourFlags & LayoutRegion::SideRoom) != 0;
}
