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
    PlayerMoves(World const& world, int jumpPixels) : world(world), jumpTiles(jumpPixels / WorldRoom::kTileSize), blocks(world) {
        types.assign(blocks.Tiles(), PM_XTT_Solid);
        doors.assign(types.size(), 0);
        fallEnd.assign(types.size(), -1);
        for (size_t b = 0; b < blocks.rooms.size(); ++b) {
            WorldRoom const* const room = world.FindRoomOrNull(blocks.rooms[b].first, blocks.rooms[b].second);
            for (int x = 0; x < WorldRoom::kWidth; ++x)
                for (int y = 0; y < WorldRoom::kHeight; ++y) {
                    WorldTile const& tile = room->Tile(WorldRoom::kCollisionLayer, x, y);
                    size_t const i = b * RoomBlocks::kRoomTiles + static_cast<size_t>(x * WorldRoom::kHeight + y);
                    doors[i] = IsDoor(tile) ? 1 : 0;
                    types[i] = doors[i] != 0 ? static_cast<uint8_t>(PM_XTT_None) : world.ResolveTileType(tile, TileFound);
                }
        }
    }

    typedef std::pair<int, int> Tile;  // map tile coordinates: room x 32 + x, room y 26 + y

    static Tile ToMap(int roomX, int roomY, int x, int y) { return Tile(roomX * WorldRoom::kWidth + x, roomY * WorldRoom::kHeight + y); }
    static Room RoomOf(Tile t) { return Room(RoomBlocks::FloorDiv(t.first, WorldRoom::kWidth), RoomBlocks::FloorDiv(t.second, WorldRoom::kHeight)); }

    // The collision type at a map tile; a tile of a missing room is solid rock. Doors are passages.
    int Type(Tile t) const {
        long const i = Find(t);
        return i < 0 ? static_cast<int>(PM_XTT_Solid) : types[static_cast<size_t>(i)];
    }
    bool IsDoorTile(Tile t) const {
        long const i = Find(t);
        return i >= 0 && doors[static_cast<size_t>(i)] != 0;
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
        std::vector<size_t>& path = fallPath;
        path.clear();
        Tile end = t;
        for (;;) {
            size_t const i = Index(end);
            if (fallEnd[i] >= 0) {
                end = blocks.TileAt(static_cast<size_t>(fallEnd[i]));
                break;
            }
            path.push_back(i);
            Tile const next(end.first, end.second + 1);
            if (Rests(end) || !Passable(next)) break;
            end = next;
        }
        int32_t const ends = static_cast<int32_t>(Find(end));
        for (size_t i : path) fallEnd[i] = ends;
        return end;
    }

    // Every resting place one move takes the hero from a resting place at t, added to out.
    void Moves(Tile t, std::vector<Tile>& out) const {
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
    }

    // Moves, and from a door tile the door tiles of the room its pair leads to; added to out.
    void Edges(Tile t, std::vector<Tile>& out) const {
        Moves(t, out);
        if (!IsDoorTile(t)) return;
        Room const r = RoomOf(t);
        for (uint32_t i = 0; i < world.doorPairs.count; ++i) {
            DoorPair const& d = world.doorPairs[i];
            Room other;
            if (Room(d.roomA.x, d.roomA.y) == r) other = Room(d.roomB.x, d.roomB.y);
            else if (Room(d.roomB.x, d.roomB.y) == r) other = Room(d.roomA.x, d.roomA.y);
            else continue;
            for (Tile const& door : DoorTiles(other)) out.push_back(Fall(door));
        }
    }

    // Every resting place the hero reaches from the given ones, in the order they are found, and the moves
    // between them (indices into the places, from and to), each once.
    struct Walk {
        std::vector<Tile> places;
        std::vector<std::pair<uint32_t, uint32_t> > moves;
    };
    Walk Reach(std::vector<Tile> const& from) const {
        Walk walk;
        std::vector<int32_t> place(types.size(), -1);
        std::vector<uint32_t> listedBy;  // per place, 1 + the place whose moves listed it last
        auto visit = [&](size_t i, Tile t) {
            if (place[i] < 0) {
                place[i] = static_cast<int32_t>(walk.places.size());
                walk.places.push_back(t);
                listedBy.push_back(0);
            }
            return static_cast<uint32_t>(place[i]);
        };
        for (Tile const& t : from) visit(Index(t), t);
        // A generated map's moves number some two and a half times its tiles (a resting place to every eight
        // tiles or so, some twenty moves from each).
        walk.moves.reserve(types.size() * 5 / 2);
        std::vector<Tile> next;
        for (size_t i = 0; i < walk.places.size(); ++i) {
            next.clear();
            Edges(walk.places[i], next);
            for (Tile const& n : next) {
                long const at = Find(n);
                if (at < 0) continue;
                uint32_t const to = visit(static_cast<size_t>(at), n);
                if (listedBy[to] == i + 1) continue;
                listedBy[to] = static_cast<uint32_t>(i + 1);
                walk.moves.push_back(std::make_pair(static_cast<uint32_t>(i), to));
            }
        }
        return walk;
    }

    // The places of a walk from which no moves lead back to its first place: where the hero, having
    // dropped or climbed in, is shut in. In the walk's order.
    static std::vector<Tile> ShutIn(Walk const& walk) {
        size_t const count = walk.places.size();
        // The moves turned round, grouped by where they lead: the places with a move to p are
        // back[into[p]] to back[into[p + 1] - 1].
        std::vector<uint32_t> into(count + 1, 0);
        for (auto const& m : walk.moves) ++into[m.second + 1];
        for (size_t p = 0; p < count; ++p) into[p + 1] += into[p];
        std::vector<uint32_t> back(walk.moves.size());
        std::vector<uint32_t> filled(into.begin(), into.end() - 1);
        for (auto const& m : walk.moves) back[filled[m.second]++] = m.first;
        std::vector<uint8_t> home(count, 0);
        std::vector<uint32_t> todo;
        if (count > 0) {
            home[0] = 1;
            todo.push_back(0);
        }
        while (!todo.empty()) {
            uint32_t const t = todo.back();
            todo.pop_back();
            for (uint32_t k = into[t]; k < into[t + 1]; ++k) {
                if (home[back[k]] != 0) continue;
                home[back[k]] = 1;
                todo.push_back(back[k]);
            }
        }
        std::vector<Tile> shut;
        for (size_t i = 0; i < count; ++i) {
            if (home[i] == 0) shut.push_back(walk.places[i]);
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

    long Find(Tile t) const { return blocks.Find(t.first, t.second); }  // the tile's place; -1 outside every room
    bool Inside(Tile t) const { return Find(t) >= 0; }                   // in a room of the map
    size_t Index(Tile t) const { return static_cast<size_t>(Find(t)); }  // of a tile Inside

    World const& world;
    int jumpTiles;
    RoomBlocks blocks;
    std::vector<uint8_t> types;  // per place: the collision type
    std::vector<uint8_t> doors;
    mutable std::vector<int32_t> fallEnd;  // per place, where a fall through it ends (a place); -1 not yet followed
    mutable std::vector<size_t> fallPath;  // the places of the fall being followed
};

}  // namespace GenTest
