// Each land's ladders as a player sees them, in the started program at the common window sizes, flat and on
// the television: in a room of each land holding ladders, the pixels a ladder's tile draws (its rails and
// rungs, as the tile atlas holds them) stand clear of the wall seen between them, in the picture the player
// sees (through the palette fade, the television's decoder and, in a flooded land, the water drawn over the
// room). The world's sprites are left out of the look, so that the hero and the foes hide no ladder. With
// VORK_TEST_SCREENSHOTS naming a folder, the console picture is kept there as
// "ladders_<width>_<flat|television>_<land>.ppm", and the window as a PNG of the same name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "NCamera.h"
#include "NCameraComponent.h"
#include "NMenuMgr.h"
#include "NRenderGroup.h"
#include "NRenderPassInterface.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "NSubroutineMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NewGameStart.h"
#include "NewGameTravel.h"
#include "QuenorGameRunFixture.h"
#include "TileTypes.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldRoom.h"
#include "support/FrameReadBack.h"

namespace {

// The console picture: 256 by 240 pixels, the HUD in its top 32 rows and the 256 by 208 room view below,
// whose camera maps one unit of the room to one pixel.
constexpr int kFrameWidth = 256;
constexpr int kFrameHeight = 240;
constexpr int kHUDBand = 32;
constexpr float kViewHalfWidth = 128.0f;
constexpr float kViewHalfHeight = 104.0f;
constexpr int kTile = 8;
constexpr int kLadderLayer = 1;  // the layer of walls, floors and ladders
// A look must show at least this many ladder cells whole to say anything of the land's ladders.
constexpr int kFewestCells = 4;
// How many of the rooms richest in ladders are tried for a look that shows enough of them.
constexpr int kRoomsTried = 4;
// Two colours nearer than this (straight-line distance of their red, green and blue levels) are alike to
// a player: the console palette's nearest shades of one hue lie further apart (AF3B00 and 695E00, some 78).
constexpr double kAlike = 48.0;
// The share of the pairs of a ladder's pixel and a wall's pixel that may be alike: where the water's
// ripples of light cross a ladder and its wall alike, never a ladder the colour of a part of its wall (the
// roots in an earth wall are a twentieth of it).
constexpr double kMostAlike = 0.025;

struct Rgb {
    double r, g, b;
};
Rgb FromPacked(uint32_t p) { return Rgb{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)}; }
double Distance(Rgb const& a, Rgb const& b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

// The game keeping, while asked to, the picture the player sees and where the camera drew it from.
class LadderWatchedGame : public QuenorGame {
public:
    bool readBack = false;
    std::vector<uint32_t> seen;  // through the palette fade (and the decoder's colours on the television)
    NVec3 camera;
    void Render() override {
        QuenorGame::Render();
        if (!readBack) return;
        auto const* const fadePass = NRenderer::GetInstance()->GetRenderPass<NRenderPassInterface>(NHashedString("Fade Setter"));
        seen = test_support::ReadRenderTargetTopDown(test_support::FindRenderTarget(fadePass != nullptr && fadePass->visible ? "Fade Frame" : "NTSC Frame"));
        camera = PlayerEntity->GetComponent<NCameraComponent>()->camera->GetPosition();
        if (char const* folder = getenv("VORK_TEST_SCREENSHOTS")) {
            if (*folder != 0 && !keepAs.empty()) {
                test_support::WritePPM(std::string(folder) + "/" + keepAs + ".ppm", seen, kFrameWidth, kFrameHeight);
                NRenderer const* const renderer = NRenderer::GetInstance();
                test_support::SaveFrameForViewing(keepAs.c_str(), renderer->backBufferWidth, renderer->backBufferHeight);
            }
        }
    }
    std::string keepAs;
};

// A window size, and the picture flat or through the simulated television.
struct Look {
    int width, height;
    bool television;
};

// Which pixels of a tile's 8 by 8 cell the tile draws (true) and which let the room behind it show.
struct CellMask {
    bool drawn[kTile][kTile];  // row, then column
};

class LandLadders : public QuenorGameRunTest, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        QuenorGameRunTest::SetUp();
        Look const look = GetParam();
        std::string const tooLarge = WindowLargerThanTheDisplay(look.width, look.height);
        if (!tooLarge.empty()) GTEST_SKIP() << tooLarge;
        watched = new LadderWatchedGame();
        ASSERT_NO_FATAL_FAILURE(Start(std::string("FixedSeed: 20261213\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\nHighPerfMode: ") +
                                          (look.television ? "false" : "true") + "\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: " + std::to_string(look.width) +
                                          "\r\nHeightWindowed: " + std::to_string(look.height) + "\r\nDelayPresentation: true\r\n",
                                      watched));
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        ASSERT_EQ(game->IsCRTSimulationActive(), look.television);
        // The start-up splash is behind a player who has reached a new game, and the land's title card with
        // its filmic camera plays before the room shows as play shows it.
        for (uint32_t i = 0; i < game->splashCinematics.count; ++i) NBaseGame::DeleteSplashCinematic(game->splashCinematics[i]);
        game->splashCinematics.setSize(0);
        ASSERT_TRUE(RunUntil([this] { return game->GetFilmicEffectOpacity() == 0.0f && !NSubroutineMgr::GetInstance()->IsGameInputBlocked(); }, 2000));
    }

    void Passes(int count) {
        for (int i = 0; i < count; ++i) game->RunPass();
    }

    // The tile of the ladder layer at a tile position of the current room's area (positions may run into
    // the neighbouring rooms); null outside any room.
    WorldTile const* LadderLayerTile(int tx, int ty) const {
        RoomCoord const room = game->GetWorldComponent()->CurLoc.Room();
        int32_t rx = RoomCoordX(room), ry = RoomCoordY(room), x = tx, y = ty;
        World::NormalizeTileCoords(rx, ry, x, y);
        WorldRoom const* const found = game->world.FindRoomOrNull(rx, ry);
        return found != nullptr ? &found->Tile(kLadderLayer, x, y) : nullptr;
    }
    bool IsLadder(WorldTile const* tile) const {
        if (tile == nullptr || tile->kind != WorldTile::kPlain || !tile->HasCell() || tile->swatch < 0 || static_cast<uint32_t>(tile->swatch) >= game->world.swatches.count) return false;
        return game->world.swatches[static_cast<uint32_t>(tile->swatch)].CollisionType(tile->column, tile->row) == PM_XTT_Ladder;
    }

    // The tile atlas the world is drawn with, as 32-bit texels (red in the low byte), and its width; empty
    // when it cannot be read.
    static std::vector<uint32_t> ReadTheAtlas(int& width) {
        std::vector<uint32_t> texels;
        width = 0;
        NTexture* const atlas = NTexMgr::GetInstance()->FindTexture(NHashedString("Texture_WorldTiles"));
        uint32_t const* const locked = atlas != nullptr ? atlas->Lock(0, false) : nullptr;
        if (locked == nullptr) return texels;
        texels.assign(locked, locked + static_cast<size_t>(atlas->width) * atlas->height);
        width = atlas->width;
        atlas->Unlock(0);
        return texels;
    }

    // The pixels the tile's cell draws in the atlas (the mask colour lets the room behind show); false when
    // the cell lies outside it.
    bool MaskOf(WorldTile const& tile, std::vector<uint32_t> const& atlas, int atlasWidth, CellMask& mask) const {
        WorldSwatch const& swatch = game->world.swatches[static_cast<uint32_t>(tile.swatch)];
        if (atlasWidth <= 0 || swatch.atlasScaleU <= 0.0f || swatch.atlasScaleV <= 0.0f) return false;
        int const atlasHeight = static_cast<int>(atlas.size() / static_cast<size_t>(atlasWidth));
        int const left = static_cast<int>(std::lround(swatch.atlasU / swatch.atlasScaleU)) + tile.column * kTile;
        int const top = static_cast<int>(std::lround(swatch.atlasV / swatch.atlasScaleV)) + tile.row * kTile;
        if (left < 0 || top < 0 || left + kTile > atlasWidth || top + kTile > atlasHeight) return false;
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) mask.drawn[y][x] = (atlas[static_cast<size_t>(top + y) * atlasWidth + left + x] & 0xFFFFFFu) != 0xFF00FFu;
        }
        return true;
    }

    // The rooms of the map in play holding ladders, those with the most ladder tiles first.
    std::vector<std::pair<int32_t, int32_t>> RoomsWithLadders() const {
        struct Counted {
            int32_t x, y;
            int ladders;
        };
        std::vector<Counted> counted;
        for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(game->world.rooms); column.valid(); column.next()) {
            for (NUtilMapIter<WorldRoom, int> row(column.node->value); row.valid(); row.next()) {
                int ladders = 0;
                for (int x = 0; x < WorldRoom::kWidth; ++x) {
                    for (int y = 0; y < WorldRoom::kHeight; ++y) ladders += IsLadder(&row.node->value.Tile(kLadderLayer, x, y)) ? 1 : 0;
                }
                if (ladders > 0) counted.push_back(Counted{column.node->key, row.node->key, ladders});
            }
        }
        std::stable_sort(counted.begin(), counted.end(), [](Counted const& a, Counted const& b) { return a.ladders > b.ladders; });
        std::vector<std::pair<int32_t, int32_t>> rooms;
        for (Counted const& c : counted) rooms.emplace_back(c.x, c.y);
        return rooms;
    }

    // The move into a room of the map as the room scroll makes it, the hero set in the middle of it and the
    // room played on a moment, so that the camera settles where play puts it.
    void MoveToRoom(int32_t x, int32_t y) {
        WorldComponent* const place = game->GetWorldComponent();
        place->NextLoc = place->CurLoc;
        place->NextLoc.RoomX = x;
        place->NextLoc.RoomY = y;
        TravelRequest request;
        request.bEarlyBuildOnly = true;
        ASSERT_TRUE(place->CommitTravel(NString("Transition"), request));
        game->SpawnPendingEntityInstances(false);
        NSpatialComponent* const spatial = game->PlayerEntity->GetComponent<NSpatialComponent>();
        spatial->Game_Curr.Position = NVec3(kViewHalfWidth, kViewHalfHeight, 0.0f);
        spatial->Game_Curr.Velocity = NVec3();
        spatial->ResetInterpolation();
        Passes(40);
    }

    // One more pass drawn without the world's sprites, read back and kept as name.
    void LookAtTheRoom(std::string const& name) {
        NRenderGroup* const sprites = NRenderer::GetInstance()->GetRenderGroup(NHashedString("World Sprites Group"));
        if (sprites != nullptr) sprites->visible = false;
        watched->readBack = true;
        watched->keepAs = name;
        game->RunPass();
        watched->readBack = false;
        watched->keepAs.clear();
        if (sprites != nullptr) sprites->visible = true;
    }

    // What the last look shows of the ladders: how many ladder cells it shows whole, and of each such cell's
    // pairs of a ladder pixel and a wall pixel (both away from the edge between ladder and wall, which the
    // television's decoder blurs along its lines), the share whose colours are alike.
    struct LadderReading {
        int cells = 0;
        long pairs = 0, alike = 0;
        std::string colours;  // a ladder's and its wall's colours, for the message
    };
    LadderReading ReadLadders() const {
        LadderReading reading;
        int atlasWidth = 0;
        std::vector<uint32_t> const atlas = ReadTheAtlas(atlasWidth);
        if (watched->seen.size() != static_cast<size_t>(kFrameWidth) * kFrameHeight || atlas.empty()) return reading;
        NVec3 const c = watched->camera;
        // The room position drawn at the console picture's left edge and at the room view's top.
        float const viewLeft = c.x - kViewHalfWidth, viewTop = c.y - kViewHalfHeight;
        for (int ty = static_cast<int>(std::floor(viewTop / kTile)); ty * kTile < viewTop + 2.0f * kViewHalfHeight; ++ty) {
            for (int tx = static_cast<int>(std::floor(viewLeft / kTile)); tx * kTile < viewLeft + 2.0f * kViewHalfWidth; ++tx) {
                WorldTile const* const tile = LadderLayerTile(tx, ty);
                if (!IsLadder(tile)) continue;
                int const left = static_cast<int>(std::lround(tx * kTile - viewLeft));
                int const top = static_cast<int>(std::lround(ty * kTile - viewTop)) + kHUDBand;
                if (left < 0 || left + kTile > kFrameWidth || top < kHUDBand || top + kTile > kFrameHeight) continue;
                CellMask mask;
                if (!MaskOf(*tile, atlas, atlasWidth, mask)) continue;
                std::vector<Rgb> ladder, wall;
                for (int y = 0; y < kTile; ++y) {
                    for (int x = 1; x + 1 < kTile; ++x) {
                        bool const drawn = mask.drawn[y][x];
                        if (mask.drawn[y][x - 1] != drawn || mask.drawn[y][x + 1] != drawn) continue;
                        Rgb const p = FromPacked(watched->seen[static_cast<size_t>(top + y) * kFrameWidth + left + x]);
                        (drawn ? ladder : wall).push_back(p);
                    }
                }
                if (ladder.empty() || wall.empty()) continue;
                ++reading.cells;
                for (Rgb const& l : ladder) {
                    for (Rgb const& w : wall) {
                        ++reading.pairs;
                        reading.alike += Distance(l, w) < kAlike ? 1 : 0;
                    }
                }
                if (reading.colours.empty()) {
                    std::ostringstream text;
                    text << "a ladder of (" << ladder[0].r << ", " << ladder[0].g << ", " << ladder[0].b << ") on a wall of";
                    for (size_t i = 0; i < wall.size() && i < 6; ++i) text << " (" << wall[i].r << ", " << wall[i].g << ", " << wall[i].b << ")";
                    reading.colours = text.str();
                }
            }
        }
        return reading;
    }

    LadderWatchedGame* watched = nullptr;
};

