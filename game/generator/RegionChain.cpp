// The region chain: the path walk, the side rooms and the door rooms with their door pairs.

#include "RegionChain.h"

#include "NCore.h"
#include "NDefMgr.h"
#include "NLogger.h"
#include "NStringMgr.h"

namespace {

constexpr int kFirstHalfLength = 14;   // rooms walked along the path before the miniboss arena
// Counted from the start of the map, since pathLength is not reset at the miniboss: the first
// half, that arena and the middle area all use up part of the 28.
constexpr int kSecondHalfLength = 28;  // ... and before the boss arena
// Door rooms lie in rows of 25, ten rooms apart, from room row 30 down: far from anything on the path.
constexpr int kDoorRoomsPerRow = 25;
constexpr int kDoorRoomSpacing = 10;
constexpr int kDoorRoomLeft = -120;
constexpr int kDoorRoomTop = 30;
// Draws allowed for one door's room or option once the options are known to hold a fitting one; the
// chance of needing more is nil unless the data is broken.
constexpr int kMaxDoorDraws = 1000;

// State handed from one path piece to the next. (x, y) is the room where the next piece begins and
// lastDir the direction in which the path enters it; pathLength counts rooms along the path,
// horizontal and vertical alike. The references let each piece go straight into the caller's
// lists.
struct PathWalk {
    NUtilVector<LayoutRegion>& regions;
    NUtilVector<RegionExit>& candidates;
    NMersenne& generator;
    int32_t x = 0;
    int32_t y = 0;
    int pathLength = 0;
    int lastDir = Direction::Right;
};

// (x, y) is the path room itself, not the side room; dir points from it to the neighbour where a
// side room might go.
void AddCandidate(NUtilVector<RegionExit>& candidates, int32_t x, int32_t y, int dir) {
    RegionExit c;
    c.x = x;
    c.y = y;
    c.dir = dir;
    candidates.push(c);
}

// Stage of a path piece from the middle of the stretch it belongs to: early in the first half, late in the second.
int StageOf(int n, int w, bool secondHalf) {
    // First half, n = 2 and w = 3: s = 1.5, and 1.5 / 14 is at most 0.5, so stage 1; n = 8 and w =
    // 4 give 8 / 14, so stage 0. Second half, n = 22 and w = 3: s = 21.5, and 7.5 / 14 is above
    // 0.5, so stage 2.
    float const s = static_cast<float>(n - 2) + static_cast<float>(w) / 2.0f;
    if (!secondHalf) return s / 14.0f <= 0.5f ? 1 : 0;
    return (s - 14.0f) / 14.0f > 0.5f ? 2 : 0;
}

// Adds one horizontal stretch and, half of the time, a vertical shaft after it, then stores where
// the next piece starts. Once the limit is reached the path is made to leave to the right, so the
// arena that follows is entered from its left. The limit can be overshot: from 13, a stretch of 4
// and a shaft of 4 end at 21.
void WalkStretch(PathWalk& walk, int limit, bool secondHalf) {
    NMersenne& g = walk.generator;
    int const w = g.RandomInt(3, 2);
    LayoutRegion stretch(walk.x, walk.y, w, 1);
    stretch.kind = RegionKind::Path;
    stretch.AddExit(walk.x, walk.y, Direction::Opposite(walk.lastDir));
    // Entered from above or below, the first room has no path on its left, so a side room may hang
    // there.
    if (walk.lastDir != Direction::Right) AddCandidate(walk.candidates, walk.x, walk.y, Direction::Left);
    int n = walk.pathLength + w;
    int32_t nextX = walk.x + w, nextY = walk.y;
    walk.lastDir = Direction::Right;
    if (n < limit) {
        int const t = g.RandomInt(3, 0);
        if (t == 1 || t == 2) {
            nextX = walk.x + w - 1;
            nextY = t == 1 ? walk.y - 1 : walk.y + 1;
            walk.lastDir = t == 1 ? Direction::Up : Direction::Down;
            // The path turns up or down out of the last room, which leaves that room's right side
            // open.
            AddCandidate(walk.candidates, walk.x + w - 1, walk.y, Direction::Right);
        }
    }
    stretch.stage = StageOf(walk.pathLength, w, secondHalf);
    stretch.AddExit(walk.x + w - 1, walk.y, walk.lastDir);
    walk.regions.push(stretch);

    if (g.RandomInt(2, 0) == 1) {
        int32_t const nx = nextX, ny = nextY;
        int entry = 0, len = 0;
        bool const sideways = walk.lastDir == Direction::Right;
        if (sideways) {
            entry = Direction::Left;
            walk.lastDir = g.RandomInt(2, 0) == 0 ? Direction::Up : Direction::Down;
            len = g.RandomInt(3, 2);
        } else {
            entry = Direction::Opposite(walk.lastDir);
            // This branch follows a corner, so n is still below the limit. With a limit of 14, n =
            // 12 allows 1 to 4 rooms, while n = 13 gives 2 to 4.
            len = n + 1 < limit ? g.RandomInt(4, 1) : g.RandomInt(3, 2);
        }
        bool const up = walk.lastDir == Direction::Up;
        int const step = up ? -1 : 1;
        // A negative height means the shaft grows upward from its entry room: with ny = 0 and len
        // = 3 it covers rows 0, -1 and -2, and far is -2.
        LayoutRegion shaft(nx, ny, 1, up ? -len : len);
        shaft.kind = RegionKind::Path;
        shaft.AddExit(nx, ny, entry);
        if (sideways) AddCandidate(walk.candidates, nx, ny, Direction::Right);
        int32_t const far = ny + step * (len - 1);
        if (len + n < limit) {
            // Only a shaft entered vertically can be one room long. It always goes straight on,
            // and the next stretch starts in the room beyond it.
            if (len == 1) {
                nextX = nx;
                nextY = ny + step;
            } else if (g.RandomInt(2, 0) == 1) {
                nextX = nx + 1;
                nextY = far;
                walk.lastDir = Direction::Right;
                AddCandidate(walk.candidates, nx, far, Direction::Left);
            } else {
                nextX = nx;
                nextY = far + step;
            }
        } else {
            // The limit is reached, so the shaft must turn right for the arena. No side-room
            // candidate is recorded at this turn.
            nextX = nx + 1;
            nextY = far;
            walk.lastDir = Direction::Right;
        }
        shaft.stage = StageOf(n, w, secondHalf);  // measured from the end of the stretch it hangs from
        shaft.AddExit(nx, far, walk.lastDir);
        walk.regions.push(shaft);
        n += len;
    }
    walk.pathLength = n;
    walk.x = nextX;
    walk.y = nextY;
}

// A start, middle or end area: the theme map's narrative area when the map has one, else a connector.
LayoutRegion NarrativeArea(PathWalk const& walk, bool authored, RoomSize const& size, int kind, int plainWidth) {
    // Only the width of the authored size is used; the area is one room high either way, so the
    // path stays on its row.
    int const w = authored ? size.width : plainWidth;
    LayoutRegion area(walk.x, walk.y, w, 1);
    area.kind = authored ? kind : RegionKind::Connector;
    return area;
}

LayoutRegion Arena(PathWalk const& walk, RoomSize const& size, int kind) {
    LayoutRegion arena(walk.x, walk.y, size.width, size.height);
    arena.kind = kind;
    arena.AddExit(walk.x, walk.y, Direction::Opposite(walk.lastDir));
    arena.AddExit(walk.x + size.width - 1, walk.y, Direction::Right);
    return arena;
}

// Arenas, challenge rooms and authored narrative areas never hold a door; the connector that
// stands in for a missing narrative area may.
bool TakesDoor(int kind) { return kind == RegionKind::Path || kind == RegionKind::Connector || kind == RegionKind::Spare || kind == RegionKind::Side; }

// Fills the caller's slot on first use and returns a reference to it. A filled slot is returned
// without looking at text, so each text needs its own slot, and the slot must outlive the
// reference.
NHashedString const& Name(char const* text, NHashedString& slot) {
    if (slot == NHashedString()) slot = NHashedString(text);
    return slot;
}

struct DoorOption {
    NHashedString sideA, sideB, roomType;
};

DoorOption ReadDoorOption(NDefFileNode const& option) {
    static NHashedString sideA, sideB, roomType;
    DoorOption d;
    d.sideA = NHashedString(option.GetKeyValue(Name("SideA", sideA)).text);
    d.sideB = NHashedString(option.GetKeyValue(Name("SideB", sideB)).text);
    d.roomType = NHashedString(option.GetKeyValue(Name("RoomType", roomType)).text);
    return d;
}

bool Fail(char const* why) {
    LogWarning(FormatTempString("Level generation failed: %s.", why));
    return false;
}

bool PlaceDoors(NUtilVector<LayoutRegion>& regions, NUtilVector<DoorPair>& doorPairs, NMersenne& g, NDefFileNode const& doorOptions) {
    static NHashedString doorsName, challengeName, shopName;
    NHashedString const& challenge = Name("Challenge", challengeName);
    NHashedString const& shop = Name("Shop", shopName);
    int m = 0;
    // Counts regions, not rooms, and gives a door to half as many, rounded down: 7 fitting regions
    // make 3 doors.
    for (uint32_t i = 0; i < regions.count; ++i) m += TakesDoor(regions[i].kind) ? 1 : 0;
    int const doorCount = m / 2;
    if (doorCount == 0) return true;

    NDefFileNode const* doors = doorOptions.GetChildByName(Name("Doors", doorsName));
    bool anyDoor = false, anyPlainDoor = false;
    for (uint32_t i = 0; i < doors->children.count; ++i) {
        anyDoor = true;
        // Noted up front because a connector's room rejects challenge doors; with no other kind
        // listed, the option draw below could never succeed.
        if (ReadDoorOption(doors->children[i]).roomType != challenge) anyPlainDoor = true;
    }
    if (!anyDoor) return Fail("the door options list no door");

    NUtilVector<RoomCell> usedRooms;
    // Kept apart until all doors are placed. Door rooms can be of kind Path or Side, which take
    // doors, so adding them at once would let later doors open from them.
    NUtilVector<LayoutRegion> doorRooms;
    for (int i = 0; i < doorCount; ++i) {
        RoomCell b;
        // The 28th door, i = 27, is third in the second row: x = 2 * 10 - 120 = -100 and y = 1 *
        // 10 + 30 = 40.
        b.x = (i % kDoorRoomsPerRow) * kDoorRoomSpacing + kDoorRoomLeft;
        b.y = (i / kDoorRoomsPerRow) * kDoorRoomSpacing + kDoorRoomTop;

        RoomCell a;
        int kindA = 0;
        for (int tries = 0;; ++tries) {
            if (tries == kMaxDoorDraws) return Fail("no free room for a door");
            NUtilVector<int> indices;
            for (uint32_t r = 0; r < regions.count; ++r) {
                if (TakesDoor(regions[r].kind)) indices.push(static_cast<int>(r));
            }
            // The region is drawn first and then a room within its bounds, so a long region is no
            // likelier to be picked than a single room. A room that already holds a door causes a
            // complete redraw.
            LayoutRegion const& holder = regions[static_cast<uint32_t>(*PickRandomElement(indices, &g))];
            a.x = g.RandomInt(holder.bounds.maxX - holder.bounds.minX, holder.bounds.minX);
            a.y = g.RandomInt(holder.bounds.maxY - holder.bounds.minY, holder.bounds.minY);
            kindA = holder.kind;
            bool used = false;
            for (uint32_t u = 0; u < usedRooms.count && !used; ++u) used = usedRooms[u].x == a.x && usedRooms[u].y == a.y;
            if (!used) break;
        }
        usedRooms.push(a);

        if (kindA == RegionKind::Connector && !anyPlainDoor) return Fail("a connector's door can only be a challenge door");
        DoorOption option;
        for (int tries = 0;; ++tries) {
            if (tries == kMaxDoorDraws) return Fail("no door option fits");
            option = ReadDoorOption(*PickRandomChild(*doors, &g));
            if (kindA != RegionKind::Connector || option.roomType != challenge) break;
        }
        DoorPair pair;
        pair.roomA = a;
        pair.roomB = b;
        pair.sideA = option.sideA;
        pair.sideB = option.sideB;
        doorPairs.push(pair);

        int const wd = g.RandomInt(2, 1);
        int32_t left = b.x;
        // A room two wide extends right or left of b, and b lies inside it either way, so the
        // pair's far door always has its room. The second draw happens only for width 2, so the
        // width also affects how many numbers the generator uses up.
        if (wd == 2 && g.RandomInt(2, 0) == 0) left = b.x - 1;
        LayoutRegion room(left, b.y, wd, 1);
        room.kind = option.roomType == challenge ? RegionKind::Challenge : option.roomType == shop ? RegionKind::Side : RegionKind::Path;
        room.stage = wd == 1 ? 1 : 0;
        room.flags = LayoutRegion::DoorRoom;
        doorRooms.push(room);
    }
    for (uint32_t i = 0; i < doorRooms.count; ++i) regions.push(doorRooms[i]);
    return true;
}

}  // namespace

