// Where a generated map's speakers and arena foes stand, checked from the stamped tiles as a player meets
// them: a narrator or keeper stands on a floor clear of every place the hero comes onto that floor (a
// ladder's top or foot, a door, a side he walks in by, the map's start), with floor beside it to talk
// from; an arena's foe stands on the floor the hero comes to rest on walking into the arena, a few strides
// from where he lands and within the screen he sees there. Shared by the tests of the four lands.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CampaignMap.h"
#include "LayoutRegion.h"
#include "NDefMgr.h"
#include "NStringMgr.h"
#include "PlayerMoves.h"
#include "World.h"

namespace GenTest {

// Where the spawn stands in the map: its point's place in its instance file (prefix: the campaign's), from
// its cell's anchor (the room's corner, 128 right for a right cell, 96 down for a lower one), moved by the
// spawn's offset. False when the region holds no such point or its file places it nowhere.
inline bool SpawnPlace(World const& world, char const* prefix, MapRegion const& region, OpportunitySpawn const& spawn, float& x, float& y) {
    static NHashedString const spatial("Spatial"), position("Position"), vector("Vector"), xKey("X"), yKey("Y");
    for (int32_t rx = region.bounds.minX; rx < region.bounds.maxX; ++rx)
        for (int32_t ry = region.bounds.minY; ry < region.bounds.maxY; ++ry) {
            WorldRoom const* const room = world.FindRoomOrNull(rx, ry);
            for (uint32_t i = 0; room != nullptr && i < room->instances.count; ++i) {
                RoomEntityInstance const& instance = room->instances[i];
                if (instance.guid != spawn.SpawnPointGUID) continue;
                NString const name = FormatString("%sEntInst_%08x.ndd", prefix, instance.instanceID);
                NDefFileNode const* const at = NDefMgr::GetInstance()->GetDefFile(NHashedString(name.text))->GetChildByName(spatial)->GetChildByName(position)->GetChildByName(vector);
                if (at->dummy) return false;
                bool const right = (instance.cell.x & 1) != 0, lower = (instance.cell.y & 1) != 0;
                x = static_cast<float>(rx * WorldRoom::kPixelWidth) + (right ? 128.0f : 0.0f) + at->GetKeyValue(xKey).ToFloat() + spawn.OffsetX;
                y = static_cast<float>(ry * WorldRoom::kPixelHeight) + (lower ? 96.0f : 0.0f) + at->GetKeyValue(yKey).ToFloat() + spawn.OffsetY;
                return true;
            }
        }
    return false;
}

class MeetingPlaces {
public:
    // Pixels. The hero's picture is 16 wide, his body 10 wide and 20 tall; he reaches 20 ahead of it.
    static constexpr int kTile = 8;
    static constexpr float kClearOfArrival = 24.0f;  // a picture and a half between the hero arriving and a speaker
    static constexpr float kClearOfSide = 40.0f;     // he is still walking as he comes in by a side
    static constexpr float kBeside = 16.0f;
    static constexpr float kFoeHalfWidth = 16.0f;
    static constexpr float kFoeFromLanding = 96.0f;  // a few strides
    static constexpr int kArrivalFloorTiles = 8;     // a shorter ledge he walks off

    // moves: the hero's moves over the same world (only where he stands and passes is read, not his jump).
    MeetingPlaces(World const& world, CampaignMap const& map, PlayerMoves const& moves, char const* prefix) : world(world), map(map), moves(moves), prefix(prefix) {}

    // Every speaker of the map.
    void ExpectSpeakersStandClear() const {
        for (uint32_t r = 0; r < world.activeRegions.count; ++r) {
            MapRegion const& region = world.activeRegions[r];
            for (uint32_t s = 0; s < region.spawns.count; ++s) {
                if (region.spawns[s].Tags.count == 0 || region.spawns[s].Tags[0] != NHashedString("NPC")) continue;
                SCOPED_TRACE(testing::Message() << "the speaker of the region at room (" << region.bounds.minX << ", " << region.bounds.minY << ")");
                ExpectSpeakerClear(region, region.spawns[s]);
            }
        }
    }

