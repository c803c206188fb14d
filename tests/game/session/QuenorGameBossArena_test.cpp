// A land's miniboss and boss as the player meets them: walking into the arena brings the foe to life,
// which starts "The Boss Intro" for it, presented once the foe is on the player's screen (and the HUD names
// it from then on), and the banner writes the foe's kind and quoted title, both lines whole on the banner
// over the room, read back from the picture in the tests' small window and at 1280 by 720; a boss whose
// point lies where the player arrives waits for him to walk clear of it; every miniboss and boss of the
// four lands has both names to show, and both lines lie on the banner's drawn pixels; and the Magistrate,
// read back at 1280 by 720, stands on his arena's floor with his shoes above its top row, not in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "CombatComponent.h"
#include "FontWatchedGame.h"
#include "LayoutRegion.h"
#include "NAnimComponent.h"
#include "NBitmap.h"
#include "NCamera.h"
#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NMenuMgr.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NRenderGroup.h"
#include "NRenderPassInterface.h"
#include "NRenderer.h"
#include "NSerialDataSet.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "Player.h"
#include "PlayerWorld.h"
#include "QuenorGameRunFixture.h"
#include "Staging_BossIntro.h"
#include "TitleComponent.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/SpriteTexels.h"

namespace {

constexpr float kRoomWidth = 256.0f;
constexpr float kCellWidth = kRoomWidth / 2.0f;
// The hero is set down this far above a spawn point, which stands just above the floor, and lands on it.
constexpr float kHeroLift = 24.0f;
constexpr int kConsoleWidth = test_support::kConsolePictureWidth;
constexpr int kConsoleHeight = test_support::kConsolePictureHeight;
// A moment of the intro well into the time its lines show (from 1.6 s), the camera on the foe.
constexpr float kLinesShown = 1.8f;
// The render groups that draw the room: its three tile layers (1 holds the walls, floors and ladders), the
// world's sprites and the water.
char const* const kRoomGroups[] = {"World Layer 0 Group", "World Layer 1 Group", "World Layer 2 Group", "World Sprites Group", "Underwater Group"};

// The game, keeping what its pixel font was asked to draw in the last frame (the texts, and their rectangles
// in console pixels) and, while asked to, the console picture as the player sees it.
class BannerWatchedGame : public FontWatchedGame {
public:
    std::vector<test_support::MenuBox> boxes;
    std::vector<uint32_t> seen;
    bool readBack = false;
    void Render() override {
        boxes = test_support::QueuedTextBoxes(GameInGameFont);
        FontWatchedGame::Render();
        if (readBack) seen = test_support::ReadSeenConsolePicture();
    }
};

class QuenorGameBossArena : public QuenorGameRunTest {
protected:
    BannerWatchedGame* watched = nullptr;

    void NewGame() {
        watched = new BannerWatchedGame();
        // The same City on every run: which cell of an arena holds its foe's point is the generator's choice.
        ASSERT_NO_FATAL_FAILURE(StartInWindow(320, 240, "FixedSeed: 20261213\r\n", watched));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    }

    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    MapRegion* Arena(int kind) {
        for (uint32_t i = 0; i < game->world.activeRegions.count; ++i) {
            if (game->world.activeRegions[i].kind == kind) return &game->world.activeRegions[i];
        }
        return nullptr;
    }

    // The running boss intro, or null.
    static Staging_BossIntro* RunningIntro() {
        NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
        if (!subroutines->IsSubroutineRunning(NHashedString("The Boss Intro"))) return nullptr;
        return dynamic_cast<Staging_BossIntro*>(subroutines->FindSubroutine(NHashedString("The Boss Intro")));
    }

    // A room move into the arena's room, as the player's walk makes one: the world travels there and builds
    // the early entities (the spawn points among them), the player is set down, then the rest are built
    // with the region's spawns.
    void MoveIntoRoom(int32_t x, int32_t y) {
        PlayerGameLinks const& links = GetPlayerGameLinks();
        ASSERT_NE(links.beginRoomScroll, nullptr);
        links.beginRoomScroll(MakeRoomCoord(x, y));
    }
    void SetHeroDown(NVec3 at) {
        NSpatialComponent* const spatial = game->PlayerEntity->GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = at;
        spatial->ResetInterpolation();
        GetPlayerGameLinks().endRoomScroll();
    }

