// The four lands as a new player meets them: a new game stands in a room drawn in the City's own tiles
// (its brick background behind, its walls and floors, the fences along the floors in front), in a map
// whose narrator, miniboss and boss are the City's; every inhabitant of the
// four lands comes to life in the running game with its picture, and the enemies move by themselves; and a
// room of each land seen through the simulated television, as the look options switch it on, keeps the
// colours the room is drawn in, striped by the scan lines inside the monitor's casing, and no two lands
// look alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FrontEndServices.h"
#include "NConfigFile.h"
#include "NDialogProviderComponent.h"
#include "NEntityFactory.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "NHealthComponent.h"
#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSpriteComponent.h"
#include "NSubroutineMgr.h"
#include "Player.h"
#include "PlayerBase.h"
#include "QuenorGameRunFixture.h"
#include "Staging_LevelIntro.h"
#include "WorldComponent.h"
#include "support/FrameReadBack.h"

namespace {

class QuenorGameLands : public QuenorGameRunTest {
protected:
    void NewGame(std::string const& config = std::string(test_support::kSmallWindowVideo)) {
        ASSERT_NO_FATAL_FAILURE(Start(config));
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        for (int i = 0; i < 30; ++i) game->FixedUpdate();
    }

    // How many tiles of the room's layer are plain tiles of the sheet's cell (column, row).
    int Count(RoomCoord coord, int layer, int column, int row) {
        WorldRoom const* const room = game->world.FindRoomOrNull(RoomCoordX(coord), RoomCoordY(coord));
        if (room == nullptr) return 0;
        int n = 0;
        for (int x = 0; x < WorldRoom::kWidth; ++x)
            for (int y = 0; y < WorldRoom::kHeight; ++y) {
                WorldTile const& t = room->Tile(layer, x, y);
                n += t.kind == WorldTile::kPlain && t.column == column && t.row == row ? 1 : 0;
            }
        return n;
    }
};

TEST_F(QuenorGameLands, ANewGameStartsInTheCitysOwnTilesWithItsNarratorMinibossAndBoss) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    WorldComponent* const place = game->GetWorldComponent();
    ASSERT_EQ(place->CurLoc.Map, NHashedString("City"));
    RoomCoord const start = place->CurLoc.Room();

    // Brick behind (two backgrounds), walls of the solid cell, fences in front along the floor.
    EXPECT_GT(Count(start, 0, 9, 0) + Count(start, 0, 10, 0), WorldRoom::kWidth * WorldRoom::kHeight / 4);
    EXPECT_GT(Count(start, WorldRoom::kCollisionLayer, 1, 0), 0);
    EXPECT_GT(Count(start, 2, 9, 1), 0);

    // The map's narrator, miniboss and boss are the City's own.
    CampaignMap const& map = game->world.currentMap;
    EXPECT_STREQ(map.introNarrator.text, "City Lamplighter.ndd");
    EXPECT_STREQ(map.minibossTemplate.text, "City Bellringer.ndd");
    EXPECT_STREQ(map.bossTemplate.text, "City Magistrate.ndd");
}

