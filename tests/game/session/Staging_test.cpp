// The staged sequences as a player meets them, stepped through the subroutine manager with a fixed time
// step: what the card shows and where, how far the picture is faded, when the HUD is held back and the
// room view is off, and what follows each sequence (the level intro, a restart, the game-over card, the
// closing save and the title menu, the next level's title card). Texts come from the game's own string
// table and the boss's title graphic from its own data, read from the built package.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "BGMusicComponent.h"
#include "Cam2DComponent.h"
#include "CreditsMenu.h"
#include "GameFonts.h"
#include "GameServices.h"
#include "HUDComponent.h"
#include "NFont.h"
#include "NCamera.h"
#include "NEntityFactory.h"
#include "NGodModeComponent.h"
#include "NLocMgr.h"
#include "NMenuMgr.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderableComponent.h"
#include "NSpatialComponent.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "PlayerBase.h"
#include "PlayerWorld.h"
#include "SaveHooksFixture.h"
#include "SessionCounters.h"
#include "StartPoints.h"
#include "Staging_BossIntro.h"
#include "Staging_Common.h"
#include "Staging_Death.h"
#include "Staging_Ending.h"
#include "Staging_GameOver.h"
#include "Staging_LevelComplete.h"
#include "Staging_LevelIntro.h"
#include "Staging_LevelTitleCard.h"
#include "SuccessionComponent.h"
#include "TitleComponent.h"
#include "support/TestFiles.h"

namespace {

// A step that adds up exactly in binary, so that the times below are met exactly.
constexpr float kStep = 1.0f / 64.0f;

// A player entity that only records its respawns: the sequences see a PlayerBase and its components.
class RecordingPlayer : public PlayerBase {
public:
    struct Respawned {
        bool refill;
        float playTime;
    };
    std::vector<Respawned> respawns;

    bool IsPlayBlocked() override { return false; }
    void OnTileContact(NHashedString, NCollisionResult const&) override {}
    void SetUpComponentHooks() override {}
    bool SnapToFloor(float, float) override { return false; }
    void PostSetUpComponentHooks() override {}
    void OnPlacedAtEntry(bool) override {}
    void UpdateAnimation(float) override {}
    void Tick(uint8_t, float) override {}
    void Respawn(bool refill, float playTime) override { respawns.push_back({refill, playTime}); }
};

struct Line {
    std::string text;
    float x, y;
};

class StagingTest : public SaveHooksTest {
protected:
    void SetUpGame() override {
        SaveHooksTest::SetUpGame();
        NSubPalMgr::DestroyInstance();
        mounted = MountGame();
        // The game's own in-game font, with its glyph table when the package is there.
        font = new GameFont();
        game->GameInGameFont = font;
        NHashedString pass(Staging::kScenePass);
        scenePass = NRenderer::GetInstance()->CreateRenderPass<NRenderPass_SetViewport>(pass);
        game->CurrentProfile = NHashedString("slot1");
    }

    void TearDownGame() override {
        NSubroutineMgr::DestroyInstance();
        game->GameInGameFont = nullptr;
        delete font;
        if (game->PlayerEntity != nullptr) {
            NEntity* const player = game->PlayerEntity;
            game->PlayerEntity = nullptr;
            delete player;
        }
        game->namedEntities.clear();
        SaveHooksTest::TearDownGame();
        NSubPalMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }

    static bool MountGame() {
        std::string const package = ProgramFolder() + "/Quenor.npk";
        if (!PathExists(package) || !NStreamMgr::GetInstance()->AddPackage(package.c_str())) return false;
        NLocMgr* const loc = NLocMgr::GetInstance();
        loc->AddStringFile("QuenorGame.txt");
        loc->SetDefaultPath(true);
        loc->SetDefaultPath(false);
        return true;
    }

    RecordingPlayer* MakePlayer() {
        RecordingPlayer* const player = new RecordingPlayer();
        player->AddComponent<HUDComponent>();
        player->AddComponent<NRenderableComponent>()->SetVisible(false);
        game->PlayerEntity = player;
        return player;
    }

    NEntity* MakeSessionEvents(float playTime) {
        NEntity* const events = Build("NEntity", QuenorGame::kSessionEventGUID);
        events->AddComponent<PlayTimeComponent>()->PlayTime = playTime;
        events->AddComponent<StreakComponent>()->Streak = 3;
        events->AddComponent<SuccessionComponent>();
        game->namedEntities.insert(events, NHashedString("Session Event Entity"));
        return events;
    }

    static NSubroutineMgr* Mgr() { return NSubroutineMgr::GetInstance(); }
    static bool Running(char const* name) { return Mgr()->IsSubroutineRunning(NHashedString(name)); }
    static float Fade() { return NSubPalMgr::PeekInstance() != nullptr ? NSubPalMgr::PeekInstance()->GetFadeLevel() : -1.0f; }
    bool HUDHeld() const {
        HUDComponent const* const hud = game->PlayerEntity != nullptr ? game->PlayerEntity->GetComponent<HUDComponent>() : nullptr;
        return hud != nullptr && hud->suppressions.contains(NHashedString("StagingSuppression"));
    }
    bool SceneShown() const { return scenePass->visible; }

    // Steps of one update group; the lines drawn in the last step.
    std::vector<Line> Step(uint8_t group, int steps) {
        std::vector<Line> lines;
        for (int i = 0; i < steps; ++i) {
            font->PostTick(0, 0.0f);
            Mgr()->UpdateSubroutines(group, kStep, kStep);
        }
        for (uint32_t i = 0; i < font->queue.count; ++i) lines.push_back({font->queue[i].text, font->queue[i].x, font->queue[i].y});
        return lines;
    }
    static Line const* At(std::vector<Line> const& lines, float y) {
        for (Line const& line : lines) {
            if (line.y == y) return &line;
        }
        return nullptr;
    }
    static NString Loc(char const* section, char const* key) {
        return NLocMgr::GetInstance()->GetString(NHashedString("QuenorGame"), NHashedString(section), NHashedString(key));
    }