    // The player walks in at the arena's bottom left room's left edge, on the floor's height.
    void EnterRegion(MapRegion const& region) {
        ASSERT_NO_FATAL_FAILURE(MoveIntoRoom(region.bounds.minX, region.bounds.maxY - 1));
        SetHeroDown(NVec3(12.0f, 180.0f, 0.0f));
    }

    // The console picture of the next frame drawn with the named passes left out (none: all of it).
    std::vector<uint32_t> PictureWithout(std::initializer_list<char const*> passes) {
        NRenderer* const renderer = NRenderer::GetInstance();
        std::vector<NRenderPassInterface*> hidden;
        for (char const* name : passes) {
            NRenderPassInterface* const pass = renderer->GetRenderPass<NRenderPassInterface>(NHashedString(name));
            EXPECT_NE(pass, nullptr) << name;
            if (pass == nullptr || !pass->visible) continue;
            pass->visible = false;
            hidden.push_back(pass);
        }
        watched->readBack = true;
        game->RunPass();
        watched->readBack = false;
        for (NRenderPassInterface* const pass : hidden) pass->visible = true;
        return watched->seen;
    }

    // The player arrives on the point of the arena's boss, before the boss has come: set down where it will
    // stand (its spawn point moved by its offset), in the point's room.
    void ArriveOnTheBossPoint(NVec3& pointAt) {
        MapRegion* const arena = Arena(RegionKind::Boss);
        ASSERT_NE(arena, nullptr);
        uint32_t pointGUID = OpportunitySpawn::kNoSpawnPoint;
        NVec3 offset;  // from its point to where it stands
        for (uint32_t i = 0; i < arena->spawns.count; ++i) {
            if (arena->spawns[i].Tags.count == 0 || arena->spawns[i].Tags[0] != NHashedString("Boss")) continue;
            pointGUID = arena->spawns[i].SpawnPointGUID;
            offset = NVec3(arena->spawns[i].OffsetX, arena->spawns[i].OffsetY, 0.0f);
        }
        ASSERT_NE(pointGUID, OpportunitySpawn::kNoSpawnPoint) << "the boss has a point";
        int32_t roomX = 0, roomY = 0;
        bool found = false;
        for (int32_t x = arena->bounds.minX; x < arena->bounds.maxX && !found; ++x) {
            for (int32_t y = arena->bounds.minY; y < arena->bounds.maxY && !found; ++y) {
                WorldRoom const* const room = game->world.FindRoomOrNull(x, y);
                for (uint32_t i = 0; room != nullptr && i < room->instances.count && !found; ++i) {
                    if (room->instances[i].guid != pointGUID) continue;
                    found = true;
                    roomX = x;
                    roomY = y;
                }
            }
        }
        ASSERT_TRUE(found) << "the point is in one of the arena's rooms";
        ASSERT_NO_FATAL_FAILURE(MoveIntoRoom(roomX, roomY));
        NEntity* const point = NEntityFactory::FindEntityByGUID(pointGUID);
        ASSERT_NE(point, nullptr) << "spawn points are built early";
        pointAt = point->GetComponent<NSpatialComponent>()->Game_Curr.Position + offset;
        SetHeroDown(NVec3(pointAt.x, pointAt.y - kHeroLift, 0.0f));
    }

    // The console picture of the next frame with only the named ones of the room's groups drawn (the HUD and
    // the texts over the room left out too), and where the camera stood.
    std::vector<uint32_t> RoomDrawnWith(std::initializer_list<char const*> shown, NVec3& camera) {
        NRenderer* const renderer = NRenderer::GetInstance();
        std::vector<NRenderGroup*> hidden;
        for (char const* name : kRoomGroups) {
            NRenderGroup* const group = renderer->GetRenderGroup(NHashedString(name));
            bool keep = false;
            for (char const* wanted : shown) keep = keep || std::string(wanted) == name;
            if (group == nullptr || keep || !group->visible) continue;
            group->visible = false;
            hidden.push_back(group);
        }
        std::vector<uint32_t> const seen = PictureWithout({"Console HUD Pass", "Console Text Pass"});
        camera = game->GameCamera->GetPosition();
        for (NRenderGroup* const group : hidden) group->visible = true;
        return seen;
    }

