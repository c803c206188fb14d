/*
 * Checks which generated cells a library chunk may fill, given the markers on the map-file region
 * it comes from. Each case builds a small file library and a layout region, asks
 * CanPlaceChunkInRegion about one cell and compares the answer with a table. Arena, narrative,
 * side, row and target markers go through Fixture::Can, which rebuilds the library for each
 * question. The branch test builds its own library, since it also needs a Side text and
 * neighbouring regions with exits. There the open edge cells are first looked up through
 * GetCellFlags with the same generator the placement check is given.
 */
#include "ChunkConstraints.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "GeneratorTestSupport.h"

namespace {

// Cells are half a room on each axis, so a room holds two by two: cell (5, 0) is the upper right
// quarter of room (2, 0).
RoomCell Cell(int x, int y) { return RoomCell{x, y}; }

struct Fixture {
    World world;
    CampaignMap map;
    NUtilVector<LayoutRegion> regions;
    NMersenne generator{2};  // even seed: the edge rule opens the lower half of right edges of even rooms

    Fixture() { map.campaignName = NHashedString("City"); }
    // A candidate chunk at library (0, 0) in a map-file region with the markers; answers for the cell.
    bool Can(LayoutRegion const& region, std::initializer_list<char const*> markers, RoomCell cell, GenerationTarget const* target = nullptr) {
        // Emptied on every call, so that the candidate's region is index 0 however often one
        // fixture is asked.
        world.fileRegions.setSize(0);
        GenTest::AddFileRegion(world, RoomRect(0, 0, 2, 2), markers);
        // A second structure apart from the candidate's, holding library chunk (5, 0), for a
        // target that lies on the right map but in the wrong structure.
        GenTest::AddFileRegion(world, RoomRect(5, 0, 6, 1), {});
        return CanPlaceChunkInRegion(world, region, map, target, regions, generator, cell, 0, 0, world.fileRegions[0].properties);
    }
};

// Three rooms wide and one high, so its cells run from x 0 to 5 and y 0 to 1; the cells asked
// about at x 2 lie in the middle room.
LayoutRegion Kind(int kind, int flags = 0) {
    LayoutRegion r(0, 0, 3, 1);
    r.kind = kind;
    r.flags = flags;
    return r;
}

TEST(ChunkConstraints, ArenaAndNarrativeMarkersKeepTheirChunksToTheirAreas) {
    Fixture f;
    int const kinds[] = {RegionKind::Path, RegionKind::Intro, RegionKind::Middle, RegionKind::Outro, RegionKind::Side, RegionKind::Challenge,
                         RegionKind::Miniboss, RegionKind::Boss};
    struct Case {
        // The list does not own its strings' array; that array lives as long as cases because the
        // list is initialised in place there. A Case copied out to outlive the table would be left
        // with a dangling list.
        std::initializer_list<char const*> markers;
        std::vector<int> allowedIn;
    } const cases[] = {
        {{}, {RegionKind::Path, RegionKind::Intro, RegionKind::Middle, RegionKind::Outro, RegionKind::Side, RegionKind::Challenge, RegionKind::Miniboss,
              RegionKind::Boss}},
        {{"BossRoom"}, {RegionKind::Boss}},
        {{"MinibossRoom"}, {RegionKind::Miniboss}},
        {{"Narrative"}, {RegionKind::Intro, RegionKind::Middle, RegionKind::Outro}},
        {{"BossRoom", "Narrative"}, {}},
        {{"BossRoom", "MinibossRoom"}, {}},
    };
    // Markers add up as restrictions: BossRoom with Narrative leaves no kind that satisfies both,
    // so an empty allowedIn expects a refusal in all eight kinds.
    for (Case const& k : cases) {
        for (int kind : kinds) {
            bool const expected = std::find(k.allowedIn.begin(), k.allowedIn.end(), kind) != k.allowedIn.end();
            EXPECT_EQ(f.Can(Kind(kind), k.markers, Cell(2, 1)), expected) << "kind " << kind << ", " << k.markers.size() << " markers";
        }
    }
}

TEST(ChunkConstraints, SideRowAndTargetMarkers) {
    Fixture f;
    GenerationTarget sameStructure;
    sameStructure.mapName = NHashedString("City");
    // Chunk (1, 1) differs from the candidate (0, 0), but both lie in the file region from (0, 0)
    // to (2, 2), so sharing the structure is enough to lift Ignore.
    sameStructure.chunkX = 1;
    sameStructure.chunkY = 1;
    GenerationTarget elsewhere = sameStructure;
    elsewhere.chunkX = 5;
    elsewhere.chunkY = 0;
    // Keeps the chunk (1, 1) that would match, so only the map name can cause the refusal.
    GenerationTarget otherMap = sameStructure;
    otherMap.mapName = NHashedString("Hive");
    struct Case {
        char const* what;
        std::initializer_list<char const*> markers;
        int flags;
        // The row cases turn on y: 0 and -2 count as upper and 1 as lower, while BottomRowOnly
        // refuses -1.
        RoomCell cell;
        GenerationTarget const* target;
        bool expected;
    } const cases[] = {
        {"front side on the path", {"FrontSideOnly"}, 0, Cell(2, 0), nullptr, true},
        {"front side in a door room", {"FrontSideOnly"}, LayoutRegion::DoorRoom, Cell(2, 0), nullptr, false},
        {"back side on the path", {"BackSideOnly"}, 0, Cell(2, 0), nullptr, false},
        {"back side in a door room", {"BackSideOnly"}, LayoutRegion::DoorRoom, Cell(2, 0), nullptr, true},
        {"top row, upper cell", {"TopRowOnly"}, 0, Cell(2, 0), nullptr, true},
        {"top row, lower cell", {"TopRowOnly"}, 0, Cell(2, 1), nullptr, false},
        {"top row, negative upper cell", {"TopRowOnly"}, 0, Cell(2, -2), nullptr, true},
        {"bottom row, lower cell", {"BottomRowOnly"}, 0, Cell(2, 1), nullptr, true},
        {"bottom row, negative odd cell", {"BottomRowOnly"}, 0, Cell(2, -1), nullptr, false},
        {"top and bottom row, upper", {"TopRowOnly", "BottomRowOnly"}, 0, Cell(2, 0), nullptr, false},
        {"top and bottom row, lower", {"TopRowOnly", "BottomRowOnly"}, 0, Cell(2, 1), nullptr, false},
        {"ignore without a target", {"Ignore"}, 0, Cell(2, 0), nullptr, false},
        {"ignore, target in the same structure", {"Ignore"}, 0, Cell(2, 0), &sameStructure, true},
        {"ignore, target in another structure", {"Ignore"}, 0, Cell(2, 0), &elsewhere, false},
        {"ignore, target on another map", {"Ignore"}, 0, Cell(2, 0), &otherMap, false},
    };
    for (Case const& k : cases) EXPECT_EQ(f.Can(Kind(RegionKind::Path, k.flags), k.markers, k.cell, k.target), k.expected) << k.what;
}

TEST(ChunkConstraints, BranchChunksGoOnlyWhereTheRegionOpensIntoASideRoom) {
    Fixture f;
    // A path of three rooms, x 0..2, with side rooms at x -1 and x 3; exits toward both.
    LayoutRegion path(0, 0, 3, 1);
    // Exits are given in rooms, not cells: room 2's right edge is cell column 5.
    path.AddExit(0, 0, Direction::Left);
    path.AddExit(2, 0, Direction::Right);
    // LayoutRegion takes a corner and a size, whereas RoomRect takes a corner and an exclusive far
    // corner.
    LayoutRegion leftSide(-1, 0, 1, 1), rightSide(3, 0, 1, 1);
    leftSide.kind = rightSide.kind = RegionKind::Side;
    leftSide.flags = rightSide.flags = LayoutRegion::SideRoom;
    f.regions.push(path);
    f.regions.push(leftSide);
    f.regions.push(rightSide);
    // The opening halves: whichever cell of each edge GetCellFlags opens.
    RoomCell leftOpen = Cell(0, 0), rightOpen = Cell(5, 0);
    // The opened half depends on the generator's seed, so it is looked up rather than written
    // down; if the upper cell is shut, the lower one is taken.
    if (!(GetCellFlags(leftOpen, path, f.generator, f.regions) & CellFlags::OpenLeft)) leftOpen.y = 1;
    if (!(GetCellFlags(rightOpen, path, f.generator, f.regions) & CellFlags::OpenRight)) rightOpen.y = 1;

    struct Case {
        char const* what;
        // Null leaves the Side key unset, which allows either edge. The text is matched without
        // regard to case, and one that names neither edge restricts nothing.
        char const* side;
        RoomCell cell;
        bool expected;
    } const cases[] = {
        {"left edge, opening", nullptr, leftOpen, true},
        {"right edge, opening", nullptr, rightOpen, true},
        {"left edge, closed half", nullptr, Cell(0, 1 - leftOpen.y), false},
        {"middle room column", nullptr, Cell(2, leftOpen.y), false},
        {"right half of the leftmost column", nullptr, Cell(1, leftOpen.y), false},
        {"left only, at the right edge", "left", rightOpen, false},
        {"left only, at the left edge", "LEFT", leftOpen, true},
        {"right only, at the left edge", "Right", leftOpen, false},
        {"another side text allows both", "up", rightOpen, true},
    };
    for (Case const& k : cases) {
        f.world.fileRegions.setSize(0);
        GenTest::AddFileRegion(f.world, RoomRect(0, 0, 2, 2), {"BranchOnly"});
        if (k.side != nullptr) f.world.fileRegions[0].properties.GetChildForOutput(NHashedString("BranchOnly")).SetKeyValueText(NHashedString("Side"), k.side);
        EXPECT_EQ(CanPlaceChunkInRegion(f.world, path, f.map, nullptr, f.regions, f.generator, k.cell, 0, 0, f.world.fileRegions[0].properties), k.expected)
            << k.what;
    }
    // Without the side room the same opening leads nowhere a branch may go.
    f.regions[2].flags = 0;
    // The library still carries the last case's Side text "up", which allows both edges, so the
    // cleared SideRoom flag alone turns the answer; the exit and the region's Side kind are
    // unchanged.
    EXPECT_FALSE(CanPlaceChunkInRegion(f.world, path, f.map, nullptr, f.regions, f.generator, rightOpen, 0, 0, f.world.fileRegions[0].properties));
    // A one-room-wide region: its only column is leftmost and rightmost, so its right half qualifies.
    LayoutRegion narrow(3, 0, 1, 1);
    narrow.AddExit(3, 0, Direction::Right);
    f.regions[2].flags = LayoutRegion::SideRoom;
    // Moves the right side room next to the narrow region, which fills room 3 alone; the new
    // bounds cover room 4.
    f.regions[2].bounds = RoomRect(4, 0, 5, 1);
    // Room 3 spans cell columns 6 and 7, and its right exit is on column 7.
    RoomCell narrowOpen = Cell(7, 0);
    if (!(GetCellFlags(narrowOpen, narrow, f.generator, f.regions) & CellFlags::OpenRight)) narrowOpen.y = 1;
    // Drops the leftover Side text, so the marker stands without a side.
    f.world.fileRegions[0].properties.GetChildForOutput(NHashedString("BranchOnly")).keys.clear();
    EXPECT_TRUE(CanPlaceChunkInRegion(f.world, narrow, f.map, nullptr, f.regions, f.generator, narrowOpen, 0, 0, f.world.fileRegions[0].properties));
}

}  // namespace
