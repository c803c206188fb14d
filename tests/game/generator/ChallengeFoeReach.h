// Whether the hero's sword reaches every foe that holds a generated challenge room shut, checked from the
// stamped tiles and the foes' definitions as the game builds them: the hero comes in by the room's door and
// goes wherever his own moves take him inside it (PlayerMoves: walking, falling, ladders, ledges, jumps);
// each foe holding the room's lock (a definition with "EventLockHolder") is where it will be some seconds
// later: a walker on the floor under its spawn point, a flyer that the lock brings down ("FlyerComesDown")
// bobbing about the hero's height, a free flyer about the height it started at, and a foe that neither walks
// nor flies where the spawner stood it. It counts as reached when, from some place of the hero's, a swing
// standing or at any height of a straight jump from there lays the blade on its body. Shared by the tests
// of the four lands.
#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "FlyingComponent.h"
#include "LayoutRegion.h"
#include "MeetingPlaces.h"
#include "NDefMgr.h"
#include "NStringMgr.h"
#include "OpportunitySpawn.h"
#include "PlayerMoves.h"
#include "World.h"

namespace GenTest {

class ChallengeFoeReach {
public:
    // Pixels, y down. The hero's body is 10 by 20 about his middle; a swing holds the sword's 12 by 8 blade
    // 12 ahead of his middle, 2 above it standing or in the air, 5 below it crouched on the ground (the
    // player's attacks; the starting hero has no thrust up or down).
    static constexpr float kTile = 8.0f;
    static constexpr float kHeroHalfHeight = 10.0f;
    static constexpr float kBladeAhead = 12.0f;
    static constexpr float kBladeHigh = -2.0f;
    static constexpr float kBladeLow = 5.0f;
    static constexpr float kBladeHalfWidth = 6.0f;
    static constexpr float kBladeHalfHeight = 4.0f;
    // A blow lands on a body the blade overlaps by more than this.
    static constexpr float kOverlap = 1.0f;
    // Where the spawner sets a body: its lowest point this far under its point, hanging or standing.
    static constexpr float kHangingUnderPoint = 2.0f;
    static constexpr float kStandingUnderPoint = 8.0f;

    enum Motion { kFixed, kWalks, kFlies, kComesDown };

    // One foe that holds a challenge room's lock, where it is, and whether the sword reaches it.
    struct Foe {
        std::string name;
        Motion motion = kFixed;
        float x = 0.0f, y = 0.0f;  // its middle in the map's pixels (a flyer's: the line it bobs about)
        NVec3 half = NVec3(4.0f, 4.0f, 0.0f);  // its body's half extents
        bool reached = false;
        std::string Describe() const {
            static char const* const motions[] = {"fixed", "walking", "flying", "flying down to the hero"};
            RoomCoord const r = MakeRoomCoord(static_cast<int32_t>(std::floor(x / WorldRoom::kPixelWidth)), static_cast<int32_t>(std::floor(y / WorldRoom::kPixelHeight)));
            std::ostringstream out;
            out << name << " (" << motions[motion] << ") at (" << x - static_cast<float>(RoomCoordX(r) * WorldRoom::kPixelWidth) << ", "
                << y - static_cast<float>(RoomCoordY(r) * WorldRoom::kPixelHeight) << ") of room (" << RoomCoordX(r) << ", " << RoomCoordY(r) << ")";
            return out.str();
        }
    };

    ChallengeFoeReach(World const& world, char const* prefix, int jumpPixels) : world(world), moves(world, jumpPixels), prefix(prefix), jump(static_cast<float>(jumpPixels)) {}

    // Every locking foe of every challenge room of the map; rooms counts the challenge rooms.
    std::vector<Foe> Foes(int& rooms) const {
        std::vector<Foe> foes;
        rooms = 0;
        for (uint32_t r = 0; r < world.activeRegions.count; ++r) {
            MapRegion const& region = world.activeRegions[r];
            if (region.kind != RegionKind::Challenge) continue;
            ++rooms;
            std::vector<PlayerMoves::Tile> const places = HeroPlaces(region.bounds);
            for (uint32_t s = 0; s < region.spawns.count; ++s) {
                Foe foe;
                if (!Place(region, region.spawns[s], foe)) continue;
                foe.reached = Reached(foe, places);
                foes.push_back(foe);
            }
        }
        return foes;
    }

private:
    typedef PlayerMoves::Tile Tile;

    static int TileOf(float pixel) { return static_cast<int>(std::floor(pixel / kTile)); }

    bool InRooms(RoomRect const& rect, Tile t) const {
        Room const r = PlayerMoves::RoomOf(t);
        return rect.Contains(r.first, r.second);
    }

    // Every resting place the hero reaches inside the rooms from their door, by his own moves.
    std::vector<Tile> HeroPlaces(RoomRect const& rect) const {
        std::vector<Tile> places;
        for (int32_t x = rect.minX; x < rect.maxX; ++x)
            for (int32_t y = rect.minY; y < rect.maxY; ++y)
                for (Tile const& door : moves.DoorTiles(Room(x, y))) places.push_back(moves.Fall(door));
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        std::vector<Tile> todo = places, next;
        while (!todo.empty()) {
            Tile const t = todo.back();
            todo.pop_back();
            next.clear();
            moves.Moves(t, next);
            for (Tile const& n : next) {
                if (!InRooms(rect, n)) continue;
                auto const at = std::lower_bound(places.begin(), places.end(), n);
                if (at != places.end() && *at == n) continue;
                places.insert(at, n);
                todo.push_back(n);
            }
        }
        return places;
    }