    // The foe's two lines as the player sees them, read back pixel by pixel within the rectangle each takes
    // (and a pixel around it), where the room is drawn: every pixel of their letters in the text's colour, and
    // around the letters the banner, nothing of the room. The letters are found in the same moment drawn
    // without the room and the banner, the banner without the room.
    void ExpectLinesOnTheBannerOverTheRoom(Staging_BossIntro const& intro, char const* shot) {
        ASSERT_TRUE(RunUntil([&] { return intro.elapsedTime >= kLinesShown; }, 3000)) << "the intro shows its lines";
        std::vector<uint32_t> const seen = PictureWithout({});
        NRenderer const* const renderer = NRenderer::GetInstance();
        test_support::SaveFrameForViewing(shot, renderer->backBufferWidth, renderer->backBufferHeight);
        std::vector<test_support::MenuBox> lines;
        for (test_support::MenuBox const& box : watched->boxes) {
            if (box.what == intro.nameLine.text || box.what == intro.quoteLine.text) lines.push_back(box);
        }
        ASSERT_EQ(lines.size(), 2u) << "both lines are drawn";
        std::vector<uint32_t> const room = PictureWithout({"Console HUD Pass", "Console Text Pass"});
        std::vector<uint32_t> const letters = PictureWithout({"Room View", "Console HUD Pass"});
        std::vector<uint32_t> const banner = PictureWithout({"Room View"});
        size_t const size = static_cast<size_t>(kConsoleWidth) * kConsoleHeight;
        ASSERT_EQ(seen.size(), size);
        ASSERT_EQ(room.size(), size);
        ASSERT_EQ(letters.size(), size);
        ASSERT_EQ(banner.size(), size);
        int area = 0, roomDrawn = 0, letterPixels = 0, otherColours = 0, lettersLost = 0, roomShowing = 0, bare = 0;
        uint32_t colour = 0;
        for (test_support::MenuBox const& line : lines) {
            SCOPED_TRACE(line.what);
            EXPECT_GE(line.left, 0.0f) << "the line begins on the screen";
            EXPECT_LE(line.right, static_cast<float>(kConsoleWidth)) << "the line ends on the screen";
            for (int y = static_cast<int>(std::floor(line.top)) - 1; y <= static_cast<int>(std::ceil(line.bottom)); ++y) {
                for (int x = static_cast<int>(std::floor(line.left)) - 1; x <= static_cast<int>(std::ceil(line.right)); ++x) {
                    if (x < 0 || y < 0 || x >= kConsoleWidth || y >= kConsoleHeight) continue;
                    size_t const i = static_cast<size_t>(y) * kConsoleWidth + static_cast<size_t>(x);
                    ++area;
                    roomDrawn += room[i] != 0 ? 1 : 0;
                    if (letters[i] != 0) {
                        if (letterPixels++ == 0) colour = letters[i];
                        otherColours += letters[i] != colour ? 1 : 0;
                        lettersLost += seen[i] != letters[i] ? 1 : 0;
                    } else {
                        bare += banner[i] == 0 ? 1 : 0;
                        roomShowing += seen[i] != banner[i] ? 1 : 0;
                    }
                }
            }
        }
        EXPECT_GT(roomDrawn, area / 2) << "the room is drawn where the lines go";
        EXPECT_GT(letterPixels, 0);
        EXPECT_EQ(otherColours, 0) << "the letters are drawn in one colour";
        EXPECT_EQ(lettersLost, 0) << "of the " << letterPixels << " pixels of the letters, these show other than the text's colour";
        EXPECT_EQ(bare, 0) << "of the " << area - letterPixels << " pixels around the letters, these have no banner under them";
        EXPECT_EQ(roomShowing, 0) << "of the " << area - letterPixels << " pixels around the letters, these show the room";
    }
};

TEST_F(QuenorGameBossArena, EnteringTheCitysArenasIntroducesTheirMinibossAndBossByNameOnTheirBanner) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    struct Case {
        int kind;
        char const* foe;
        char const* nameLine;
        char const* quoteLine;
        bool readBack;  // the lines read back from the picture (the second arena's is met as the first's ends)
    } const cases[] = {
        {RegionKind::Miniboss, "City Bellringer", "- Bellringer -", "\"Toller of the Ninth Bell\"", true},
        {RegionKind::Boss, "City Magistrate", "- Magistrate -", "\"The Lantern's Thief\"", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.foe);
        MapRegion const* const arena = Arena(c.kind);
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

        // Standing where the hero sees it, it is presented at once, and the HUD names it from then on.
        ASSERT_TRUE(RunUntil([&] { return intro->seen; }, 60)) << "the foe is in view";
        NVec3 const eye = game->GameCamera->GetPosition(), at = foe->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        EXPECT_LE(std::fabs(at.x - eye.x), 128.0f);
        EXPECT_LE(std::fabs(at.y - eye.y), 104.0f);
        CombatComponent* const combat = game->PlayerEntity->GetComponent<CombatComponent>();
        ASSERT_NE(combat, nullptr);
        EXPECT_TRUE(combat->GetTargetEnemy() == foe->GetHandle()) << "the HUD's bar is the foe's";
        // The banner writes both lines once the camera has reached the foe.
        ASSERT_TRUE(RunUntil([&] { return test_support::HoldsText(watched->queued, c.quoteLine); }, 1500)) << "the quoted title is drawn";
        EXPECT_TRUE(test_support::HoldsText(watched->queued, c.nameLine));
        // On the banner, over the room, whole.
        if (c.readBack) ASSERT_NO_FATAL_FAILURE(ExpectLinesOnTheBannerOverTheRoom(*intro, "banner_320x240_Bellringer"));
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    }
}

