#pragma once
// The road of a new game as the whole-program tests walk it: the game started on the fixed seed with one
// fixed step of 1/60 s per pass, a new game in slot 1 taken to a land's start room (a short cut past the
// lands before it) and its opening played, moves into a room as the room scroll makes them, walks by keys
// out of an area's right edge and on into an arena until its foe is seen, and what the road checks on the
// way (the regions, a running boss intro, the arena's lock, the player's health and coins).

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include "CombatComponent.h"
#include "FontWatchedGame.h"
#include "FrontEndServices.h"
#include "LayoutRegion.h"
#include "NAllegianceComponent.h"
#include "NDeleteComponent.h"
#include "NDataComponent.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "PlayerBase.h"
#include "QuenorGameRunFixture.h"
#include "SaveSlotSummary.h"
#include "SessionCounters.h"
#include "Staging_BossIntro.h"
#include "Staging_Ending.h"
#include "Staging_LevelTitleCard.h"
#include "TileTypes.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"

namespace road {

// The lands in the order the campaign leads through them, with the name each one's title card shows.
struct Land {
    char const* map;
    char const* name;
};
inline Land const kLands[] = {{"City", "Emberhold"}, {"Wilderness", "The Hollow Road"}, {"Catacombs", "The Drowned Vaults"}, {"Hive", "The Hollow Hive"}};
constexpr int kLandCount = 4;

// One pass of the loop is one fixed step of 1/60 s, so a number of passes is a span of play time; the
// seed fixes the maps.
inline std::string Settings() {
    return "DoLogging: true\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\nFixedSeed: 20261213\r\n\r\n" +
           std::string(test_support::kSmallWindowVideo);
}

inline bool Running(char const* name) { return NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString(name)); }

}  // namespace road

