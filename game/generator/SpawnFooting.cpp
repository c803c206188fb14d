// Where speakers and arena foes stand: a pass over the finished tiles of a generated map.
#include "SpawnFooting.h"

#include <cmath>

#include "CampaignMap.h"
#include "NDefMgr.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "OpportunitySpawn.h"
#include "SpawnPointFiles.h"
#include "TileStitching.h"
#include "TileTypes.h"
#include "World.h"

using namespace SpawnFooting;

namespace {

// Candidate places along a floor are tried this many pixels apart, outward from the first choice.
constexpr float kSearchStep = 4.0f;
// The walk into an arena gives up after this many floors (a loop of ledges cannot hold it).
constexpr int kMostFloorsWalked = 64;
// The half size of a body whose definitions give it no box.
constexpr float kDefaultHalfSize = 8.0f;
// A speaker's side entry counts when the hero comes over that side at most this many rows above its floor
// (he drops the rest of the way down beside the side).
constexpr int kSideDropRows = 12;

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int TileOf(float pixel) { return static_cast<int>(std::floor(pixel / kTile)); }
float MiddleOf(int tile) { return static_cast<float>(tile) * kTile + kTile / 2.0f; }

// The tiles of the map as the player meets them while one region's rooms are the area in play, in map
// tiles (room x 32 + column, room y 26 + row).
class AreaTiles {
public:
    AreaTiles(World const& world, RoomRect const& rect) : world(world), rect(rect) {}

    bool InArea(int mx, int my) const { return rect.Contains(FloorDiv(mx, WorldRoom::kWidth), FloorDiv(my, WorldRoom::kHeight)); }
    int Type(int mx, int my) const {
        int const rx = FloorDiv(mx, WorldRoom::kWidth), ry = FloorDiv(my, WorldRoom::kHeight);
        return world.GetTileTypeAt(rx, ry, mx - rx * WorldRoom::kWidth, my - ry * WorldRoom::kHeight, rect);
    }
    // A door's tiles are the swatch's custom tiles of the collision layer.
    bool Door(int mx, int my) const {
        int const rx = FloorDiv(mx, WorldRoom::kWidth), ry = FloorDiv(my, WorldRoom::kHeight);
        WorldRoom const* const room = world.FindRoomOrNull(rx, ry);
        return room != nullptr && room->Tile(WorldRoom::kCollisionLayer, mx - rx * WorldRoom::kWidth, my - ry * WorldRoom::kHeight).kind == WorldTile::kCustom;
    }
    bool Blocks(int mx, int my) const {
        int const t = Type(mx, my);
        return t == PM_XTT_Solid || t == PM_XTT_Ice || t == PM_XTT_Soft || t == PM_XTT_Hard || t == PM_XTT_Crumbling || t == PM_XTT_VoidSolid;
    }
    bool Passable(int mx, int my) const { return !Blocks(mx, my); }
    bool Ladder(int mx, int my) const { return Type(mx, my) == PM_XTT_Ladder; }
    bool Ground(int mx, int my) const { return Blocks(mx, my) || Type(mx, my) == PM_XTT_Ledge; }
    // A body of that many rows with its feet in row f fits in column mx of the area.
    bool Fits(int mx, int f, int rows) const {
        for (int r = 0; r < rows; ++r) {
            if (!InArea(mx, f - r) || !Passable(mx, f - r)) return false;
        }
        return true;
    }
    // Feet in row f of column mx rest on ground; the hero also rests on a ladder's top.
    bool Rests(int mx, int f, bool ladderTop) const { return Ground(mx, f + 1) || (ladderTop && Ladder(mx, f + 1) && !Ladder(mx, f)); }
    // The hero walks over the tile: he fits and rests there.
    bool Walkable(int mx, int f) const { return Fits(mx, f, kHeroRows) && Rests(mx, f, true); }
    // Where feet in row f of column mx come to rest, falling through ladders and open tiles; false when
    // they fall out of the area.
    bool Fall(int mx, int& f) const {
        while (!Rests(mx, f, false)) {
            if (!InArea(mx, f + 1) || !Passable(mx, f + 1)) return false;
            ++f;
        }
        return true;
    }
    // The columns of the floor the hero walks on from column mx with his feet in row f.
    void Run(int mx, int f, int& first, int& last) const {
        first = last = mx;
        while (Walkable(first - 1, f)) --first;
        while (Walkable(last + 1, f)) ++last;
    }
    // A body half that wide stands at x (pixels) on ground, every tile under it solid or a ledge.
    bool StandsOnGround(float x, float halfWidth, int f, int rows) const {
        for (int c = TileOf(x - halfWidth); c <= TileOf(x + halfWidth - 1.0f); ++c) {
            if (!Fits(c, f, rows) || !Ground(c, f + 1)) return false;
        }
        return true;
    }