TEST_F(QuenorGameLands, EveryInhabitantOfTheFourLandsComesToLifeAndTheEnemiesMoveByThemselves) {
    ASSERT_NO_FATAL_FAILURE(NewGame());
    struct Case {
        char const* definition;
        bool fights;  // has health, so it hurts by touch and can be struck
        bool moves;   // walks, crawls or flies of its own accord
    } const cases[] = {
        {"City Watchman.ndd", true, true},           {"City Lampmoth.ndd", true, true},
        {"City Bellringer.ndd", true, true},         {"City Magistrate.ndd", true, true},
        {"City Lamplighter.ndd", false, false},      {"Wilderness Bramblecrawler.ndd", true, true},
        {"Wilderness Crow.ndd", true, true},         {"Wilderness Thornstag.ndd", true, true},
        {"Wilderness Old Oak.ndd", true, false},     {"Wilderness Hermit.ndd", false, false},
        {"Catacombs Skeleton.ndd", true, true},      {"Catacombs Skull Spitter.ndd", true, false},
        {"Catacombs Bone Knight.ndd", true, true},   {"Catacombs Lich.ndd", true, true},
        {"Catacombs Gravedigger.ndd", false, false}, {"Hive Grub.ndd", true, true},
        {"Hive Drone.ndd", true, true},              {"Hive Warden.ndd", true, true},
        {"Hive Queen.ndd", true, true},              {"Hive Beekeeper.ndd", false, false},
    };
    NVec3 const player = game->PlayerEntity->GetComponent<NSpatialComponent>()->Game_Curr.Position;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.definition);
        NEntity* const e = NEntityFactory::BuildEntity<NEntity>(NHashedString(c.definition), NHandle(), kNoGUID);
        ASSERT_NE(e, nullptr);
        NSpatialComponent* const spatial = e->GetComponent<NSpatialComponent>();
        ASSERT_NE(spatial, nullptr);
        // Above the floor beside the player, far enough for a flyer to go after it.
        spatial->Game_Curr.Position = player + NVec3(64.0f, -24.0f, 0.0f);
        spatial->ResetInterpolation();
        NSpriteComponent* const sprite = e->GetComponent<NSpriteComponent>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->sprite, nullptr);
        EXPECT_EQ(e->GetComponent<NHealthComponent>() != nullptr, c.fights);
        if (!c.fights) EXPECT_NE(e->GetComponent<NDialogProviderComponent>(), nullptr) << "a narrator talks";
        NHandle const handle = e->GetHandle();
        // A second to fall onto the floor below, then two more seconds on its own.
        for (int i = 0; i < 60; ++i) game->FixedUpdate();
        NEntity* still = Cast<NEntity>(handle.GetObject());
        ASSERT_NE(still, nullptr) << "gone by itself";
        NVec3 const landed = still->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        for (int i = 0; i < 120; ++i) game->FixedUpdate();
        still = Cast<NEntity>(handle.GetObject());
        ASSERT_NE(still, nullptr) << "gone by itself";
        NVec3 const to = still->GetComponent<NSpatialComponent>()->Game_Curr.Position;
        float const moved = (to - landed).Length();
        if (c.moves) EXPECT_GT(moved, 2.0f) << "from " << landed.x << "," << landed.y << " to " << to.x << "," << to.y;
        if (!c.moves) EXPECT_LT(moved, 0.5f);
        NEntityFactory::DestroyEntity(still);
    }
}

// ---- Each land through the simulated television ----

// The look options with the television on: high-performance mode off (the simulation's own switch, "CRT"
// "Sim", is on by default), every other look setting at its default. A window of four times the console's
// lines, so that each scan line spans rows the screen can draw (at two rows a line the glass lets the lines
// settle to their mean rather than beat against the rows).
char const* const kTelevision = "DoLogging: false\r\nHighPerfMode: false\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: 1024\r\n"
                                "HeightWindowed: 960\r\nDelayPresentation: true\r\n";

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;
};
double Distance(Rgb const& a, Rgb const& b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }
Rgb Unpack(uint32_t c) { return Rgb{double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)}; }
double Luma(uint32_t c) { return 0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF); }

class LandsOnTheTelevision : public QuenorGameLands {
protected:
    // Into the start room of the campaign's map of that index as play enters a map: the travel there (the
    // new game's own for the first), then the level title card (the first map's) and the level intro that
    // fades the room in, carried by the game's loop.
    void Enter(int index) {
        WorldComponent* const place = game->GetWorldComponent();
        ASSERT_NE(place, nullptr);
        ASSERT_LT(static_cast<uint32_t>(index), game->world.maps.count);
        if (place->CurLoc.Map != game->world.maps[static_cast<uint32_t>(index)].campaignName) ASSERT_TRUE(TravelToMap(*game, index));
        NSubroutineMgr* const subroutines = NSubroutineMgr::GetInstance();
        if (index == 0) {
            FrontEndServices const& links = GetFrontEndServices();
            ASSERT_NE(links.startLevelTitleCard, nullptr);
            links.startLevelTitleCard(true, false);
        } else {
            // The later lands skip the title card (the first one shows it) to keep the test short.
            subroutines->AddSubroutine(new Staging_LevelIntro(), NHashedString(), -1);
        }
        bool introSeen = false;
        ASSERT_TRUE(RunUntil([&] {
            introSeen = introSeen || subroutines->IsSubroutineRunning(NHashedString("Level Intro"));
            return introSeen && !subroutines->IsSubroutineRunning(NHashedString("Level Intro"));
        })) << "the title card and the level intro run their course";
    }