class RoadTravelTest : public QuenorGameRunTest {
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
            if ((deletion != nullptr && deletion->IsDead()) || health->Health + health->Shield <= 0.0f) continue;
            foes.push_back(e);
        }
        return foes;
    }

    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // A new game in slot 1, taken to the start room of the land of that index the way the world enters a
    // map (a short cut past the lands before it), and the land's opening as a new game plays it. Settings
    // of the test's own ("DevMode: true") come before the road's.
    void NewGame(int land, std::string const& settings = std::string()) {
        ResetLoggedFailureCount();
        watched = new FontWatchedGame();
        ASSERT_NO_FATAL_FAILURE(Start(settings + road::Settings(), watched));
        test_support::StartPushingKeys();
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        // The screen as the title leaves it when play starts: faded in, the room view routed to the window.
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        ASSERT_EQ(game->world.maps.count, static_cast<uint32_t>(road::kLandCount));
        ASSERT_NE(ThePlayer(), nullptr);
        if (land > 0) {
            ASSERT_TRUE(TravelToMap(*game, land));
        }
        FrontEndServices const& links = GetFrontEndServices();
        ASSERT_NE(links.startLevelTitleCard, nullptr);
        links.startLevelTitleCard(true, false);
        ASSERT_NO_FATAL_FAILURE(PlayTheLevelOpening(land));
    }

    // From a running title card: the card writes the land's name, the level intro follows, and play begins
    // in the land's start room, drawn in its own tiles.
    void PlayTheLevelOpening(int index) {
        road::Land const& land = road::kLands[index];
        SCOPED_TRACE(land.map);
        ASSERT_TRUE(road::Running("Level Title Card")) << "the land opens with its title card";
        ASSERT_TRUE(RunUntil([&] { return test_support::HoldsText(watched->queued, land.name); }, 120)) << "the card names the land";
        // On to the card's fade-out: the hold is time a test need not wait out.
        auto* const card = static_cast<Staging_LevelTitleCard*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString("Level Title Card")));
        card->elapsedTime = std::fmax(card->elapsedTime, Staging_LevelTitleCard::kFadeOutStart);
        ASSERT_TRUE(RunUntil([] { return !road::Running("Level Title Card"); }, 400)) << "the card ends";
        ASSERT_TRUE(RunUntil([] { return !road::Running("Level Intro"); }, 120)) << "the level intro ends";
        EXPECT_EQ(Place()->CurLoc.Map, NHashedString(land.map));
        EXPECT_EQ(Place()->CurLoc.Room(), game->world.currentMap.startRoom);
        NRenderableComponent* const shown = game->PlayerEntity->GetComponent<NRenderableComponent>();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->IsAnyVisible()) << "the player is shown once the land fades in";
        ASSERT_NO_FATAL_FAILURE(CheckRoomDrawnInTiles(land.map));
    }

    // The room view below the HUD band is filled with tiles, not black or the bare clear colour, and its
    // colours are not those of the land before.
    void CheckRoomDrawnInTiles(char const* land) {
        for (int i = 0; i < 4; ++i) game->RunPass();
        NRenderer* const renderer = NRenderer::GetInstance();
        int const width = renderer->backBufferWidth, height = renderer->backBufferHeight;
        std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(width, height);
        NColor32 const back = game->world.backgroundColor;
        int tiled = 0, all = 0;
        std::vector<double> mean(3, 0.0);
        for (int y = height * 32 / 240; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t const c = frame[static_cast<size_t>(y * width + x)];
                int const r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                bool const dark = r + g + b < 36;
                bool const clear = std::abs(r - back.r) + std::abs(g - back.g) + std::abs(b - back.b) < 36;
                tiled += !dark && !clear ? 1 : 0;
                ++all;
                mean[0] += r;
                mean[1] += g;
                mean[2] += b;
            }
        EXPECT_GT(tiled * 2, all) << land << ": " << tiled << " of " << all << " pixels of the room view show tiles";
        for (double& m : mean) m /= all;
        if (!lastMean.empty()) {
            double const d = std::fabs(mean[0] - lastMean[0]) + std::fabs(mean[1] - lastMean[1]) + std::fabs(mean[2] - lastMean[2]);
            EXPECT_GT(d, 12.0) << land << " looks like the land before it";
        }
        lastMean = mean;
    }

    // The region of the current map of that kind.
    MapRegion const* Region(int kind) const {
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
            if (game->world.activeRegions[i].kind == kind) return &game->world.activeRegions[i];
        }
        return nullptr;
    }

    // The move into a room of the map as the room scroll makes it: the world travels there building the
    // early entities, the player stands in it, and the rest are built as the scroll ends.
    void MoveToRoom(int32_t roomX, int32_t roomY) {
        WorldComponent* const place = Place();
        place->NextLoc = place->CurLoc;
        place->NextLoc.RoomX = roomX;
        place->NextLoc.RoomY = roomY;
        TravelRequest request;
        request.bEarlyBuildOnly = true;
        place->CommitTravel(NString("Transition"), request);
        Put(128.0f, 100.0f);
        game->SpawnPendingEntityInstances(false);
    }

    // The player set down at (x, y) of the current room area and dropped onto the floor below.
    void Put(float x, float y) {
        NSpatialComponent* const spatial = game->PlayerEntity->GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = NVec3(x, y, 0.0f);
        spatial->Game_Curr.Velocity = NVec3();
        spatial->ResetInterpolation();
        ThePlayer()->SnapToFloor(4.0f, 100.0f);
    }

    // Right held for up to that many passes, with a jump now and then to get up the steps on the way,
    // until done answers true; whether it did.
    template <typename Condition>
    bool WalkRightUntil(Condition done, int limit) {
        constexpr int kStride = 40;    // passes from one jump to the next
        constexpr int kJumpHeld = 16;  // passes the jump is held: a full jump
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true));
        bool reached = false;
        for (int pass = 0; pass < limit && !reached; ++pass) {
            if (pass % kStride == kStride / 2) {
                EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, true));
            }
            if (pass % kStride == kStride / 2 + kJumpHeld) {
                EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, false));
            }
            game->RunPass();
            reached = done();
        }
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_X, false));
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false));
        game->RunPass();
        return reached;
    }

    // A walk out through the right edge of the current room area, in the row of rooms whose top lies at
    // rowTop, set down a few steps before the edge: the passage runs through the upper or the lower half of
    // the edge, so the player tries the half with more open tiles across it first and then the other.
    // Whether done answered true on the way.
    template <typename Condition>
    bool WalkOutRight(float rowTop, Condition done, int limit = 90) {
        float const right = game->world.viewBounds[3];
        float const upper = rowTop + 48.0f, lower = rowTop + 152.0f;
        bool const lowerFirst = OpenRowsAcrossRightEdge(rowTop, WorldRoom::kHeight / 2, WorldRoom::kHeight) >
                                OpenRowsAcrossRightEdge(rowTop, 0, WorldRoom::kHeight / 2);
        for (float y : {lowerFirst ? lower : upper, lowerFirst ? upper : lower}) {
            Put(right - 24.0f, y);
            if (WalkRightUntil(done, limit)) return true;
        }
        return false;
    }
    // The tile rows from `from` up to `to` whose last tile before the area's right edge and first tile
    // beyond it are both free of solid ground.
    int OpenRowsAcrossRightEdge(float rowTop, int from, int to) const {
        int32_t const x = Place()->CurLoc.RoomX + static_cast<int32_t>(game->world.viewBounds[3] / 256.0f) - 1;
        int32_t const y = Place()->CurLoc.RoomY + static_cast<int32_t>(std::floor(rowTop / 208.0f));
        RoomRect const both(x, y, x + 2, y + 1);
        int open = 0;
        for (int row = from; row < to; ++row) {
            open += game->world.GetTileTypeAt(x, y, WorldRoom::kWidth - 1, row, both) != PM_XTT_Solid &&
                            game->world.GetTileTypeAt(x + 1, y, 0, row, both) != PM_XTT_Solid
                        ? 1
                        : 0;
        }
        return open;
    }

    // The walk across into the room area beyond the right edge, and the room scroll played out.
    bool WalkIntoNextArea(float rowTop) {
        RoomCoord const before = Place()->CurLoc.Room();
        if (!WalkOutRight(rowTop, [&] { return Place()->CurLoc.Room() != before; })) return false;
        return RunUntil([] { return !road::Running("Room Transition"); }, 200);
    }
    // The top of the row of rooms, in the current room area's positions.
    float RowTop(int32_t roomY) const { return static_cast<float>(roomY - Place()->CurLoc.RoomY) * 208.0f; }

    // On into the arena by the arrow key until its foe is on the player's screen and its intro runs (a foe
    // on the floor below the way in is met once the player has dropped to it); whether it is. Until then
    // the HUD shows no bar of the unseen foe; waiting(), if given, looks at each pass the foe waits unseen.
    template <typename Watch>
    bool WalkOnUntilTheFoeIsSeen(Watch waiting, int limit = 240) {
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true));
        int barsUnseen = 0;
        CombatComponent* const combat = game->PlayerEntity->GetComponent<CombatComponent>();
        bool const seen = RunUntil([&] {
            Staging_BossIntro* const intro = RunningIntro();
            if (intro != nullptr && intro->seen) return true;
            if (intro == nullptr) return false;
            if (combat != nullptr && combat->GetTargetEnemy() == intro->boss) ++barsUnseen;
            waiting();
            return false;
        }, limit);
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false));
        EXPECT_EQ(barsUnseen, 0) << "passes the HUD showed the bar of a foe the player could not see";
        game->RunPass();
        return seen;
    }
    bool WalkOnUntilTheFoeIsSeen() {
        return WalkOnUntilTheFoeIsSeen([] {});
    }

    static Staging_BossIntro* RunningIntro() {
        NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
        if (!subroutines->IsSubroutineRunning(NHashedString("The Boss Intro"))) return nullptr;
        return dynamic_cast<Staging_BossIntro*>(subroutines->FindSubroutine(NHashedString("The Boss Intro")));
    }

    bool EventLockOn() const {
        EventLockComponent* const lock = game->worldEntity != nullptr ? game->worldEntity->GetComponent<EventLockComponent>() : nullptr;
        return lock != nullptr && lock->IsLocked();
    }

    // The player's health and coins.
    std::pair<float, int> Carried() const {
        GenericData coins;
        game->PlayerEntity->GetComponent<NDataComponent>()->GetDatum(NHashedString("Coins"), coins);
        return {game->PlayerEntity->GetComponent<NHealthComponent>()->Health, coins.GetInt()};
    }
    Player* ThePlayer() const { return Cast<Player>(game->PlayerEntity); }
    WorldComponent* Place() const { return game->GetWorldComponent(); }

    FontWatchedGame* watched = nullptr;
    std::vector<double> lastMean;  // the last room view read back, red, green and blue
};