    World const& world;
    RoomRect rect;
};

// A spawn point of the region and where it stands in the map, in pixels.
struct Point {
    RoomEntityInstance instance;
    float x = 0.0f;
    float y = 0.0f;
};

// The region's spawn points of the spawn's kind, in room and instance order.
NUtilVector<Point> PointsFor(World const& world, LayoutRegion const& region, OpportunitySpawn const& spawn, SpawnPointFiles& files) {
    NUtilVector<Point> points;
    for (int32_t x = region.bounds.minX; x < region.bounds.maxX; ++x) {
        for (int32_t y = region.bounds.minY; y < region.bounds.maxY; ++y) {
            WorldRoom const* const room = world.FindRoomOrNull(x, y);
            for (uint32_t i = 0; room != nullptr && i < room->instances.count; ++i) {
                RoomEntityInstance const& instance = room->instances[i];
                Point p;
                if (!files.IsSpawnPointFor(instance, spawn) || !files.PositionOf(instance, p.x, p.y)) continue;
                RoomAndOffset const split = SplitRoomCell(instance.cell);
                p.instance = instance;
                p.x += static_cast<float>(split.roomX * WorldRoom::kPixelWidth) + (split.offsetX == 1 ? kRightCellAnchor : 0.0f);
                p.y += static_cast<float>(split.roomY * WorldRoom::kPixelHeight) + (split.offsetY == 1 ? kLowerCellAnchor : 0.0f);
                points.push(p);
            }
        }
    }
    return points;
}

// Whether another spawn of the region already stands on the point.
bool TakenByAnother(MapRegion const& region, uint32_t spawnIndex, uint32_t guid) {
    for (uint32_t i = 0; i < region.spawns.count; ++i) {
        if (i != spawnIndex && region.spawns[i].SpawnPointGUID == guid) return true;
    }
    return false;
}

// underPoint: how far under its point the spawner puts the body's lowest point, by the spawn's kind.
void StandAt(OpportunitySpawn& spawn, Point const& point, float x, int feetRow, float underPoint = kPointAboveFeet) {
    spawn.SpawnPointGUID = point.instance.guid;
    spawn.OffsetX = x - point.x;
    // The body's lowest point ends on the floor's top.
    spawn.OffsetY = static_cast<float>(feetRow + 1) * kTile - underPoint - point.y;
}

// ---- Speakers ------------------------------------------------------------------------------------------

struct Zone {
    float x;
    float clear;
};

class SpeakerFloor {
public:
    SpeakerFloor(World const& world, NUtilVector<LayoutRegion> const& regions, LayoutRegion const& region, CampaignMap const& map)
        : tiles(world, region.bounds), world(world), regions(regions), region(region), map(map) {}

