// The level generator's test library of data/game as the build packs it ("GenTest.map" and the door
// options), loaded into a World, with the campaign map of its test theme; and what a generated map looks
// like from its stamped tiles. Shared by the generator's tests and its benchmark.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CampaignMap.h"
#include "NStreamMgr.h"
#include "World.h"
#include "support/TestFiles.h"

namespace GenTest {

inline NString GenTestPrefix() { return NString("GenTest_"); }

// Mounts Quenor.npk from beside the program and reads the library's map into the World; the World's
// links name the "GenTest_" instance files, where the chunks' spawn points are (the caller resets the
// links when done). False when the package is not built.
inline bool LoadGenTestLibrary(World& world) {
    std::string const package = ProgramFolder() + "/Quenor.npk";
    if (!PathExists(package) || !NStreamMgr::GetInstance()->AddPackage(package.c_str())) return false;
    World::Links links;
    links.getFilePrefix = &GenTestPrefix;
    World::SetLinks(links);
    world.LoadMap("GenTest.map");
    return world.chunks.count > 0 && world.fileRegions.count >= 5;
}

// The test theme: every narrative area authored, in map regions 0 to 4 of the library.
inline CampaignMap GenTestMap() {
    CampaignMap map;
    map.campaignName = NHashedString("GenTest");
    map.nextCampaignName = NHashedString("GenTestNext");
    map.hasIntroArea = map.hasMiddleArea = map.hasOutroArea = true;
    map.introRegion = 0;
    map.middleRegion = 1;
    map.outroRegion = 2;
    map.minibossRegion = 3;
    map.bossRegion = 4;
    map.introAreaSize = {2, 1};
    map.middleAreaSize = {2, 1};
    map.outroAreaSize = {1, 1};
    map.minibossAreaSize = {2, 1};
    map.bossAreaSize = {2, 2};
    return map;
}

typedef std::pair<int, int> Room;

// A tile of the collision layer a walker cannot pass: the library draws walls with the sheet's cell (1, 0).
inline bool IsWall(WorldTile const& t) { return t.kind == WorldTile::kPlain && t.column == 1 && t.row == 0; }
inline bool IsDoor(WorldTile const& t) { return t.kind == WorldTile::kCustom; }

inline bool RoomHasDoor(World const& world, Room r) {
    WorldRoom const* room = world.FindRoomOrNull(r.first, r.second);
    if (room == nullptr) return false;
    for (int x = 0; x < WorldRoom::kWidth; ++x)
        for (int y = 0; y < WorldRoom::kHeight; ++y)
            if (IsDoor(room->Tile(WorldRoom::kCollisionLayer, x, y))) return true;
    return false;
}

// The tiles of a world's rooms, a block of tiles a room (column by column), each map tile finding its place
// through a table of the rooms' bounds: a generated map's rooms are sparse in their bounds, which hold some
// hundred times as many rooms as the map.
class RoomBlocks {
public:
    static constexpr size_t kRoomTiles = static_cast<size_t>(WorldRoom::kWidth) * WorldRoom::kHeight;

    explicit RoomBlocks(World const& world) {
        bool any = false;
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
            for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
                int const x = column.node->key, y = entry.node->key;
                if (!any || x < minX) minX = x;
                if (!any || y < minY) minY = y;
                if (!any || x + 1 > endX) endX = x + 1;
                if (!any || y + 1 > endY) endY = y + 1;
                any = true;
            }
        slots.assign(static_cast<size_t>(endX - minX) * static_cast<size_t>(endY - minY), -1);
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
            for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
                slots[SlotOf(column.node->key, entry.node->key)] = static_cast<int32_t>(rooms.size());
                rooms.push_back(Room(column.node->key, entry.node->key));
            }
    }

    size_t Tiles() const { return rooms.size() * kRoomTiles; }
    // The place of the map tile (room x 32 + x, room y 26 + y) among the blocks; -1 outside every room.
    long Find(int mapX, int mapY) const {
        int const rx = FloorDiv(mapX, WorldRoom::kWidth), ry = FloorDiv(mapY, WorldRoom::kHeight);
        if (rx < minX || ry < minY || rx >= endX || ry >= endY) return -1;
        int32_t const slot = slots[SlotOf(rx, ry)];
        if (slot < 0) return -1;
        return static_cast<long>(static_cast<size_t>(slot) * kRoomTiles) + (mapX - rx * WorldRoom::kWidth) * WorldRoom::kHeight + (mapY - ry * WorldRoom::kHeight);
    }
    // The room of a place, and its map tile.
    Room RoomAt(size_t place) const { return rooms[place / kRoomTiles]; }
    std::pair<int, int> TileAt(size_t place) const {
        Room const r = RoomAt(place);
        int const within = static_cast<int>(place % kRoomTiles);
        return std::make_pair(r.first * WorldRoom::kWidth + within / WorldRoom::kHeight, r.second * WorldRoom::kHeight + within % WorldRoom::kHeight);
    }
    static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    std::vector<Room> rooms;  // the block of each room, in block order

