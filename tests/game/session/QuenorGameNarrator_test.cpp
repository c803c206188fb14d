// A new game's narrator as the player meets it in the start room: drawn through the game's camera at the
// size of its picture's frame (16 by 16 console pixels), standing on the floor where the generator stood
// it (clear of the ladders and of the hero's start), and talking when the hero, who walked up beside it,
// presses Interact; and the game-over card of a hero who loses his one life standing beside it, which
// shows its line alone at the common window sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FontWatchedGame.h"
#include "MapRegion.h"
#include "NAnimComponent.h"
#include "NCameraComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"
#include "NFrobComponent.h"
#include "NHealthComponent.h"
#include "NLocMgr.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubroutine.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "PlayerBase.h"
#include "QuenorGameRunFixture.h"
#include "SpawnFooting.h"
#include "World.h"
#include "WorldComponent.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"

namespace {

class QuenorGameNarrator : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // made: the game object to run (one that watches its font), else a plain one; config: what goes before
    // the small window's settings.
    void NewGame(QuenorGame* made = nullptr, std::string const& config = std::string()) {
        ASSERT_NO_FATAL_FAILURE(Start(config + std::string(test_support::kSmallWindowVideo), made));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        // A point a spawn has taken is gone after the first step: where each stood is kept for the checks.
        if (MapRegion const* const region = game->world.GetCurrentRegion()) {
            for (uint32_t i = 0; i < region->spawns.count; ++i) {
                NEntity* const point = NEntityFactory::FindEntityByGUID(region->spawns[i].SpawnPointGUID);
                NSpatialComponent const* const at = point != nullptr ? point->GetComponent<NSpatialComponent>() : nullptr;
                if (at != nullptr) pointSpots[region->spawns[i].SpawnPointGUID] = at->Game_Curr.Position;
            }
        }
        for (int i = 0; i < 30; ++i) game->FixedUpdate();
    }

    std::map<uint32_t, NVec3> pointSpots;  // the current region's spawn points, by GUID, as the game began

    NEntity* Named(char const* name) const {
        for (uint32_t i = 0; i < game->gameEntities.count; ++i) {
            NNameComponent const* const n = game->gameEntities[i]->GetComponent<NNameComponent>();
            if (n != nullptr && n->name == NHashedString(name)) return game->gameEntities[i];
        }
        return nullptr;
    }
};

TEST_F(QuenorGameNarrator, TheStartRoomsNarratorIsDrawnAtItsFramesSizeStandingOnItsSpawnPoint) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NEntity* const narrator = Named("City Lamplighter");
    ASSERT_NE(narrator, nullptr) << "the start room's narrator is spawned";

    // Where the region's spawn for it put it: under the spawn point's spot, not left at the world's origin.
    MapRegion* const region = game->world.GetCurrentRegion();
    ASSERT_NE(region, nullptr);
    OpportunitySpawn const* spawn = nullptr;
    for (uint32_t i = 0; i < region->spawns.count; ++i) {
        if (region->spawns[i].Templates.count > 0 && region->spawns[i].Templates[0] == NHashedString("City Lamplighter.ndd")) spawn = &region->spawns[i];
    }
    ASSERT_NE(spawn, nullptr);
    uint32_t const pointGUID = spawn->SpawnPointGUID;
    ASSERT_EQ(pointSpots.count(pointGUID), 1u) << "the narrator's spawn has a spawn point";
    EXPECT_EQ(NEntityFactory::FindEntityByGUID(pointGUID), nullptr) << "the point it took is gone";
    NVec3 const at = narrator->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    // Where the generator stood it: its point, moved along the floor by the spawn's offset (the generator
    // works the point's place out with the room loader's cell anchors and the hero's default entry).
    NVec3 const spot = pointSpots[pointGUID] + NVec3(spawn->OffsetX, spawn->OffsetY, 0.0f);
    EXPECT_FLOAT_EQ(at.x, spot.x);
    EXPECT_EQ(SpawnFooting::kRightCellAnchor, QuenorGame::HomeCellAnchor(RoomCell{1, 0}, 0, 0).x);
    EXPECT_EQ(SpawnFooting::kLowerCellAnchor, QuenorGame::HomeCellAnchor(RoomCell{0, 1}, 0, 0).y);
    EXPECT_EQ(SpawnFooting::kStartEntryX, PlayerBase::kDefaultEntryX);
    EXPECT_EQ(SpawnFooting::kStartEntryY, PlayerBase::kDefaultEntryY);
    // Its feet come to the floor from where the spawn put them; the narrator's 16-pixel body stands there,
    // within the hero's reach, rather than hanging in the air.
    EXPECT_GE(at.y, spot.y - 1.0f);
    EXPECT_LE(at.y, spot.y + 16.0f) << "on the floor just below its spot";
    NPhysicsComponent const* const body = narrator->GetComponent<NPhysicsComponent>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->bGrounded) << "it stands on the floor";

    // Drawn by the game's camera: one world unit of its matrix is one unit of the camera's, and the frame
    // spans 16 of them each way, the size of its cell of the sheet.
    NSpriteComponent const* const sprite = narrator->GetComponent<NSpriteComponent>();
    NCameraComponent const* const view = narrator->GetComponent<NCameraComponent>();
    NAnimComponent const* const anim = narrator->GetComponent<NAnimComponent>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(view, nullptr) << "seen through a camera";
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->GetCurrentFrame(), nullptr);
    ASSERT_EQ(view->camera, game->GameCamera);
    NMatrix const cameraVP = view->GetViewProjectionMatrix();
    NMatrix const drawn = sprite->GetWorldViewProjection();
    ASSERT_NE(cameraVP.m[0], 0.0f);
    ASSERT_NE(cameraVP.m[5], 0.0f);
    EXPECT_NEAR(std::fabs(drawn.m[0] / cameraVP.m[0]), 16.0f, 0.01f) << "drawn width in console pixels";
    EXPECT_NEAR(std::fabs(drawn.m[5] / cameraVP.m[5]), 16.0f, 0.01f) << "drawn height in console pixels";
    float sheetW = 0.0f, sheetH = 0.0f;
    sprite->GetTextureSize(sheetW, sheetH);
    EXPECT_FLOAT_EQ(anim->GetCurrentFrame()->W * sheetW, 16.0f);
    EXPECT_FLOAT_EQ(anim->GetCurrentFrame()->H * sheetH, 16.0f);
}