    bool mounted = false;
    NFont* font = nullptr;
    NRenderPass_SetViewport* scenePass = nullptr;
};

TEST_F(StagingTest, TheTitleCardShowsTheMapsTextsAndLivesOverAHiddenSceneThenTheIntroFadesTheLevelIn) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    RecordingPlayer* const player = MakePlayer();
    BGMusicComponent* const music = player->AddComponent<BGMusicComponent>();
    game->world.nameHeader = NString("LEVEL 1");
    game->world.name = NString("THE HOLLOW ROAD");
    game->world.descriptionHeader = NString("WHERE");
    game->world.description = NString("WEST OF WENDRAKE");
    Mgr()->AddSubroutine(new Staging_LevelTitleCard(true, false, Staging_LevelTitleCard::PackageMap(), 12.5f), NHashedString(), -1);

    ASSERT_TRUE(Running("Level Title Card"));
    ASSERT_EQ(player->respawns.size(), 1u) << "the player is respawned behind the card";
    EXPECT_TRUE(player->respawns[0].refill);
    EXPECT_EQ(player->respawns[0].playTime, 12.5f);
    EXPECT_FALSE(music->Enabled) << "the level's music waits for the card's fade-out";
    EXPECT_EQ(Fade(), 1.0f);
    EXPECT_FALSE(SceneShown());
    EXPECT_TRUE(HUDHeld());

    // It runs in the per-frame update only.
    Step(NSubroutine::kGroupFixedStep, 64);
    EXPECT_EQ(Fade(), 1.0f);

    std::vector<Line> lines = Step(NSubroutine::kGroupGameFrame, 16);  // 0.25 s: fading in
    EXPECT_NEAR(Fade(), 1.0f - 0.25f / 0.65f, 1e-4f);
    struct Expected {
        float y;
        std::string text;
    };
    std::vector<Expected> const card = {{56.0f, "LEVEL 1"}, {72.0f, "THE HOLLOW ROAD"}, {96.0f, "WHERE"}, {112.0f, "WEST OF WENDRAKE"},
                                        {136.0f, Loc("LevelIntro", "SepBar").text}, {160.0f, "EXTRA LIVES: 0"}};
    ASSERT_EQ(lines.size(), card.size());
    for (Expected const& e : card) {
        Line const* const line = At(lines, e.y);
        ASSERT_NE(line, nullptr) << e.text;
        EXPECT_EQ(line->text, e.text);
        // Centred on the 256-unit picture, on a whole unit.
        float width = 0.0f, height = 0.0f;
        NFontParams params(e.text.c_str());
        font->MeasureString(params, &width, &height);
        EXPECT_GT(width, 0.0f) << e.text;
        EXPECT_EQ(line->x, static_cast<float>(static_cast<int>((256.0f - width) / 2.0f))) << e.text;
    }

    Step(NSubroutine::kGroupGameFrame, 48);  // 1 s: the card holds
    EXPECT_EQ(Fade(), 0.0f);
    EXPECT_FALSE(music->Enabled);
    Step(NSubroutine::kGroupGameFrame, 80);  // 2.25 s: fading out, the music back
    EXPECT_NEAR(Fade(), 0.1f / 0.65f, 1e-4f);
    EXPECT_TRUE(music->Enabled);
    EXPECT_FALSE(SceneShown());

    Step(NSubroutine::kGroupGameFrame, 36);  // past 2.8 s: the card ends and the intro starts
    EXPECT_FALSE(Running("Level Title Card"));
    ASSERT_TRUE(Running("Level Intro"));
    EXPECT_TRUE(SceneShown());
    EXPECT_FALSE(HUDHeld());
    EXPECT_EQ(Fade(), 1.0f);

    // The intro fades the scene in over 0.65 s of fixed steps and then shows the player.
    Step(NSubroutine::kGroupGameFrame, 64);
    EXPECT_EQ(Fade(), 1.0f) << "the intro runs in the fixed step";
    Step(NSubroutine::kGroupFixedStep, 21);
    EXPECT_NEAR(Fade(), 1.0f - (21.0f / 64.0f) / 0.65f, 1e-4f);
    EXPECT_FALSE(player->GetComponent<NRenderableComponent>()->visible);
    Step(NSubroutine::kGroupFixedStep, 21);
    EXPECT_FALSE(Running("Level Intro"));
    EXPECT_EQ(Fade(), 0.0f);
    EXPECT_TRUE(player->GetComponent<NRenderableComponent>()->visible);
}

// A description wider than the card wraps into centred lines within its margins, and the separator and
// the lives line move down under its last line instead of being written over.
TEST_F(StagingTest, ALongDescriptionWrapsWithinTheCardAndPushesTheLinesUnderItDown) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    MakePlayer();
    std::string const words = "The smiths' city under the Spire. Its streets are dark since the lantern went out, and the Hollow walks them at night.";
    game->world.description = NString(words.c_str());
    Mgr()->AddSubroutine(new Staging_LevelTitleCard(true, false, Staging_LevelTitleCard::PackageMap(), -1.0f), NHashedString(), -1);
    std::vector<Line> const lines = Step(NSubroutine::kGroupGameFrame, 60);
    float const lineHeight = static_cast<float>(font->GetLineHeight());
    ASSERT_GT(lineHeight, 0.0f);
    std::string joined;
    float lastDescription = 0.0f;
    for (Line const& line : lines) {
        if (line.y < 112.0f || line.text == Loc("LevelIntro", "SepBar").text || line.text.find("LIVES") != std::string::npos) continue;
        float width = 0.0f, height = 0.0f;
        NFontParams params(line.text.c_str());
        font->MeasureString(params, &width, &height);
        EXPECT_GE(line.x, Staging::kCardMargin) << line.text;
        EXPECT_LE(line.x + width, Staging::kCardWidth - Staging::kCardMargin) << line.text;
        joined += (joined.empty() ? "" : " ") + line.text;
        lastDescription = std::max(lastDescription, line.y);
    }
    EXPECT_EQ(joined, words) << "every word, once, in order";
    EXPECT_GE(lastDescription, 112.0f + 2.0f * lineHeight) << "three lines or more";
    float separator = 0.0f, lives = 0.0f;
    for (Line const& line : lines) {
        if (line.text == Loc("LevelIntro", "SepBar").text) separator = line.y;
        if (line.text.find("LIVES") != std::string::npos) lives = line.y;
    }
    EXPECT_GE(separator, lastDescription + lineHeight) << "the separator stands under the description";
    EXPECT_EQ(lives - separator, 24.0f) << "the lives line keeps its place under the separator";
}

