// A land's miniboss and boss as the player meets them: walking into the arena brings the foe to life,
// which starts "The Boss Intro" for it, and the banner writes the foe's kind and quoted title; every
// miniboss and boss of the four lands has both names to show.

#include <gtest/gtest.h>

#include <string>

#include "FontWatchedGame.h"
#include "LayoutRegion.h"
#include "NEntityFactory.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NSerialDataSet.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "Staging_BossIntro.h"
#include "TitleComponent.h"

namespace {

class QuenorGameBossArena : public QuenorGameRunTest {
protected:
    FontWatchedGame* watched = nullptr;

    void NewGame() {
        watched = new FontWatchedGame();
        ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo), watched));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    }

    // The running boss intro, or null.
    static Staging_BossIntro* RunningIntro() {
        NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
        if (!subroutines->IsSubroutineRunning(NHashedString("The Boss Intro"))) return nullptr;
        return dynamic_cast<Staging_BossIntro*>(subroutines->FindSubroutine(NHashedString("The Boss Intro")));
    }

    // The player walks in at the arena's left edge, on the floor's height, as a room move loads it: the
    // early entities, then the rest with the region's spawns.
    void EnterRegion(MapRegion const& region) {
        int32_t const x = region.bounds.minX, y = region.bounds.maxY - 1;
        game->LoadRoom(x, y, true);
        NSpatialComponent* const spatial = game->PlayerEntity->GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = NVec3(12.0f, 180.0f, 0.0f);
        spatial->ResetInterpolation();
        game->SpawnPendingEntityInstances(false);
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
        MapRegion const* arena = nullptr;
        for (uint32_t i = 0; i < game->world.activeRegions.count && arena == nullptr; ++i) {
            if (game->world.activeRegions[i].kind == c.kind) arena = &game->world.activeRegions[i];
        }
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

        // The banner writes both lines once the camera has reached the foe.
        ASSERT_TRUE(RunUntil([&] { return test_support::HoldsText(watched->queued, c.quoteLine); }, 1500)) << "the quoted title is drawn";
        EXPECT_TRUE(test_support::HoldsText(watched->queued, c.nameLine));
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    }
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