    // The look switched between the television and the flat picture, as the options menu does it.
    void Television(bool on) { NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), NHashedString("HighPerfMode"), on ? "false" : "true"); }

    // A few passes of the loop (the composite frames take turns and the phosphors settle), then the
    // window's pixels as the last pass left them, as 0xRRGGBB with the top row first.
    std::vector<uint32_t> Draw(int passes = 4) {
        for (int i = 0; i < passes; ++i) game->RunPass();
        NRenderer* const renderer = NRenderer::GetInstance();
        width = renderer->backBufferWidth;
        height = renderer->backBufferHeight;
        return test_support::ReadBackFrameTopDown(width, height);
    }

    // The mean colour of a box of the window, its top left corner at (left, top).
    Rgb Mean(std::vector<uint32_t> const& frame, int left, int top, int w, int h) const {
        Rgb sum;
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                Rgb const c = Unpack(frame[static_cast<size_t>(y * width + x)]);
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
            }
        double const n = static_cast<double>(w) * h;
        return Rgb{sum.r / n, sum.g / n, sum.b / n};
    }
    // The middle of the window: a box of half its width and half its height.
    Rgb Middle(std::vector<uint32_t> const& frame) const { return Mean(frame, width / 4, height / 4, width / 2, height / 2); }
    // The four corner blocks of the window, 12 pixels square, together.
    Rgb Corners(std::vector<uint32_t> const& frame) const {
        Rgb const c[4] = {Mean(frame, 0, 0, 12, 12), Mean(frame, width - 12, 0, 12, 12), Mean(frame, 0, height - 12, 12, 12),
                          Mean(frame, width - 12, height - 12, 12, 12)};
        return Rgb{(c[0].r + c[1].r + c[2].r + c[3].r) / 4, (c[0].g + c[1].g + c[2].g + c[3].g) / 4, (c[0].b + c[1].b + c[2].b + c[3].b) / 4};
    }

    // How strongly the light changes from one row to the next against the rows two apart, over the middle
    // columns: scan lines make every other row darker, so the rows alternate; a flat picture of 2 by 2
    // blocks repeats each line on two rows.
    double RowAlternation(std::vector<uint32_t> const& frame) const {
        double alternate = 0.0;
        for (int x = width / 4; x < width * 3 / 4; x += 4)
            for (int y = height / 4; y < height * 3 / 4; ++y) {
                double const l = Luma(frame[static_cast<size_t>(y * width + x)]);
                double const above = Luma(frame[static_cast<size_t>((y - 1) * width + x)]);
                double const below = Luma(frame[static_cast<size_t>((y + 1) * width + x)]);
                alternate += std::fabs(2.0 * l - above - below);
            }
        return alternate;
    }

    void SaveShot(std::vector<uint32_t> const& frame, std::string const& name) const {  // a PPM to look at by eye
        std::string text = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        for (uint32_t c : frame) text.append({static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)});
        WriteFileBytes("/tmp/lands_" + name + ".ppm", text);
    }

    int width = 0;
    int height = 0;
};