TEST_F(StagingTest, TheLivesLineShowsNinetyNineOnlyWhileInfiniteLivesAreOn) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    struct Case {
        bool godMode;
        bool infinite;
        char const* line;
    };
    Case const cases[] = {{false, false, "EXTRA LIVES: 0"}, {true, false, "EXTRA LIVES: 0"}, {true, true, "EXTRA LIVES: 99"}};
    for (Case const& c : cases) {
        RecordingPlayer* const player = MakePlayer();
        if (c.godMode) player->AddComponent<NGodModeComponent>()->bInfiniteLivesEnabled = c.infinite;
        Mgr()->AddSubroutine(new Staging_LevelTitleCard(false, false, Staging_LevelTitleCard::PackageMap(), -1.0f), NHashedString(), -1);
        std::vector<Line> const lines = Step(NSubroutine::kGroupGameFrame, 1);
        Line const* const lives = At(lines, 160.0f);
        ASSERT_NE(lives, nullptr);
        EXPECT_EQ(lives->text, c.line);
        Mgr()->StopAllSubroutines(true);
        game->PlayerEntity = nullptr;
        delete player;
    }
}

TEST_F(StagingTest, ACardWithoutPlayerOrFontStillFadesAndAStoppedCardStartsNoIntro) {
    game->GameInGameFont = nullptr;
    game->world.name = NString("THE HOLLOW ROAD");
    Mgr()->AddSubroutine(new Staging_LevelTitleCard(true, false, Staging_LevelTitleCard::PackageMap(), -1.0f), NHashedString(), -1);
    Step(NSubroutine::kGroupGameFrame, 64);
    EXPECT_EQ(Fade(), 0.0f);
    EXPECT_EQ(font->queue.count, 0u);
    EXPECT_FALSE(SceneShown());

    Mgr()->StopSubroutine(NHashedString("Level Title Card"));
    EXPECT_FALSE(Running("Level Title Card"));
    EXPECT_FALSE(Running("Level Intro")) << "a card stopped from outside does not start the level";
    EXPECT_TRUE(SceneShown());

    // A stopped intro still builds the room and shows the player.
    RecordingPlayer* const player = MakePlayer();
    Mgr()->AddSubroutine(new Staging_LevelIntro(), NHashedString(), -1);
    Mgr()->StopAllSubroutines(true);
    EXPECT_EQ(Fade(), 0.0f);
    EXPECT_TRUE(player->GetComponent<NRenderableComponent>()->visible);
}

TEST_F(StagingTest, ADeathWithoutNoGameOverFadesOutAndShowsTheGameOverCardThenClosesTheSession) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    RecordingPlayer* const player = MakePlayer();
    player->AddComponent<NGodModeComponent>()->bInfiniteLivesEnabled = true;  // lives do not stop a game over
    NEntity* const events = MakeSessionEvents(40.0f);
    Body(0x100, 1.0f, 2.0f);
    Mgr()->AddSubroutine(new Staging_Death(player->GetHandle()), NHashedString(), -1);
    ASSERT_TRUE(Running("Death and Dying"));
    EXPECT_EQ(Fade(), 0.0f);
    EXPECT_FALSE(HUDHeld()) << "the scene runs on";

    Step(NSubroutine::kGroupGameFrame, 64);
    EXPECT_EQ(Fade(), 0.0f) << "the death runs in the fixed step";
    Step(NSubroutine::kGroupFixedStep, 32);  // 0.5 s
    EXPECT_EQ(Fade(), 0.0f);
    Step(NSubroutine::kGroupFixedStep, 16);  // 0.75 s
    EXPECT_NEAR(Fade(), 0.25f / 0.65f, 1e-4f);
    Step(NSubroutine::kGroupFixedStep, 26);  // past 1.15 s
    EXPECT_FALSE(Running("Death and Dying"));
    ASSERT_TRUE(Running("Game Over Card"));
    EXPECT_FALSE(Running("Level Title Card"));
    EXPECT_EQ(Fade(), 1.0f);
    EXPECT_FALSE(SceneShown());
    EXPECT_TRUE(HUDHeld());

    // The card: in over 0.65 s, held, out from 2.15 s; the filmic look follows the fade-out.
    Staging_GameOver* const card = dynamic_cast<Staging_GameOver*>(Mgr()->FindSubroutine(NHashedString("Game Over Card")));
    ASSERT_NE(card, nullptr);
    std::vector<Line> lines = Step(NSubroutine::kGroupGameFrame, 16);
    EXPECT_NEAR(Fade(), 1.0f - 0.25f / 0.65f, 1e-4f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "GAME OVER");
    EXPECT_EQ(lines[0].y, 120.0f);
    float opacity = 0.3f;
    card->GetFilmicEffectOpacity(opacity);
    EXPECT_EQ(opacity, 0.3f) << "left alone before the fade-out";
    Step(NSubroutine::kGroupGameFrame, 64);
    EXPECT_EQ(Fade(), 0.0f);
    Step(NSubroutine::kGroupGameFrame, 80);  // 2.5 s
    EXPECT_NEAR(Fade(), 0.35f / 0.65f, 1e-4f);
    card->GetFilmicEffectOpacity(opacity);
    EXPECT_NEAR(opacity, 0.35f / 0.65f, 1e-4f);
    EXPECT_FALSE(NMenuMgr::GetInstance()->IsOpenMenuPending());

    Step(NSubroutine::kGroupGameFrame, 20);  // past 2.8 s
    EXPECT_FALSE(Running("Game Over Card"));
    EXPECT_TRUE(SceneShown());
    EXPECT_EQ(events->GetComponent<StreakComponent>()->Streak, -1) << "the failure ends the winning streak";
    NSerialDataSet const& defaults = NSerialResource::GetInstance()->GetDataSet(NHashedString());
    ASSERT_EQ(defaults.packages.count, 1u);
    EXPECT_TRUE(NSerialResource::GetInstance()->HasPackage(QuenorGame::kSessionEventGUID, NHashedString()));
    NSerialDataSet const& metadata = NSerialResource::GetInstance()->GetDataSet(NHashedString(QuenorGame::kPersistentMetadataSet));
    ASSERT_EQ(metadata.packages.count, 1u);
    NPlayerProfile const slot{NHashedString("slot1")};
    EXPECT_TRUE(PathExists(NSerialResource::GetInstance()->GetSaveFilePath(slot, NSavedGame(NHashedString(QuenorGame::kDefaultSaveName)), false).text));
    EXPECT_EQ(game->PlayerEntity, nullptr) << "the game is reset";
    EXPECT_TRUE(NMenuMgr::GetInstance()->IsOpenMenuPending()) << "the title menu opens";
}

