// A land's miniboss and boss as the player meets them: walking into the arena brings the foe to life,
// which starts "The Boss Intro" for it, presented once the foe is on the player's screen (and the HUD names
// it from then on), and the banner writes the foe's kind and quoted title; a boss whose point lies where the
// player arrives waits for him to walk clear of it; every miniboss and boss of the four lands has both
// names to show.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CombatComponent.h"
#include "FontWatchedGame.h"
#include "LayoutRegion.h"
#include "NCamera.h"
#include "NEntityFactory.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NSerialDataSet.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "PlayerWorld.h"
#include "QuenorGameRunFixture.h"
#include "Staging_BossIntro.h"
#include "TitleComponent.h"

namespace {

constexpr float kRoomWidth = 256.0f;
constexpr float kCellWidth = kRoomWidth / 2.0f;
// The hero is set down this far above a spawn point, which stands just above the floor, and lands on it.
constexpr float kHeroLift = 24.0f;

class QuenorGameBossArena : public QuenorGameRunTest {
protected:
    FontWatchedGame* watched = nullptr;

    void NewGame() {
        watched = new FontWatchedGame();
        // The same City on every run: which cell of an arena holds its foe's point is the generator's choice.
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: 20261213\r\n\r\n" + std::string(test_support::kSmallWindowVideo), watched));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    }

    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    MapRegion* Arena(int kind) {
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
            if (game->world.activeRegions[i].kind == kind) return &game->world.activeRegions[i];
        }
        return nullptr;
    }

    // The running boss intro, or null.
    static Staging_BossIntro* RunningIntro() {
        NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
        if (!subroutines->IsSubroutineRunning(NHashedString("The Boss Intro"))) return nullptr;
        return dynamic_cast<Staging_BossIntro*>(subroutines->FindSubroutine(NHashedString("The Boss Intro")));
    }

    // A room move into the arena's room, as the player's walk makes one: the world travels there and builds
    // the early entities (the spawn points among them), the player is set down, then the rest are built
    // with the region's spawns.
    void MoveIntoRoom(int32_t x, int32_t y) {
        PlayerGameLinks const& links = GetPlayerGameLinks();
        ASSERT_NE(links.beginRoomScroll, nullptr);
        links.beginRoomScroll(MakeRoomCoord(x, y));
    }
    void SetHeroDown(NVec3 at) {
        NSpatialComponent* const spatial = game->PlayerEntity->GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = at;
        spatial->ResetInterpolation();
        GetPlayerGameLinks().endRoomScroll();
    }

    // The player walks in at the arena's bottom left room's left edge, on the floor's height.
    void EnterRegion(MapRegion const& region) {
        ASSERT_NO_FATAL_FAILURE(MoveIntoRoom(region.bounds.minX, region.bounds.maxY - 1));
        SetHeroDown(NVec3(12.0f, 180.0f, 0.0f));
    }
};

TEST_F(QuenorGameBossArena, EnteringTheCitysArenasIntroducesTheirMinibossAndBossByName) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    struct Case {
        int kind;
        char const* foe;
        char const* nameLine;
        char const* quoteLine;
    } const cases[] = {
        {RegionKind::Miniboss, "City Bellringer", "- Bellringer -", "\"Toller of the Ninth Bell\""},
        {RegionKind::Boss, "City Magistrate", "- Magistrate -", "\"The Lantern's Thief\""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.foe);
        MapRegion const* const arena = Arena(c.kind);
        ASSERT_NE(arena, nullptr) << "the generated map has the arena";
        EXPECT_EQ(RunningIntro(), nullptr) << "nothing is introduced before the arena is entered";
        ASSERT_NO_FATAL_FAILURE(EnterRegion(*arena));

        // The arena's lock starts it once the lock has fully loaded: a few passes, more on a loaded machine.
        ASSERT_TRUE(RunUntil([] { return RunningIntro() != nullptr; }, 300)) << "entering the arena starts the intro";
        Staging_BossIntro* const intro = RunningIntro();
        NEntity* const foe = CastRelated<NEntity>(intro->boss.GetObject());
        ASSERT_NE(foe, nullptr);
        NNameComponent* const name = foe->GetComponent<NNameComponent>();
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name->name.GetString(), c.foe);
        EXPECT_STREQ(intro->nameLine.text, c.nameLine);
        EXPECT_STREQ(intro->quoteLine.text, c.quoteLine);

        // Standing where the hero sees it, it is presented at once, and the HUD names it from then on.
        ASSERT_TRUE(RunUntil([&] { return intro->seen; }, 60)) << "the foe is in view";
        NVec3 const eye = game->GameCamera->GetPosition(), at = foe->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        EXPECT_LE(std::fabs(at.x - eye.x), 128.0f);
        EXPECT_LE(std::fabs(at.y - eye.y), 104.0f);
        CombatComponent* const combat = game->PlayerEntity->GetComponent<CombatComponent>();
        ASSERT_NE(combat, nullptr);
        EXPECT_TRUE(combat->GetTargetEnemy() == foe->GetHandle()) << "the HUD's bar is the foe's";
        // The banner writes both lines once the camera has reached the foe.
        ASSERT_TRUE(RunUntil([&] { return test_support::HoldsText(watched->queued, c.quoteLine); }, 1500)) << "the quoted title is drawn";
        EXPECT_TRUE(test_support::HoldsText(watched->queued, c.nameLine));
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    }
}