// Left out of the cell the player arrives in, a boss is not lost: it comes on its own point once he has
// walked a cell's width from it, and its intro starts then (before, the arena stayed empty and open).
TEST_F(QuenorGameBossArena, ABossWhosePointIsWhereThePlayerArrivesComesOnceHeWalksClearOfIt) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    test_support::WatchPushedKeys();
    NVec3 pointAt;  // where it will stand
    ASSERT_NO_FATAL_FAILURE(ArriveOnTheBossPoint(pointAt));
    MapRegion* const arena = Arena(RegionKind::Boss);
    EXPECT_EQ(arena->heldSpawns.count, 1u) << "the boss waits";
    // A second of play standing there.
    ASSERT_TRUE(RunSteps(60)) << "game time stood still";
    EXPECT_EQ(RunningIntro(), nullptr) << "nothing comes while the player stands on the point";
    EXPECT_EQ(arena->heldSpawns.count, 1u);

    // He walks towards the far side of the room (the room he is in runs from 0 to its width).
    SDL_Scancode const away = pointAt.x < kRoomWidth / 2.0f ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    ASSERT_TRUE(test_support::PushKey(away, true)) << SDL_GetError();
    bool const came = RunUntil([] { return RunningIntro() != nullptr; }, 600);
    NVec3 const heroAt = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    ASSERT_TRUE(test_support::PushKey(away, false)) << SDL_GetError();
    ASSERT_TRUE(came) << "the hero walked from x " << pointAt.x << " to " << heroAt.x << " and the boss never came";
    EXPECT_EQ(arena->heldSpawns.count, 0u);
    EXPECT_GE(std::fabs(heroAt.x - pointAt.x), kCellWidth - 8.0f) << "it comes no nearer than a cell's width";
    NEntity* const foe = CastRelated<NEntity>(RunningIntro()->boss.GetObject());
    ASSERT_NE(foe, nullptr);
    EXPECT_STREQ(foe->GetComponent<NNameComponent>()->name.GetString(), "City Magistrate");
    EXPECT_NEAR(foe->GetComponent<NSpatialComponent>()->Game_Curr.Position.x, pointAt.x, 8.0f) << "where its spawn stands it";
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