TEST_F(StagingTest, AGameOverCardStoppedWithoutAPlayerStillSavesAndOpensTheTitleMenu) {
    MakeSessionEvents(5.0f);
    Mgr()->AddSubroutine(new Staging_GameOver(), NHashedString(), -1);
    Step(NSubroutine::kGroupGameFrame, 10);
    Mgr()->StopAllSubroutines(true);
    EXPECT_FALSE(Running("Game Over Card"));
    EXPECT_EQ(NSerialResource::GetInstance()->GetDataSet(NHashedString(QuenorGame::kPersistentMetadataSet)).packages.count, 1u);
    EXPECT_TRUE(NMenuMgr::GetInstance()->IsOpenMenuPending());
}

TEST_F(StagingTest, ADeathUnderNoGameOverRestartsTheLevelWithTheRolledOverState) {
    RecordingPlayer* const player = MakePlayer();
    player->AddComponent<NGodModeComponent>()->bNoGameOverEnabled = true;
    MakeSessionEvents(77.0f);
    NSerialResource* const store = NSerialResource::GetInstance();

    // A live entity that rolls over, saved by the restart with its position; its rollover block names
    // the spatial block as an exception, which is then left out of the carried package.
    NEntity* const lever = Body(0x200, 30.0f, 40.0f);
    RolloverComponent* const rollover = lever->AddComponent<RolloverComponent>();
    lever->AddComponent<StreakComponent>()->Streak = 9;
    rollover->Exceptions.push(NHashedString("Spatial"));
    // A package saved earlier by an entity no longer live that asked to roll over, and one that did not.
    NSerialDataPackage gone;
    gone.GetChildForOutput(NHashedString("Rollover"));
    gone.GetChildForOutput(NHashedString("Streak")).GetChildForOutput(NHashedString("EZNode")).SetKeyValueText(NHashedString("Streak"), "4");
    store->SetPackage(0x150, gone, NHashedString());
    NSerialDataPackage stays;
    stays.GetChildForOutput(NHashedString("Streak"));
    store->SetPackage(0x160, stays, NHashedString());

    Mgr()->AddSubroutine(new Staging_Death(player->GetHandle()), NHashedString(), -1);
    Step(NSubroutine::kGroupFixedStep, 74);
    EXPECT_FALSE(Running("Death and Dying"));
    EXPECT_FALSE(Running("Game Over Card"));
    Staging_LevelTitleCard* const card = dynamic_cast<Staging_LevelTitleCard*>(Mgr()->FindSubroutine(NHashedString("Level Title Card")));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->restoreHealth);
    EXPECT_TRUE(card->keepFlag);
    EXPECT_EQ(card->playTime, 77.0f);
    ASSERT_EQ(player->respawns.size(), 1u);
    EXPECT_TRUE(player->respawns[0].refill);
    EXPECT_EQ(player->respawns[0].playTime, 77.0f);

    ASSERT_EQ(card->rolloverPackages.count, 2u);
    NUtilMap<NSerialDataPackage, unsigned int>::Node* const carried = card->rolloverPackages.find(0x200);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->value.GetChildByName(NHashedString("Spatial"))->dummy, 1) << "the exception is left out";
    EXPECT_EQ(carried->value.GetChildByName(NHashedString("Streak"))->dummy, 0);
    EXPECT_EQ(SavedPosition(0x200).x, 30.0f) << "the rolled-over entity was saved before the card";
    EXPECT_NE(card->rolloverPackages.find(0x150), nullptr);
    EXPECT_EQ(card->rolloverPackages.find(0x160), nullptr);
}

TEST_F(StagingTest, AStoppedDeathHasNoSuccessorAndWithoutSessionTheRestartKeepsThePlayTime) {
    RecordingPlayer* const player = MakePlayer();
    player->AddComponent<NGodModeComponent>()->bNoGameOverEnabled = true;
    Mgr()->AddSubroutine(new Staging_Death(player->GetHandle()), NHashedString(), -1);
    Step(NSubroutine::kGroupFixedStep, 10);
    Mgr()->StopAllSubroutines(false);
    EXPECT_FALSE(Running("Level Title Card"));
    EXPECT_FALSE(Running("Game Over Card"));
    EXPECT_EQ(Fade(), 1.0f);

    Mgr()->AddSubroutine(new Staging_Death(player->GetHandle()), NHashedString(), -1);
    Step(NSubroutine::kGroupFixedStep, 74);
    Staging_LevelTitleCard* const card = dynamic_cast<Staging_LevelTitleCard*>(Mgr()->FindSubroutine(NHashedString("Level Title Card")));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->playTime, -1.0f);
}

