// The console's test save brought back whole: "forcesave" writes the session being played, and
// "forcerebuild" tears the session down and builds it again from that save, so that play goes on in the
// room the save was made in, with the hero there and the room drawn. A rebuild with no test save to take
// the session's place (none written yet) leaves the session as it is and says so, rather than a blank
// screen with no room and no hero. A rebuild or a quick load while the level's close or opening runs ends it
// with the session it ran in, and one while the session closes (the hero's death) brings nothing in.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NInputRecorder.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "Staging_Common.h"
#include "Staging_LevelTitleCard.h"
#include "WorldComponent.h"

namespace {

class QuenorGameRebuild : public NewGamePlayTest {
protected:
    WorldComponent* Place() { return game->GetWorldComponent(); }

    // A new game in its second room, the screen routed as play has it.
    void PlayInTheSecondRoom() {
        ASSERT_NO_FATAL_FAILURE(NewGame());
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        WorldComponent* const place = Place();
        place->NextLoc = place->CurLoc;
        place->NextLoc.RoomX += 1;
        ASSERT_TRUE(place->CommitTravel(NString("Test"), TravelRequest()));
        game->SpawnPendingEntityInstances(false);
        Frames(30);
        ASSERT_GT(RoomViewDrawnShare(), 0.5) << "the room is drawn";
    }

    NVec3 HeroAt() { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }

    // Play goes on where it was: the hero stands in the room, drawn, the room is drawn, and Right walks.
    void ExpectPlayGoesOnIn(RoomCoord room, NVec3 where) {
        ASSERT_NE(Cast<Player>(game->PlayerEntity), nullptr) << "the session has its hero";
        ASSERT_NE(Place(), nullptr);
        EXPECT_EQ(Place()->CurLoc.Room(), room) << "in the room the save was made in";
        NVec3 const now = HeroAt();
        EXPECT_NEAR(now.x, where.x, 16.0f) << "where the hero stood";
        EXPECT_NEAR(now.y, where.y, 16.0f) << "where the hero stood";
        NRenderableComponent* const shown = game->PlayerEntity->GetComponent<NRenderableComponent>();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->IsAnyVisible()) << "the hero is drawn";
        EXPECT_GT(RoomViewDrawnShare(), 0.5) << "the room is drawn, not a blank screen";
        // The frames drawn ran the loop on the clock; the walk is stepped by hand at 1/60 s again.
        game->stepLength = 1.0f / 60.0f;
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true));
        Frames(30);
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false));
        Frames(2);
        EXPECT_GT(HeroAt().x, now.x + 4.0f) << "the hero walks on";
    }

    static bool Running(char const* name) { return NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString(name)); }
    // The first of the sequences of play that runs, or an empty text.
    static std::string RunningPlaySequence() {
        for (char const* name : {"Level Complete Outro", "Level Title Card", "Level Intro", "Room Transition", "Door Transition"}) {
            if (Running(name)) return name;
        }
        return std::string();
    }

    // The console's output lines, newest last.
    std::string Output() {
        std::string all;
        for (int i = 0; i < 24; ++i) all += std::string(game->console.GetOutputLine(i)) + "\n";
        return all;
    }
};

TEST_F(QuenorGameRebuild, AForcedRebuildFromTheTestSaveGoesOnInTheSavedRoomWithTheHeroShown) {
    ASSERT_NO_FATAL_FAILURE(PlayInTheSecondRoom());
    RoomCoord const saved = Place()->CurLoc.Room();
    NVec3 const where = HeroAt();
    NEntity const* const before = game->PlayerEntity;
    game->ExecuteConsoleLine("forcesave");
    game->ExecuteConsoleLine("forcerebuild");
    Frames(60);
    EXPECT_NE(game->PlayerEntity, before) << "the hero was built again from the save";
    ExpectPlayGoesOnIn(saved, where);
}

TEST_F(QuenorGameRebuild, AForcedRebuildWithNoTestSaveLeavesTheSessionPlayingAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(PlayInTheSecondRoom());
    RoomCoord const here = Place()->CurLoc.Room();
    NVec3 const where = HeroAt();
    game->ExecuteConsoleLine("forcerebuild");
    Frames(60);
    EXPECT_NE(Output().find("nothing was rebuilt"), std::string::npos) << Output();
    ExpectPlayGoesOnIn(here, where);
}

