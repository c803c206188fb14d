// The road of a new game from one land to the next, as a player meets it, with short cuts only where walking
// would be slow: the land's opening (its title card naming it, its first room drawn in its own tiles), the
// boss arena entered by walking in from the path (the boss comes to life, introduces itself once it is on
// the player's screen, its bar in the HUD only from then on, and holds the arena shut, under the land's boss
// tune), the boss struck down through the damage the game deals (its death opens the arena and brings the
// land's main tune back), the way on through the end area and out of the land's exit into the level-complete
// outro, the next land's title card and its first room, under the next land's main tune, with the player's
// health and coins carried over; after the fourth land the ending, its closing title and the
// title screen, with slot 1 saved for the next round, and the title's tune alone on that title and on the
// one the next round's pause menu leads back to. One test per land keeps each within a minute.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BackgroundTune.h"
#include "CreditsMenu.h"
#include "NRenderPassInterface.h"
#include "QuenorTitleScreenMenu.h"
#include "RoadTravel.h"
#include "ThreeSlot.h"

namespace {

using road::kLands;
using road::Running;

class QuenorGameRoad : public RoadTravelTest {
protected:
    // The land's boss met in its arena and struck down, the arena's lock opened by its death, and the way
    // on walked through the end area and out of the land's exit into the level-complete outro.
    void BeatTheBossAndLeave(int index) {
        SCOPED_TRACE(kLands[index].map);
        MapRegion const* const arena = Region(RegionKind::Boss);
        ASSERT_NE(arena, nullptr) << "the map has its boss arena";
        RoomRect const box = arena->bounds;
        EXPECT_FALSE(EventLockOn());

        // In from the room before the arena, as the path leads into it.
        ASSERT_NO_FATAL_FAILURE(MoveToRoom(box.minX - 1, box.minY));
        ASSERT_TRUE(WalkIntoNextArea(RowTop(box.minY))) << "the path leads into the arena";
        ASSERT_TRUE(RunUntil([] { return RunningIntro() != nullptr; }, 30)) << "entering the arena brings the boss to life and its intro starts";
        NHandle const bossHandle = RunningIntro()->boss;
        NEntity* const boss = CastRelated<NEntity>(bossHandle.GetObject());
        ASSERT_NE(boss, nullptr);
        NNameComponent* const name = boss->GetComponent<NNameComponent>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name->name.GetString()) + ".ndd", std::string(game->world.currentMap.bossTemplate.text)) << "the land's own boss";
        EXPECT_TRUE(EventLockOn()) << "the living boss locks its arena";
        // On, down to the boss's floor: it introduces itself once it is on the player's screen.
        ASSERT_TRUE(WalkOnUntilTheFoeIsSeen()) << "the boss comes into view";
        // The banner written; the rest of the intro is a slow pan the test need not wait out.
        ASSERT_TRUE(RunUntil([&] { return RunningIntro() == nullptr || test_support::HoldsText(watched->queued, RunningIntro()->quoteLine.text); }, 600))
            << "the banner names the boss";
        NSubroutineMgr::GetInstance()->StopSubroutine(NHashedString("The Boss Intro"));
        EXPECT_EQ(background_tune::Playing(*game), std::string(game->world.currentMap.bossMusic.text) + ".nm2") << "the boss's tune";

        // The lock holds the player in the arena: walking against its far side leads nowhere.
        RoomCoord const inArena = Place()->CurLoc.Room();
        EXPECT_FALSE(WalkOutRight(RowTop(box.minY), [&] { return Place()->CurLoc.Room() != inArena; }, 45)) << "the locked arena let the player out";

        // Blows of the player's, through the game's damage, until the boss falls and is gone.
        bool const gone = RunUntil(
            [&] {
                NEntity* const b = CastRelated<NEntity>(bossHandle.GetObject());
                if (b == nullptr) return true;
                NHealthComponent* const h = b->GetComponent<NHealthComponent>();
                if (h != nullptr && h->Health > 0.0f) {
                    DamageInstance blow;
                    blow.Instigator = game->PlayerEntity->GetHandle();
                    blow.Causer = game->PlayerEntity->GetHandle();
                    blow.Target = bossHandle;
                    blow.Damage = 8.0f;
                    h->ApplyDamage(blow);
                }
                return false;
            },
            900);
        ASSERT_TRUE(gone) << "the boss never fell";
        EXPECT_FALSE(EventLockOn()) << "the boss's death opens its arena";
        // The music's breath (0.35 s) after the boss's tune stops.
        for (int pass = 0; pass < 30; ++pass) game->RunPass();
        EXPECT_EQ(background_tune::Playing(*game), background_tune::MainTuneOf(*game, static_cast<uint32_t>(index))) << "the land's main tune after the boss";