TEST_F(StagingTest, TheLevelCompleteOutroFadesOutKeepsThePersistentStateAndStartsTheNextTitleCard) {
    RecordingPlayer* const player = MakePlayer();
    MakeSessionEvents(90.0f);
    NSerialResource* const store = NSerialResource::GetInstance();
    unsigned int const guids[] = {0x80000001u, 0x80000003u, 0x80000007u, 0x300u};
    for (unsigned int guid : guids) {
        NSerialDataPackage package;
        package.GetChildForOutput(NHashedString("Streak"));
        store->SetPackage(guid, package, NHashedString());
    }
    place->RecordDestroyedTile(1, 1, 2, 2);
    game->world.levelsCompleted = 2;

    Mgr()->AddSubroutine(new Staging_LevelComplete(NHashedString("Caves2"), false), NHashedString(), -1);
    EXPECT_EQ(Fade(), 0.0f);
    Step(NSubroutine::kGroupFixedStep, 16);
    EXPECT_NEAR(Fade(), 0.25f / 0.65f, 1e-4f);
    Step(NSubroutine::kGroupFixedStep, 26);
    EXPECT_FALSE(Running("Level Complete Outro"));
    EXPECT_EQ(game->world.levelsCompleted, 3);
    EXPECT_TRUE(store->HasPackage(0x80000001u, NHashedString()));
    EXPECT_TRUE(store->HasPackage(0x80000003u, NHashedString()));
    EXPECT_FALSE(store->HasPackage(0x80000007u, NHashedString())) << "the session's metadata is not a level's persistent entity";
    EXPECT_FALSE(store->HasPackage(0x300u, NHashedString()));
    EXPECT_EQ(place->DestRec.count, 0u);

    Staging_LevelTitleCard* const card = dynamic_cast<Staging_LevelTitleCard*>(Mgr()->FindSubroutine(NHashedString("Level Title Card")));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->restoreHealth);
    EXPECT_EQ(card->playTime, 90.0f);
    EXPECT_EQ(card->rolloverPackages.count, 0u);
    // Placed at the next map's entry and respawned by the card (the outro's own respawn is the platformer's).
    ASSERT_EQ(player->respawns.size(), 1u);
    EXPECT_FALSE(player->respawns[0].refill);
}

// A foe still standing in the rooms at the exit is put away as the world travels on, and writes its state
// into the store on its way out. That state goes with the level: the next land's foe whose spawn point has
// the same place in its map (and so the same GUID) is built afresh, not from the one left behind.
TEST_F(StagingTest, TheLevelCompleteOutroDropsTheStateOfTheFoesLeftStandingInTheLevel) {
    MakePlayer();
    World::Links const saved = World::GetLinks();
    World::Links links = saved;
    // The travel puts the level's entities away, as the game's own link does.
    links.destroyGameEntities = [] { QuenorGame::GetInstance()->DestroyGameEntities(false); };
    World::SetLinks(links);
    unsigned int const guid = QuenorGame::FoeSpawnGUID(0x000102u);
    game->gameEntities.push(Body(guid, 40.0f, 60.0f));

    Mgr()->AddSubroutine(new Staging_LevelComplete(NHashedString("Caves2"), false), NHashedString(), -1);
    Step(NSubroutine::kGroupFixedStep, 42);
    World::SetLinks(saved);
    ASSERT_FALSE(Running("Level Complete Outro"));
    EXPECT_EQ(game->gameEntities.count, 0u) << "the level's entities are gone";
    EXPECT_FALSE(NSerialResource::GetInstance()->HasPackage(guid, NHashedString())) << "the foe's state is dropped with its level";
    NEntity* const next = Build("NEntity", guid);
    EXPECT_EQ(next->GetComponent<NSpatialComponent>(), nullptr) << "the next land's foe of that GUID is built with none of the old one's state";
}

TEST_F(StagingTest, TheLastLevelsOutroStartsNoTitleCardAndAStoppedOneDoesNotTravel) {
    RecordingPlayer* const player = MakePlayer();
    Mgr()->AddSubroutine(new Staging_LevelComplete(NHashedString(), true), NHashedString(), -1);
    Step(NSubroutine::kGroupFixedStep, 42);
    EXPECT_FALSE(Running("Level Complete Outro"));
    EXPECT_FALSE(Running("Level Title Card"));
    EXPECT_TRUE(player->respawns.empty());
    EXPECT_EQ(game->world.levelsCompleted, 1);

    NSerialDataPackage package;
    package.GetChildForOutput(NHashedString("Streak"));
    NSerialResource::GetInstance()->SetPackage(0x300u, package, NHashedString());
    Mgr()->AddSubroutine(new Staging_LevelComplete(NHashedString(), false), NHashedString(), -1);
    Step(NSubroutine::kGroupFixedStep, 10);
    Mgr()->StopAllSubroutines(true);
    EXPECT_EQ(game->world.levelsCompleted, 2) << "the level counts even when the outro is cut short";
    EXPECT_EQ(Fade(), 1.0f);
    EXPECT_TRUE(NSerialResource::GetInstance()->HasPackage(0x300u, NHashedString())) << "nothing is pruned";
    EXPECT_FALSE(Running("Level Title Card"));
}

// The ending hides the room view for as long as it plays (the scene behind its cards is the last room);
// played to its end it opens the title with the credits rolling over it, cut short only the title.
TEST_F(StagingTest, TheEndingHidesTheRoomViewWhileItPlaysThenRollsTheCreditsOverTheTitle) {
    struct Case {
        bool playedThrough;
        int menusQueued;
    } const cases[] = {{true, 2}, {false, 1}};
    MakeSessionEvents(5.0f);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.playedThrough ? "played through" : "stopped");
        MakePlayer();  // the ending's reset lets the player go
        NMenuMgr::DestroyInstance();
        ASSERT_TRUE(SceneShown());
        Mgr()->AddSubroutine(new Staging_Ending(), NHashedString(), -1);
        ASSERT_TRUE(Running("Ending Sequence"));
        Step(NSubroutine::kGroupGameFrame, 10);
        EXPECT_FALSE(SceneShown()) << "the room view stays hidden under the cards";
        EXPECT_TRUE(HUDHeld());
        if (c.playedThrough) {
            Staging_Ending* const ending = static_cast<Staging_Ending*>(Mgr()->FindSubroutine(NHashedString(Staging_Ending::kName)));
            ending->elapsedTime = ending->timeLimit;
            Step(NSubroutine::kGroupGameFrame, 2);
        } else {
            Mgr()->StopAllSubroutines(true);
        }
        EXPECT_FALSE(Running("Ending Sequence"));
        EXPECT_TRUE(SceneShown()) << "the room view is back for what follows";
        NMenuMgr const* const menus = NMenuMgr::GetInstance();
        std::vector<NGameMenu*> opened;
        for (uint32_t i = 0; i < menus->requests.count; ++i) {
            if (menus->requests[i].kind == NMenuMgr::kRequestOpen) opened.push_back(menus->requests[i].menu);
        }
        ASSERT_EQ(static_cast<int>(opened.size()), c.menusQueued);
        EXPECT_EQ(opened.back() != nullptr && dynamic_cast<CreditsMenu*>(opened.back()) != nullptr, c.playedThrough) << "the credits open last, over the title";
        NMenuMgr::DestroyInstance();
    }
}

