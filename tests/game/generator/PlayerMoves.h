// Where the hero can go in a generated map, by its own moves over the stamped tiles: walking, falling,
// climbing ladders, dropping through one-way ledges and jumping up to its jump height (drifting sideways
// in the air, catching a ladder on the way). Shared by the tests of the four lands' libraries: a ladder
// that ends in mid-air short of any landing, or a room no move reaches, shows where two chunks or two
// rooms meet badly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GenTestLibrary.h"
#include "TileTypes.h"
#include "World.h"

namespace GenTest {

class PlayerMoves {
public:
    // jumpPixels: the hero's full jump; the hero's feet rise that far above the floor it stood on.
    // The collision types of every room are read once, a block of tiles per room.
    PlayerMoves(World const& world, int jumpPixels) : world(world), jumpTiles(jumpPixels / WorldRoom::kTileSize) {
        bool any = false;
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
            for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
                int const x = column.node->key, y = entry.node->key;
                if (!any || x < minRoomX) minRoomX = x;
                if (!any || y < minRoomY) minRoomY = y;
                if (!any || x + 1 > endRoomX) endRoomX = x + 1;
                if (!any || y + 1 > endRoomY) endRoomY = y + 1;
                any = true;
            }
        slots.assign(static_cast<size_t>(endRoomX - minRoomX) * static_cast<size_t>(endRoomY - minRoomY), -1);
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
            for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
                slots[SlotOf(Room(column.node->key, entry.node->key))] = static_cast<int32_t>(types.size() / kRoomTiles);
                types.resize(types.size() + kRoomTiles, PM_XTT_Solid);
                doors.resize(types.size(), false);
                fallKnown.resize(types.size(), false);
                fallEnd.resize(types.size());
                for (int x = 0; x < WorldRoom::kWidth; ++x)
                    for (int y = 0; y < WorldRoom::kHeight; ++y) {
                        WorldTile const& tile = entry.node->value.Tile(WorldRoom::kCollisionLayer, x, y);
                        size_t const i = Index(ToMap(column.node->key, entry.node->key, x, y));
                        doors[i] = IsDoor(tile);
                        types[i] = doors[i] ? static_cast<uint8_t>(PM_XTT_None) : world.ResolveTileType(tile, TileFound);
                    }
            }
    }

    typedef std::pair<int, int> Tile;  // map tile coordinates: room x 32 + x, room y 26 + y

    static Tile ToMap(int roomX, int roomY, int x, int y) { return Tile(roomX * WorldRoom::kWidth + x, roomY * WorldRoom::kHeight + y); }
    static Room RoomOf(Tile t) { return Room(FloorDiv(t.first, WorldRoom::kWidth), FloorDiv(t.second, WorldRoom::kHeight)); }

    // The collision type at a map tile; a tile of a missing room is solid rock. Doors are passages.
    int Type(Tile t) const {
        long const i = Find(t);
        return i < 0 ? static_cast<int>(PM_XTT_Solid) : types[static_cast<size_t>(i)];
    }
    bool IsDoorTile(Tile t) const {
        long const i = Find(t);
        return i >= 0 && doors[static_cast<size_t>(i)];
    }
    static bool Blocks(int type) {
        return type == PM_XTT_Solid || type == PM_XTT_Ice || type == PM_XTT_Soft || type == PM_XTT_Hard || type == PM_XTT_Crumbling;
    }
    bool Passable(Tile t) const { return !Blocks(Type(t)); }
    bool Ladder(Tile t) const { return Type(t) == PM_XTT_Ladder; }
    // Whether feet in this tile stand on the ground: rock or a ledge under them, or the top of a ladder.
    bool OnGround(Tile t) const {
        int const below = Type(Tile(t.first, t.second + 1));
        return Blocks(below) || below == PM_XTT_Ledge || (below == PM_XTT_Ladder && !Ladder(t));
    }
    bool OnFloor(Tile t) const {  // the ground is rock or a ledge, not a ladder's top
        int const below = Type(Tile(t.first, t.second + 1));
        return Blocks(below) || below == PM_XTT_Ledge;
    }
    bool Rests(Tile t) const { return Passable(t) && (Ladder(t) || OnGround(t)); }

    // Where a body in the air at t comes to rest: it falls, catching the first ladder or ground. Every
    // tile of a fall is remembered with where it ends.
    Tile Fall(Tile t) const {
        if (!Inside(t)) return t;
        std::vector<size_t> path;
        Tile end = t;
        for (;;) {
            size_t const i = Index(end);
            if (fallKnown[i]) {
                end = fallEnd[i];
                break;
            }
            path.push_back(i);
            Tile const next(end.first, end.second + 1);
            if (Rests(end) || !Passable(next)) break;
            end = next;
        }
        for (size_t i : path) {
            fallKnown[i] = true;
            fallEnd[i] = end;
        }
        return end;
    }

    // Every resting place one move takes the hero from a resting place at t.
    std::vector<Tile> Moves(Tile t) const {
        std::vector<Tile> out;
        out.reserve(64);
        auto land = [&](Tile at) {
            if (Passable(at)) out.push_back(Fall(at));
        };
        land(Tile(t.first - 1, t.second));
        land(Tile(t.first + 1, t.second));
        if (Ladder(t)) {
            Tile const up(t.first, t.second - 1);
            if (Passable(up)) out.push_back(Ladder(up) || OnGround(up) ? up : Fall(up));
        }
        Tile const below(t.first, t.second + 1);
        if (Ladder(below) || (Type(below) == PM_XTT_Ledge && Passable(below))) out.push_back(Type(below) == PM_XTT_Ledge ? Fall(below) : below);
        // A jump: straight up to the jump height (through ledges, not rock), drifting either way at any
        // height of the rise, catching a ladder or landing wherever the fall ends.
        for (int h = 1; h <= jumpTiles; ++h) {
            Tile const up(t.first, t.second - h);
            if (!Passable(up)) break;
            if (Ladder(up)) out.push_back(up);
            for (int d : {-1, 1}) {
                for (int k = 1; k <= kDriftTiles; ++k) {
                    Tile const across(t.first + d * k, t.second - h);
                    if (!Passable(across)) break;
                    out.push_back(Ladder(across) ? across : Fall(across));
                }
            }
            out.push_back(Fall(up));
        }
        return out;
    }

    // Moves, and from a door tile the door tiles of the room its pair leads to.
    std::vector<Tile> Edges(Tile t) const {
        std::vector<Tile> out = Moves(t);
        if (!IsDoorTile(t)) return out;
        Room const r = RoomOf(t);
        for (uint32_t i = 0; i < world.doorPairs.count; ++i) {
            DoorPair const& d = world.doorPairs[i];
            Room other;
            if (Room(d.roomA.x, d.roomA.y) == r) other = Room(d.roomB.x, d.roomB.y);
            else if (Room(d.roomB.x, d.roomB.y) == r) other = Room(d.roomA.x, d.roomA.y);
            else continue;
            for (Tile const& door : DoorTiles(other)) out.push_back(Fall(door));
        }
        return out;
    }

    // Every resting place the hero reaches from the given ones, and the moves between them (indices into
    // the places, from and to).
    struct Walk {
        std::vector<Tile> places;
        std::vector<std::pair<uint32_t, uint32_t> > moves;
    };
    Walk Reach(std::vector<Tile> const& from) const {
        Walk walk;
        std::vector<int32_t> place(types.size(), -1);
        auto visit = [&](Tile t) {
            int32_t& p = place[Index(t)];
            if (p < 0) {
                p = static_cast<int32_t>(walk.places.size());
                walk.places.push_back(t);
            }
            return static_cast<uint32_t>(p);
        };
        for (Tile const& t : from) visit(t);
        std::vector<uint32_t> to;
        for (size_t i = 0; i < walk.places.size(); ++i) {
            to.clear();
            for (Tile const& n : Edges(walk.places[i])) {
                if (Inside(n)) to.push_back(visit(n));
            }
            std::sort(to.begin(), to.end());
            to.erase(std::unique(to.begin(), to.end()), to.end());
            for (uint32_t n : to) walk.moves.push_back(std::make_pair(static_cast<uint32_t>(i), n));
        }
        return walk;
    }

    // The places of a walk from which no moves lead back to its first place: where the hero, having
    // dropped or climbed in, is shut in.
    static std::vector<Tile> ShutIn(Walk const& walk) {
        std::vector<std::pair<uint32_t, uint32_t> > back;  // (to, from), sorted by to
        back.reserve(walk.moves.size());
        for (auto const& m : walk.moves) back.push_back(std::make_pair(m.second, m.first));
        std::sort(back.begin(), back.end());
        std::vector<bool> home(walk.places.size(), false);
        std::vector<uint32_t> todo;
        if (!walk.places.empty()) todo.push_back(0);
        while (!todo.empty()) {
            uint32_t const t = todo.back();
            todo.pop_back();
            if (home[t]) continue;
            home[t] = true;
            for (auto it = std::lower_bound(back.begin(), back.end(), std::make_pair(t, 0u)); it != back.end() && it->first == t; ++it) {
                if (!home[it->second]) todo.push_back(it->second);
            }
        }
        std::vector<Tile> shut;
        for (size_t i = 0; i < walk.places.size(); ++i) {
            if (!home[i]) shut.push_back(walk.places[i]);
        }
        return shut;
    }

    std::vector<Tile> DoorTiles(Room r) const {
        std::vector<Tile> tiles;
        for (int x = 0; x < WorldRoom::kWidth; ++x)
            for (int y = 0; y < WorldRoom::kHeight; ++y)
                if (IsDoorTile(ToMap(r.first, r.second, x, y))) tiles.push_back(ToMap(r.first, r.second, x, y));
        return tiles;
    }

    // The tops of every ladder of the rooms that lead somewhere: a ladder tile with open space above it.
    // The hero climbs out onto such a top (it stands on the ladder there).
    std::vector<Tile> LadderTops() const {
        std::vector<Tile> tops;
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
            for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next())
                for (int x = 0; x < WorldRoom::kWidth; ++x)
                    for (int y = 0; y < WorldRoom::kHeight; ++y) {
                        Tile const t = ToMap(column.node->key, entry.node->key, x, y);
                        Tile const above(t.first, t.second - 1);
                        if (Ladder(t) && !Ladder(above) && Passable(above)) tops.push_back(above);
                    }
        return tops;
    }

    // Whether the hero, climbed out onto the top of a ladder, gets off it by climbing and walking alone, no
    // jump: no one-way ledge hangs over the top within a jump (the ladder would stop short of the landing
    // above it, leaving the hero under it), and walking either way along the top's row over ground (ladder
    // tops beside it, as of a two-wide ladder) he comes to a floor, or to a ladder that goes on higher.
    bool StepsOff(Tile top) const {
        for (int h = 0; h <= jumpTiles; ++h) {
            Tile const over(top.first, top.second - h);
            if (Type(over) == PM_XTT_Ledge) return false;
            if (!Passable(over) || Ladder(over)) break;
        }
        for (int d : {-1, 1}) {
            for (Tile at(top.first + d, top.second); Passable(at); at.first += d) {
                if (OnFloor(at) || Ladder(at)) return true;
                if (!OnGround(at)) break;  // the hero would fall from here
            }
        }
        return false;
    }

    // A room of solid rock (a dead end the trimming filled in) has nowhere to stand.
    bool RoomIsRock(Room r) const {
        for (int x = 0; x < WorldRoom::kWidth; ++x)
            for (int y = 0; y < WorldRoom::kHeight; ++y)
                if (Passable(ToMap(r.first, r.second, x, y))) return false;
        return true;
    }

    static std::string Describe(Tile t) {
        Room const r = RoomOf(t);
        return "room (" + std::to_string(r.first) + ", " + std::to_string(r.second) + ") tile (" + std::to_string(t.first - r.first * WorldRoom::kWidth) +
               ", " + std::to_string(t.second - r.second * WorldRoom::kHeight) + ")";
    }

