// The recorded playthrough replayed on the virtual display at the fixed step, in three runs of the program
// (each within a minute under the sanitizers), each from the title through a new game in slot 1. The first
// life's recording goes east through the rooms of the first land (ladders up and down), strikes a watchman
// down and takes its coin, takes a treasure chest's coins, goes through the door to the shop and buys from
// its keeper. The second's walks the road to the first boss a player meets, the City's miniboss, whose intro
// starts. The third's stands in a watchman's way until the hero dies: the game-over card, the title and slot 1
// continued into the same maps. What each run must reach is checked on the way, and nothing may be logged as
// a failure.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "EquipmentComponent.h"
#include "NNameComponent.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "Playthrough.h"
#include "NRenderer.h"
#include "Staging_BossIntro.h"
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
        std::vector<int> purse{0};         // the coins in the purse, each time the sum changed
        std::set<std::string> struckDown;  // the foes seen with no health left
        std::string boss;                  // the name of the boss whose intro started, if one did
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
                    if (Coins() != life.purse.back()) life.purse.push_back(Coins());
                    for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
                        NEntity* const e = game->gameEntities[i];
                        NNameComponent* const name = e->GetComponent<NNameComponent>();
                        NHealthComponent* const foe = e->GetComponent<NHealthComponent>();
                        if (e != player && name != nullptr && foe != nullptr && foe->Health <= 0.0f) life.struckDown.insert(name->name.GetString());
                    }
                }
                if (auto* const intro = dynamic_cast<Staging_BossIntro*>(playthrough::Running(playthrough::kBossIntro))) {
                    NEntity* const boss = CastRelated<NEntity>(intro->boss.GetObject());
                    NNameComponent* const name = boss != nullptr ? boss->GetComponent<NNameComponent>() : nullptr;
                    if (life.boss.empty()) life.boss = name != nullptr && name->name.GetString() != nullptr ? name->name.GetString() : "(unnamed)";
                }
                if (WorldComponent* const world = game->GetWorldComponent()) life.maps.insert(world->CurLoc.Map.GetString() != nullptr ? world->CurLoc.Map.GetString() : "");
                return !recorder->playing;
            },
            6000);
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

TEST_F(PlaythroughReplay, TheFirstLifeStrikesAWatchmanDownTakesCoinsAndBuysInTheShopBehindADoor) {
    ResetLoggedFailureCount();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
    ASSERT_NO_FATAL_FAILURE(CheckFreshStart());
    EquipmentComponent* const pack = ThePlayer()->GetComponent<EquipmentComponent>();
    ASSERT_NE(pack, nullptr);
    EXPECT_FALSE(pack->HasItem(NString(playthrough::kBoughtItem)));

    Life const first = Replay(playthrough::kFirstLife);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(first.ranOut) << "the recording played to its end";
    EXPECT_EQ(first.maps, std::set<std::string>{"City"}) << "the whole life in the first land";
    for (int x = 0; x <= 6; ++x) EXPECT_EQ(first.rooms.count({x, 0}), 1u) << "room " << x << " of the street entered";
    EXPECT_EQ(first.rooms.count({-120, 30}), 1u) << "the door of the seventh room led into the shop";
    EXPECT_LT(first.highest, 100.0f) << "the ladder of the fifth room climbed to the floor above";
    EXPECT_EQ(first.struckDown, std::set<std::string>{"City Watchman"}) << "a watchman struck down";
    // The purse: the watchman's coin, the chest's ten, and the daggers' price paid out of them.
    EXPECT_EQ(first.purse, (std::vector<int>{0, 1, 11, 3}));
    EXPECT_TRUE(pack->HasItem(NString(playthrough::kBoughtItem))) << "the daggers are the hero's";
    // The last frame of the life, still on the back buffer: the hero drawn in its tunic green.
    NRenderer* const renderer = NRenderer::GetInstance();
    std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight);
    EXPECT_GE(std::count(frame.begin(), frame.end(), kTunicGreen), 20) << "the hero on the screen";
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

TEST_F(PlaythroughReplay, TheSecondLifeWalksTheRoadToTheMinibossAndItsIntroStarts) {
    ResetLoggedFailureCount();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
    ASSERT_NO_FATAL_FAILURE(CheckFreshStart());

    Life const second = Replay(playthrough::kSecondLife);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(second.ranOut) << "the recording played to its end";
    EXPECT_EQ(second.maps, std::set<std::string>{"City"});
    // The road: the street, the floor above it, the shaft down and the arena.
    std::set<std::pair<int, int>> const road{{0, 0}, {4, 0}, {5, -1}, {7, -1}, {9, -1}, {10, -1}, {10, 0}, {10, 1}, {10, 2}, {11, 2}};
    for (auto const& room : road) EXPECT_EQ(second.rooms.count(room), 1u) << "room " << room.first << " " << room.second << " on the road";
    EXPECT_GE(second.blows, 1) << "the foes on the road strike";
    EXPECT_GT(ThePlayer()->GetComponent<NHealthComponent>()->Health, 0.0f) << "and the hero lives to meet the boss";
    EXPECT_EQ(second.boss, "City Bellringer") << "the miniboss's intro started as the hero entered its arena";
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

TEST_F(PlaythroughReplay, TheThirdLifeEndsInAWatchmansWayAndAfterTheGameOverSlotOneContinues) {
    ResetLoggedFailureCount();
    ASSERT_NO_FATAL_FAILURE(OpenTitle());
    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle());
    ASSERT_NO_FATAL_FAILURE(CheckFreshStart());
    RoomCoord const start = game->world.currentMap.startRoom;

    Life const third = Replay(playthrough::kThirdLife);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(third.ranOut) << "the recording played to its end";
    EXPECT_GE(third.blows, 6) << "a blow for each of the hero's six health";
    EXPECT_EQ(third.foesBeside.count("City Watchman"), 1u) << "dealt by the watchman";
    EXPECT_TRUE(third.struckDown.empty()) << "who was never struck";
    ASSERT_TRUE(PassUntil([this] { return ThePlayer() != nullptr && ThePlayer()->IsDying(); }, 120)) << "the hero dies as the recording ends";
    ASSERT_NO_FATAL_FAILURE(GameOverToTheTitle());
    EXPECT_TRUE(NSerialResource::GetInstance()->HasSavedGame(NPlayerProfile(NHashedString("slot1")), NSavedGame(NHashedString(ThreeSlot::kDefaultSave))))
        << "the game over leaves slot 1 its lasting part";

    ASSERT_NO_FATAL_FAILURE(PlaySlotOneFromTitle(true));
    EXPECT_EQ(game->CurrentProfile, NHashedString("slot1"));
    ASSERT_NO_FATAL_FAILURE(CheckFreshStart()) << "the continued hero starts again with full health and empty pockets";
    EXPECT_EQ(game->world.currentMap.startRoom, start) << "in the same maps";
    EXPECT_EQ(GetLoggedFailureCount(), 0) << "a failure was logged on the way";
}

}  // namespace