TEST_F(StagingTest, TheBossIntroSlowsTheGameFramesTheBossAndShowsItsNamesThenRestoresEverything) {
    if (!mounted) GTEST_SKIP() << "Quenor.npk is not built";
    RecordingPlayer* const player = MakePlayer();
    Cam2DComponent* const camera = player->AddComponent<Cam2DComponent>();
    NEntity* const boss = Build("NEntity", 0x400);
    TitleComponent* const title = boss->AddComponent<TitleComponent>();
    title->Section = NHashedString("BossIntro");
    title->Text = NHashedString("TestTitle");
    title->ArchetypeText = NHashedString("TestArchetype");
    NHashedString const dilation(Staging_BossIntro::kDilationName);

    Mgr()->AddSubroutine(new Staging_BossIntro(boss->GetHandle(), -40.0f), NHashedString(), -1);
    Staging_BossIntro* const intro = dynamic_cast<Staging_BossIntro*>(Mgr()->FindSubroutine(NHashedString("The Boss Intro")));
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(intro->titleEntity, nullptr) << "the title graphic is built from the game's data";
    NRenderableComponent* const graphic = intro->titleEntity->GetComponent<NRenderableComponent>();
    ASSERT_NE(graphic, nullptr);
    EXPECT_FALSE(graphic->visible);
    EXPECT_EQ(intro->titleEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position.y, 160.0f);
    EXPECT_EQ(intro->nameLine.text[0], '-');
    EXPECT_EQ(intro->quoteLine.text[0], '"');

    // Nothing moves until a fixed step has seen the boss (one without a body counts as seen): the frame
    // update and engine time leave it waiting.
    Step(NSubroutine::kGroupGameFrame, 64);
    Step(NSubroutine::kGroupEngine, 16);
    EXPECT_FALSE(intro->seen);
    EXPECT_EQ(intro->elapsedTime, 0.0f);
    Step(NSubroutine::kGroupFixedStep, 1);
    EXPECT_TRUE(intro->seen);
    // From there the timeline runs in engine time only: the fixed step and the frame update do not move it.
    Step(NSubroutine::kGroupFixedStep | NSubroutine::kGroupGameFrame, 64);
    EXPECT_EQ(intro->elapsedTime, 0.0f);

    struct Point {
        int steps;  // engine-time steps taken so far
        float speed;
        bool focused;
        bool shown;
    };
    // 0.25 s full speed; 1 s on the way down (0.65 s of the 1.25 s ease from 1 to 0.1); 4 s slow, framed,
    // shown; 8.25 s on the way back up (0.65 s of the ease from 0.1 to 1), released.
    Point const timeline[] = {{16, 1.0f, false, false}, {64, 0.532f, true, false}, {256, 0.1f, true, true}, {528, 0.568f, false, false}};
    int taken = 0;
    for (Point const& p : timeline) {
        std::vector<Line> lines = Step(NSubroutine::kGroupEngine, p.steps - taken);
        taken = p.steps;
        SCOPED_TRACE(p.steps);
        EXPECT_NEAR(game->timeDilations[dilation], p.speed, 1e-4f);
        EXPECT_NEAR(game->GetTimeScale(), p.speed, 1e-4f);
        EXPECT_EQ(camera->FocusEntity == boss->GetHandle(), p.focused);
        EXPECT_EQ(graphic->visible, p.shown);
        EXPECT_EQ(lines.size(), p.shown ? 2u : 0u);
        if (p.shown && lines.size() == 2u) {
            EXPECT_EQ(lines[0].text, std::string(intro->nameLine.text));
            EXPECT_EQ(lines[0].y, 144.0f);
            EXPECT_EQ(lines[1].text, std::string(intro->quoteLine.text));
            EXPECT_EQ(lines[1].y, 160.0f);
        }
    }
    Step(NSubroutine::kGroupEngine, 40);
    EXPECT_EQ(game->GetTimeScale(), 1.0f);
    EXPECT_EQ(camera->FocusEntity.GetObject(), nullptr);
    // The fixed steps above ran 1 s of game time, the whole timeline's under its slow-down is 2.325 s: it
    // holds the shooters' fire, and runs, until the steps have run the rest.
    EXPECT_TRUE(Running("The Boss Intro"));
    EXPECT_TRUE(intro->HoldsFire());
    Step(NSubroutine::kGroupFixedStep, 85);
    EXPECT_FALSE(Running("The Boss Intro"));
    EXPECT_EQ(camera->StepFocusEntity.GetObject(), nullptr);
}

// The game time the intro's timeline takes under its slow-down: full speed to 0.35 s, an even ease down to a
// tenth over 1.25 s, a tenth to 7.6 s, an even ease back up over 1.25 s, full speed after 8.85 s.
TEST(BossIntroGameTime, IsTheSumOfTheSlowedTimeOverTheTimeline) {
    struct Case {
        float t, game;
    } const cases[] = {
        {-1.0f, 0.0f}, {0.0f, 0.0f}, {0.35f, 0.35f},
        {1.0f, 0.35f + 0.65f - 0.9f * 0.65f * 0.65f / 2.5f},  // part of the way down
        {1.6f, 0.35f + 1.25f * 0.55f},                      // down: the mean of 1 and 0.1 over 1.25 s
        {7.6f, 0.35f + 0.6875f + 0.6f},                     // six slow seconds
        {8.85f, 0.35f + 0.6875f + 0.6f + 0.6875f},          // back up
        {9.85f, 3.325f},                                    // a second at full speed after
    };
    for (Case const& c : cases) EXPECT_NEAR(Staging_BossIntro::GameTimeAt(c.t), c.game, 1e-5f) << c.t;
    // And everywhere, the speeds the frame's side sets summed over small steps.
    constexpr double kSlice = 1.0 / 4096.0;
    double sum = 0.0;
    for (int i = 1; i * kSlice <= 9.5; ++i) {
        sum += static_cast<double>(Staging_BossIntro::DilationAt(static_cast<float>((i - 0.5) * kSlice))) * kSlice;
        if (i % 256 == 0) EXPECT_NEAR(Staging_BossIntro::GameTimeAt(static_cast<float>(i * kSlice)), sum, 1e-4) << i * kSlice;
    }
}