    // Every mini-boss and boss of the map.
    void ExpectArenaFoesOnTheFloorWalkedInBy() const {
        int arenas = 0;
        for (uint32_t r = 0; r < world.activeRegions.count; ++r) {
            MapRegion const& region = world.activeRegions[r];
            if (region.kind != RegionKind::Miniboss && region.kind != RegionKind::Boss) continue;
            ++arenas;
            for (uint32_t s = 0; s < region.spawns.count; ++s) {
                OpportunitySpawn const& spawn = region.spawns[s];
                if (spawn.Tags.count == 0 || (spawn.Tags[0] != NHashedString("Boss") && spawn.Tags[0] != NHashedString("Miniboss"))) continue;
                SCOPED_TRACE(testing::Message() << "the foe of the arena at room (" << region.bounds.minX << ", " << region.bounds.minY << ")");
                ExpectFoeMet(region, spawn);
            }
        }
        EXPECT_EQ(arenas, 2) << "a mini-boss arena and a boss arena";
    }

private:
    typedef PlayerMoves::Tile Tile;

    bool Where(MapRegion const& region, OpportunitySpawn const& spawn, float& x, float& y) const { return SpawnPlace(world, prefix, region, spawn, x, y); }

    static int TileOf(float pixel) { return static_cast<int>(std::floor(pixel / kTile)); }
    static float Middle(int column) { return static_cast<float>(column * kTile + kTile / 2); }

    bool Fits(Tile t, int rows) const {
        for (int r = 0; r < rows; ++r)
            if (!moves.Passable(Tile(t.first, t.second - r))) return false;
        return true;
    }
    bool Walkable(Tile t) const { return Fits(t, 3) && moves.OnGround(t); }
    // Feet whose bottom is at pixel y in column c come to rest: falling through ladders and open tiles onto
    // a floor (the hero walking in holds no key that would catch a ladder).
    Tile Drop(int c, float y) const {
        Tile t(c, TileOf(y - 1.0f));
        for (int n = 0; n < 4 * WorldRoom::kHeight && !moves.OnGround(t) && moves.Passable(Tile(t.first, t.second + 1)); ++n) ++t.second;
        return t;
    }
    // The hero's floor through t: its first and last columns.
    void Run(Tile t, int& first, int& last) const {
        first = last = t.first;
        while (Walkable(Tile(first - 1, t.second))) --first;
        while (Walkable(Tile(last + 1, t.second))) ++last;
    }

    void ExpectSpeakerClear(MapRegion const& region, OpportunitySpawn const& spawn) const {
        float x = 0.0f, y = 0.0f;
        ASSERT_TRUE(Where(region, spawn, x, y)) << "its spawn point is in the region";
        int const column = TileOf(x);
        Tile const feet = Drop(column, y + 8.0f);
        std::string const at = PlayerMoves::Describe(feet);
        ASSERT_TRUE(moves.OnFloor(feet) && Fits(feet, 2)) << "it stands on a floor, not on a ladder's top, at " << at;
        for (int c = TileOf(x - 5.0f); c <= TileOf(x + 4.0f); ++c) EXPECT_TRUE(moves.OnFloor(Tile(c, feet.second))) << "under all of its body, at " << at;
        int first = 0, last = 0;
        Run(feet, first, last);
        int const row = feet.second;
        for (int c = first; c <= last; ++c) {
            float const d = std::fabs(x - Middle(c));
            bool const ladder = moves.Ladder(Tile(c, row + 1)) || moves.Ladder(Tile(c, row)) || moves.Ladder(Tile(c, row - 1));
            EXPECT_FALSE(ladder && d < kClearOfArrival) << "a ladder's end " << d << " px from it at " << at;
            bool const door = moves.IsDoorTile(Tile(c, row)) || moves.IsDoorTile(Tile(c, row - 1));
            EXPECT_FALSE(door && d < kClearOfArrival) << "a door " << d << " px from it at " << at;
            EXPECT_FALSE(WalkedInBy(region, c, row) && d < kClearOfSide) << "the side the hero walks in by " << d << " px from it at " << at;
        }
        int32_t const sx = RoomCoordX(map.startRoom), sy = RoomCoordY(map.startRoom);
        if (region.bounds.Contains(sx, sy)) {
            Tile const start = Drop(TileOf(static_cast<float>(sx * WorldRoom::kPixelWidth + 128)), static_cast<float>(sy * WorldRoom::kPixelHeight + 120));
            EXPECT_FALSE(start.second == row && start.first >= first && start.first <= last && std::fabs(x - Middle(start.first)) < kClearOfArrival)
                << "the hero's start at " << PlayerMoves::Describe(start) << " by the speaker at " << at;
        }
        bool beside = false;
        for (float side : {-1.0f, 1.0f}) {
            bool fits = true;
            for (int c = TileOf(x + side * kBeside - 5.0f); c <= TileOf(x + side * kBeside + 4.0f); ++c) fits = fits && c >= first && c <= last;
            beside = beside || fits;
        }
        EXPECT_TRUE(beside) << "the hero has floor beside it to talk from, at " << at;
    }

