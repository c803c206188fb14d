// The spawn points of a City region as the player first enters it: each point is built over its template
// (so it has a facing and can be marked taken), a foe spawned on a point takes the point's facing, the
// taken point is gone after the next step, and a second spawn bound to a taken point does not stand there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "MapRegion.h"
#include "NDeleteComponent.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"
#include "NewGameStart.h"
#include "QuenorGameRunFixture.h"
#include "WorldComponent.h"

namespace {

// A spawned body stands within this many pixels of its point's height (the box's offset and the snap to
// the floor); the points of two cells one above the other are a half room (96 pixels or more) apart.
constexpr float kStandingReach = 24.0f;

class QuenorGameSpawnPoints : public QuenorGameRunTest {};

TEST_F(QuenorGameSpawnPoints, AFoeTakesItsPointsFacingThePointGoesAndNoTwoSpawnsShareIt) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    ASSERT_EQ(game->GetWorldComponent()->CurLoc.Map, NHashedString("City"));

    // A region of the map not yet entered that has an enemy to spawn.
    static NHashedString const enemy("Enemy");
    int32_t chosen = -1;
    uint32_t spawnIndex = 0;
    for (uint32_t r = 0; r < game->world.activeRegions.count && chosen < 0; ++r) {
        MapRegion const& region = game->world.activeRegions[r];
        if (region.seeded || static_cast<int32_t>(r) == game->world.currentRegion) continue;
        for (uint32_t s = 0; s < region.spawns.count; ++s) {
            if (region.spawns[s].Tags.count > 0 && region.spawns[s].Tags[0] == enemy) {
                chosen = static_cast<int32_t>(r);
                spawnIndex = s;
                break;
            }
        }
    }
    ASSERT_GE(chosen, 0) << "the City has a region with an enemy besides the start";
    RoomRect const bounds = game->world.activeRegions[static_cast<uint32_t>(chosen)].bounds;

    // Entering its first room builds the points first (they are built early), the spawns not yet.
    game->LoadRoom(bounds.minX, bounds.minY, true);
    MapRegion* const region = game->world.GetCurrentRegion();
    ASSERT_EQ(region, &game->world.activeRegions[static_cast<uint32_t>(chosen)]);
    ASSERT_FALSE(region->seeded);
    OpportunitySpawn const foe = region->spawns[spawnIndex];
    NEntity* const point = NEntityFactory::FindEntityByGUID(foe.SpawnPointGUID);
    ASSERT_NE(point, nullptr) << "the foe's spawn point is built";
    NFacingComponent* const pointFacing = point->GetComponent<NFacingComponent>();
    NDeleteComponent* const pointDelete = point->GetComponent<NDeleteComponent>();
    ASSERT_NE(pointFacing, nullptr) << "the point is built over its template, which gives it a facing";
    ASSERT_NE(pointDelete, nullptr) << "and a delete component, so it can be marked taken";
    EXPECT_FALSE(pointDelete->dead);
    pointFacing->facing = NFacingComponent::kLeft;  // as a designer turns a point in a chunk
    NVec3 const spot = point->GetComponent<NSpatialComponent>()->Game_Curr.Position;

    // A second spawn bound to the same point, as a fault elsewhere could make; the player, not yet placed,
    // keeps no cell of the region from its spawns.
    region->spawns.push(foe);
    game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(0.0f, 0.0f, 0.0f);
    std::vector<NEntity*> const before(game->gameEntities.data, game->gameEntities.data + game->gameEntities.count);
    game->SpawnPendingEntityInstances(false);
    ASSERT_TRUE(region->seeded);