// Left out of the cell the player arrives in, a boss is not lost: it comes on its own point once he has
// walked a cell's width from it, and its intro starts then (before, the arena stayed empty and open).
TEST_F(QuenorGameBossArena, ABossWhosePointIsWhereThePlayerArrivesComesOnceHeWalksClearOfIt) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    test_support::WatchPushedKeys();
    MapRegion* const arena = Arena(RegionKind::Boss);
    ASSERT_NE(arena, nullptr);
    uint32_t pointGUID = OpportunitySpawn::kNoSpawnPoint;
    NVec3 offset;  // from its point to where it stands
    for (uint32_t i = 0; i < arena->spawns.count; ++i) {
        if (arena->spawns[i].Tags.count == 0 || arena->spawns[i].Tags[0] != NHashedString("Boss")) continue;
        pointGUID = arena->spawns[i].SpawnPointGUID;
        offset = NVec3(arena->spawns[i].OffsetX, arena->spawns[i].OffsetY, 0.0f);
    }
    ASSERT_NE(pointGUID, OpportunitySpawn::kNoSpawnPoint) << "the boss has a point";
    int32_t roomX = 0, roomY = 0;
    bool found = false;
    for (int32_t x = arena->bounds.minX; x < arena->bounds.maxX && !found; ++x) {
        for (int32_t y = arena->bounds.minY; y < arena->bounds.maxY && !found; ++y) {
            WorldRoom const* const room = game->world.FindRoomOrNull(x, y);
            for (uint32_t i = 0; room != nullptr && i < room->instances.count && !found; ++i) {
                if (room->instances[i].guid != pointGUID) continue;
                found = true;
                roomX = x;
                roomY = y;
            }
        }
    }
    ASSERT_TRUE(found) << "the point is in one of the arena's rooms";

    // The player arrives on the point.
    ASSERT_NO_FATAL_FAILURE(MoveIntoRoom(roomX, roomY));
    NEntity* const point = NEntityFactory::FindEntityByGUID(pointGUID);
    ASSERT_NE(point, nullptr) << "spawn points are built early";
    NVec3 const pointAt = point->GetComponent<NSpatialComponent>()->Game_Curr.Position + offset;  // where it will stand
    SetHeroDown(NVec3(pointAt.x, pointAt.y - kHeroLift, 0.0f));
    EXPECT_EQ(arena->heldSpawns.count, 1u) << "the boss waits";
    for (int pass = 0; pass < 60; ++pass) game->RunPass();
    EXPECT_EQ(RunningIntro(), nullptr) << "nothing comes while the player stands on the point";
    EXPECT_EQ(arena->heldSpawns.count, 1u);

    // He walks towards the far side of the room (the room he is in runs from 0 to its width).
    SDL_Scancode const away = pointAt.x < kRoomWidth / 2.0f ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    ASSERT_TRUE(test_support::PushKey(away, true)) << SDL_GetError();
    bool const came = RunUntil([] { return RunningIntro() != nullptr; }, 600);
    NVec3 const heroAt = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    ASSERT_TRUE(test_support::PushKey(away, false)) << SDL_GetError();
    ASSERT_TRUE(came) << "the hero walked from x " << pointAt.x << " to " << heroAt.x << " and the boss never came";
    EXPECT_EQ(arena->heldSpawns.count, 0u);
    EXPECT_GE(std::fabs(heroAt.x - pointAt.x), kCellWidth - 8.0f) << "it comes no nearer than a cell's width";
    NEntity* const foe = CastRelated<NEntity>(RunningIntro()->boss.GetObject());
    ASSERT_NE(foe, nullptr);
    EXPECT_STREQ(foe->GetComponent<NNameComponent>()->name.GetString(), "City Magistrate");
    EXPECT_NEAR(foe->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, pointAt.x, 8.0f) << "where its spawn stands it";
}

TEST_F(QuenorGameBossArena, EveryLandsMinibossAndBossHasAKindAndATitleToShow) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    for (char const* foe : {"City Bellringer.ndd", "City Magistrate.ndd", "Wilderness Thornstag.ndd", "Wilderness Old Oak.ndd",
                            "Catacombs Bone Knight.ndd", "Catacombs Lich.ndd", "Hive Warden.ndd", "Hive Queen.ndd"}) {
        SCOPED_TRACE(foe);
        NEntity* const e = NEntityFactory::BuildEntity<NEntity>(NHashedString(foe), NHandle(), NSerialDataSet::kNoGUID);
        ASSERT_NE(e, nullptr);
        TitleComponent* const title = e->GetComponent<TitleComponent>();
        ASSERT_NE(title, nullptr);
        NString const text = title->GetTitleText(), kind = title->GetArchetypeText();
        EXPECT_GT(text.length, 0);
        EXPECT_GT(kind.length, 0);
        // A missing key comes back as the key itself or a not-found text, never as a different name.
        EXPECT_STRNE(text.text, title->Text.GetString());
        EXPECT_STRNE(kind.text, title->ArchetypeText.GetString());
        NEntityFactory::DestroyEntity(e);
    }
}

}  // namespace