// Everything of a string with each run of blanks and line breaks made one space: the box writes a line
// break in place of the space before each word that wraps.
std::string Words(std::string const& text) {
    std::istringstream in(text);
    std::string word, words;
    while (in >> word) words += (words.empty() ? "" : " ") + word;
    return words;
}

// A player talks to the start room's narrator: where the hero starts he does not stand on it; he walks up
// to it by keys until Interact's prompt shows over it, beside it and not over its picture, and there
// Interact (E) opens its conversation, whose first line the box writes out in the game's font; Escape,
// the back key, ends it at once without opening the pause menu.
TEST_F(QuenorGameNarrator, InteractBesideTheNarratorOpensItsTalkWhoseFirstLineIsDrawnAndEscapeEndsIt) {
    FontWatchedGame* const watched = new FontWatchedGame();
    // A fixed City, whose narrator stands on the floor the hero starts on (another seed may stand it on
    // the ledge above, a climb away).
    ASSERT_NO_FATAL_FAILURE(NewGame(watched, "FixedSeed: 20261213\r\n"));
    test_support::WatchPushedKeys();
    NEntity* const narrator = Named("City Lamplighter");
    ASSERT_NE(narrator, nullptr) << "the start room's narrator is spawned";
    NHandle const talker = narrator->GetHandle();
    // The two pictures are 16 console pixels wide: nearer than that they merge.
    constexpr float kPicture = 16.0f;
    auto const apart = [&] {
        return std::fabs(game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x - narrator->GetComponent<NSpatialComponent>()->Game_Curr.Position.x);
    };
    EXPECT_GE(apart(), kPicture) << "the hero starts beside the narrator, not on it";
    NFrobComponent const* const reach = game->PlayerEntity->GetComponent<NFrobComponent>();
    ASSERT_NE(reach, nullptr);
    float const from = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.x;
    SDL_Scancode const toward = narrator->GetComponent<NSpatialComponent>()->Game_Curr.Position.x < from ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
    ASSERT_TRUE(test_support::PushKey(toward, true)) << SDL_GetError();
    // (A walk that left the area would take the narrator away: it ends there.)
    bool const reached = RunUntil([&] { return talker.GetObject() == nullptr || reach->FrobTarget == talker; }, 900);
    ASSERT_NE(talker.GetObject(), nullptr) << "the hero walked out of the area the narrator stands in";
    float const atPrompt = apart();
    ASSERT_TRUE(test_support::PushKey(toward, false)) << SDL_GetError();
    // The key let go, the hero comes to a stop (the reach is found in the steps that move him).
    ASSERT_TRUE(RunSteps(10)) << "game time stood still";
    ASSERT_TRUE(reached) << "the hero walked up to the narrator";
    EXPECT_EQ(reach->FrobTarget, narrator->GetHandle()) << "the narrator is within the hero's reach";
    EXPECT_GE(atPrompt, kPicture + 4.0f) << "its prompt shows with the hero beside the narrator, the pictures apart";

    ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_E));
    NDialogConsumerComponent* const talk = game->PlayerEntity->GetComponent<NDialogConsumerComponent>();
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(talk->IsShown()) << "Interact beside the narrator opens its conversation";
    EXPECT_EQ(talk->GetProvider(), narrator->GetComponent<NDialogProviderComponent>());
    std::string const line = Words(NLocMgr::GetInstance()->GetString(NHashedString("QuenorGame"), NHashedString("CityNarrator"), NHashedString("Greeting")).text);
    ASSERT_GT(line.size(), 20u);
    auto const drawn = [&] {
        for (std::string const& text : watched->queued) {
            if (Words(text) == line) return true;
        }
        return false;
    };
    EXPECT_TRUE(RunUntil(drawn, 1500)) << "the first line is written out in the box: " << line;

    ASSERT_TRUE(RunUntil([talk] { return talk->CanCancel(); }, 600));
    ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(RunUntil([talk] { return !talk->IsShown(); }, 600)) << "Escape ends the conversation, not: " << talk->dialogText.text;
    for (int i = 0; i < 5; ++i) game->RunPass();
    EXPECT_FALSE(drawn()) << "and its line is gone from the screen";
    EXPECT_TRUE(NMenuMgr::GetInstance()->NoMenusOpen()) << "the back key went to the conversation, not to the pause menu";
}

