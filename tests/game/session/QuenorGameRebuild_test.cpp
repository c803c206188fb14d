// The console's test save brought back whole: "forcesave" writes the session being played, and
// "forcerebuild" tears the session down and builds it again from that save, so that play goes on in the
// room the save was made in, with the hero there and the room drawn. A rebuild with no test save to take
// the session's place (none written yet) leaves the session as it is and says so, rather than a blank
// screen with no room and no hero.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "WorldComponent.h"
#include "support/FrameReadBack.h"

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
        ASSERT_GT(TiledShare(), 0.5) << "the room is drawn";
    }

    // The share of the room view's pixels (below the HUD band) that are neither black nor the clear colour.
    double TiledShare() {
        for (int i = 0; i < 3; ++i) game->RunPass();
        NRenderer* const renderer = NRenderer::GetInstance();
        int const width = renderer->backBufferWidth, height = renderer->backBufferHeight;
        std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(width, height);
        NColor32 const back = game->world.backgroundColor;
        int tiled = 0, all = 0;
        for (int y = height * 32 / 240; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t const c = frame[static_cast<size_t>(y * width + x)];
                int const r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                bool const dark = r + g + b < 36;
                bool const clear = std::abs(r - back.r) + std::abs(g - back.g) + std::abs(b - back.b) < 36;
                tiled += !dark && !clear ? 1 : 0;
                ++all;
            }
        return all > 0 ? static_cast<double>(tiled) / all : 0.0;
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
        EXPECT_GT(TiledShare(), 0.5) << "the room is drawn, not a blank screen";
        // The frames drawn ran the loop on the clock; the walk is stepped by hand at 1/60 s again.
        game->stepLength = 1.0f / 60.0f;
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true));
        Frames(30);
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false));
        Frames(2);
        EXPECT_GT(HeroAt().x, now.x + 4.0f) << "the hero walks on";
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

}  // namespace