    // The foe's kind built in this step, standing on the point's spot.
    int built = 0;
    std::vector<NEntity*> onThePoint;
    for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
        NEntity* const entity = game->gameEntities[i];
        bool const isNew = std::find(before.begin(), before.end(), entity) == before.end();
        if (!isNew || entity->defFiles.count != foe.Templates.count) continue;
        bool same = true;
        for (uint32_t t = 0; t < foe.Templates.count; ++t) same = same && entity->defFiles[t] == foe.Templates[t];
        if (!same) continue;
        ++built;
        NVec3 const at = entity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        if (std::fabs(at.x - spot.x) < 0.5f && std::fabs(at.y - spot.y) < kStandingReach) onThePoint.push_back(entity);
    }
    EXPECT_GE(built, 2) << "both spawns build their foe";
    ASSERT_EQ(onThePoint.size(), 1u) << "one foe stands on the point, the second spawn keeps its own place";
    NFacingComponent const* const facing = onThePoint[0]->GetComponent<NFacingComponent>();
    ASSERT_NE(facing, nullptr);
    EXPECT_EQ(facing->facing, NFacingComponent::kLeft) << "the foe faces the way its point faces";
    EXPECT_TRUE(pointDelete->dead) << "the point is marked taken";

    // The taken point is gone with the next step.
    game->FixedUpdate();
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(foe.SpawnPointGUID), nullptr);
}

}  // namespace

namespace {

// The City's own chunks turn some of their walkers' points left: entering the rooms of a new game's
// regions in turn, a foe spawned on a point the data turns left stands there facing left, into the room.
TEST_F(QuenorGameSpawnPoints, AFoeSpawnedOnAPointTheCitysChunksTurnLeftFacesLeft) {
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo)));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    ASSERT_EQ(game->GetWorldComponent()->CurLoc.Map, NHashedString("City"));
    static NHashedString const enemy("Enemy");
    int turnedLeft = 0, checked = 0;
    for (uint32_t r = 0; r < game->world.activeRegions.count && checked == 0; ++r) {
        RoomRect const bounds = game->world.activeRegions[r].bounds;
        for (int32_t y = bounds.minY; y < bounds.maxY && checked == 0; ++y) {
            for (int32_t x = bounds.minX; x < bounds.maxX && checked == 0; ++x) {
                if (game->world.activeRegions[r].seeded || static_cast<int32_t>(r) == game->world.currentRegion) continue;
                game->LoadRoom(x, y, true);
                MapRegion* const region = game->world.GetCurrentRegion();
                if (region != &game->world.activeRegions[r] || region->seeded) continue;
                // The walkers whose points stand in this room (built as it loads) facing left, by the data alone.
                std::vector<OpportunitySpawn> leftward;
                std::vector<NVec3> spots;
                for (uint32_t s = 0; s < region->spawns.count; ++s) {
                    OpportunitySpawn const& spawn = region->spawns[s];
                    if (spawn.Tags.count == 0 || spawn.Tags[0] != enemy) continue;
                    NEntity* const point = NEntityFactory::FindEntityByGUID(spawn.SpawnPointGUID);
                    NFacingComponent const* const facing = point != nullptr ? point->GetComponent<NFacingComponent>() : nullptr;
                    if (facing == nullptr || facing->facing != NFacingComponent::kLeft) continue;
                    leftward.push_back(spawn);
                    spots.push_back(point->GetComponent<NSpatialComponent>()->Game_Curr.Position);
                }
                if (leftward.empty()) continue;
                turnedLeft += static_cast<int>(leftward.size());
                game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position = NVec3(0.0f, 0.0f, 0.0f);
                std::vector<NEntity*> const before(game->gameEntities.data, game->gameEntities.data + game->gameEntities.count);
                game->SpawnPendingEntityInstances(false);
                ASSERT_TRUE(region->seeded);
                for (size_t k = 0; k < leftward.size(); ++k) {
                    for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
                        NEntity* const entity = game->gameEntities[i];
                        if (std::find(before.begin(), before.end(), entity) != before.end() || entity->defFiles.count != leftward[k].Templates.count) continue;
                        if (entity->defFiles[0] != leftward[k].Templates[0]) continue;
                        NVec3 const at = entity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
                        if (std::fabs(at.x - spots[k].x) >= 0.5f || std::fabs(at.y - spots[k].y) >= kStandingReach) continue;
                        NFacingComponent const* const facing = entity->GetComponent<NFacingComponent>();
                        ASSERT_NE(facing, nullptr);
                        EXPECT_EQ(facing->facing, NFacingComponent::kLeft) << entity->defFiles[0].GetString() << " on a point turned left";
                        ++checked;
                    }
                }
            }
        }
    }
    ASSERT_GT(turnedLeft, 0) << "no room of the new game's City has a walker's point turned left";
    EXPECT_GT(checked, 0) << "a foe stands on a point turned left";
}

}  // namespace
