// The foes of the generated lands keep to the rooms of the region they are made in, and keep moving: in
// every region of each land of the fixed seed (its side rooms among them: challenge rooms, shops, inns),
// the foes it makes are stepped for some seconds of play with the hero standing aside, and none stands,
// walks, crawls or flies out of the region's rooms, where the camera, held to the region, never shows it
// and the hero's sword never reaches it (a Wilderness crawler crept down a wall through the bottom of its
// rooms, or fell out of them once it lost its hold; another, turned in a notch of the rock, lost its hold
// and was carried into the next room), and none falls out of them through the bottom, to be gone for good
// (a Hive Grub made on a ladder's top over a shaft fell down it and out within two seconds). None stands
// inside a solid tile, none that walks stalls pressed against the wall it faces (City watchmen stood so for
// minutes), and no two stand on one spot, where they are drawn as one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "CollisionDynamic.h"
#include "CrawlComponent.h"
#include "NAIComponent.h"
#include "NAllegianceComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "RoadTravel.h"
#include "support/FrameReadBack.h"

namespace {

constexpr int kFixedStepsPerSecond = 60;
// Seconds of play each region's foes are stepped for, at one fixed step a pass: long enough for what flies
// or stands to show where it goes, and longer where something walks or crawls, whose faults take longer
// to show (a crawler that lost its hold in a notch of the Wilderness left its region after nearly eight
// seconds; a watchman of a City challenge room came to a wall after nearly nine and stood there).
constexpr int kStepsPerRegion = 5 * kFixedStepsPerSecond;
constexpr int kStepsPerRegionOfWalkers = 12 * kFixedStepsPerSecond;
// A walker unmoved this long, pressed against the wall it faces, has stalled: longer than a pace (two
// seconds) and a turn (half of one) together. Whatever stands still by its nature (a turret, a hanging or
// idle foe, a crawler that let go) has no AI walking it and is not asked.
constexpr int kStallSteps = 3 * kFixedStepsPerSecond;
constexpr float kUnmoved = 1.0f;      // pixels a foe may shift and still count as standing where it stood
constexpr float kPressReach = 1.0f;   // pixels a walker can move toward the way it faces before meeting the wall
// Two foes nearer than this on both axes stand on one spot; for this long, they are no passing pair.
constexpr float kOneSpot = 1.0f;
constexpr int kSharedSteps = kFixedStepsPerSecond;

class QuenorGameFoes : public RoadTravelTest {
protected:
    void EveryRegionsFoesStayInsideAndMove(int land);
    static std::string NameOf(NEntity* e) {
        NNameComponent* const name = e->GetComponent<NNameComponent>();
        return name != nullptr && name->name.GetString() != nullptr ? name->name.GetString() : "a foe";
    }
    static NVec3 At(NEntity* e) { return e->GetComponent<NSpatialComponent>()->Game_Curr.Position; }

