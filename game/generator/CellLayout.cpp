// The room grid layout: open space, floors by row sweeps, ledges and ladders, door cells, then the loop
// and dead-end passes.

#include "CellLayout.h"

#include "LoopTrim.h"

namespace {

constexpr int kOpenSpace = CellFlags::OpenLeft | CellFlags::OpenRight | CellFlags::OpenTop | CellFlags::OpenBottom;
constexpr float kRunEnds = 0.5f;           // a run covers columns until less than half a column of length is left
constexpr float kRowContinues = 10000.0f;  // longer than any row: the floor runs to the row's end
constexpr int kAnchoredTail = 4;           // columns before the far anchored edge within which no gap opens
constexpr int kLedgeOverFloor = 4;         // ledge column weights: a cell below standing on solid floor ...
constexpr int kLedgeOverLedge = 2;         // ... on a ledge ...
constexpr int kLedgeOverGap = 0;           // ... or over a gap

struct ExitCell {
    RoomCell cell;
    int dir;
};

struct RowSweep {
    LayoutRegion& region;
    NMersenne& generator;
    int r;
    float mean;
    float spread;

    int& At(int x, int y) { return region.CellAt(x, y); }

    // A one-way ledge in the floor run over columns from .. to (in sweep order), continued down as a
    // ladder through the open gaps below until it reaches a floor.
    void PlaceLedge(int from, int to, int d) {
        NUtilMap<NUtilVector<int>, int> byWeight;
        int best = -1;
        for (int c = from;; c += d) {
            int const below = region.StoredFlags(c, r + 1);
            int const weight = (below & CellFlags::OpenBottom) ? kLedgeOverGap : (below & CellFlags::LedgeBottom) ? kLedgeOverLedge : kLedgeOverFloor;
            byWeight[weight].push(c);
            if (weight > best) best = weight;
            if (c == to) break;
        }
        int const c = *PickRandomElement(byWeight, best, &generator);
        At(c, r) |= CellFlags::LedgeBottom;
        At(c, r + 1) |= CellFlags::LedgeTop;
        for (int k = r + 1; region.StoredFlags(c, k) & CellFlags::OpenBottom; ++k) {
            At(c, k) = (At(c, k) & ~CellFlags::OpenBottom) | CellFlags::LedgeBottom;
            At(c, k + 1) = (At(c, k + 1) & ~CellFlags::OpenTop) | CellFlags::LedgeTop;
        }
    }