        // On out of the arena's far side into the end area, and out of its end room: the land's exit.
        ASSERT_TRUE(WalkIntoNextArea(RowTop(box.minY))) << "the open arena lets the player on";
        MapRegion const* const outro = Region(RegionKind::Outro);
        ASSERT_NE(outro, nullptr);
        EXPECT_TRUE(outro->bounds.Contains(Place()->CurLoc.RoomX, Place()->CurLoc.RoomY)) << "the end area follows the arena";
        // The player as the road leaves it, with a wound and a purse to carry into the next land.
        NHealthComponent* const health = game->PlayerEntity->GetComponent<NHealthComponent>();
        health->Health = health->MaxHealth - 1.0f;
        game->PlayerEntity->GetComponent<NDataComponent>()->SetDatum(NHashedString("Coins"), GenericData(static_cast<int32_t>(37 + index)));
        carried = Carried();
        ASSERT_TRUE(WalkOutRight(RowTop(outro->bounds.minY), [] { return Running("Level Complete Outro"); })) << "the land's exit leads out of it";
        EXPECT_EQ(Carried(), carried) << "nothing took health or coins on the way to the exit";
    }

    // The level-complete outro leads into the next land's opening, the player's health and coins carried.
    void OnIntoTheNextLand(int index) {
        ASSERT_TRUE(RunUntil([] { return Running("Level Title Card"); }, 120)) << "the outro leads to the next title card";
        ASSERT_NO_FATAL_FAILURE(PlayTheLevelOpening(index + 1));
        EXPECT_EQ(background_tune::Playing(*game), background_tune::MainTuneOf(*game, static_cast<uint32_t>(index + 1))) << "the next land's main tune";
        EXPECT_EQ(Carried(), carried) << "the player's health and coins come along into the next land";
    }

    // One land's road, from its opening to the next land's.
    void TheRoadThrough(int index) {
        ASSERT_NO_FATAL_FAILURE(NewGame(index));
        ASSERT_NO_FATAL_FAILURE(BeatTheBossAndLeave(index));
        ASSERT_NO_FATAL_FAILURE(OnIntoTheNextLand(index));
        EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
    }

    // From the last land's opening: its boss and its exit, the ending played past its picture cards to its
    // closing title, the credits rolling over the title, and Enter ending them on the title screen.
    void ThroughTheEndingToTheTitle() {
        ASSERT_NO_FATAL_FAILURE(BeatTheBossAndLeave(3));
        ASSERT_TRUE(RunUntil([] { return Running("Ending Sequence"); }, 120)) << "the last land's outro starts the ending";
        EXPECT_FALSE(Running("Level Title Card")) << "no land follows the last";
        game->RunPass();
        NRenderPassInterface const* const roomView = NRenderer::GetInstance()->GetRenderPass<NRenderPassInterface>(NHashedString("Room View"));
        ASSERT_NE(roomView, nullptr);
        EXPECT_FALSE(roomView->visible) << "the ending's cards hide the last room";
        Staging_Ending* const ending = static_cast<Staging_Ending*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString("Ending Sequence")));
        // Past the picture cards, which play for as long as their captions take to read.
        ending->elapsedTime = ending->ScenesEnd() - 0.1f;
        ASSERT_TRUE(RunUntil([&] { return test_support::HoldsText(watched->queued, "THE END"); }, 120)) << "the closing title";
        ASSERT_TRUE(RunUntil([] { return !Running("Ending Sequence"); }, 240)) << "the ending ends";
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CreditsMenu*>(menus->GetTopMenu()) != nullptr && menus->IsIdle(); }, 120))
            << "the credits roll over the title";
        EXPECT_TRUE(menus->IsTitleScreenMenuOpen());
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && menus->IsIdle(); }, 120)) << "Enter ends the credits on the title screen";
    }

    // Of the tunes that play until they are stopped, the title's own plays and no other, and so it stays
    // while one waits on the title (a few seconds). (A jingle that plays once, as the land's exit's, may still
    // end under it.)
    void ExpectTheTitlesTuneAlone() {
        std::vector<std::string> const alone{"TitleThemeTune"};
        EXPECT_EQ(background_tune::Lasting(*game), alone);
        EXPECT_FALSE(RunUntil([&] { return background_tune::Lasting(*game) != alone; }, 240)) << "then: " << testing::PrintToString(background_tune::Lasting(*game));
    }

    static QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }
    static ThreeSlot* Slots() { return static_cast<ThreeSlot*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(ThreeSlot::kSubroutineName))); }

    std::pair<float, int> carried;
};