// The level's close and the next land's opening, each cut into by a forced rebuild or a quick load: the
// sequence ends with the session it ran in, and play goes on in the saved room and land, the room drawn, the
// hero shown and walking, with no card, travel or respawn after. Before, the outro went on to travel the
// session brought back to the next land behind a title card, and the card and the intro held the hero's keys.
TEST_F(QuenorGameRebuild, ARestoreDuringTheLevelsCloseOrTheNextLandsOpeningGoesOnInTheSavedRoom) {
    ASSERT_NO_FATAL_FAILURE(PlayInTheSecondRoom());
    RoomCoord const saved = Place()->CurLoc.Room();
    NHashedString const land = Place()->CurLoc.Map;
    NVec3 const where = HeroAt();
    game->ExecuteConsoleLine("forcesave");
    ASSERT_TRUE(game->QuickSave());
    struct Case {
        char const* sequence;
        bool quickLoad;
    };
    for (Case const c : {Case{"Level Complete Outro", false}, Case{"Level Title Card", true}, Case{"Level Intro", false}}) {
        SCOPED_TRACE(std::string(c.sequence) + (c.quickLoad ? " and a quick load" : " and \"forcerebuild\""));
        // As the land's exit starts it; the card's hold is time a test need not wait out.
        Staging::StartLevelComplete(NHashedString(), 0);
        ASSERT_TRUE(RunUntil([&] {
            if (auto* const card = static_cast<Staging_LevelTitleCard*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString("Level Title Card")))) {
                if (std::string(c.sequence) != "Level Title Card") card->elapsedTime = std::fmax(card->elapsedTime, Staging_LevelTitleCard::kFadeOutStart);
            }
            return Running(c.sequence);
        }, 600)) << "the sequence runs";
        if (c.quickLoad) {
            ASSERT_TRUE(game->QuickLoad());
        } else {
            game->ExecuteConsoleLine("forcerebuild");
        }
        EXPECT_EQ(RunningPlaySequence(), "") << "a sequence of the session replaced runs on";
        // Longer than the rest of the card and the intro after it.
        std::string met;
        RunUntil([&] {
            if (met.empty()) met = RunningPlaySequence();
            return false;
        }, 240);
        EXPECT_EQ(met, "") << "a sequence ran over the session brought back";
        EXPECT_EQ(Place()->CurLoc.Map, land) << "in the land the save was made in";
        ExpectPlayGoesOnIn(saved, where);
    }
}

// While the hero's death runs, neither a forced rebuild, a quick load nor "attract record" brings a save in over
// the session it closes: each says so, and the death goes on with the hero it took to the game-over card. Before,
// the save was brought in and the death's end closed it in the player's place.
TEST_F(QuenorGameRebuild, NoSaveIsBroughtInWhileTheHerosDeathClosesTheSession) {
    ASSERT_NO_FATAL_FAILURE(PlayInTheSecondRoom());
    game->ExecuteConsoleLine("forcesave");
    ASSERT_TRUE(game->QuickSave());
    NEntity const* const hero = game->PlayerEntity;
    game->ExecuteConsoleLine("die");
    ASSERT_TRUE(RunUntil([&] { return Running("Death and Dying"); }, 300)) << "the hero's death";
    game->ExecuteConsoleLine("forcerebuild");
    EXPECT_NE(Output().find("The session is closing; nothing was rebuilt."), std::string::npos) << Output();
    EXPECT_FALSE(game->QuickLoad());
    game->ExecuteConsoleLine("attract record closing");
    EXPECT_NE(Output().find("The game in play is closing; nothing is recorded."), std::string::npos) << Output();
    EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);
    EXPECT_EQ(game->PlayerEntity, hero) << "the session was rebuilt";
    EXPECT_TRUE(RunUntil([&] { return Running("Game Over Card"); }, 300)) << "the death goes on to the game-over card";
}

}  // namespace