// What the intro changes in play runs on the fixed steps alone, counted from the step that saw the boss at
// their length: the steps' view turns to the boss from the slow-down's start (0.35 s of game time) to the
// speed-up's (1.6375 s), and the shooters hold their fire to the timeline's end (2.325 s). The frame's clock
// changes none of it, whether it has run the whole timeline before the steps or none of it.
TEST_F(StagingTest, TheBossIntrosPlaySideRunsOnTheFixedStepsGameTimeWhateverTheFrames) {
    RecordingPlayer* const player = MakePlayer();
    Cam2DComponent* const camera = player->AddComponent<Cam2DComponent>();
    NEntity* const boss = Build("NEntity", 0x405);
    struct Point {
        int steps;  // fixed steps of 1/64 s since the one that saw the boss
        bool framing;
        bool holds;
    } const points[] = {{0, false, true}, {22, false, true}, {23, true, true}, {104, true, true}, {105, false, true}, {148, false, true}, {149, false, false}};
    for (int frames : {0, 600}) {
        SCOPED_TRACE(frames);
        Mgr()->AddSubroutine(new Staging_BossIntro(boss->GetHandle(), 0.0f), NHashedString(), -1);
        Staging_BossIntro* const intro = dynamic_cast<Staging_BossIntro*>(Mgr()->FindSubroutine(NHashedString(Staging_BossIntro::kName)));
        ASSERT_NE(intro, nullptr);
        EXPECT_TRUE(intro->HoldsFire()) << "from its making";
        Step(NSubroutine::kGroupFixedStep, 1);
        ASSERT_TRUE(intro->seen);
        Step(NSubroutine::kGroupEngine, frames);
        int taken = 0;
        for (Point const& p : points) {
            Step(NSubroutine::kGroupFixedStep, p.steps - taken);
            taken = p.steps;
            SCOPED_TRACE(p.steps);
            EXPECT_EQ(camera->StepFocusEntity == boss->GetHandle(), p.framing);
            Staging_BossIntro const* const running = Staging_BossIntro::Running();  // gone once both sides are over
            EXPECT_EQ(running != nullptr && running->HoldsFire(), p.holds);
        }
        // It ends once both sides are over.
        EXPECT_EQ(Running(Staging_BossIntro::kName), frames == 0);
        Step(NSubroutine::kGroupEngine, 600);
        EXPECT_FALSE(Running(Staging_BossIntro::kName));
        EXPECT_EQ(camera->StepFocusEntity.GetObject(), nullptr);
        EXPECT_EQ(game->GetTimeScale(), 1.0f);
    }
}

// A boss the player cannot see yet (below the way into its arena) is not presented: the intro waits with
// the game at full speed and the camera on the player until a fixed step finds the boss in the view the
// steps keep, and then runs its whole timeline. The camera as drawn, which follows the player between steps
// as frames fall, decides nothing: here it already shows the boss. A boss that goes before it is seen is
// never presented.
TEST_F(StagingTest, TheBossIntroWaitsUntilTheBossIsInThePlayersView) {
    RecordingPlayer* const player = MakePlayer();
    Cam2DComponent* const focus = player->AddComponent<Cam2DComponent>();
    static NCamera view{60.0f, 4.0f / 3.0f, 0.01f, 1000.0f};
    static NVec3 eye;
    view.SetPosition(NVec3(128.0f, 360.0f, -17.0f));  // drawn over the boss's floor
    eye = NVec3(128.0f, 104.0f, -17.0f);            // the steps' view: the screen 0..256 by 0..208
    GameServices const before = GetGameServices();
    GameServices services = before;
    services.getCamera = [] { return &view; };
    services.getStepViewEye = [](NVec3& out) {
        out = eye;
        return true;
    };
    SetGameServices(services);
    NEntity* const boss = Build("NEntity", 0x404);
    NSpatialComponent* const body = boss->AddComponent<NSpatialComponent>();
    body->Game_Curr.Position = NVec3(160.0f, 400.0f, 0.0f);  // a screen below
    Mgr()->AddSubroutine(new Staging_BossIntro(boss->GetHandle(), 0.0f), NHashedString(), -1);
    Staging_BossIntro* const intro = dynamic_cast<Staging_BossIntro*>(Mgr()->FindSubroutine(NHashedString(Staging_BossIntro::kName)));
    ASSERT_NE(intro, nullptr);
    for (int frame = 0; frame < 600; ++frame) {
        Step(NSubroutine::kGroupEngine, 1);
        Step(NSubroutine::kGroupFixedStep, 1);
    }
    EXPECT_TRUE(Running(Staging_BossIntro::kName)) << "it waits";
    EXPECT_FALSE(intro->seen);
    EXPECT_TRUE(intro->HoldsFire());
    EXPECT_EQ(intro->elapsedTime, 0.0f);
    EXPECT_EQ(game->GetTimeScale(), 1.0f) << "the game runs at full speed meanwhile";
    EXPECT_EQ(focus->FocusEntity.GetObject(), nullptr) << "the camera stays on the player";
    // The player drops down to its floor: the steps' view follows him and the boss is in it.
    eye = NVec3(128.0f, 360.0f, -17.0f);
    Step(NSubroutine::kGroupEngine, 64);
    EXPECT_EQ(intro->elapsedTime, 0.0f) << "the frames wait for a step to see it";
    Step(NSubroutine::kGroupFixedStep, 1);
    EXPECT_TRUE(intro->seen);
    Step(NSubroutine::kGroupEngine, 64);
    EXPECT_GT(intro->elapsedTime, Staging_BossIntro::kSlowStart);
    EXPECT_LT(game->GetTimeScale(), 1.0f);
    EXPECT_TRUE(focus->FocusEntity == boss->GetHandle());
    Mgr()->StopAllSubroutinesNow();

    // Gone before it was seen: the intro ends without slowing anything.
    Mgr()->AddSubroutine(new Staging_BossIntro(boss->GetHandle(), 0.0f), NHashedString(), -1);
    eye = NVec3(128.0f, 104.0f, -17.0f);
    Step(NSubroutine::kGroupFixedStep, 10);
    ASSERT_TRUE(Running(Staging_BossIntro::kName));
    NHandle const gone = boss->GetHandle();
    NEntityFactory::DestroyEntity(boss);
    EXPECT_EQ(gone.GetObject(), nullptr);
    Step(NSubroutine::kGroupFixedStep, 2);
    EXPECT_FALSE(Running(Staging_BossIntro::kName));
    EXPECT_EQ(game->GetTimeScale(), 1.0f);
    SetGameServices(before);
}