    // Where a speaker whose point is p stands, nearest to the point (in the point's room first): found
    // says whether there is such a place.
    bool Place(Point const& p, float& x, int& f) {
        int const column = TileOf(p.x);
        f = TileOf(p.y + kPointAboveFeet - 1.0f);
        if (!tiles.Fits(column, f, 1) || !tiles.Fall(column, f)) return false;
        int first = 0, last = 0;
        tiles.Run(column, f, first, last);
        Zones(first, last, f);
        float const roomLeft = static_cast<float>(FloorDiv(column, WorldRoom::kWidth) * WorldRoom::kPixelWidth);
        // In the point's room, seen when the hero comes into it; else anywhere along the floor.
        float const bounds[2][2] = {{std::fmax(MiddleOf(first), roomLeft), std::fmin(MiddleOf(last), roomLeft + WorldRoom::kPixelWidth)},
                                    {MiddleOf(first), MiddleOf(last)}};
        for (auto const& b : bounds) {
            for (float d = 0.0f; p.x - d >= b[0] || p.x + d <= b[1]; d += kSearchStep) {
                for (float const candidate : {p.x - d, p.x + d}) {
                    if (candidate < b[0] || candidate > b[1] || !Suits(candidate, f)) continue;
                    x = candidate;
                    return true;
                }
            }
        }
        return false;
    }

private:
    // Where the hero comes onto the floor's columns first to last, feet in row f.
    void Zones(int first, int last, int f) {
        zones.setSize(0);
        for (int c = first; c <= last; ++c) {
            // A ladder up from the floor, down through it, or past the body: the hero climbs off it here.
            bool const ladder = tiles.Ladder(c, f + 1) || tiles.Ladder(c, f) || tiles.Ladder(c, f - 1);
            bool const door = tiles.Door(c, f) || tiles.Door(c, f - 1);
            if (ladder || door || DropsInFromAbove(c, f)) zones.push(Zone{MiddleOf(c), kClearOfArrival});
            if (ComesInBySide(c, f)) zones.push(Zone{MiddleOf(c), kClearOfSide});
        }
        // The map's first room: the hero is set down at its entry and falls to the floor under it.
        int32_t const sx = RoomCoordX(map.startRoom), sy = RoomCoordY(map.startRoom);
        if (region.bounds.Contains(sx, sy)) {
            int const column = TileOf(static_cast<float>(sx * WorldRoom::kPixelWidth) + kStartEntryX);
            int row = TileOf(static_cast<float>(sy * WorldRoom::kPixelHeight) + kStartEntryY);
            if (tiles.Fall(column, row) && row == f && column >= first && column <= last) zones.push(Zone{MiddleOf(column), kClearOfArrival});
        }
    }

    // The column lies at a side of the region that opens onto another region's room, and the hero comes
    // over that side onto the floor: walking on it, or dropping onto it from an opening a little higher.
    bool ComesInBySide(int c, int f) const {
        int const left = region.bounds.minX * WorldRoom::kWidth, right = region.bounds.maxX * WorldRoom::kWidth - 1;
        if (c != left && c != right) return false;
        int const across = c == left ? c - 1 : c + 1;
        int32_t const roomX = FloorDiv(across, WorldRoom::kWidth), roomY = FloorDiv(f, WorldRoom::kHeight);
        if (world.FindRoomOrNull(roomX, roomY) == nullptr) return false;
        AreaTiles const other(world, FindLayoutRegionAt(roomX, roomY, regions).bounds);
        for (int r = f; r >= f - kSideDropRows && tiles.InArea(c, r) && tiles.Passable(c, r); --r) {
            if (other.InArea(across, r) && other.Fits(across, r, kHeroRows)) return true;
        }
        return false;
    }

    // The column is open from the floor up through the region's top into a room above it: the hero drops
    // in there.
    bool DropsInFromAbove(int c, int f) const {
        int const top = region.bounds.minY * WorldRoom::kHeight;
        for (int r = f - 1; r >= top; --r) {
            if (!tiles.Passable(c, r) || tiles.Type(c, r) == PM_XTT_Ledge) return false;
        }
        int32_t const roomX = FloorDiv(c, WorldRoom::kWidth), roomY = region.bounds.minY - 1;
        if (world.FindRoomOrNull(roomX, roomY) == nullptr) return false;
        AreaTiles const above(world, FindLayoutRegionAt(roomX, roomY, regions).bounds);
        return above.InArea(c, top - 1) && above.Passable(c, top - 1);
    }

    // The speaker stands at x clear of every zone, on ground, with room beside it for the hero.
    bool Suits(float x, int f) const {
        if (!tiles.StandsOnGround(x, kSpeakerHalfWidth, f, kSpeakerRows)) return false;
        for (uint32_t i = 0; i < zones.count; ++i) {
            if (std::fabs(x - zones[i].x) < zones[i].clear) return false;
        }
        for (float const side : {-1.0f, 1.0f}) {
            float const hero = x + side * kBeside;
            bool fits = true;
            for (int c = TileOf(hero - kHeroHalfWidth); c <= TileOf(hero + kHeroHalfWidth - 1.0f) && fits; ++c) fits = tiles.Walkable(c, f);
            if (fits) return true;
        }
        return false;
    }