// The television re-colours every pixel to the decoder's colour of its nearest console palette entry; with
// palette entries away from the decoder's colours a land's room changed hue on the screen (the City's brown
// street (91,74,53) came out dark red (85,33,39), the Hive's amber (144,99,18) red (130,20,5)).
TEST_F(LandsOnTheTelevision, EachLandsRoomKeepsItsColoursThroughTheMonitorsScanLinedGlassAndNoTwoLandsLookAlike) {
    ASSERT_NO_FATAL_FAILURE(NewGame(kTelevision));
    ASSERT_EQ(game->world.maps.count, 4u);
    // The screen's groups routed and the final pass open, as the start of play leaves them.
    game->fadeOutLevel = 1.0f;
    game->SetUpScreenGroups();
    game->ApplyHighPerfMode();
    char const* const lands[] = {"City", "Wilderness", "Catacombs", "Hive"};
    std::vector<Rgb> middles, casings;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lands[i]);
        ASSERT_EQ(game->world.maps[static_cast<uint32_t>(i)].campaignName, NHashedString(lands[i]));
        ASSERT_NO_FATAL_FAILURE(Enter(i));
        ASSERT_TRUE(game->IsCRTSimulationActive()) << "the look options switch the television on";

        // The flat picture of the room, as the game draws it without the television.
        Television(false);
        std::vector<uint32_t> const flat = Draw();
        ASSERT_EQ(width, 1024);
        ASSERT_EQ(height, 960);
        Rgb const flatMiddle = Middle(flat);

        // The same room on the television: its colours come through the signal, the phosphors and the
        // glass near enough to the flat picture's, the rows of its middle alternate with the scan lines,
        // and the corners of the window are the monitor's neutral grey casing round the curved glass.
        Television(true);
        std::vector<uint32_t> const tv = Draw();
        if (::testing::Test::HasFailure()) SaveShot(tv, lands[i]);
        Rgb const tvMiddle = Middle(tv);
        Rgb const casing = Corners(tv);
        EXPECT_LT(Distance(tvMiddle, flatMiddle), 40.0) << "the television keeps the land's colours: flat " << flatMiddle.r << " " << flatMiddle.g << " "
                                                        << flatMiddle.b << ", television " << tvMiddle.r << " " << tvMiddle.g << " " << tvMiddle.b;
        // A land's own rows may alternate already (the Catacombs' brick courses come to about half the
        // television's figure), so the scan lines are asked for half as much again, not twice as much.
        EXPECT_GT(RowAlternation(tv), 1.5 * RowAlternation(flat)) << "scan lines alternate the rows";
        EXPECT_LT(std::max({std::fabs(casing.r - casing.g), std::fabs(casing.g - casing.b), std::fabs(casing.r - casing.b)}), 8.0) << "a grey casing";
        EXPECT_GT(0.299 * casing.r + 0.587 * casing.g + 0.114 * casing.b, 16.0) << "the casing is lit";
        middles.push_back(tvMiddle);
        casings.push_back(casing);
    }
    // The monitor is the same round every land; the rooms on its glass are not alike.
    for (size_t a = 0; a < middles.size(); ++a)
        for (size_t b = a + 1; b < middles.size(); ++b) {
            EXPECT_LT(Distance(casings[a], casings[b]), 8.0) << lands[a] << " and " << lands[b];
            EXPECT_GT(Distance(middles[a], middles[b]), 8.0) << lands[a] << " and " << lands[b];
        }
}

}  // namespace

namespace {

// Each land's start room as a new game shows it on the flat picture: the room view below the HUD band is
// filled with the land's tiles (its walls, background and floors), not left black or in the bare clear
// colour with only the sprites on it.
TEST_F(LandsOnTheTelevision, EachLandsStartRoomIsDrawnInItsTilesColours) {
    ASSERT_NO_FATAL_FAILURE(NewGame(kTelevision));
    game->fadeOutLevel = 1.0f;
    game->SetUpScreenGroups();
    game->ApplyHighPerfMode();
    char const* const lands[] = {"City", "Wilderness", "Catacombs", "Hive"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lands[i]);
        ASSERT_NO_FATAL_FAILURE(Enter(i));
        Television(false);
        std::vector<uint32_t> const flat = Draw();
        ASSERT_EQ(width, 1024);
        NColor32 const back = game->world.backgroundColor;
        Rgb const clear{double(back.r), double(back.g), double(back.b)};
        // The room view: below the 32-line HUD band of the 240-line picture.
        int const top = height * 32 / 240;
        int tiled = 0, all = 0;
        for (int y = top; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Rgb const c = Unpack(flat[static_cast<size_t>(y * width + x)]);
                ++all;
                tiled += Distance(c, Rgb{}) > 24.0 && Distance(c, clear) > 24.0 ? 1 : 0;
            }
        if (tiled * 2 <= all) SaveShot(flat, std::string("tiles_") + lands[i]);
        EXPECT_GT(tiled * 2, all) << tiled << " of " << all << " pixels of the room view show tiles";
    }
}

}  // namespace