TEST_P(LandLadders, EachLandsLaddersStandClearOfTheWallAroundThem) {
    Look const look = GetParam();
    ASSERT_GE(game->world.maps.count, 4u);
    for (uint32_t land = 0; land < game->world.maps.count; ++land) {
        std::string const name = game->world.maps[land].campaignName.GetString();
        SCOPED_TRACE(name);
        if (game->GetWorldComponent()->CurLoc.Map != game->world.maps[land].campaignName) {
            ASSERT_TRUE(TravelToMap(*game, static_cast<int>(land)));
            game->SpawnPendingEntityInstances(false);
        }
        std::vector<std::pair<int32_t, int32_t>> const rooms = RoomsWithLadders();
        ASSERT_FALSE(rooms.empty()) << "the land has ladders";
        LadderReading reading;
        for (size_t tried = 0; tried < rooms.size() && tried < static_cast<size_t>(kRoomsTried) && reading.cells < kFewestCells; ++tried) {
            ASSERT_NO_FATAL_FAILURE(MoveToRoom(rooms[tried].first, rooms[tried].second));
            LookAtTheRoom("ladders_" + std::to_string(look.width) + (look.television ? "_television_" : "_flat_") + name);
            reading = ReadLadders();
        }
        ASSERT_GE(reading.cells, kFewestCells) << "a room of the land shows its ladders";
        double const share = static_cast<double>(reading.alike) / static_cast<double>(reading.pairs);
        EXPECT_LE(share, kMostAlike) << name << (game->world.underwater ? " (under water)" : "") << ": " << reading.colours << "; of " << reading.cells
                                     << " ladder cells, " << share * 100.0 << " % of the pairs of a ladder's pixel and the wall's are alike";
    }
}

INSTANTIATE_TEST_SUITE_P(CommonSizes, LandLadders,
                         ::testing::Values(Look{1280, 720, false}, Look{1920, 1080, false}, Look{1024, 768, false}, Look{1280, 720, true}, Look{1920, 1080, true},
                                           Look{1024, 768, true}),
                         [](::testing::TestParamInfo<Look> const& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + (info.param.television ? "OnTheTelevision" : "Flat");
                         });

}  // namespace