    // The column is at a side of the region where a neighbouring room opens onto it within a drop of the row.
    bool WalkedInBy(MapRegion const& region, int c, int row) const {
        int const left = region.bounds.minX * WorldRoom::kWidth, right = region.bounds.maxX * WorldRoom::kWidth - 1;
        if (c != left && c != right) return false;
        int const across = c == left ? c - 1 : c + 1;
        if (world.FindRoomOrNull(PlayerMoves::RoomOf(Tile(across, row)).first, PlayerMoves::RoomOf(Tile(across, row)).second) == nullptr) return false;
        for (int r = row; r >= row - 12 && moves.Passable(Tile(c, r)); --r)
            if (Fits(Tile(across, r), 3)) return true;
        return false;
    }

    void ExpectFoeMet(MapRegion const& region, OpportunitySpawn const& spawn) const {
        // The way in: the floor of the room before the arena's left side, level with an opening of it.
        int const inside = region.bounds.minX * WorldRoom::kWidth;
        bool entered = false;
        Tile landing;
        int first = 0, last = 0;
        for (int my = region.bounds.maxY * WorldRoom::kHeight - 1; my >= region.bounds.minY * WorldRoom::kHeight && !entered; --my) {
            if (!Walkable(Tile(inside - 1, my)) || !Fits(Tile(inside, my), 3)) continue;
            entered = true;
            // In, walking on; off any ledge too short to stand on.
            landing = Tile(inside, my);
            for (int floors = 0; floors < 64; ++floors) {
                landing = Drop(landing.first, static_cast<float>((landing.second + 1) * kTile));
                Run(landing, first, last);
                if (last - landing.first + 1 >= kArrivalFloorTiles) break;
                landing = Tile(last + 1, landing.second);
            }
        }
        ASSERT_TRUE(entered) << "the path walks into the arena by its left side";
        float x = 0.0f, y = 0.0f;
        ASSERT_TRUE(Where(region, spawn, x, y)) << "its spawn point is in the arena";
        Tile const feet = Drop(TileOf(x), y + 8.0f);
        std::string const at = PlayerMoves::Describe(feet), in = PlayerMoves::Describe(landing);
        EXPECT_EQ(feet.second, landing.second) << "it waits on the floor the hero comes to rest on walking in, at " << in << ", not at " << at;
        EXPECT_TRUE(TileOf(x - kFoeHalfWidth) >= first && TileOf(x + kFoeHalfWidth - 1.0f) <= last) << "on the same floor, at " << at;
        float const arenaLeft = static_cast<float>(inside * kTile), landed = Middle(landing.first);
        EXPECT_GE(x - landed, kFoeFromLanding) << "a few strides in from where he lands at " << in;
        EXPECT_GE(x - kFoeHalfWidth, arenaLeft + WorldRoom::kPixelWidth / 2) << "past the half room he comes in by";
        float const viewRight = std::fmax(arenaLeft + WorldRoom::kPixelWidth, landed + WorldRoom::kPixelWidth / 2);
        EXPECT_LE(x + kFoeHalfWidth, viewRight) << "within the screen he sees as he lands at " << in;
        for (int c = TileOf(x - kFoeHalfWidth) - 1; c <= TileOf(x + kFoeHalfWidth - 1.0f) + 1; ++c)
            for (int r = feet.second + 1; r > feet.second - 4; --r) EXPECT_FALSE(moves.Ladder(Tile(c, r))) << "not at a ladder, at " << at;
    }

    World const& world;
    CampaignMap const& map;
    PlayerMoves const& moves;
    char const* prefix;
};

}  // namespace GenTest