    void Run(NUtilVector<ExitCell> const& exitCells) {
        int32_t const cx0 = 2 * region.bounds.minX, cx1 = 2 * region.bounds.maxX - 1;
        bool leftAnchor = false, rightAnchor = false;
        for (uint32_t i = 0; i < exitCells.count; ++i) {
            RoomCell const& c = exitCells[i].cell;
            if (c.y != r) continue;
            if (c.x == cx0) leftAnchor = true;
            else if (c.x == cx1) rightAnchor = true;
        }
        bool const bothAnchored = leftAnchor && rightAnchor;
        bool const anchored = leftAnchor || rightAnchor;
        int d = 1;
        if (bothAnchored || !anchored) d = generator.RandomInt(2, 0) == 0 ? 1 : -1;
        else if (rightAnchor) d = -1;
        int const start = d > 0 ? cx0 : cx1;
        int const end = d > 0 ? cx1 + 1 : cx0 - 1;
        bool floorMode = anchored ? true : generator.RandomInt(2, 0) == 0;
        float len = generator.RandomGaussian(true, mean, spread);
        int x = start, runStart = start;
        while (x != end) {
            if (floorMode) {
                At(x, r) &= ~CellFlags::OpenBottom;
                At(x, r + 1) &= ~CellFlags::OpenTop;
            }
            x += d;
            len -= 1.0f;
            if (len >= kRunEnds) continue;
            if (!floorMode) {
                floorMode = true;
                len = generator.RandomGaussian(true, mean, spread);
                runStart = x;
                continue;
            }
            PlaceLedge(runStart, x - d, d);
            if (bothAnchored && (end - x < 0 ? x - end : end - x) < kAnchoredTail) {
                len = kRowContinues;
                continue;
            }
            floorMode = false;
            len = 1.0f;  // every later gap is one column wide
            runStart = x;
        }
        if (floorMode && runStart != end) PlaceLedge(runStart, end - d, d);
    }
};

void CollectExitCells(LayoutRegion const& region, NMersenne const& generator, NUtilVector<LayoutRegion> const& regions, NUtilVector<ExitCell>& out) {
    for (uint32_t i = 0; i < region.exits.count; ++i) {
        RegionExit const& e = region.exits[i];
        for (int ox = 0; ox < 2; ++ox) {
            for (int oy = 0; oy < 2; ++oy) {
                RoomCell const c = ToRoomCell(e.x, e.y, ox, oy);
                int const f = GetCellFlags(c, region, generator, regions);
                bool const through = (e.dir == Direction::Left && ox == 0 && (f & CellFlags::OpenLeft)) ||
                                     (e.dir == Direction::Right && ox == 1 && (f & CellFlags::OpenRight)) ||
                                     (e.dir == Direction::Up && oy == 0 && (f & (CellFlags::OpenTop | CellFlags::LedgeTop))) ||
                                     (e.dir == Direction::Down && oy == 1 && (f & (CellFlags::OpenBottom | CellFlags::LedgeBottom)));
                if (through) out.push(ExitCell{c, e.dir});
            }
        }
    }
}

// Chooses the door cell of a door room among its cells with a floor. A room whose four cells all lack a
// floor (a shaft whose floors both came out open) gets a ledge under its lower left cell: the door needs
// ground, and a ledge keeps the way down to the cell below.
void PlaceDoorCell(LayoutRegion& region, RoomCell room, NMersenne& generator) {
    RoomCell offsets[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    int left = 4;
    while (left > 0) {
        int const i = generator.RandomInt(left, 0);
        RoomCell const c = ToRoomCell(room.x, room.y, offsets[i].x, offsets[i].y);
        if ((region.StoredFlags(c.x, c.y) & CellFlags::OpenBottom) == 0) {
            region.CellAt(c.x, c.y) |= CellFlags::Door;
            return;
        }
        for (int k = i; k + 1 < left; ++k) offsets[k] = offsets[k + 1];
        --left;
    }
    RoomCell const c = ToRoomCell(room.x, room.y, 0, 1);
    int& cell = region.CellAt(c.x, c.y);
    cell = (cell & ~CellFlags::OpenBottom) | CellFlags::LedgeBottom | CellFlags::Door;
    int& below = region.CellAt(c.x, c.y + 1);
    below = (below & ~CellFlags::OpenTop) | CellFlags::LedgeTop;
}

}  // namespace

void LayOutRegionCells(LayoutRegion& region, NUtilVector<DoorPair> const& doorPairs, NMersenne& generator, NUtilVector<LayoutRegion> const& regions) {
    RoomRect const& b = region.bounds;
    int32_t const cx0 = 2 * b.minX, cx1 = 2 * b.maxX - 1, cy0 = 2 * b.minY, cyL = 2 * b.maxY - 1;
    region.cells.clear();
    for (int32_t cx = cx0; cx <= cx1; ++cx) {
        for (int32_t cy = cy0; cy <= cyL; ++cy) {
            int f = kOpenSpace;
            if (cx == cx0) f &= ~CellFlags::OpenLeft;
            if (cx == cx1) f &= ~CellFlags::OpenRight;
            if (cy == cy0) f &= ~CellFlags::OpenTop;
            if (cy == cyL) f &= ~CellFlags::OpenBottom;
            region.CellAt(cx, cy) = f;
        }
    }

    NUtilVector<ExitCell> exitCells;
    CollectExitCells(region, generator, regions, exitCells);

    if (!region.IsAuthored()) {
        // Run lengths grow with the region's width.
        int const w = cx1 - cx0 + 1;
        float const a = static_cast<float>((w - 2) / 3 + 2);
        float const h = a / 2.0f;
        float const m = static_cast<float>(w) / (h + 1.0f);
        float const mean = w == 2 ? 2.0f : m;
        float const spread = 2.0f * (m - 1.0f);
        for (int32_t r = cyL - 1; r >= cy0; --r) {
            RowSweep sweep{region, generator, r, mean, spread};
            sweep.Run(exitCells);
        }
    }

    // A passage up out of the region gets ledges under it down to the first floor.
    for (uint32_t i = 0; i < exitCells.count; ++i) {
        if (exitCells[i].dir != Direction::Up) continue;
        int32_t const x = exitCells[i].cell.x;
        for (int32_t k = exitCells[i].cell.y;
             k < cyL && (region.StoredFlags(x, k) & CellFlags::OpenBottom) && (region.StoredFlags(x, k + 1) & CellFlags::OpenTop); ++k) {
            int& cell = region.CellAt(x, k);
            cell = (cell & ~CellFlags::OpenBottom) | CellFlags::LedgeBottom;
            int& below = region.CellAt(x, k + 1);
            below = (below & ~CellFlags::OpenTop) | CellFlags::LedgeTop;
        }
    }

    for (uint32_t i = 0; i < doorPairs.count; ++i) {
        if (region.ContainsRoom(doorPairs[i].roomA.x, doorPairs[i].roomA.y)) PlaceDoorCell(region, doorPairs[i].roomA, generator);
        if (region.ContainsRoom(doorPairs[i].roomB.x, doorPairs[i].roomB.y)) PlaceDoorCell(region, doorPairs[i].roomB, generator);
    }

    while (BreakOneLoop(region, generator, regions)) {
    }
    TrimDeadEnds(region, generator, regions);
}
