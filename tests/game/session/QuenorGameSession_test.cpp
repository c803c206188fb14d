// A whole session in the running game, played as a person plays it: a new game in the campaign every new
// game starts in, the player at the entry of the first land's start room, a walk with a pushed key out of
// the start area into the next room, a checkpoint touched there, a save; then the session torn down and a
// second start, set up as a fresh program would be (no maps generated), that continues from the save in the
// same room, laid out alike, at the same place, with the same health and the same seed; then a death in a
// pit of spikes, the death sequence, the game-over card and the title, with the slot's save reduced to
// its lasting part.

#include <gtest/gtest.h>

#include <string>

#include "FontWatchedGame.h"
#include "NCollisionComponent.h"
#include "NEntityFactory.h"
#include "NGUIDComponent.h"
#include "NHealthComponent.h"
#include "NInputHandler.h"
#include "NMenuMgr.h"
#include "NPhysicsComponent.h"
#include "NPlayerProfile.h"
#include "NSavedGame.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "PlayerBase.h"
#include "QuenorGameRunFixture.h"
#include "QuenorTitleScreenMenu.h"
#include "ThreeSlot.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "engine/entity/EntityTestSupport.h"
#include "support/FontQueue.h"
#include "support/PushedKeys.h"

namespace {

// The collision layer of the loaded rooms as text, one character per tile ('#' blocks, '.' open, '^'
// deadly, '@' the player's tile), for the failure messages of a walk.
std::string DrawLoadedRooms(QuenorGame& game) {
    World& world = game.world;
    RoomRect const rect = world.currentRect;
    WorldComponent* const place = game.GetWorldComponent();
    NVec3 at;
    if (game.PlayerEntity != nullptr) at = game.PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    int const px = static_cast<int>(at.x) / 8, py = static_cast<int>(at.y) / 8;
    std::string text;
    for (int y = (rect.minY - place->CurLoc.RoomY) * WorldRoom::kHeight; y < (rect.maxY - place->CurLoc.RoomY) * WorldRoom::kHeight; ++y) {
        for (int x = (rect.minX - place->CurLoc.RoomX) * WorldRoom::kWidth; x < (rect.maxX - place->CurLoc.RoomX) * WorldRoom::kWidth; ++x) {
            uint8_t const type = world.GetTileTypeAt(place->CurLoc.RoomX, place->CurLoc.RoomY, x, y, rect);
            text += x == px && y == py ? '@' : (type == 0 ? '.' : (type == 1 ? '#' : static_cast<char>('0' + type % 10)));
        }
        text += '\n';
    }
    return text;
}

NSubroutine* Running(char const* name) { return NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(name)); }

// The spike cell of the kernel's stone sheet (TrialTiles.sheet.txt, row 0).
constexpr int32_t kSpikeColumn = 4;

// The game, counting the checkpoints it is told of and keeping what its pixel font drew last.
class CheckpointCountingGame : public FontWatchedGame {
public:
    int checkpoints = 0;
    void OnCheckpoint(NHandle self, NHandle other, NString entry) override {
        ++checkpoints;
        QuenorGame::OnCheckpoint(self, other, entry);
    }
};

// A lantern post that marks where the player comes back: touched by anyone, it is a checkpoint.
char const* const kCheckpoint =
    "<Spatial/><Checkpoint Hint=\"Lantern\"/>"
    "<Collision><Event Name=\"OnTouchedByOther\"><Action Text=\"checkpoint Self\"/></Event>"
    "<Primitive Name=\"Post\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"12\"/></Extents></Primitive></Collision>";

// One room's collision-layer tiles (cell and kind of each), to tell whether a room was laid out alike.
std::string RoomTiles(World const& world, RoomCoord coord) {
    WorldRoom const* const room = world.FindRoomOrNull(RoomCoordX(coord), RoomCoordY(coord));
    if (room == nullptr) return std::string();
    std::string text;
    for (int y = 0; y < WorldRoom::kHeight; ++y) {
        for (int x = 0; x < WorldRoom::kWidth; ++x) {
            WorldTile const& tile = room->Tile(WorldRoom::kCollisionLayer, x, y);
            text += static_cast<char>('a' + tile.kind);
            text += static_cast<char>('0' + tile.column % 40);
            text += static_cast<char>('0' + tile.row % 40);
        }
    }
    return text;
}