private:
    size_t SlotOf(int rx, int ry) const { return static_cast<size_t>(rx - minX) * static_cast<size_t>(endY - minY) + static_cast<size_t>(ry - minY); }

    int minX = 0, minY = 0, endX = 0, endY = 0;  // the rooms' bounds
    std::vector<int32_t> slots;                   // per room of the bounds, its block; -1 for a missing room
};

// The rooms a walker reaches from the start room through the stamped tiles (ignoring gravity: ledges and
// gaps pass both ways), going through a door pair from either of its rooms once that room is reached.
inline std::set<Room> ReachableRooms(World const& world, Room start) {
    // Each room's tiles read once: open (not a wall), then reached.
    RoomBlocks const blocks(world);
    std::vector<uint8_t> open(blocks.Tiles(), 0);
    for (size_t b = 0; b < blocks.rooms.size(); ++b) {
        WorldRoom const* const room = world.FindRoomOrNull(blocks.rooms[b].first, blocks.rooms[b].second);
        for (int x = 0; x < WorldRoom::kWidth; ++x)
            for (int y = 0; y < WorldRoom::kHeight; ++y)
                open[b * RoomBlocks::kRoomTiles + static_cast<size_t>(x * WorldRoom::kHeight + y)] = IsWall(room->Tile(WorldRoom::kCollisionLayer, x, y)) ? 0 : 1;
    }
    std::vector<uint8_t> seen(open.size(), 0), roomSeen(blocks.rooms.size(), 0);
    std::vector<size_t> todo;
    std::set<Room> rooms;
    // A room is entered through its door tiles (the start room through its first open tile).
    auto enter = [&](Room r, bool byDoor) {
        WorldRoom const* room = world.FindRoomOrNull(r.first, r.second);
        if (room == nullptr) return;
        for (int x = 0; x < WorldRoom::kWidth; ++x)
            for (int y = 0; y < WorldRoom::kHeight; ++y) {
                WorldTile const& t = room->Tile(WorldRoom::kCollisionLayer, x, y);
                if (byDoor ? IsDoor(t) : !IsWall(t)) {
                    todo.push_back(static_cast<size_t>(blocks.Find(r.first * WorldRoom::kWidth + x, r.second * WorldRoom::kHeight + y)));
                    if (!byDoor) return;
                }
            }
    };
    enter(start, false);
    while (!todo.empty()) {
        size_t const at = todo.back();
        todo.pop_back();
        if (seen[at] != 0) continue;
        seen[at] = 1;
        if (roomSeen[at / RoomBlocks::kRoomTiles] == 0) {
            roomSeen[at / RoomBlocks::kRoomTiles] = 1;
            Room const r = blocks.RoomAt(at);
            rooms.insert(r);
            for (uint32_t i = 0; i < world.doorPairs.count; ++i) {
                DoorPair const& d = world.doorPairs[i];
                if (Room(d.roomA.x, d.roomA.y) == r) enter(Room(d.roomB.x, d.roomB.y), true);
                if (Room(d.roomB.x, d.roomB.y) == r) enter(Room(d.roomA.x, d.roomA.y), true);
            }
        }
        // The four tiles beside it, across a room's edge too.
        std::pair<int, int> const t = blocks.TileAt(at);
        int const steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto const& s : steps) {
            long const next = blocks.Find(t.first + s[0], t.second + s[1]);
            if (next >= 0 && open[static_cast<size_t>(next)] != 0) todo.push_back(static_cast<size_t>(next));
        }
    }
    return rooms;
}

// FNV-1a over the rooms' collision tiles (room map order), the door pairs and the generated regions.
inline uint32_t LayoutChecksum(World const& world) {
    uint32_t h = 2166136261u;
    auto mix = [&h](int32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= static_cast<uint32_t>(v >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
    };
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next()) {
        for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
            mix(column.node->key);
            mix(entry.node->key);
            WorldRoom const& room = entry.node->value;
            for (int x = 0; x < WorldRoom::kWidth; ++x)
                for (int y = 0; y < WorldRoom::kHeight; ++y) {
                    WorldTile const& t = room.Tile(WorldRoom::kCollisionLayer, x, y);
                    mix(t.column);
                    mix(t.row);
                    mix(t.kind);
                }
            for (int e = 0; e < 4; ++e) mix(room.links[e].kind);
        }
    }
    for (uint32_t i = 0; i < world.doorPairs.count; ++i) {
        mix(world.doorPairs[i].roomA.x);
        mix(world.doorPairs[i].roomA.y);
        mix(world.doorPairs[i].roomB.x);
        mix(world.doorPairs[i].roomB.y);
    }
    for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
        RoomRect const& b = world.activeRegions[i].bounds;
        mix(b.minX);
        mix(b.minY);
        mix(b.maxX);
        mix(b.maxY);
        mix(world.activeRegions[i].kind);
    }
    return h;
}

}  // namespace GenTest
