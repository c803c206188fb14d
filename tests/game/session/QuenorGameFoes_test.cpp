// The foes of the generated lands keep to the rooms of the region they are made in: in every region of
// each land of the fixed seed, the foes it makes are stepped for some seconds of play, and none stands,
// walks, crawls or flies out of the region's rooms, where the camera, held to the region, never shows it
// and the hero's sword never reaches it (a Wilderness crawler crept down a wall through the bottom of its
// rooms, or fell out of them once it lost its hold). One that falls out through the bottom is gone.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "NAllegianceComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NNameComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "RoadTravel.h"
#include "support/FrameReadBack.h"

namespace {

// Seconds of play each region's foes are stepped for, at one fixed step a pass.
constexpr int kStepsPerRegion = 5 * 60;

class QuenorGameFoes : public RoadTravelTest {
protected:
    // The live foes of the game's list: entities of the enemies' side with health of their own (not their
    // shots) that have not been beaten or deleted.
    std::vector<NEntity*> Foes() const {
        std::vector<NEntity*> foes;
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NEntity* const e = game->gameEntities[i];
            NAllegianceComponent* const side = e != nullptr ? e->GetComponent<NAllegianceComponent>() : nullptr;
            NDeleteComponent* const deletion = e != nullptr ? e->GetComponent<NDeleteComponent>() : nullptr;
            NHealthComponent* const health = e != nullptr ? e->GetComponent<NHealthComponent>() : nullptr;
            if (side == nullptr || side->allegiance != NAllegianceComponent::kEnemy || health == nullptr || e->GetComponent<NSpatialComponent>() == nullptr) continue;
            if ((deletion != nullptr && deletion->IsDead()) || (health != nullptr && health->Health + health->Shield <= 0.0f)) continue;
            foes.push_back(e);
        }
        return foes;
    }
    void EveryRegionsFoesStayInside(int land);
    static std::string NameOf(NEntity* e) {
        NNameComponent* const name = e->GetComponent<NNameComponent>();
        return name != nullptr && name->name.GetString() != nullptr ? name->name.GetString() : "a foe";
    }
};

// Every region of the land of that index entered in turn, its foes stepped with the hero standing aside.
void QuenorGameFoes::EveryRegionsFoesStayInside(int land) {
    ASSERT_NO_FATAL_FAILURE(NewGame(land));
    int regions = 0, foesSeen = 0, outside = 0;
    uint32_t const count = game->world.activeRegions.count;
    for (uint32_t r = 0; r < count; ++r) {
        RoomRect const bounds = game->world.activeRegions[r].bounds;
        MoveToRoom(bounds.minX, bounds.minY);
        if (Place()->CurLoc.RoomX != bounds.minX || Place()->CurLoc.RoomY != bounds.minY) continue;
        ++regions;
        NVec3 const stand = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        // Every foe alive in the region, those its arrival makes and any made or dropped later.
        std::set<NEntity*> seen, reported;
        for (int step = 0; step < kStepsPerRegion; ++step) {
            // The hero stands still where he was set down, untouchable: what the foes do here is their own.
            ASSERT_NE(game->PlayerEntity, nullptr);
            NSpatialComponent* const body = game->PlayerEntity->GetComponent<NSpatialComponent>();
            body->Game_Curr.Position = stand;
            body->Game_Curr.Velocity = NVec3();
            game->PlayerEntity->GetComponent<NHealthComponent>()->RemInvTime = 1.0f;
            // The world's fixed step alone: where the foes go is the simulation's, and a frame drawn each
            // step would only slow the walk.
            game->FixedUpdate();
            float const* const area = game->world.viewBounds;  // top, bottom, left, right
            for (NEntity* const e : Foes()) {
                seen.insert(e);
                NVec3 const at = e->GetComponent<NSpatialComponent>()->Game_Curr.Position;
                if ((at.x >= area[2] && at.x <= area[3] && at.y >= area[0] && at.y <= area[1]) || !reported.insert(e).second) continue;
                ADD_FAILURE() << NameOf(e) << " of the region of rooms (" << bounds.minX << ", " << bounds.minY << ") to (" << bounds.maxX - 1 << ", "
                              << bounds.maxY - 1 << ") stands at (" << at.x << ", " << at.y << ") after " << step + 1 << " steps, outside the area ("
                              << area[2] << ".." << area[3] << ", " << area[0] << ".." << area[1] << ")";
            }
        }
        // For a person to look at where the region's foes ended up.
        game->RunPass();
        std::string const shot = "foes_" + std::to_string(land) + "_region_" + std::to_string(r);
        test_support::SaveFrameForViewing(shot.c_str(), NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
        foesSeen += static_cast<int>(seen.size());
        outside += static_cast<int>(reported.size());
    }
    EXPECT_GT(regions, 5) << "regions visited";
    EXPECT_GT(foesSeen, 5) << "foes made in them";
    EXPECT_EQ(outside, 0) << "foes out of their region's rooms";
}

TEST_F(QuenorGameFoes, TheCitysFoesStayInsideTheirRegionsRooms) { EveryRegionsFoesStayInside(0); }
TEST_F(QuenorGameFoes, TheWildernesssFoesStayInsideTheirRegionsRooms) { EveryRegionsFoesStayInside(1); }
TEST_F(QuenorGameFoes, TheCatacombssFoesStayInsideTheirRegionsRooms) { EveryRegionsFoesStayInside(2); }
TEST_F(QuenorGameFoes, TheHivesFoesStayInsideTheirRegionsRooms) { EveryRegionsFoesStayInside(3); }

}  // namespace