class QuenorGameSession : public QuenorGameRunTest {
protected:
    CheckpointCountingGame* counting = nullptr;

    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // A new game as the save-select screen starts it, in a slot's profile.
    void NewGame() {
        counting = new CheckpointCountingGame();
        ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo), counting));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        test_support::WatchPushedKeys();
    }

    NVec3 PlayerAt() { return game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position; }

    // Frames of the loop (events, input, one fixed step); stops early when until answers true.
    template <class Until>
    int Frames(int count, Until until) {
        NInputHandler* const input = NInputHandler::GetInstance();
        for (int frame = 0; frame < count; ++frame) {
            game->PumpEvents();
            input->Update(game->stepLength);
            game->FixedUpdate();
            if (until()) return frame + 1;
        }
        return count;
    }
};

TEST_F(QuenorGameSession, ANewGameWalksOnSavesAtACheckpointContinuesFromTheSaveAndADeathEndsInTheGameOver) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    WorldComponent* const place = game->GetWorldComponent();
    RoomCoord const start = place->CurLoc.Room();
    EXPECT_EQ(start, game->world.currentMap.startRoom);
    EXPECT_FLOAT_EQ(PlayerAt().x, PlayerBase::kDefaultEntryX);
    EXPECT_FLOAT_EQ(PlayerAt().y, PlayerBase::kDefaultEntryY);

    // It lands on the start room's floor.
    NPhysicsComponent* const physics = game->PlayerEntity->GetComponent<NPhysicsComponent>();
    Frames(240, [&] { return physics->bGrounded; });
    ASSERT_TRUE(physics->bGrounded) << DrawLoadedRooms(*game);

    // Right is held until the room changes.
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true));
    int const walked = Frames(60 * 20, [&] { return place->CurLoc.Room() != start; });
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false));
    ASSERT_NE(place->CurLoc.Room(), start) << "after " << walked << " frames:\n" << DrawLoadedRooms(*game);
    RoomCoord const second = place->CurLoc.Room();
    Frames(240, [&] { return physics->bGrounded && Running("Room Transition") == nullptr; });
    ASSERT_EQ(Running("Room Transition"), nullptr) << "the room scroll ends";

    // A checkpoint where it stands: the touch tells the game, which saves with the checkpoint as the start.
    EntityTest::AddDefinition("Session Lantern.ndd", kCheckpoint);
    NEntity* const lantern = NEntityFactory::BuildEntity<NEntity>(EntityTest::Defs({"Session Lantern.ndd"}), NHandle(), 0x80020001u);
    ASSERT_NE(lantern, nullptr);
    game->gameEntities.push(lantern);
    // It is set down where the player stands: the collision space reports the touch as it takes it in.
    NVec3 const checkpointAt = PlayerAt();
    lantern->GetComponent<NSpatialComponent>()->Game_Curr.Position = checkpointAt;
    lantern->GetComponent<NSpatialComponent>()->ResetInterpolation();
    lantern->GetComponent<NCollisionComponent>()->EnableCollision(true);
    ASSERT_GE(counting->checkpoints, 1) << "the lantern was touched";

    // The room as generation laid it out.
    std::string const savedRoom = RoomTiles(game->world, second);
    ASSERT_FALSE(savedRoom.empty());

    // A hurt, then the save.
    NHealthComponent* const health = game->PlayerEntity->GetComponent<NHealthComponent>();
    health->Health = health->MaxHealth - 2.0f;
    NVec3 const savedAt = PlayerAt();
    float const savedHealth = health->Health;
    uint32_t const seed = game->GetFixedTimeSeed();
    ASSERT_NE(seed, 0u);
    ASSERT_TRUE(game->QuickSave());
    ASSERT_NO_FATAL_FAILURE(ContinueTheQuickSaveAsAFreshProgram(*game));
    WorldComponent* const again = game->GetWorldComponent();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CurLoc.Campaign, NHashedString("QP_Quenor Prefabs.qdd"));
    EXPECT_EQ(again->CurLoc.Map, NHashedString("City"));
    EXPECT_EQ(again->CurLoc.Room(), second);
    EXPECT_EQ(game->GetFixedTimeSeed(), seed);
    ASSERT_NE(Cast<Player>(game->PlayerEntity), nullptr);
    EXPECT_NEAR(PlayerAt().x, savedAt.x, 1.0f);
    EXPECT_NEAR(PlayerAt().y, savedAt.y, 1.0f);
    EXPECT_FLOAT_EQ(game->PlayerEntity->GetComponent<NHealthComponent>()->Health, savedHealth);
    EXPECT_EQ(RoomTiles(game->world, second), savedRoom) << "the session's seed lays the room out again alike";

    // The floor under the continued player's feet opens into a pit of spikes (the stone sheet's spike
    // cell), which kills it.
    NHealthComponent* const continued = game->PlayerEntity->GetComponent<NHealthComponent>();
    unsigned int const playerGUID = NGUIDComponent::GetGUIDOf(game->PlayerEntity->GetComponent<NGUIDComponent>());
    Frames(240, [&] { return game->PlayerEntity->GetComponent<NPhysicsComponent>()->bGrounded; });
    int32_t const footRow = static_cast<int32_t>(PlayerAt().y + 11.0f) / 8;
    for (int32_t column = static_cast<int32_t>(PlayerAt().x - 8.0f) / 8; column <= static_cast<int32_t>(PlayerAt().x + 8.0f) / 8; ++column) {
        int32_t roomX = again->CurLoc.RoomX, roomY = again->CurLoc.RoomY, tileX = column, tileY = footRow;
        World::NormalizeTileCoords(roomX, roomY, tileX, tileY);
        game->world.GetRoom(roomX, roomY).Tile(WorldRoom::kCollisionLayer, tileX, tileY) = WorldTile(kSpikeColumn, 0, WorldTile::kPlain, 0, 0);
    }
    game->RebuildWorldLayers();
    int const fell = Frames(180, [&] { return continued->Health <= 0.0f; });
    ASSERT_LE(continued->Health, 0.0f) << "after " << fell << " frames on the spikes:\n" << DrawLoadedRooms(*game);

    // The death sequence lets the scene run on and fades out. The player has no god mode forbidding a
    // game over, so it ends in the game-over card.
    int const toDeath = Frames(300, [&] { return Running("Death and Dying") != nullptr; });
    ASSERT_NE(Running("Death and Dying"), nullptr) << "no death sequence " << toDeath << " frames after the health ran out";
    int const dying = Frames(600, [&] { return Running("Death and Dying") == nullptr; });
    EXPECT_NEAR(dying * game->stepLength, 1.15f, 0.1f) << "the death sequence's length";
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 1.0f) << "faded out";
    ASSERT_NE(Running("Game Over Card"), nullptr) << "no game-over card after the death";
    EXPECT_EQ(Running("Level Title Card"), nullptr) << "no restart of the level";
    bool shown = false;
    for (test_support::LoopBudget budget(*game, 5000); budget.Left() && Running("Game Over Card") != nullptr; budget.Count()) {
        game->RunPass();
        shown = shown || test_support::HoldsText(counting->queued, "GAME OVER");
        SDL_Delay(1);
    }
    ASSERT_EQ(Running("Game Over Card"), nullptr) << "the game-over card never ended";
    EXPECT_TRUE(shown) << "the card showed its text";
    // Its end closes the session: the title again, and the slot keeps only its lasting metadata, so the
    // checkpoint's save is gone.
    auto const title = [] { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); };
    for (test_support::LoopBudget budget(*game, 300); budget.Left() && title() == nullptr; budget.Count()) game->RunPass();
    EXPECT_NE(title(), nullptr) << "the title after the game over";
    NSerialResource* const store = NSerialResource::GetInstance();
    NPlayerProfile const slot(NHashedString("slot1"));
    NSavedGame const save(NHashedString("defaultsave"));
    NSerialDataPackage package;
    EXPECT_TRUE(store->ReadPackageFromSave(package, ThreeSlot::kPersistentGUID, slot, save, NHashedString(), nullptr)) << "the persistent metadata";
    ASSERT_NE(playerGUID, NSerialDataSet::kNoGUID);
    EXPECT_FALSE(store->ReadPackageFromSave(package, playerGUID, slot, save, NHashedString(), nullptr)) << "the player's state left the save";
}

}  // namespace