// The console picture every window size scales, in pixels.
constexpr int kConsoleWidth = 256;
constexpr int kConsoleHeight = 240;
// The spike cell of the kernel's stone sheet (TrialTiles.sheet.txt, row 0).
constexpr int32_t kSpikeColumn = 4;
// The game-over card holds its line fully shown from 0.65 s to 2.15 s; it is read inside that.
constexpr float kCardHeld = 0.8f;

// The game, keeping the rectangles its pixel font was asked to draw each frame (console pixels, named by
// their texts) and, while asked to, the console picture as the player sees it, through the palette's fade.
class CardWatchedGame : public QuenorGame {
public:
    std::vector<test_support::MenuBox> texts;
    std::vector<uint32_t> seen;
    bool readBack = false;
    void Render() override {
        texts = test_support::QueuedTextBoxes(GameInGameFont);
        QuenorGame::Render();
        if (readBack) seen = test_support::ReadSeenConsolePicture();
    }
};

struct WindowSize {
    int width, height;
};

class QuenorGameNarratorCard : public QuenorGameNarrator, public ::testing::WithParamInterface<WindowSize> {
protected:
    NSubroutine* Running(char const* name) const { return NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(name)); }
};

// A hero who walked up to the start room's narrator by keys, its prompt showing over it, loses his one life
// there (the floor under his feet turns to spikes). The death and the game-over card follow, the narrator
// still in his reach as play stopped; the card shows its line alone: nothing of the world, the narrator's
// prompt neither, is queued in the font or lit in the picture the player sees.
TEST_P(QuenorGameNarratorCard, TheGameOverCardOfAHeroWhoFellBesideTheNarratorShowsItsLineAlone) {
    WindowSize const size = GetParam();
    CardWatchedGame* const watched = new CardWatchedGame();
    // The fixed City whose narrator stands on the floor the hero starts on.
    ASSERT_NO_FATAL_FAILURE(StartInWindow(size.width, size.height, "FixedSeed: 20261213\r\n", watched));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    test_support::WatchPushedKeys();
    for (int i = 0; i < 30; ++i) StepFrame();
    NEntity* const narrator = Named("City Lamplighter");
    ASSERT_NE(narrator, nullptr) << "the start room's narrator is spawned";
    NHandle const talker = narrator->GetHandle();
    NFrobComponent const* const reach = game->PlayerEntity->GetComponent<NFrobComponent>();
    ASSERT_NE(reach, nullptr);
    NSpatialComponent const* const hero = game->PlayerEntity->GetComponent<NSpatialComponent>();
    SDL_Scancode const toward = narrator->GetComponent<NSpatialComponent>()->Game_Curr.Position.x < hero->Game_Curr.Position.x ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
    // Walked as the player walks, frame by frame: the way there may pass from room to room.
    ASSERT_TRUE(test_support::PushKey(toward, true)) << SDL_GetError();
    RunUntil([&] { return talker.GetObject() == nullptr || reach->FrobTarget == talker; }, 900);
    ASSERT_TRUE(test_support::PushKey(toward, false)) << SDL_GetError();
    ASSERT_TRUE(RunSteps(10)) << "game time stood still";
    ASSERT_NE(talker.GetObject(), nullptr) << "the hero walked out of the area the narrator stands in";
    ASSERT_EQ(reach->FrobTarget, talker) << "the hero walked up to the narrator";
    game->RunPass();
    NString const prompt = game->PlayerEntity->GetComponent<NFrobComponent>()->PromptControl.GetString(nullptr);
    ASSERT_GT(prompt.length, 0);
    bool prompted = false;
    for (test_support::MenuBox const& text : watched->texts) prompted = prompted || text.what == prompt.text;
    ASSERT_TRUE(prompted) << "Interact's prompt \"" << prompt.text << "\" shows over the narrator in play";

    // The floor under his feet turns to spikes, and he hops where he stands: landing on them ends his one life.
    NVec3 const at = hero->Game_Curr.Position;
    WorldComponent const* const place = game->GetWorldComponent();
    int32_t const footRow = static_cast<int32_t>(at.y + 11.0f) / 8;
    for (int32_t column = static_cast<int32_t>(at.x - 8.0f) / 8; column <= static_cast<int32_t>(at.x + 8.0f) / 8; ++column) {
        int32_t roomX = place->CurLoc.RoomX, roomY = place->CurLoc.RoomY, tileX = column, tileY = footRow;
        World::NormalizeTileCoords(roomX, roomY, tileX, tileY);
        game->world.GetRoom(roomX, roomY).Tile(WorldRoom::kCollisionLayer, tileX, tileY) = WorldTile(kSpikeColumn, 0, WorldTile::kPlain, 0, 0);
    }
    game->RebuildWorldLayers();
    NHealthComponent const* const health = game->PlayerEntity->GetComponent<NHealthComponent>();
    ASSERT_NO_FATAL_FAILURE(Tap(SDL_SCANCODE_X));
    // Play and the death need no picture: fixed steps alone.
    for (int i = 0; i < 180 && health->Health > 0.0f; ++i) StepFrame();
    ASSERT_LE(health->Health, 0.0f) << "the spikes ended his life";
    for (int i = 0; i < 300 && Running("Game Over Card") == nullptr; ++i) StepFrame();
    ASSERT_NE(Running("Game Over Card"), nullptr) << "the death ends in the game-over card";
    EXPECT_EQ(reach->FrobTarget, talker) << "the narrator was still in his reach as play stopped";

    // The card, drawn as the player sees it once its line is fully shown.
    for (int i = 0; i < 3000 && Running("Game Over Card") != nullptr && Running("Game Over Card")->GetElapsedTime() < kCardHeld; ++i) {
        game->RunPass();
        SDL_Delay(1);
    }
    ASSERT_NE(Running("Game Over Card"), nullptr);
    float const t = Running("Game Over Card")->GetElapsedTime();
    watched->readBack = true;
    game->RunPass();
    watched->readBack = false;
    NRenderer const* const renderer = NRenderer::GetInstance();
    test_support::SaveFrameForViewing(("narrator_game_over_" + std::to_string(size.width)).c_str(), renderer->backBufferWidth, renderer->backBufferHeight);
    std::string const line = NLocMgr::GetInstance()->GetString(NHashedString("QuenorGame"), NHashedString("GameOver"), NHashedString("GameOver")).text;
    std::string others;
    for (test_support::MenuBox const& text : watched->texts) {
        if (text.what != line) others += " " + test_support::Describe(text);
    }
    EXPECT_TRUE(others.empty()) << "the card at " << t << " s shows besides its line:" << others;
    ASSERT_EQ(watched->seen.size(), static_cast<size_t>(kConsoleWidth) * kConsoleHeight) << "the picture was read back";
    int lit = 0, stray = 0;
    for (int y = 0; y < kConsoleHeight; ++y) {
        for (int x = 0; x < kConsoleWidth; ++x) {
            if ((watched->seen[static_cast<size_t>(y) * kConsoleWidth + x] & 0xFFFFFFu) == 0) continue;
            ++lit;
            bool onLine = false;
            for (test_support::MenuBox const& text : watched->texts) {
                onLine = onLine || (text.what == line && x >= text.left - 1 && x < text.right + 1 && y >= text.top - 1 && y < text.bottom + 1);
            }
            if (!onLine) ++stray;
        }
    }
    EXPECT_GT(lit, 0) << "the card's line shows at " << t << " s";
    EXPECT_EQ(stray, 0) << "pixels lit away from the card's line at " << t << " s";
}

INSTANTIATE_TEST_SUITE_P(CommonSizes, QuenorGameNarratorCard, ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](::testing::TestParamInfo<WindowSize> const& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