// At 1280 by 720 (the console picture three times over) the Bellringer's lines lie on its banner, over the
// wall's lit windows, the ladders and the hero the room draws where they go.
TEST_F(QuenorGameBossArena, At1280By720TheBellringersLinesLieOnItsBannerOverTheRoom) {
    std::string const tooLarge = WindowLargerThanTheDisplay(1280, 720);
    if (!tooLarge.empty()) GTEST_SKIP() << tooLarge;
    watched = new BannerWatchedGame();
    ASSERT_NO_FATAL_FAILURE(StartInWindow(1280, 720, "FixedSeed: 20261213\r\n", watched));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    MapRegion const* const arena = Arena(RegionKind::Miniboss);
    ASSERT_NE(arena, nullptr);
    ASSERT_NO_FATAL_FAILURE(EnterRegion(*arena));
    ASSERT_TRUE(RunUntil([] { return RunningIntro() != nullptr; }, 300)) << "entering the arena starts the intro";
    Staging_BossIntro* const intro = RunningIntro();
    EXPECT_STREQ(intro->nameLine.text, "- Bellringer -");
    ASSERT_NO_FATAL_FAILURE(ExpectLinesOnTheBannerOverTheRoom(*intro, "banner_1280x720_Bellringer"));
}

// Every miniboss and boss of the four lands, introduced where the player sees it: both its lines, laid out
// as the intro draws them, lie on pixels the banner draws (the banner's own picture, where it stands), so
// each is as readable as the Bellringer's.
TEST_F(QuenorGameBossArena, EveryLandsMinibossAndBossHasItsLinesOnTheBanner) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    NBitmap sheet;
    ASSERT_TRUE(sheet.LoadBMP("BossIntro.bmp"));
    for (char const* foe : {"City Bellringer.ndd", "City Magistrate.ndd", "Wilderness Thornstag.ndd", "Wilderness Old Oak.ndd",
                            "Catacombs Bone Knight.ndd", "Catacombs Lich.ndd", "Hive Warden.ndd", "Hive Queen.ndd"}) {
        SCOPED_TRACE(foe);
        NEntity* const e = NEntityFactory::BuildEntity<NEntity>(NHashedString(foe), NHandle(), NSerialDataSet::kNoGUID);
        ASSERT_NE(e, nullptr);
        // Where the camera looks: the intro runs at once.
        NSpatialComponent* const body = e->GetComponent<NSpatialComponent>();
        ASSERT_NE(body, nullptr);
        NVec3 const eye = game->GameCamera->GetPosition();
        body->Game_Curr.Position = NVec3(eye.x, eye.y, 0.0f);
        body->ResetInterpolation();
        NSubroutineMgr::GetInstance()->AddSubroutine(new Staging_BossIntro(e->GetHandle(), 0.0f), NHashedString(), -1);
        Staging_BossIntro* const intro = RunningIntro();
        ASSERT_NE(intro, nullptr);
        NEntity* const title = intro->titleEntity;
        ASSERT_NE(title, nullptr);
        NAnimComponent const* const anim = title->GetComponent<NAnimComponent>();
        ASSERT_NE(anim, nullptr);
        // Its frame is chosen once the game has stepped.
        ASSERT_TRUE(RunUntil([&] { return intro->seen && anim->GetCurrentFrame() != nullptr; }, 60));
        intro->elapsedTime = kLinesShown;
        game->RunPass();
        NAnimFrame const* const frame = anim->GetCurrentFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(static_cast<int>(frame->Scale.x), sheet.width);
        ASSERT_EQ(static_cast<int>(frame->Scale.y), sheet.height);
        NVec3 const at = title->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        float const left = at.x + frame->Offset.x - frame->Scale.x * 0.5f, top = at.y + frame->Offset.y - frame->Scale.y * 0.5f;
        int lines = 0;
        for (test_support::MenuBox const& line : watched->boxes) {
            if (line.what != intro->nameLine.text && line.what != intro->quoteLine.text) continue;
            ++lines;
            SCOPED_TRACE(line.what);
            int off = 0;
            for (int y = static_cast<int>(std::floor(line.top)) - 1; y <= static_cast<int>(std::ceil(line.bottom)); ++y) {
                for (int x = static_cast<int>(std::floor(line.left)) - 1; x <= static_cast<int>(std::ceil(line.right)); ++x) {
                    off += test_support::SpriteDrawsOwnColourTexel(sheet.GetPixel(x - static_cast<int>(left), y - static_cast<int>(top))) ? 0 : 1;
                }
            }
            EXPECT_EQ(off, 0) << "pixels of the line's rectangle off the banner, from x " << line.left << " to " << line.right;
        }
        EXPECT_EQ(lines, 2) << "both lines are drawn";
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NEntityFactory::DestroyEntity(e);
    }
}