namespace {

// With game over switched off (the developer's "nogameover") a death restarts the level where the hero
// is. Walked by the keys into spikes, he came back in them and died again as soon as the restart let go of
// him, and again, for good; now the restart sets him down where he last stood firm, short of the spikes.
TEST_F(QuenorGameSession, AHeroKilledBySpikesWithGameOverOffRestartsWhereHeLastStoodFirm) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NPhysicsComponent* const physics = game->PlayerEntity->GetComponent<NPhysicsComponent>();
    ASSERT_TRUE(RunUntil([&] { return !Running("Level Title Card") && !Running("Level Intro"); }, 900)) << "the new game's opening ends";
    // He drops from the entry onto the floor.
    NSpatialComponent const* const body = game->PlayerEntity->GetComponent<NSpatialComponent>();
    int still = 0;
    ASSERT_TRUE(RunUntil([&] {
        still = physics->bGrounded && body->Game_Curr.Velocity.x == 0.0f && body->Game_Curr.Position.y > PlayerBase::kDefaultEntryY ? still + 1 : 0;
        return still >= 10;
    }, 600)) << DrawLoadedRooms(*game);
    game->ExecuteConsoleLine("nogameover");
    // Spikes set into the floor a little ahead of him.
    WorldComponent* const place = game->GetWorldComponent();
    NVec3 const stood = PlayerAt();
    int32_t const footRow = static_cast<int32_t>(stood.y + 11.0f) / 8;
    int32_t const firstSpike = static_cast<int32_t>(stood.x + 24.0f) / 8;
    for (int32_t column = firstSpike; column < firstSpike + 3; ++column) {
        int32_t roomX = place->CurLoc.RoomX, roomY = place->CurLoc.RoomY, tileX = column, tileY = footRow;
        World::NormalizeTileCoords(roomX, roomY, tileX, tileY);
        game->world.GetRoom(roomX, roomY).Tile(WorldRoom::kCollisionLayer, tileX, tileY) = WorldTile(kSpikeColumn, 0, WorldTile::kPlain, 0, 0);
    }
    game->RebuildWorldLayers();