TEST_F(QuenorGameRoad, TheCityLeadsPastItsBossToTheWilderness) { TheRoadThrough(0); }

TEST_F(QuenorGameRoad, TheWildernessLeadsPastItsBossToTheCatacombs) { TheRoadThrough(1); }

TEST_F(QuenorGameRoad, TheCatacombsLeadPastTheirBossToTheHive) { TheRoadThrough(2); }

// The last land's exit leads to the ending instead of a title card: its picture cards over the hidden room,
// its closing title, then the credits rolling over the title screen (Enter ends them), with slot 1 saved as
// a completed round to start the next from.
TEST_F(QuenorGameRoad, TheHiveLeadsPastItsBossToTheEndingAndBackToTheTitleWithTheSlotSaved) {
    ASSERT_NO_FATAL_FAILURE(NewGame(3));
    SaveSlotSummary before;
    GetFrontEndServices().readSaveSlotSummary(before, NHashedString("slot1"));
    ASSERT_NO_FATAL_FAILURE(ThroughTheEndingToTheTitle());

    SaveSlotSummary after;
    GetFrontEndServices().readSaveSlotSummary(after, NHashedString("slot1"));
    EXPECT_TRUE(after.bValid) << "slot 1 holds the completed round";
    EXPECT_EQ(after.Streak, before.Streak + 1) << "a completed campaign counts as a success";
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

// After the ending the title's tune plays alone, on the title the credits end on and on every later one: a
// new game from slot 1 into the first land under its main tune, then back by the pause menu's Title and
// Yes. Before, the ending left the game keeping the tunes that played when the title opened, so the land's
// tune played on under the title's for as long as one stayed there.
TEST_F(QuenorGameRoad, AfterTheEndingEveryTitlePlaysItsOwnTuneAlone) {
    ASSERT_NO_FATAL_FAILURE(NewGame(3));
    ASSERT_NO_FATAL_FAILURE(ThroughTheEndingToTheTitle());
    {
        SCOPED_TRACE("the title the credits end on");
        ExpectTheTitlesTuneAlone();
    }

    // A new game by the keys: into the title's menu, Play, and Return on slot 1, the round just finished.
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled() && MenusAtRest(); }, 600)) << "the title never settled";
    if (Title()->pressStartView) Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled() && MenusAtRest(); }, 600)) << "no menu view";
    ASSERT_TRUE(SelectByKeys(SDL_SCANCODE_DOWN, "PlayGame"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return Slots() != nullptr && Slots()->elapsedTime > ThreeSlot::kFadeInEnd; }, 600)) << "Play opened no save-slot screen";
    ASSERT_EQ(Slots()->selectedSlot, 0);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return Slots() == nullptr; }, 600)) << "the save-slot screen never ended";
    ASSERT_TRUE(RunUntil([] { return !Running("Level Title Card") && !Running("Level Intro"); }, 1200)) << "the level's opening never ended";
    EXPECT_EQ(Place()->CurLoc.Map, NHashedString(kLands[0].map)) << "the next round begins in the first land";
    std::string const main = background_tune::MainTuneOf(*game, 0);
    EXPECT_TRUE(RunUntil([&] { return background_tune::Playing(*game) == main; }, 120)) << "the first land's main tune, " << main;

    ASSERT_NO_FATAL_FAILURE(BackToTheTitleByThePauseMenu());
    {
        SCOPED_TRACE("the title the pause menu leads to");
        ExpectTheTitlesTuneAlone();
    }
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

}  // namespace