    AreaTiles tiles;
    World const& world;
    NUtilVector<LayoutRegion> const& regions;
    LayoutRegion const& region;
    CampaignMap const& map;
    NUtilVector<Zone> zones;
};

bool StandSpeaker(World const& world, NUtilVector<LayoutRegion> const& regions, LayoutRegion const& layout, CampaignMap const& map, MapRegion& region,
                  uint32_t s, SpawnPointFiles& files) {
    OpportunitySpawn& spawn = region.spawns[s];
    NUtilVector<Point> points = PointsFor(world, layout, spawn, files);
    int own = -1;
    for (uint32_t i = 0; i < points.count && own < 0; ++i) own = points[i].instance.guid == spawn.SpawnPointGUID ? static_cast<int>(i) : -1;
    if (own < 0) return false;
    Point const first = points[static_cast<uint32_t>(own)];
    SpeakerFloor floor(world, regions, layout, map);
    // Its own point first, then the region's other free points, nearest first.
    while (points.count > 0) {
        uint32_t best = points.count;
        float bestDistance = 0.0f;
        for (uint32_t i = 0; i < points.count; ++i) {
            if (TakenByAnother(region, s, points[i].instance.guid)) continue;
            float const d = std::hypot(points[i].x - first.x, points[i].y - first.y);
            if (best == points.count || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (best == points.count) return false;
        Point const p = points[best];
        points.erase(best, 1);
        float x = 0.0f;
        int f = 0;
        if (!floor.Place(p, x, f)) continue;
        StandAt(spawn, p, x, f);
        return true;
    }
    return false;
}

// ---- Arena foes ----------------------------------------------------------------------------------------

// The floor the hero comes to rest on walking into the arena by its side exit: feet row f, columns first
// to last, landing in column at. False when the way in cannot be followed.
bool ArrivalFloor(World const& world, NUtilVector<LayoutRegion> const& regions, LayoutRegion const& arena, int& f, int& first, int& last, int& at) {
    RegionExit const* entry = nullptr;
    for (uint32_t e = 0; e < arena.exits.count && entry == nullptr; ++e) {
        if (arena.exits[e].dir == Direction::Left && arena.exits[e].x == arena.bounds.minX) entry = &arena.exits[e];
    }
    if (entry == nullptr) return false;
    AreaTiles const tiles(world, arena.bounds);
    int const inside = entry->x * WorldRoom::kWidth;
    LayoutRegion const& before = FindLayoutRegionAt(entry->x - 1, entry->y, regions);
    AreaTiles const outside(world, before.bounds);
    // The row he walks in on: the floor of the room before, at its edge, level with an opening of the arena.
    bool found = false;
    int row = 0;
    for (int ty = WorldRoom::kHeight - 1; ty >= 0 && !found; --ty) {
        row = entry->y * WorldRoom::kHeight + ty;
        found = outside.InArea(inside - 1, row) && outside.Walkable(inside - 1, row) && tiles.Fits(inside, row, kHeroRows);
    }
    if (!found) return false;
    at = inside;
    f = row;
    for (int floors = 0; floors < kMostFloorsWalked; ++floors) {
        if (!tiles.Fall(at, f)) return false;
        tiles.Run(at, f, first, last);
        if (last - at + 1 >= kArrivalFloorTiles) return true;
        // Too short to stand on: he walks off its far end, unless a wall stops him there.
        at = last + 1;
        if (!tiles.Fits(at, f, kHeroRows)) return false;
    }
    return false;
}

bool StandFoe(World const& world, NUtilVector<LayoutRegion> const& regions, LayoutRegion const& layout, MapRegion& region, uint32_t s, SpawnPointFiles& files) {
    int f = 0, first = 0, last = 0, at = 0;
    if (!ArrivalFloor(world, regions, layout, f, first, last, at)) return false;
    AreaTiles const tiles(world, layout.bounds);
    float const arenaLeft = static_cast<float>(layout.bounds.minX * WorldRoom::kPixelWidth);
    float const landing = MiddleOf(at);
    // In view of the hero where he lands: the camera stops at the arena's side, else centres on him.
    float const viewRight = std::fmax(arenaLeft + static_cast<float>(WorldRoom::kPixelWidth), landing + WorldRoom::kPixelWidth / 2.0f);
    float const least = std::fmax(arenaLeft + kFoeLeastIn, landing + kFoeLeastFromHero);
    float const most = std::fmin(least + kFoeMostIn - kFoeLeastIn, viewRight - kFoeHalfWidth);
    float const target = std::fmin(std::fmax(arenaLeft + kFoeTargetIn, least), most);
    auto const suits = [&](float x) {
        if (x < least || x > most || TileOf(x - kFoeHalfWidth) < first || TileOf(x + kFoeHalfWidth - 1.0f) > last) return false;
        if (!tiles.StandsOnGround(x, kFoeHalfWidth, f, kFoeRows)) return false;
        // Not at a ladder: the fight starts face to face, not at a ladder's top or foot.
        for (int c = TileOf(x - kFoeHalfWidth) - 1; c <= TileOf(x + kFoeHalfWidth - 1.0f) + 1; ++c) {
            for (int r = f + 1; r > f - kFoeRows; --r) {
                if (tiles.Ladder(c, r)) return false;
            }
        }
        return true;
    };
    float x = 0.0f;
    bool found = false;
    for (float d = 0.0f; !found && (target - d >= least || target + d <= most); d += kSearchStep) {
        for (float const candidate : {target + d, target - d}) {
            if (found || !suits(candidate)) continue;
            x = candidate;
            found = true;
        }
    }
    if (!found) return false;
    OpportunitySpawn& spawn = region.spawns[s];
    NUtilVector<Point> const points = PointsFor(world, layout, spawn, files);
    float const y = static_cast<float>(f + 1) * kTile - kPointAboveFeet;
    Point const* nearest = nullptr;
    for (uint32_t i = 0; i < points.count; ++i) {
        if (TakenByAnother(region, s, points[i].instance.guid)) continue;
        if (nearest == nullptr || std::hypot(points[i].x - x, points[i].y - y) < std::hypot(nearest->x - x, nearest->y - y)) nearest = &points[i];
    }
    if (nearest == nullptr) return false;
    StandAt(spawn, *nearest, x, f);
    return true;
}

// ---- A challenge room's unmoving foes ------------------------------------------------------------------

// Where the hero's feet come to rest in an area as he moves about it from its doors: walking, falling, on the
// ladders, dropping through ledges and jumping straight up through a ledge onto it. He has more ways (a jump
// across a gap or onto a floor beside him), so every place found is one he surely reaches.
class HeroFooting {
public:
    explicit HeroFooting(AreaTiles const& tiles) : tiles(tiles) {
        RoomRect const& rect = tiles.rect;
        left = rect.minX * WorldRoom::kWidth;
        top = rect.minY * WorldRoom::kHeight;
        width = (rect.maxX - rect.minX) * WorldRoom::kWidth;
        height = (rect.maxY - rect.minY) * WorldRoom::kHeight;
        reached.setSize(static_cast<uint32_t>(width * height));
        for (uint32_t i = 0; i < reached.count; ++i) reached[i] = 0;
        NUtilVector<int> todo;
        for (int mx = left; mx < left + width; ++mx) {
            for (int my = top; my < top + height; ++my) {
                int f = my;
                if (tiles.Door(mx, my) && tiles.Fall(mx, f)) Visit(mx, f, todo);
            }
        }
        while (todo.count > 0) {
            int const i = todo[todo.count - 1];
            todo.setSize(todo.count - 1);
            int const mx = left + i / height, f = top + i % height;
            bool const onGround = tiles.Rests(mx, f, true);
            // Along the floor, falling off its end.
            for (int d = -1; d <= 1 && onGround; d += 2) Land(mx + d, f, todo);
            // Up and down a ladder, or off it by letting go.
            if (tiles.Ladder(mx, f) || tiles.Ladder(mx, f - 1)) Visit(mx, f - 1, todo);
            if (tiles.Ladder(mx, f + 1)) Visit(mx, f + 1, todo);
            if (tiles.Ladder(mx, f)) Land(mx, f, todo);
            // Down through a ledge.
            if (tiles.Type(mx, f + 1) == PM_XTT_Ledge) Land(mx, f + 1, todo);
            // Up through a ledge over him, onto it.
            for (int h = 1; h <= kHeroJumpRows && tiles.Fits(mx, f - h, kHeroRows); ++h) {
                if (tiles.Type(mx, f - h + 1) == PM_XTT_Ledge) Visit(mx, f - h, todo);
            }
        }
    }

    bool Reached(int mx, int f) const { return Inside(mx, f) && reached[Index(mx, f)] != 0; }

private:
    bool Inside(int mx, int f) const { return mx >= left && mx < left + width && f >= top && f < top + height; }
    uint32_t Index(int mx, int f) const { return static_cast<uint32_t>((mx - left) * height + (f - top)); }
    void Visit(int mx, int f, NUtilVector<int>& todo) {
        if (!Inside(mx, f) || !tiles.Passable(mx, f) || reached[Index(mx, f)] != 0) return;
        reached[Index(mx, f)] = 1;
        todo.push(static_cast<int>(Index(mx, f)));
    }
    // Stepped or dropped into the tile: where the fall from there ends.
    void Land(int mx, int f, NUtilVector<int>& todo) {
        if (tiles.Fits(mx, f, kHeroRows) && tiles.Fall(mx, f)) Visit(mx, f, todo);
    }

    AreaTiles const& tiles;
    int left = 0, top = 0, width = 0, height = 0;
    NUtilVector<uint8_t> reached;  // per tile of the area, by column then row
};

// What the spawn is built from says it holds a lock (an "EventLockHolder") and neither walks ("Physics")
// nor flies ("Flying"); its body's half size, from the first box a definition gives.
bool HoldsLockUnmoving(OpportunitySpawn const& spawn, float& halfWidth, float& halfHeight) {
    static NHashedString const holder("EventLockHolder"), physics("Physics"), flying("Flying"), collision("Collision"), primitive("Primitive"),
        extents("Extents"), vector("Vector"), xKey("X"), yKey("Y");
    bool locks = false, moves = false, sized = false;
    for (uint32_t i = 0; i < spawn.Templates.count; ++i) {
        NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(spawn.Templates[i]);
        locks = locks || root->GetChildByName(holder)->dummy == 0;
        moves = moves || root->GetChildByName(physics)->dummy == 0 || root->GetChildByName(flying)->dummy == 0;
        NDefFileNode const* const box = root->GetChildByName(collision)->GetChildByName(primitive)->GetChildByName(extents)->GetChildByName(vector);
        if (!sized && box->dummy == 0) {
            halfWidth = std::fabs(box->GetKeyValue(xKey).ToFloat());
            halfHeight = std::fabs(box->GetKeyValue(yKey).ToFloat());
            sized = true;
        }
    }
    return locks && !moves;
}

// The foe rests on the floor under its point when the hero reaches that floor there, else on the reached
// floor nearest to its point; either way on ground under all of its body and clear of the room's doors.
bool RestWithinReach(World const& world, LayoutRegion const& layout, MapRegion& region, uint32_t s, float halfWidth, float halfHeight, SpawnPointFiles& files) {
    OpportunitySpawn& spawn = region.spawns[s];
    NUtilVector<Point> const points = PointsFor(world, layout, spawn, files);
    Point const* own = nullptr;
    for (uint32_t i = 0; i < points.count && own == nullptr; ++i) own = points[i].instance.guid == spawn.SpawnPointGUID ? &points[i] : nullptr;
    if (own == nullptr) return false;
    AreaTiles const tiles(world, layout.bounds);
    HeroFooting const footing(tiles);
    RoomRect const& rect = layout.bounds;
    // The doors' tiles, and the cells they stand in: the hero comes in there, and the room loader makes no
    // foe whose point is in the cell he has come into.
    struct Spot {
        float x, y;
    };
    NUtilVector<Spot> doors;
    NUtilVector<RoomCell> doorCells;
    auto const inDoorCell = [&](RoomCell cell) {
        for (uint32_t i = 0; i < doorCells.count; ++i) {
            if (doorCells[i].x == cell.x && doorCells[i].y == cell.y) return true;
        }
        return false;
    };
    for (int mx = rect.minX * WorldRoom::kWidth; mx < rect.maxX * WorldRoom::kWidth; ++mx) {
        for (int my = rect.minY * WorldRoom::kHeight; my < rect.maxY * WorldRoom::kHeight; ++my) {
            if (!tiles.Door(mx, my)) continue;
            doors.push(Spot{MiddleOf(mx), MiddleOf(my)});
            RoomCell const cell{FloorDiv(mx, WorldRoom::kWidth / 2), FloorDiv(my, WorldRoom::kHeight / 2)};
            if (!inDoorCell(cell)) doorCells.push(cell);
        }
    }
    int const rows = static_cast<int>(std::ceil(2.0f * halfHeight / kTile));
    auto const suits = [&](float x, int f) {
        if (!tiles.StandsOnGround(x, halfWidth, f, rows)) return false;
        for (int c = TileOf(x - halfWidth); c <= TileOf(x + halfWidth - 1.0f); ++c) {
            if (!footing.Reached(c, f)) return false;
        }
        float const y = static_cast<float>(f + 1) * kTile - halfHeight;
        for (uint32_t i = 0; i < doors.count; ++i) {
            if (std::hypot(x - doors[i].x, y - doors[i].y) < kFoeClearOfDoor) return false;
        }
        return true;
    };
    float x = own->x;
    int f = TileOf(own->y);
    bool found = tiles.Fits(TileOf(x), f, 1) && tiles.Fall(TileOf(x), f) && suits(x, f);
    if (!found) {
        float best = 0.0f;
        for (int mx = rect.minX * WorldRoom::kWidth; mx < rect.maxX * WorldRoom::kWidth; ++mx) {
            for (int my = rect.minY * WorldRoom::kHeight; my < rect.maxY * WorldRoom::kHeight; ++my) {
                float const cx = MiddleOf(mx), d = std::hypot(cx - own->x, static_cast<float>(my + 1) * kTile - own->y);
                if ((found && d >= best) || !footing.Reached(mx, my) || !suits(cx, my)) continue;
                x = cx;
                f = my;
                best = d;
                found = true;
            }
        }
    }
    if (!found) return false;
    // The nearest free point of its kind outside the doors' cells holds it (its own is one).
    float const y = static_cast<float>(f + 1) * kTile - kPointAboveHanging;
    Point const* anchor = nullptr;
    for (uint32_t i = 0; i < points.count; ++i) {
        Point const& p = points[i];
        if (TakenByAnother(region, s, p.instance.guid) || inDoorCell(p.instance.cell)) continue;
        if (anchor == nullptr || std::hypot(p.x - x, p.y - y) < std::hypot(anchor->x - x, anchor->y - y)) anchor = &p;
    }
    if (anchor == nullptr) return false;
    bool const hanging = spawn.Tags.count > 0 && spawn.Tags[0] == NHashedString("Hanging");
    StandAt(spawn, *anchor, x, f, hanging ? kPointAboveHanging : kPointAboveFeet);
    return true;
}

bool IsKind(OpportunitySpawn const& spawn, char const* kind) { return spawn.Tags.count > 0 && spawn.Tags[0] == NHashedString(kind); }

}  // namespace

void StandSpawnsWhereTheyAreMet(World& world, NUtilVector<LayoutRegion> const& regions, CampaignMap const& map) {
    SpawnPointFiles files;
    for (uint32_t r = 0; r < regions.count && r < world.activeRegions.count; ++r) {
        LayoutRegion const& layout = regions[r];
        MapRegion& region = world.activeRegions[r];
        bool const arena = layout.kind == RegionKind::Boss || layout.kind == RegionKind::Miniboss;
        bool const challenge = layout.kind == RegionKind::Challenge;
        for (uint32_t s = 0; s < region.spawns.count; ++s) {
            OpportunitySpawn const& spawn = region.spawns[s];
            bool placed = true;
            float halfWidth = kDefaultHalfSize, halfHeight = kDefaultHalfSize;
            if (IsKind(spawn, "NPC")) placed = StandSpeaker(world, regions, layout, map, region, s, files);
            else if (arena && (IsKind(spawn, "Boss") || IsKind(spawn, "Miniboss"))) placed = StandFoe(world, regions, layout, region, s, files);
            else if (challenge && HoldsLockUnmoving(spawn, halfWidth, halfHeight)) placed = RestWithinReach(world, layout, region, s, halfWidth, halfHeight, files);
            if (!placed) {
                LogLine(FormatTempString("Level generator: the %s of the region at room (%d, %d) found no place to stand; it stays on its point.",
                                         spawn.Tags[0].GetString(), layout.bounds.minX, layout.bounds.minY));
            }
        }
    }
}
