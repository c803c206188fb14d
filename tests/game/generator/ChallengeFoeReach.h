// Whether the hero's sword reaches every foe that holds a generated challenge room shut, checked from the
// stamped tiles and the foes' definitions as the game builds them: the hero comes in by the room's door and
// goes wherever his own moves take him inside it (PlayerMoves: walking, falling, ladders, ledges, jumps);
// each foe holding the room's lock (a definition with "EventLockHolder") is where it will be some seconds
// later: a walker on the floor under its spawn point, and a foe that neither walks nor flies where the
// spawner stood it. A flyer is flown from its spawn point by the game's own steering (FlyingComponent: its
// pursuit, its bob, its line brought down to the hero where the lock says "FlyerComesDown", its turn where
// a wall cuts its swing), its steps stopped by the rock as the tiles' collision stops them, with the hero
// waiting at one of his resting places. A foe counts as reached when, from some place of the hero's, a swing
// standing or at any height of a straight jump from there lays the blade on its body (a flyer's, at some
// step of its flight within a few seconds, for each of two bobs half a turn apart). Shared by the tests of
// the four lands.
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
#include "NSpatialComponent.h"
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
        NDefFileNode const* flight = nullptr;  // a flyer's "Flying" block
        RoomRect rooms;                        // the challenge region's rooms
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
            if (!root->GetChildByName(flying)->dummy) {
                flies = true;
                foe.flight = root->GetChildByName(flying);
            }
            walks = walks || !root->GetChildByName(physics)->dummy;
            NDefFileNode const* const box = root->GetChildByName(collision)->GetChildByName(primitive)->GetChildByName(extents)->GetChildByName(vector);
            if (!box->dummy) foe.half = NVec3(box->GetKeyValue(xKey).ToFloat(), box->GetKeyValue(yKey).ToFloat(), 0.0f);
            if (foe.name.empty() && spawn.Templates[i].GetString() != nullptr) foe.name = spawn.Templates[i].GetString();
        }
        if (!locks) return false;
        foe.rooms = region.bounds;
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

    // Whether the sword reaches the foe from some place of the hero's: a walker or a fixed foe where it
    // stands; a flyer somewhere on its flight after the hero waiting there, whichever way its bob starts.
    bool Reached(Foe const& foe, std::vector<Tile> const& places) const {
        if (foe.flight == nullptr || (foe.motion != kFlies && foe.motion != kComesDown)) {
            for (Tile const& t : places)
                if (SwingLands(t, foe.x, foe.y, foe.half)) return true;
            return false;
        }
        // The places nearest the flyer first: the hero goes to meet it.
        std::vector<Tile> nearest = places;
        auto const distance = [&foe](Tile const& t) { return std::fabs(static_cast<float>(t.first) * kTile - foe.x) + std::fabs(static_cast<float>(t.second) * kTile - foe.y); };
        std::stable_sort(nearest.begin(), nearest.end(), [&](Tile const& a, Tile const& b) { return distance(a) < distance(b); });
        for (float const phase : {0.0f, FlyingComponent::kTwoPi / 2.0f}) {
            bool met = false;
            for (size_t i = 0; i < nearest.size() && !met; ++i) met = FlightMeets(foe, nearest[i], phase);
            if (!met) return false;
        }
        return true;
    }

    // The flyer flown from its spawn point with the hero waiting at t, as the game flies it: steered by the
    // game's own flying component, moved by the spatial step (old velocity, old acceleration), held by the
    // rock and the region's edges, turned back where its swing is cut. True when a swing from t lands on it
    // at some step.
    bool FlightMeets(Foe const& foe, Tile t, float phase) const {
        static constexpr float kStep = 1.0f / 60.0f;
        static constexpr int kFlightSteps = 12 * 60;
        FlyingComponent flight;
        flight.ReadDefinition(*foe.flight, false);
        flight.bComesToPlayerHeight = foe.motion == kComesDown;
        SpatialState state;
        state.Position = NVec3(foe.x, foe.y + FlyingComponent::kBobHeight * std::sin(phase), 0.0f);
        state.Velocity = state.Acceleration = NVec3();
        NVec3 const hero(static_cast<float>(t.first) * kTile + kTile / 2.0f, static_cast<float>(t.second + 1) * kTile - kHeroHalfHeight, 0.0f);
        NVec3 previousAcceleration;
        for (int i = 0; i < kFlightSteps; ++i) {
            flight.Steer(state, hero, false, static_cast<double>(FlyingComponent::BobAngle(static_cast<float>(i) * kStep, phase)), kStep);
            NVec3 const from = state.Position;
            NVec3 const planned = from + (state.Velocity * kStep + previousAcceleration * (kStep * kStep * 0.5f));
            NVec3 made(Blocked(foe.rooms, planned.x, from.y, foe.half) ? from.x : planned.x, from.y, 0.0f);
            if (Blocked(foe.rooms, made.x, planned.y, foe.half)) {
                state.Velocity.y = 0.0f;
            } else {
                made.y = planned.y;
            }
            state.Velocity += (previousAcceleration + state.Acceleration) * (kStep * 0.5f);
            if (made.x != planned.x) state.Velocity.x = 0.0f;
            if (made.y != planned.y) state.Velocity.y = 0.0f;
            previousAcceleration = state.Acceleration;
            state.Position = made;
            flight.TurnBackIfCut(from.x, planned.x, made.x, state.Velocity, state.Acceleration);
            if (SwingLands(t, made.x, made.y, foe.half)) return true;
        }
        return false;
    }

    // Whether a body of the half extents moved to (x, y) would overlap rock (the region's edges count as
    // rock too, as the room area holds a flyer). A blocked step is taken not at all: the flyer's steps are a
    // fraction of a pixel, and a step later its turn or its bob moves it on.
    bool Blocked(RoomRect const& rooms, float x, float y, NVec3 const& half) const {
        for (int tx = TileOf(x - half.x); tx <= TileOf(x + half.x - 0.01f); ++tx)
            for (int ty = TileOf(y - half.y); ty <= TileOf(y + half.y - 0.01f); ++ty)
                if (PlayerMoves::Blocks(moves.Type(Tile(tx, ty))) || !InRooms(rooms, Tile(tx, ty))) return true;
        return false;
    }

    // Whether a swing from the place t lays the blade on a body at (x, y): standing, crouched on the ground,
    // or at any height of a straight jump from there (his head stopped by the rock over him; ledges are
    // jumped through), facing either way, his middle anywhere over the tile.
    bool SwingLands(Tile const& t, float x, float y, NVec3 const& half) const {
        float const left = static_cast<float>(t.first) * kTile;
        float const standing = static_cast<float>(t.second + 1) * kTile - kHeroHalfHeight;
        float rise = jump;
        for (int row = t.second - 1; row >= t.second - 3 - TileOf(jump); --row) {
            if (!PlayerMoves::Blocks(moves.Type(Tile(t.first, row)))) continue;
            rise = std::min(rise, std::max(0.0f, standing - kHeroHalfHeight - static_cast<float>(row + 1) * kTile));
            break;
        }
        struct Swing {
            float blade, lowest, highest;  // the blade's height from his middle; his middle's heights
        };
        Swing const swings[] = {{kBladeHigh, standing - rise, standing}, {kBladeLow, standing, moves.OnGround(t) ? standing : -1.0e9f}};
        for (Swing const& swing : swings) {
            // The heights of his middle from which the blade overlaps the body.
            float const top = y - half.y - swing.blade - kBladeHalfHeight + kOverlap;
            float const bottom = y + half.y - swing.blade + kBladeHalfHeight - kOverlap;
            if (bottom <= swing.lowest || top >= swing.highest) continue;
            for (float side : {1.0f, -1.0f}) {
                float const nearEnd = side * (kBladeAhead - kBladeHalfWidth), farEnd = side * (kBladeAhead + kBladeHalfWidth);
                float const leastMiddle = x - half.x - std::max(nearEnd, farEnd) + kOverlap;
                float const mostMiddle = x + half.x - std::min(nearEnd, farEnd) - kOverlap;
                if (mostMiddle > left && leastMiddle < left + kTile) return true;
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