TEST_F(StagingTest, AFrameThatStallsForSecondsDoesNotRaceTheBossIntroPastItsBanner) {
    MakePlayer()->AddComponent<Cam2DComponent>();
    NEntity* const boss = Build("NEntity", 0x403);
    Mgr()->AddSubroutine(new Staging_BossIntro(boss->GetHandle(), 0.0f), NHashedString(), -1);
    Staging_BossIntro* const intro = dynamic_cast<Staging_BossIntro*>(Mgr()->FindSubroutine(NHashedString("The Boss Intro")));
    ASSERT_NE(intro, nullptr);
    Mgr()->UpdateSubroutines(NSubroutine::kGroupFixedStep, kStep, kStep);  // seen
    // The arena's first frame takes five seconds to build on a slow machine.
    Mgr()->UpdateSubroutines(NSubroutine::kGroupEngine, 5.0f, 5.0f);
    EXPECT_TRUE(Running("The Boss Intro"));
    EXPECT_NEAR(intro->elapsedTime, Staging_BossIntro::kLongestStep, 1e-5f);
    // Three more stalls still leave the banner's four seconds to come.
    for (int i = 0; i < 3; ++i) Mgr()->UpdateSubroutines(NSubroutine::kGroupEngine, 5.0f, 5.0f);
    EXPECT_LT(intro->elapsedTime, Staging_BossIntro::kSlowStart + Staging_BossIntro::kEaseTime);
    EXPECT_TRUE(Running("The Boss Intro"));
}

TEST_F(StagingTest, ASecondBossIntroStopsTheFirstAndRestoresTheSpeedAtOnce) {
    RecordingPlayer* const player = MakePlayer();
    Cam2DComponent* const camera = player->AddComponent<Cam2DComponent>();
    NEntity* const first = Build("NEntity", 0x401);  // no title: both lines stay empty
    NEntity* const second = Build("NEntity", 0x402);
    PlayerGameLinks links = GetPlayerGameLinks();
    QuenorGame::InstallWorldLinks();
    PlayerGameLinks const& installed = GetPlayerGameLinks();
    ASSERT_NE(installed.startBossIntro, nullptr);

    installed.startBossIntro(first->GetHandle(), 0.0f);
    EXPECT_FALSE(Running("The Boss Intro")) << "it starts after the current subroutine pass";
    std::vector<Line> lines = Step(NSubroutine::kGroupEngine, 1);
    ASSERT_TRUE(Running("The Boss Intro"));
    Step(NSubroutine::kGroupFixedStep, 30);  // seen, and 29 steps on: the steps' view on the boss
    Step(NSubroutine::kGroupEngine, 255);
    EXPECT_NEAR(game->GetTimeScale(), 0.1f, 1e-4f);
    EXPECT_TRUE(camera->FocusEntity == first->GetHandle());
    EXPECT_TRUE(camera->StepFocusEntity == first->GetHandle());
    EXPECT_TRUE(Step(NSubroutine::kGroupEngine, 1).empty()) << "a boss without a title shows no lines";

    installed.startBossIntro(second->GetHandle(), 0.0f);
    EXPECT_EQ(game->GetTimeScale(), 1.0f) << "stopping the first restores the speed at once";
    EXPECT_EQ(camera->FocusEntity.GetObject(), nullptr);
    EXPECT_EQ(camera->StepFocusEntity.GetObject(), nullptr);
    Step(NSubroutine::kGroupEngine, 1);
    Step(NSubroutine::kGroupFixedStep, 1);
    Step(NSubroutine::kGroupEngine, 61);
    EXPECT_TRUE(camera->FocusEntity == second->GetHandle());
    SetPlayerGameLinks(links);
}

}  // namespace

namespace {

TEST_F(StagingTest, ThePlayersDeathAndLevelExitReachTheSequencesThroughTheLinksTheGameInstalls) {
    RecordingPlayer* const player = MakePlayer();
    PlayerGameLinks const saved = GetPlayerGameLinks();
    QuenorGame::InstallWorldLinks();
    PlayerGameLinks const& links = GetPlayerGameLinks();
    ASSERT_NE(links.startDeath, nullptr);
    ASSERT_NE(links.startLevelComplete, nullptr);

    links.startDeath(player->GetHandle());
    Staging_Death* const death = dynamic_cast<Staging_Death*>(Mgr()->FindSubroutine(NHashedString("Death and Dying")));
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->dyingEntity.GetObject(), player);
    Mgr()->StopAllSubroutines(true);

    // A second exit replaces the outro under way; the second kind of exit leads to the ending.
    links.startLevelComplete(NHashedString("Caves2"), 0);
    Step(NSubroutine::kGroupFixedStep, 10);
    links.startLevelComplete(NHashedString("Caves3"), 1);
    Staging_LevelComplete* const outro = dynamic_cast<Staging_LevelComplete*>(Mgr()->FindSubroutine(NHashedString("Level Complete Outro")));
    ASSERT_NE(outro, nullptr);
    EXPECT_TRUE(outro->startsEnding);
    EXPECT_EQ(outro->exitName, NHashedString("Caves3"));
    EXPECT_EQ(outro->elapsedTime, 0.0f);
    EXPECT_EQ(game->world.levelsCompleted, 1) << "the replaced outro counted its level as it was stopped";
    SetPlayerGameLinks(saved);
}

}  // namespace
