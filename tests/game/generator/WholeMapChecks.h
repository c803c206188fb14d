// The invariants every generated map keeps, checked by its stamped tiles; shared by the tests of the
// generator's test library and of the four lands' libraries.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "GenTestLibrary.h"
#include "LayoutRegion.h"

namespace GenTest {

// The invariants of a whole generated map, checked by its stamped tiles: it starts in room (0, 0); the
// intro, middle, outro, miniboss and boss regions are placed once each; the stamped rooms are exactly the
// regions' rooms, none in two regions; doors come in pairs, both rooms of every pair hold a door and no
// other room does; and every room is reached from the start. Libraries draw walls with the sheet's
// cell (1, 0) and doors as custom tiles.
inline void ExpectWholeMap(World const& world, CampaignMap const& map) {
    int const required[] = {RegionKind::Intro, RegionKind::Middle, RegionKind::Outro, RegionKind::Miniboss, RegionKind::Boss};
    EXPECT_EQ(map.startRoom, MakeRoomCoord(0, 0));

    // Every required region placed once; the rooms are exactly those of the regions.
    for (int kind : required) {
        int n = 0;
        for (uint32_t i = 0; i < world.activeRegions.count; ++i) n += world.activeRegions[i].kind == kind ? 1 : 0;
        EXPECT_EQ(n, 1) << "kind " << kind;
    }
    std::set<Room> regionRooms;
    for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
        RoomRect const& b = world.activeRegions[i].bounds;
        for (int x = b.minX; x < b.maxX; ++x)
            for (int y = b.minY; y < b.maxY; ++y) EXPECT_TRUE(regionRooms.insert(Room(x, y)).second) << "a room in two regions";
    }
    std::set<Room> stamped;
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next())
        for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next())
            stamped.insert(Room(column.node->key, entry.node->key));
    EXPECT_EQ(stamped, regionRooms) << "every chunk lands inside the grid of regions, and fills it";

    // Doors come in pairs: both rooms of every pair hold a door, and no other room does.
    std::set<Room> doorRooms;
    for (uint32_t i = 0; i < world.doorPairs.count; ++i) {
        doorRooms.insert(Room(world.doorPairs[i].roomA.x, world.doorPairs[i].roomA.y));
        doorRooms.insert(Room(world.doorPairs[i].roomB.x, world.doorPairs[i].roomB.y));
    }
    EXPECT_GT(world.doorPairs.count, 0u);
    for (Room const& r : stamped) EXPECT_EQ(RoomHasDoor(world, r), doorRooms.count(r) == 1) << r.first << "," << r.second;

    EXPECT_EQ(ReachableRooms(world, Room(0, 0)), stamped) << "every room is reached from the start";
}

}  // namespace GenTest