private:
    static constexpr int kDriftTiles = 6;  // about what a full jump carries the hero sideways at its foot speed
    static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    static constexpr size_t kRoomTiles = static_cast<size_t>(WorldRoom::kWidth) * WorldRoom::kHeight;
    size_t SlotOf(Room r) const { return static_cast<size_t>(r.first - minRoomX) * static_cast<size_t>(endRoomY - minRoomY) + static_cast<size_t>(r.second - minRoomY); }
    // The tile's place in the blocks; -1 outside every room.
    long Find(Tile t) const {
        int const rx = FloorDiv(t.first, WorldRoom::kWidth), ry = FloorDiv(t.second, WorldRoom::kHeight);
        if (rx < minRoomX || ry < minRoomY || rx >= endRoomX || ry >= endRoomY) return -1;
        int32_t const slot = slots[SlotOf(Room(rx, ry))];
        if (slot < 0) return -1;
        return static_cast<long>(static_cast<size_t>(slot) * kRoomTiles) + (t.first - rx * WorldRoom::kWidth) * WorldRoom::kHeight + (t.second - ry * WorldRoom::kHeight);
    }
    bool Inside(Tile t) const { return Find(t) >= 0; }                      // in a room of the map
    size_t Index(Tile t) const { return static_cast<size_t>(Find(t)); }  // of a tile Inside

    World const& world;
    int jumpTiles;
    int minRoomX = 0, minRoomY = 0, endRoomX = 0, endRoomY = 0;  // the rooms' bounds
    std::vector<int32_t> slots;  // per room of the bounds, its block of tiles; -1 for a missing room (rock)
    std::vector<uint8_t> types;  // the blocks: collision types
    std::vector<bool> doors;
    mutable std::vector<bool> fallKnown;  // per tile, whether a fall through it was followed to its end
    mutable std::vector<Tile> fallEnd;
};

}  // namespace GenTest
