#pragma once
// The records the level generator's stages hand to one another: a region of rooms laid out as one piece,
// its exits and its map of half-room cells, the bits that say how a cell opens, the region kinds; the
// rule choosing through which half of a room edge a passage runs; the effective flags of a cell; three
// queries over the map file's regions; and the uniform random choices every stage shares.
//
// Three scales: rooms (32 by 26 tiles), half-room cells (room x 2 + offset per axis, the offset 0 being
// the left or top half) and layout chunks (16 by 14 tiles, one per cell). Room y grows downward.

#include <cstdint>
#include <cstdlib>

#include "NDefFileNode.h"
#include "NMersenne.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "WorldRoom.h"

class World;

// How a half-room cell opens to its neighbours; a cell whose flags are 0 is solid. The same bits describe
// the openings of a layout chunk, so a cell's flags select the chunks that may fill it.
struct CellFlags {
    static constexpr int OpenLeft = 0x01;     // opens into the cell at x - 1
    static constexpr int OpenRight = 0x02;    // opens into the cell at x + 1
    static constexpr int OpenTop = 0x04;      // no ceiling: opens into the cell above
    static constexpr int OpenBottom = 0x08;   // no floor: whatever stands here falls into the cell below
    static constexpr int LedgeTop = 0x10;     // the ceiling is a one-way ledge the cell above stands on
    static constexpr int LedgeBottom = 0x20;  // the floor is a one-way ledge, jumped through from below
    static constexpr int Door = 0x40;         // the door of a door pair stands here
    static constexpr int All = 0x7F;
};

// Directions between rooms and cells.
struct Direction {
    static constexpr int Right = 0;  // +x
    static constexpr int Up = 1;     // -y
    static constexpr int Left = 2;   // -x
    static constexpr int Down = 3;   // +y
    static int Opposite(int dir) { return (dir + 2) & 3; }
};

// What a generated region is. Intro, Middle, Outro, Miniboss and Boss are authored: they stand for the
// theme map's own areas, so their floors are not carved and their side passages run through the lower half.
struct RegionKind {
    static constexpr int Path = 1;
    static constexpr int Intro = 2;
    static constexpr int Middle = 3;
    static constexpr int Outro = 4;
    static constexpr int Connector = 5;
    static constexpr int Spare = 6;  // never produced; read like Side
    static constexpr int Side = 7;
    static constexpr int Shop = 8;
    static constexpr int Inn = 9;
    static constexpr int Outpost = 10;
    static constexpr int VanguardOutpost = 11;
    static constexpr int SeekerOutpost = 12;
    static constexpr int Challenge = 13;
    static constexpr int Treasure = 14;
    static constexpr int Miniboss = 15;
    static constexpr int Boss = 16;
    static bool IsAuthored(int kind) { return kind == Intro || kind == Middle || kind == Outro || kind == Miniboss || kind == Boss; }
};

// A room of a region and the side through which the region connects to something outside it.
struct RegionExit {
    int32_t x = 0;
    int32_t y = 0;
    int32_t dir = Direction::Right;
};

// A room and a half-room offset (0 or 1 per axis), the two halves of a cell coordinate.
struct RoomAndOffset {
    int32_t roomX = 0;
    int32_t roomY = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

RoomCell ToRoomCell(int32_t roomX, int32_t roomY, int32_t offsetX, int32_t offsetY);  // room x 2 + offset per axis
RoomAndOffset SplitRoomCell(RoomCell cell);  // offset = cell mod 2 taken non-negative, so cell -1 is room -1, offset 1

// A rectangle of rooms that the generator lays out as one piece. Copies are deep (exits and cells).
struct LayoutRegion {
    static constexpr int DoorRoom = 0x1;  // reached only through a door pair
    static constexpr int SideRoom = 0x2;  // a one-room dead end off the path

    RoomRect bounds;                      // rooms minX <= x < maxX, minY <= y < maxY
    NUtilVector<RegionExit> exits;        // in the order added
    NUtilMap<NUtilMap<int, int>, int> cells;  // cell x, then cell y, to the stored CellFlags
    int32_t kind = RegionKind::Path;
    int32_t stage = 0;                    // 1 early in the first half, 2 late in the second; door rooms: 1 when one room wide
    int32_t flags = 0;                    // DoorRoom, SideRoom

    LayoutRegion() = default;
    // From a corner and signed extents: w >= 0 gives columns x .. x + w - 1, w < 0 gives x + w + 1 .. x
    // (the region grows leftward); the same for h on rows (h < 0 grows upward).
    LayoutRegion(int32_t x, int32_t y, int32_t w, int32_t h);

    bool ContainsRoom(int32_t x, int32_t y) const { return bounds.Contains(x, y); }
    bool ContainsCell(int32_t cx, int32_t cy) const;  // the cell lies inside the bounds (whether stored or not)
    void AddExit(int32_t x, int32_t y, int32_t dir);
    bool HasCell(int32_t cx, int32_t cy) const;       // an entry is stored for the cell
    int StoredFlags(int32_t cx, int32_t cy) const;    // 0 for a cell without an entry; adds none
    int& CellAt(int32_t cx, int32_t cy);              // creates the entry (0) when absent
    bool IsAuthored() const { return RegionKind::IsAuthored(kind); }
};

// Whether this cell is the half of its room edge dir through which a passage runs. The two rooms sharing
// an edge agree, exactly one half of every edge opens, and the pattern alternates from edge to edge,
// mirrored by the lowest bit of the generator's seed (only the seed is read).
bool IsEdgeOpening(RoomCell cell, int dir, NMersenne const& generator);

// The cell's stored flags plus the openings of the region's exits through it; regions is the whole map's
// list (what lies across a side exit decides whether the passage runs through the lower half).
int GetCellFlags(RoomCell cell, LayoutRegion const& region, NMersenne const& generator, NUtilVector<LayoutRegion> const& regions);

// The index in the World's map-file regions of the first whose bounds hold the position; index is
// written only when one is found.
bool FindRegionIndexAt(World const& world, int32_t x, int32_t y, int32_t& index);
// The property node of the first map-file region holding the position; the dummy node when none does.
NDefFileNode const& GetRegionPropertiesAt(World const& world, int32_t x, int32_t y);
// Appends, for every map-file region holding the position (with at least one row), its other positions
// row by row (y, then x), in region order. These are the other chunks of an authored structure.
void CollectRegionRooms(World const& world, int32_t x, int32_t y, NUtilVector<RoomCell>& out);

// Uniform random choices. With a generator the index is RandomInt(n, 0); without one it comes from the C
// library's rand(). An empty list gives -1 (or null) and draws nothing.
int PickRandomIndex(uint32_t count, NMersenne* generator);

template <class T>
T const* PickRandomElement(NUtilVector<T> const& list, NMersenne* generator) {
    int const i = PickRandomIndex(list.count, generator);
    return i < 0 ? nullptr : &list[static_cast<uint32_t>(i)];
}

// An int stored under key in a map of weights to lists; null when the key is absent or its list empty.
int const* PickRandomElement(NUtilMap<NUtilVector<int>, int> const& weights, int key, NMersenne* generator);
// A child of the node, whatever its name; null when it has none.
NDefFileNode const* PickRandomChild(NDefFileNode const& node, NMersenne* generator);