    // A foe that walks by its own will: its AI steers its physics body, awake and alive.
    static bool Walks(NEntity* e) {
        NAIComponent* const ai = e->GetComponent<NAIComponent>();
        NPhysicsComponent* const physics = e->GetComponent<NPhysicsComponent>();
        return ai != nullptr && !ai->bDead && !ai->bFakingNonSentience && physics != nullptr && !physics->bSuppressPhysics;
    }
    // Whether the foe's body can move no more than a hair the way it faces before the tiles stop it.
    static bool PressedAgainstTheWallItFaces(NEntity* e) {
        NFacingComponent* const facing = e->GetComponent<NFacingComponent>();
        NCollisionComponent* const collision = e->GetComponent<NCollisionComponent>();
        NCollisionInterface* const body = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
        if (facing == nullptr || body == nullptr) return false;
        float const way = facing->GetFacingDirection().x;
        if (way == 0.0f) return false;
        NVec3 const from = At(e), to = from + NVec3(way * kPressReach, 0.0f, 0.0f);
        NUtilVector<NCollisionResult> results;
        uint64_t const flags = 0, tiles = CrawlComponent::kSurfaceMask;
        if (NCollisionSpace::GetInstance()->Sweep(results, body, from, to, &flags, &tiles) || results.count == 0) return false;
        return std::fabs(results[results.count - 1].point.x - from.x) < kPressReach / 2.0f;
    }
    // The collision type of the tile under the foe's centre, in the current room area's positions.
    uint8_t TileUnder(NEntity* e) const {
        NVec3 const p = At(e);
        float const tile = static_cast<float>(WorldRoom::kTileSize);
        int32_t const x = Place()->CurLoc.RoomX * WorldRoom::kWidth + static_cast<int32_t>(std::floor(p.x / tile));
        int32_t const y = Place()->CurLoc.RoomY * WorldRoom::kHeight + static_cast<int32_t>(std::floor(p.y / tile));
        int32_t const roomX = static_cast<int32_t>(std::floor(static_cast<float>(x) / WorldRoom::kWidth));
        int32_t const roomY = static_cast<int32_t>(std::floor(static_cast<float>(y) / WorldRoom::kHeight));
        return game->world.GetTileTypeAt(roomX, roomY, x - roomX * WorldRoom::kWidth, y - roomY * WorldRoom::kHeight, game->world.currentRect);
    }
};

// What the walk keeps of a foe from step to step: where it last moved to, and since when it stands there.
struct Standing {
    NVec3 spot;
    int since = 0;
};

// Every region of the land of that index entered in turn, its foes stepped with the hero standing aside.
void QuenorGameFoes::EveryRegionsFoesStayInsideAndMove(int land) {
    ASSERT_NO_FATAL_FAILURE(NewGame(land));
    int regions = 0, foesSeen = 0, faults = 0, challengeRooms = 0;
    uint32_t const count = game->world.activeRegions.count;
    for (uint32_t r = 0; r < count; ++r) {
        RoomRect const bounds = game->world.activeRegions[r].bounds;
        MoveToRoom(bounds.minX, bounds.minY);
        if (Place()->CurLoc.RoomX != bounds.minX || Place()->CurLoc.RoomY != bounds.minY) continue;
        ++regions;
        challengeRooms += game->world.activeRegions[r].kind == RegionKind::Challenge ? 1 : 0;
        std::ostringstream where;
        where << " of the region of rooms (" << bounds.minX << ", " << bounds.minY << ") to (" << bounds.maxX - 1 << ", " << bounds.maxY - 1 << ")";
        NVec3 const stand = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        // Every foe alive in the region, those its arrival makes and any made or dropped later.
        std::set<NEntity*> seen, outside, inGround, stalled;
        // The foes' bodies (what its physics moves; their shots end on a wall or with their lifetime) alive
        // after the last step, by name and where they stood: one gone from the game's list by the next,
        // unbeaten (no blow is struck here), has fallen out of the region's rooms.
        std::map<NEntity*, std::pair<std::string, NVec3>> alive;
        int gone = 0;
        std::map<NEntity*, Standing> standing;
        std::map<std::pair<NEntity*, NEntity*>, int> together;
        std::set<std::pair<NEntity*, NEntity*>> shared;
        int steps = kStepsPerRegion;
        for (int step = 1; step <= steps; ++step) {
            // The hero stands still where he was set down, untouchable: what the foes do here is their own.
            ASSERT_NE(game->PlayerEntity, nullptr);
            NSpatialComponent* const body = game->PlayerEntity->GetComponent<NSpatialComponent>();
            body->Game_Curr.Position = stand;
            body->Game_Curr.Velocity = NVec3();
            game->PlayerEntity->GetComponent<NHealthComponent>()->RemInvTime = 1.0f;
            // The world's fixed step alone: where the foes go is the simulation's, and a frame drawn each
            // step would only slow the walk. The step's clock moves on with it as the loop moves it: a
            // flyer's bob follows it.
            game->simulationTime += game->stepLength;
            game->FixedUpdate();
            float const* const area = game->world.viewBounds;  // top, bottom, left, right
            std::vector<NEntity*> const foes = Foes();
            std::set<NEntity*> const listed(game->gameEntities.data, game->gameEntities.data + game->gameEntities.count);
            for (auto const& [e, last] : alive) {
                if (listed.count(e) == 0) {
                    ++gone;
                    ADD_FAILURE() << last.first << where.str() << " is gone after " << step << " steps, fallen out of its rooms from (" << last.second.x << ", "
                                  << last.second.y << ")";
                }
            }
            alive.clear();
            for (NEntity* const e : foes) {
                if (e->GetComponent<NPhysicsComponent>() != nullptr) alive[e] = {NameOf(e), At(e)};
            }
            for (NEntity* const e : foes) {
                seen.insert(e);
                if (Walks(e) || e->GetComponent<CrawlComponent>() != nullptr) steps = kStepsPerRegionOfWalkers;
                NVec3 const at = At(e);
                if (!(at.x >= area[2] && at.x <= area[3] && at.y >= area[0] && at.y <= area[1]) && outside.insert(e).second) {
                    ADD_FAILURE() << NameOf(e) << where.str() << " stands at (" << at.x << ", " << at.y << ") after " << step << " steps, outside the area ("
                                  << area[2] << ".." << area[3] << ", " << area[0] << ".." << area[1] << ")";
                }
                // Nothing may stand inside rock, as the collision counts it (a crumbling tile comes back where
                // it was, around whatever stands there, and is left out).
                if (CollisionDynamic::IsSolidTileType(TileUnder(e)) && inGround.insert(e).second) {
                    ADD_FAILURE() << NameOf(e) << where.str() << " stands inside a solid tile at (" << at.x << ", " << at.y << ") after " << step << " steps";
                }
                Standing& still = standing[e];
                if (still.since == 0 || std::fabs(at.x - still.spot.x) > kUnmoved || std::fabs(at.y - still.spot.y) > kUnmoved) still = {at, step};
                if (step - still.since >= kStallSteps && Walks(e) && PressedAgainstTheWallItFaces(e) && stalled.insert(e).second) {
                    ADD_FAILURE() << NameOf(e) << where.str() << " has stood at (" << at.x << ", " << at.y << ") pressed against the wall it faces since step "
                                  << still.since << ", " << (step - still.since) / kFixedStepsPerSecond << " s";
                }
            }
            for (size_t i = 0; i < foes.size(); ++i) {
                for (size_t j = i + 1; j < foes.size(); ++j) {
                    NVec3 const a = At(foes[i]), b = At(foes[j]);
                    std::pair<NEntity*, NEntity*> const pair(std::min(foes[i], foes[j]), std::max(foes[i], foes[j]));
                    if (std::fabs(a.x - b.x) >= kOneSpot || std::fabs(a.y - b.y) >= kOneSpot) {
                        together.erase(pair);
                    } else if (++together[pair] >= kSharedSteps && shared.insert(pair).second) {
                        ADD_FAILURE() << NameOf(foes[i]) << " and " << NameOf(foes[j]) << where.str() << " have stood on one spot, (" << a.x << ", " << a.y
                                      << "), for " << kSharedSteps / kFixedStepsPerSecond << " s by step " << step;
                    }
                }
            }
        }
        // For a person to look at where the region's foes ended up.
        game->RunPass();
        std::string const shot = "foes_" + std::to_string(land) + "_region_" + std::to_string(r);
        test_support::SaveFrameForViewing(shot.c_str(), NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
        foesSeen += static_cast<int>(seen.size());
        faults += static_cast<int>(outside.size() + inGround.size() + stalled.size() + shared.size()) + gone;
    }
    EXPECT_GT(regions, 5) << "regions visited";
    EXPECT_GT(challengeRooms, 0) << "challenge rooms visited";
    EXPECT_GT(foesSeen, 5) << "foes made in them";
    EXPECT_EQ(faults, 0) << "foes out of their region's rooms or fallen out of them, in the ground, stalled at a wall or on one spot with another";
}

TEST_F(QuenorGameFoes, TheCitysFoesStayInsideTheirRegionsRoomsAndMove) { EveryRegionsFoesStayInsideAndMove(0); }
TEST_F(QuenorGameFoes, TheWildernesssFoesStayInsideTheirRegionsRoomsAndMove) { EveryRegionsFoesStayInsideAndMove(1); }
TEST_F(QuenorGameFoes, TheCatacombssFoesStayInsideTheirRegionsRoomsAndMove) { EveryRegionsFoesStayInsideAndMove(2); }
TEST_F(QuenorGameFoes, TheHivesFoesStayInsideTheirRegionsRoomsAndMove) { EveryRegionsFoesStayInsideAndMove(3); }

}  // namespace