    // Right held until they kill him.
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true));
    bool const died = RunUntil([&] { return Running("Death and Dying") != nullptr; }, 5 * 60);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false));
    ASSERT_TRUE(died) << "the spikes kill him:\n" << DrawLoadedRooms(*game);
    ASSERT_TRUE(RunUntil([&] { return Running("Level Title Card") != nullptr; }, 3 * 60)) << "the level restarts";
    ASSERT_TRUE(RunUntil([&] { return !Running("Level Title Card") && !Running("Level Intro"); }, 6 * 60)) << "the restart's opening ends";

    // He stands short of the spikes, on the floor he walked, and lives on.
    bool again = false;
    RunUntil([&] {
        again = again || Running("Death and Dying") != nullptr;
        return again;
    }, 3 * 60);
    EXPECT_FALSE(again) << "he died again at " << PlayerAt().x << "," << PlayerAt().y << ":\n" << DrawLoadedRooms(*game);
    EXPECT_GT(game->PlayerEntity->GetComponent<NHealthComponent>()->Health, 0.0f);
    EXPECT_TRUE(physics->bGrounded);
    EXPECT_LT(PlayerAt().x, firstSpike * 8.0f) << "short of the spikes";
    EXPECT_GT(PlayerAt().x, stood.x) << "where he walked to, not where the level began";
    EXPECT_NEAR(PlayerAt().y, stood.y, 1.0f) << "on the floor he walked";
}

}  // namespace