bool IsRoomFree(int32_t x, int32_t y, NUtilVector<LayoutRegion> const& regions) {
    for (uint32_t i = 0; i < regions.count; ++i) {
        if (regions[i].ContainsRoom(x, y)) return false;
    }
    return true;
}

bool AddSideRoom(int32_t x, int32_t y, int dir, NUtilVector<LayoutRegion>& regions) {
    if (!IsRoomFree(x, y, regions)) return false;
    LayoutRegion side(x, y, 1, 1);
    side.kind = RegionKind::Side;
    side.flags = LayoutRegion::SideRoom;
    side.AddExit(x, y, Direction::Opposite(dir));
    // Any dir other than Right is treated as Left. For a side room at (6, 0) with dir Right, the
    // path room is (5, 0).
    int32_t const originX = dir == Direction::Right ? x - 1 : x + 1;
    // Runs before the side region is pushed and does not stop at the first match, so each region
    // holding the path room gets the exit.
    for (uint32_t i = 0; i < regions.count; ++i) {
        if (regions[i].ContainsRoom(originX, y)) regions[i].AddExit(originX, y, dir);
    }
    regions.push(side);
    return true;
}

bool BuildRegionChain(CampaignMap& map, NUtilVector<LayoutRegion>& regions, NUtilVector<DoorPair>& doorPairs, NMersenne& generator,
                      RoomCell& endRoom) {
    static NHashedString doorsFile;
    NDefFileNode const* doorOptions = NDefMgr::GetInstance()->GetDefFile(Name("OpList_Doors.ndd", doorsFile));
    return BuildRegionChain(map, regions, doorPairs, generator, *doorOptions, endRoom);
}