    // The root of a definition the spawn is built from, by its name as the spawn holds it.
    static NDefFileNode const* Definition(NHashedString name) {
        std::string file = name.GetString() != nullptr ? name.GetString() : "";
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".ndd") != 0) file += ".ndd";
        return NDefMgr::GetInstance()->GetDefFile(NHashedString(file.c_str()));
    }

    // The spawn as a locking foe where it will be some seconds after the hero comes in; false when it holds
    // no lock. A foe whose point is missing is placed at the region's corner, out of every reach, so that it
    // shows.
    bool Place(MapRegion const& region, OpportunitySpawn const& spawn, Foe& foe) const {
        static NHashedString const holder("EventLockHolder"), comesDown("FlyerComesDown"), flying("Flying"), physics("Physics"), collision("Collision"),
            primitive("Primitive"), extents("Extents"), vector("Vector"), xKey("X"), yKey("Y"), hanging("Hanging");
        bool locks = false, flies = false, walks = false, down = false;
        for (uint32_t i = 0; i < spawn.Templates.count; ++i) {
            NDefFileNode const* const root = Definition(spawn.Templates[i]);
            NDefFileNode const* const lock = root->GetChildByName(holder);
            if (!lock->dummy) {
                locks = true;
                down = down || lock->GetKeyValue(comesDown).ToBool();
            }
            flies = flies || !root->GetChildByName(flying)->dummy;
            walks = walks || !root->GetChildByName(physics)->dummy;
            NDefFileNode const* const box = root->GetChildByName(collision)->GetChildByName(primitive)->GetChildByName(extents)->GetChildByName(vector);
            if (!box->dummy) foe.half = NVec3(box->GetKeyValue(xKey).ToFloat(), box->GetKeyValue(yKey).ToFloat(), 0.0f);
            if (foe.name.empty() && spawn.Templates[i].GetString() != nullptr) foe.name = spawn.Templates[i].GetString();
        }
        if (!locks) return false;
        foe.motion = walks ? kWalks : flies ? (down ? kComesDown : kFlies) : kFixed;
        float x = static_cast<float>(region.bounds.minX * WorldRoom::kPixelWidth), y = static_cast<float>(region.bounds.minY * WorldRoom::kPixelHeight);
        if (!SpawnPlace(world, prefix, region, spawn, x, y)) {
            foe.x = x - 1000.0f;
            foe.y = y - 1000.0f;
            return true;
        }
        bool const hangs = spawn.Tags.count > 0 && spawn.Tags[0] == hanging;
        float const bottom = y + (hangs ? kHangingUnderPoint : kStandingUnderPoint);
        foe.x = x;
        foe.y = bottom - foe.half.y;
        if (foe.motion == kWalks) {
            // It falls onto the first floor under it.
            Tile t(TileOf(x), TileOf(bottom - 1.0f));
            for (int n = 0; n < 4 * WorldRoom::kHeight && !moves.OnFloor(t) && moves.Passable(Tile(t.first, t.second + 1)); ++n) ++t.second;
            foe.y = static_cast<float>(t.second + 1) * kTile - foe.half.y;
        }
        return true;
    }

    // Whether a swing from some place of the hero's lays the blade on the foe: standing, crouched on the
    // ground, or at any height of a straight jump from there (his head stopped by the rock over him; ledges
    // are jumped through), facing either way, his middle anywhere over the tile.
    bool Reached(Foe const& foe, std::vector<Tile> const& places) const {
        bool const flies = foe.motion == kFlies || foe.motion == kComesDown;
        for (Tile const& t : places) {
            float const left = static_cast<float>(t.first) * kTile;
            float const standing = static_cast<float>(t.second + 1) * kTile - kHeroHalfHeight;
            float rise = jump;
            for (int row = t.second - 1; row >= t.second - 3 - TileOf(jump); --row) {
                if (!PlayerMoves::Blocks(moves.Type(Tile(t.first, row)))) continue;
                rise = std::min(rise, std::max(0.0f, standing - kHeroHalfHeight - static_cast<float>(row + 1) * kTile));
                break;
            }
            // The band the foe's middle keeps to: a flyer passes to and fro over the hero, bobbing about its line.
            float low = foe.y, high = foe.y;
            if (flies) {
                float const line = foe.motion == kComesDown ? standing - FlyingComponent::kHeightAim : foe.y;
                low = line - FlyingComponent::kBobHeight;
                high = line + FlyingComponent::kBobHeight;
            }
            struct Swing {
                float blade, lowest, highest;  // the blade's height from his middle; his middle's heights
            };
            Swing const swings[] = {{kBladeHigh, standing - rise, standing}, {kBladeLow, standing, moves.OnGround(t) ? standing : -1.0e9f}};
            for (Swing const& swing : swings) {
                // The heights of his middle from which the blade overlaps the band.
                float const top = low - foe.half.y - swing.blade - kBladeHalfHeight + kOverlap;
                float const bottom = high + foe.half.y - swing.blade + kBladeHalfHeight - kOverlap;
                if (bottom <= swing.lowest || top >= swing.highest) continue;
                if (flies) return true;
                for (float side : {1.0f, -1.0f}) {
                    float const nearEnd = side * (kBladeAhead - kBladeHalfWidth), farEnd = side * (kBladeAhead + kBladeHalfWidth);
                    float const leastMiddle = foe.x - foe.half.x - std::max(nearEnd, farEnd) + kOverlap;
                    float const mostMiddle = foe.x + foe.half.x - std::min(nearEnd, farEnd) - kOverlap;
                    if (mostMiddle > left && leastMiddle < left + kTile) return true;
                }
            }
        }
        return false;
    }

    World const& world;
    PlayerMoves const moves;
    char const* prefix;
    float jump;
};

}  // namespace GenTest