// At 1280 by 720 the Magistrate, his intro over, stands on his arena's floor as the hero does: in each frame of
// his stand, the lowest console row his picture lights is the row right above the top row of the floor
// under him, and so it is for the hero, standing on the same floor a little way off. The figures' pixels
// are those the room view shows with only the world's sprites drawn, the floor's those it shows with only
// the tiles of walls and floors, each against the room view with nothing of the room drawn, both read from
// one camera position. His 32-pixel picture around his 28-pixel body drew his shoes over the floor's top
// two rows.
TEST_F(QuenorGameBossArena, At1280By720TheMagistratesShoesRestOnTheFloorsTopRow) {
    std::string const tooLarge = WindowLargerThanTheDisplay(1280, 720);
    if (!tooLarge.empty()) GTEST_SKIP() << tooLarge;
    watched = new BannerWatchedGame();
    ASSERT_NO_FATAL_FAILURE(StartInWindow(1280, 720, "FixedSeed: 20261213\r\n", watched));
    ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
    // The hero arrives where the Magistrate will stand and walks off along that floor until he comes.
    test_support::WatchPushedKeys();
    NVec3 pointAt;
    ASSERT_NO_FATAL_FAILURE(ArriveOnTheBossPoint(pointAt));
    SDL_Scancode const away = pointAt.x < kRoomWidth / 2.0f ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    ASSERT_TRUE(test_support::PushKey(away, true)) << SDL_GetError();
    bool const came = RunUntil([] { return RunningIntro() != nullptr; }, 600);
    ASSERT_TRUE(test_support::PushKey(away, false)) << SDL_GetError();
    ASSERT_TRUE(came) << "the Magistrate comes";
    NHandle const magistrate = RunningIntro()->boss;
    ASSERT_TRUE(RunUntil([] { return RunningIntro() == nullptr; }, 1500)) << "the intro ends";
    NEntity* const foe = CastRelated<NEntity>(magistrate.GetObject());
    ASSERT_NE(foe, nullptr);
    ASSERT_STREQ(foe->GetComponent<NNameComponent>()->name.GetString(), "City Magistrate");
    NEntity* const hero = game->PlayerEntity;
    NAnimComponent const* const anim = foe->GetComponent<NAnimComponent>();
    ASSERT_NE(anim, nullptr);
    NAnimSequence const* const stand = anim->GetActiveSequence();
    ASSERT_NE(stand, nullptr);
    size_t const size = static_cast<size_t>(kConsoleWidth) * kConsoleHeight;
    NVec3 camera;
    std::vector<uint32_t> const empty = RoomDrawnWith({}, camera);
    ASSERT_EQ(empty.size(), size);

    // Where a figure standing on a floor is drawn: the lowest row its picture lights within its body's columns
    // (a few pixels either way), and the top row of the floor under that row's pixels; false when it was
    // not drawn there, or no floor was.
    struct Footing {
        int lowest = -1, floorTop = -1;
    };
    auto footing = [&](NEntity* figure, std::vector<uint32_t> const& sprites, std::vector<uint32_t> const& tiles, NVec3 const& eye, Footing& found) {
        auto drawn = [&](std::vector<uint32_t> const& picture, int x, int y) {
            size_t const i = static_cast<size_t>(y) * kConsoleWidth + static_cast<size_t>(x);
            return picture[i] != empty[i];
        };
        NVec3 const at = figure->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        NCollisionBox const* const box = Cast<NCollisionBox>(figure->GetComponent<NCollisionComponent>()->GetPrimaryPrimitive());
        if (box == nullptr) return false;
        int const left = std::max(0, static_cast<int>(std::floor(at.x - box->halfExtents.x - (eye.x - test_support::kRoomViewHalfWidth))) - 2);
        int const right = std::min(kConsoleWidth - 1, static_cast<int>(std::ceil(at.x + box->halfExtents.x - (eye.x - test_support::kRoomViewHalfWidth))) + 2);
        int const middle = static_cast<int>(std::lround(at.y - (eye.y - test_support::kRoomViewHalfHeight))) + test_support::kConsoleHUDBand;
        if (middle <= test_support::kConsoleHUDBand || middle >= kConsoleHeight) return false;
        int const below = std::min(kConsoleHeight - 1, middle + static_cast<int>(box->halfExtents.y) + 8);
        found = Footing();
        for (int y = middle; y <= below; ++y) {
            for (int x = left; x <= right; ++x) found.lowest = drawn(sprites, x, y) ? y : found.lowest;
        }
        if (found.lowest < 0) return false;
        for (int x = left; x <= right; ++x) {
            if (!drawn(sprites, x, found.lowest)) continue;
            for (int y = middle; y < kConsoleHeight; ++y) {
                if (!drawn(tiles, x, y)) continue;
                found.floorTop = found.floorTop < 0 ? y : std::min(found.floorTop, y);
                break;
            }
        }
        return found.floorTop >= 0;
    };

    std::vector<bool> checked(stand->Frames.count, false);
    int heroChecked = 0;
    for (int attempt = 0; attempt < 600 && std::find(checked.begin(), checked.end(), false) != checked.end(); ++attempt) {
        NVec3 spritesEye, tilesEye;
        std::vector<uint32_t> const sprites = RoomDrawnWith({"World Sprites Group"}, spritesEye);
        int const frame = anim->GetCurrentFrameIndex();
        bool const grounded = foe->GetComponent<NPhysicsComponent>()->bGrounded;
        bool const heroGrounded = hero->GetComponent<NPhysicsComponent>()->bGrounded && hero->GetComponent<NHealthComponent>()->MyHurtState == NHealthComponent::kNotHurt;
        // Apart, so that neither's columns hold the other's pixels.
        bool const apart = std::fabs(foe->GetComponent<NSpatialComponent>()->Game_Curr.Position.x - hero->GetComponent<NSpatialComponent>()->Game_Curr.Position.x) > 32.0f;
        Footing his, heros;
        std::vector<uint32_t> const tiles = RoomDrawnWith({"World Layer 1 Group"}, tilesEye);
        ASSERT_EQ(sprites.size(), size);
        ASSERT_EQ(tiles.size(), size);
        if (!grounded || !apart || frame < 0 || static_cast<size_t>(frame) >= checked.size() || checked[static_cast<size_t>(frame)] || spritesEye.x != tilesEye.x ||
            spritesEye.y != tilesEye.y || anim->GetActiveSequence() != stand)
            continue;
        ASSERT_TRUE(footing(foe, sprites, tiles, spritesEye, his)) << "he is drawn standing over a floor";
        checked[static_cast<size_t>(frame)] = true;
        EXPECT_EQ(his.lowest, his.floorTop - 1) << "in frame " << frame << " of his stand his lowest row is console row " << his.lowest << ", the floor's top row "
                                                << his.floorTop << ": his shoes end " << his.lowest - (his.floorTop - 1) << " rows below the floor's top";
        if (heroGrounded && footing(hero, sprites, tiles, spritesEye, heros)) {
            ++heroChecked;
            EXPECT_EQ(heros.lowest, heros.floorTop - 1) << "the hero's lowest row is console row " << heros.lowest << ", the floor's top row " << heros.floorTop;
        }
    }
    for (size_t i = 0; i < checked.size(); ++i) EXPECT_TRUE(checked[i]) << "frame " << i << " of his stand was never read back standing";
    EXPECT_GT(heroChecked, 0) << "the hero was never read back standing beside him";
    PictureWithout({});
    test_support::SaveFrameForViewing("magistrate_1280x720", NRenderer::GetInstance()->backBufferWidth, NRenderer::GetInstance()->backBufferHeight);
}

}  // namespace