bool BuildRegionChain(CampaignMap& map, NUtilVector<LayoutRegion>& regions, NUtilVector<DoorPair>& doorPairs, NMersenne& generator,
                      NDefFileNode const& doorOptions, RoomCell& endRoom) {
    NUtilVector<LayoutRegion> chain;
    NUtilVector<RegionExit> candidates;
    PathWalk walk{chain, candidates, generator};

    // First half: the start area, stretches, the miniboss arena.
    LayoutRegion start = NarrativeArea(walk, map.hasIntroArea, map.introAreaSize, RegionKind::Intro, 2);
    // Taken from the bounds because the width is either the map's authored one or the plain 2. It
    // counts toward the path length, so a start area of 14 or more rooms leaves no stretches in
    // the first half.
    int32_t w = start.bounds.maxX - start.bounds.minX;
    start.AddExit(walk.x + w - 1, walk.y, Direction::Right);
    map.startRoom = MakeRoomCoord(walk.x, walk.y);
    chain.push(start);
    walk.x += w;
    walk.pathLength = w;
    walk.lastDir = Direction::Right;
    while (walk.pathLength < kFirstHalfLength) WalkStretch(walk, kFirstHalfLength, false);
    chain.push(Arena(walk, map.minibossAreaSize, RegionKind::Miniboss));
    walk.x += map.minibossAreaSize.width;
    walk.pathLength += map.minibossAreaSize.width;

    // Second half: the middle area, stretches, the boss arena and the end area.
    LayoutRegion middle = NarrativeArea(walk, map.hasMiddleArea, map.middleAreaSize, RegionKind::Middle, 2);
    w = middle.bounds.maxX - middle.bounds.minX;
    middle.AddExit(walk.x + w - 1, walk.y, Direction::Right);
    middle.AddExit(walk.x, walk.y, Direction::Left);
    chain.push(middle);
    walk.x += w;
    walk.pathLength += w;
    walk.lastDir = Direction::Right;
    while (walk.pathLength < kSecondHalfLength) WalkStretch(walk, kSecondHalfLength, true);
    chain.push(Arena(walk, map.bossAreaSize, RegionKind::Boss));
    walk.x += map.bossAreaSize.width;
    LayoutRegion end = NarrativeArea(walk, map.hasOutroArea, map.outroAreaSize, RegionKind::Outro, 1);
    w = end.bounds.maxX - end.bounds.minX;
    end.AddExit(walk.x, walk.y, Direction::Left);
    end.AddExit(walk.x + w - 1, walk.y, Direction::Right);
    chain.push(end);
    endRoom.x = walk.x + w - 1;
    endRoom.y = walk.y;

    // Side rooms at the corners: half of the candidates whose room is still free, drawn one by one.
    for (uint32_t i = candidates.count; i > 0; --i) {
        // Filtered only now that the whole path is laid, since a later piece may have taken the
        // room beside an earlier corner. Going backward keeps erase from shifting entries not yet
        // visited.
        RegionExit const& c = candidates[i - 1];
        if (!IsRoomFree(c.dir == Direction::Right ? c.x + 1 : c.x - 1, c.y, chain)) candidates.erase(i - 1, 1);
    }
    // Half of what survived the filter, rounded down: 5 candidates give 2 draws.
    uint32_t const sideRooms = candidates.count / 2;
    for (uint32_t k = 0; k < sideRooms; ++k) {
        int const i = generator.RandomInt(static_cast<int>(candidates.count), 0);
        RegionExit const c = candidates[static_cast<uint32_t>(i)];
        // The result is ignored on purpose of the count: two candidates can point at one room, as
        // (5, 0) Right and (7, 0) Left both do at (6, 0). The second then adds nothing, and the
        // map gets fewer side rooms than draws.
        AddSideRoom(c.dir == Direction::Right ? c.x + 1 : c.x - 1, c.y, c.dir, chain);
        candidates.erase(static_cast<uint32_t>(i), 1);
    }

    // Must follow the side rooms, which count toward the number of doors and can hold them.
    bool const ok = PlaceDoors(chain, doorPairs, generator, doorOptions);
    // The chain is handed over even when the doors failed. In that case door pairs may already be
    // listed while none of their door rooms are among the regions.
    for (uint32_t i = 0; i < chain.count; ++i) regions.push(chain[i]);
    return ok;
}
