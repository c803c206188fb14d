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

// The rooms a walker reaches from the start room through the stamped tiles (ignoring gravity: ledges and
// gaps pass both ways), going through a door pair from either of its rooms once that room is reached.
inline std::set<Room> ReachableRooms(World const& world, Room start) {
    std::map<Room, std::vector<bool> > seen;  // per room, by tile index x * 26 + y
    std::vector<std::pair<Room, int> > todo;
    std::set<Room> rooms;
    // A room is entered through its door tiles (the start room through its first open tile).
    auto enter = [&](Room r, bool byDoor) {
        WorldRoom const* room = world.FindRoomOrNull(r.first, r.second);
        if (room == nullptr) return;
        for (int x = 0; x < WorldRoom::kWidth; ++x)
            for (int y = 0; y < WorldRoom::kHeight; ++y) {
                WorldTile const& t = room->Tile(WorldRoom::kCollisionLayer, x, y);
                if (byDoor ? IsDoor(t) : !IsWall(t)) {
                    todo.push_back(std::make_pair(r, x * WorldRoom::kHeight + y));
                    if (!byDoor) return;
                }
            }
    };
    enter(start, false);
    while (!todo.empty()) {
        std::pair<Room, int> const at = todo.back();
        todo.pop_back();
        std::vector<bool>& tiles = seen[at.first];
        if (tiles.empty()) tiles.resize(WorldRoom::kWidth * WorldRoom::kHeight, false);
        if (tiles[static_cast<size_t>(at.second)]) continue;
        tiles[static_cast<size_t>(at.second)] = true;
        Room const r = at.first;
        if (rooms.insert(r).second) {
            for (uint32_t i = 0; i < world.doorPairs.count; ++i) {
                DoorPair const& d = world.doorPairs[i];
                if (Room(d.roomA.x, d.roomA.y) == r) enter(Room(d.roomB.x, d.roomB.y), true);
                if (Room(d.roomB.x, d.roomB.y) == r) enter(Room(d.roomA.x, d.roomA.y), true);
            }
        }
        int const x = at.second / WorldRoom::kHeight, y = at.second % WorldRoom::kHeight;
        int const steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto const& s : steps) {
            int nx = x + s[0], ny = y + s[1];
            Room nr = r;
            if (nx < 0) nx += WorldRoom::kWidth, nr.first -= 1;
            if (nx >= WorldRoom::kWidth) nx -= WorldRoom::kWidth, nr.first += 1;
            if (ny < 0) ny += WorldRoom::kHeight, nr.second -= 1;
            if (ny >= WorldRoom::kHeight) ny -= WorldRoom::kHeight, nr.second += 1;
            WorldRoom const* room = world.FindRoomOrNull(nr.first, nr.second);
            if (room == nullptr || IsWall(room->Tile(WorldRoom::kCollisionLayer, nx, ny))) continue;
            todo.push_back(std::make_pair(nr, nx * WorldRoom::kHeight + ny));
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
