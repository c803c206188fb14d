// The recorded playthrough replayed on the virtual display at the fixed step, in two runs of the program (each
// within a minute under the sanitizers): from the title through a new game in slot 1 and the first life's
// recording through the rooms of the first land (a ladder climbed on the way), to the death, the game-over
// card and the title; and from a game over to slot 1 continued into the same maps and the second life's
// recording. What each run must reach is checked on the way, and nothing may be logged as a failure.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "NNameComponent.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "Playthrough.h"
#include "NRenderer.h"
#include "World.h"
#include "support/FrameReadBack.h"

namespace {

// The hero's tunic on the flat picture, a colour of nothing else in the first land's street.
constexpr uint32_t kTunicGreen = 0x14FF5F;

class PlaythroughReplay : public PlaythroughRun {
protected:
    // What one replayed life met: the rooms the player stood in (from its place in the world, as the world
    // component keeps a region's first room as current), the map of each pass, the highest point reached.
    struct Life {
        std::set<std::pair<int, int>> rooms;
        std::set<std::string> maps;
        float highest = 1e9f;
        bool ranOut = false;
        int blows = 0;                     // times the player's health went down
        std::set<std::string> foesBeside;  // the foes in play (things with health) when it did
    };

    // Plays the named recording from this pass until it runs out.
    Life Replay(char const* name) {
        Life life;
        StartRecorder(name);
        if (HasFatalFailure()) return life;
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        float lastHealth = ThePlayer() != nullptr ? ThePlayer()->GetComponent<NHealthComponent>()->Health : 0.0f;
        life.ranOut = PassUntil(
            [&] {
                if (Player* const player = ThePlayer()) {
                    float const health = player->GetComponent<NHealthComponent>()->Health;
                    if (health < lastHealth) {
                        ++life.blows;
                        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
                            NEntity* const e = game->gameEntities[i];
                            NNameComponent* const name = e->GetComponent<NNameComponent>();
                            if (e != player && name != nullptr && e->GetComponent<NHealthComponent>() != nullptr) life.foesBeside.insert(name->name.GetString());
                        }
                    }
                    lastHealth = health;
                    NVec3 const at = player->GetComponent<NSpatialComponent>()->Game_Curr.Position;
                    RoomCoord const room = game->world.GetCurrentRoom();
                    float const x = static_cast<float>(RoomCoordX(room)) * 256.0f + at.x;
                    float const y = static_cast<float>(RoomCoordY(room)) * 208.0f + at.y;
                    life.rooms.insert({static_cast<int>(std::floor(x / 256.0f)), static_cast<int>(std::floor(y / 208.0f))});
                    life.highest = std::min(life.highest, y);
                }
                if (WorldComponent* const world = game->GetWorldComponent()) life.maps.insert(world->CurLoc.Map.GetString() != nullptr ? world->CurLoc.Map.GetString() : "");
                return !recorder->playing;
            },
            3000);
        recorder->TogglePlayback();  // stops it
        return life;
    }

    // The player in play at the first land's start room with full health and empty pockets.
    void CheckFreshStart() {
        Player* const player = ThePlayer();
        ASSERT_NE(player, nullptr);
        WorldComponent* const world = game->GetWorldComponent();
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->CurLoc.Campaign, NHashedString("QP_Quenor Prefabs.qdd"));
        EXPECT_EQ(world->CurLoc.Map, NHashedString("City")) << "play begins in the first land";
        EXPECT_EQ(world->CurLoc.Room(), game->world.currentMap.startRoom);
        EXPECT_EQ(game->GetFixedTimeSeed(), playthrough::kSeed) << "the session drew its maps from the fixed seed";
        NHealthComponent const* const health = player->GetComponent<NHealthComponent>();
        ASSERT_NE(health, nullptr);
        EXPECT_GT(health->Health, 0.0f);
        EXPECT_EQ(health->Health, health->MaxHealth);
        NDataComponent* const data = player->GetComponent<NDataComponent>();
        ASSERT_NE(data, nullptr);
        GenericData coins;
        ASSERT_TRUE(data->GetDatum(NHashedString("Coins"), coins));
        EXPECT_EQ(coins.GetInt(), 0) << "a new game starts with empty pockets";
    }
};

TEST_F(PlaythroughReplay, TheFirstLifeCrossesFiveRoomsOfTheFirstLandAndItsDeathEndsInTheTitle) {
    ResetLoggedFailureCount();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
    ASSERT_NO_FATAL_FAILURE(CheckFreshStart());

    Life const first = Replay(playthrough::kFirstLife);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(first.ranOut) << "the recording played to its end";
    EXPECT_EQ(first.maps, std::set<std::string>{"City"}) << "the whole life in the first land";
    std::set<std::pair<int, int>> const street{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    EXPECT_EQ(first.rooms, street) << "five rooms of the street, east from the start";
    EXPECT_LT(first.highest, 100.0f) << "the ladder of the fifth room climbed to the floor above";
    EXPECT_EQ(first.blows, 0) << "the road keeps clear of the foes";
    NHealthComponent const* const health = ThePlayer()->GetComponent<NHealthComponent>();
    EXPECT_EQ(health->Health, health->MaxHealth);
    // The last frame of the life, still on the back buffer: the hero drawn in its tunic green.
    NRenderer* const renderer = NRenderer::GetInstance();
    std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight);
    EXPECT_GE(std::count(frame.begin(), frame.end(), kTunicGreen), 20) << "the hero on the screen";

    ASSERT_NO_FATAL_FAILURE(DieToTheTitle());
    EXPECT_TRUE(NSerialResource::GetInstance()->HasSavedGame(NPlayerProfile(NHashedString("slot1")), NSavedGame(NHashedString(ThreeSlot::kDefaultSave))))
        << "the game over leaves slot 1 its lasting part";
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

TEST_F(PlaythroughReplay, AfterAGameOverSlotOneContinuesIntoTheSameMapsAndTheSecondLifePlaysOn) {
    ResetLoggedFailureCount();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
    RoomCoord const start = game->world.currentMap.startRoom;
    NHealthComponent* health = ThePlayer()->GetComponent<NHealthComponent>();
    float const full = health->Health;
    ASSERT_NO_FATAL_FAILURE(DieToTheTitle());

    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle(true));
    EXPECT_EQ(game->CurrentProfile, NHashedString("slot1"));
    ASSERT_NO_FATAL_FAILURE(CheckFreshStart());
    EXPECT_EQ(game->world.currentMap.startRoom, start);
    health = ThePlayer()->GetComponent<NHealthComponent>();
    EXPECT_EQ(health->Health, full) << "the continued player has its health back";

    Life const second = Replay(playthrough::kSecondLife);
    EXPECT_TRUE(second.ranOut) << "the recording played to its end";
    EXPECT_EQ(second.maps, std::set<std::string>{"City"});
    std::set<std::pair<int, int>> const again{{0, 0}, {1, 0}};
    EXPECT_EQ(second.rooms, again) << "the same maps again: the street east from the start";
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

}  // namespace
