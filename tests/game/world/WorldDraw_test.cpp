// The trial room on the virtual display: the world entities' meshes drawn through a render path with a
// material that shows the tile atlas as it is (the look's world material, with its sub-palettes, comes
// with the CRT look). A room of known tiles must show the tile sheet's pixels at the right screen pixels;
// animated tiles go out in batches of 128; a layer of more quads than 16-bit indices reach is drawn whole.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DynWorldMesh.h"
#include "NBitmap.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionSpace.h"
#include "NDefMgr.h"
#include "NEntityFactory.h"
#include "NMaterial.h"
#include "NRenderPathLoader.h"
#include "NRenderableComponent.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "NTexture.h"
#include "NTextureImageDecoder.h"
#include "NVec4.h"
#include "TrialScene.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldEntity.h"
#include "WorldMesh.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

class WorldDraw : public GLTestFixture<> {
protected:
    static constexpr int kWidth = WorldTest::TrialScene::kWidth;
    static constexpr int kHeight = WorldTest::TrialScene::kHeight;
    TempFolder techniques{"world_draw"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
    WorldTest::TrialScene scene;  // first made, last gone: it puts the game hooks back after a skip too
    World& world = scene.world;
    NBitmap sheet;

    void SetUp() override {
        if (!WorldTest::MountGamePackage()) GTEST_SKIP() << "Quenor.npk is not built";
        if (!OpenGLWindow("world", kWidth, kHeight)) return;
        ASSERT_TRUE(techniques.IsValid());
        ASSERT_TRUE(WorldTest::WriteAtlasTechnique(techniques.Path()));
        NStreamMgr::GetInstance()->AddFolder(techniques.Path().c_str());
        ASSERT_TRUE(WorldTest::BuildWorldLayerRenderPath());
        ASSERT_TRUE(sheet.LoadBMP("TrialTiles.bmp"));
        ASSERT_TRUE(scene.Open());
    }
    void TearDown() override {
        scene.Close();
        NTexture::SetImageDecoder(nullptr);
        CloseRenderPathWindow();
        NStreamMgr::DestroyInstance();
        NDefMgr::DestroyInstance();
    }
    void Rebuild(RoomRect const& rect) { scene.Rebuild(rect); }
    // The whole frame as 0xRRGGBB, row 0 at the top.
    std::vector<uint32_t> ReadFrame() {
        std::vector<uint8_t> const rgba = test_support::ReadBackBuffer(0, 0, kWidth, kHeight);
        std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t const* p = &rgba[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
                frame[size_t(y) * kWidth + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        }
        return frame;
    }
    // The sheet's pixel as 0xRRGGBB.
    uint32_t SheetPixel(int x, int y) const {
        uint32_t const c = sheet.GetPixel(x, y);
        return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    // Whether the 8 by 8 pixels of a tile on screen show the sheet's cell (mask pixels: the black clear).
    bool TileShowsCell(std::vector<uint32_t> const& frame, int tx, int ty, int column, int row, std::string& why) const {
        for (int py = 0; py < 8; ++py) {
            for (int px = 0; px < 8; ++px) {
                uint32_t expected = SheetPixel(column * 8 + px, row * 8 + py);
                if (expected == 0xFF00FFu) expected = 0;
                uint32_t const got = frame[size_t(ty * 8 + py) * kWidth + tx * 8 + px];
                if (got != expected) {
                    char text[128];
                    std::snprintf(text, sizeof text, "tile (%d, %d) pixel (%d, %d): %06x, the sheet's cell (%d, %d) has %06x", tx, ty, px, py, got, column,
                                  row, expected);
                    why = text;
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(WorldDraw, TheTrialRoomShowsEachTilesCellOfTheSheetAtItsPixels) {
    Rebuild(world.currentRect);
    Frame();
    std::vector<uint32_t> const frame = ReadFrame();
    struct Case {
        int tx, ty, column, row;
        char const* what;
    } const cases[] = {
        {0, 10, 1, 0, "the left wall"}, {10, 25, 1, 0, "the floor"},  {5, 18, 2, 0, "the ledge"},       {12, 20, 3, 0, "the ladder"},
        {15, 23, 4, 0, "the spikes"},   {23, 16, 5, 0, "crumbling"},  {2, 20, 2, 1, "the soft block"}, {7, 21, 3, 1, "the hard block"},
        {17, 24, 4, 1, "the ice"},      {31, 22, 5, 1, "the door: its frame entry"}, {10, 10, 0, 0, "open air: the blank cell"},
    };
    for (Case const& k : cases) {
        std::string why;
        EXPECT_TRUE(TileShowsCell(frame, k.tx, k.ty, k.column, k.row, why)) << k.what << ": " << why;
    }
    // The pool is animated: each of its tiles shows one of the water's two frames.
    std::string why;
    for (int tx = 20; tx < 28; ++tx) {
        EXPECT_TRUE(TileShowsCell(frame, tx, 22, 0, 1, why) || TileShowsCell(frame, tx, 22, 1, 1, why)) << "water at " << tx << ": " << why;
    }
}

TEST_F(WorldDraw, AnimatedTilesGoOutInBatchesOf128) {
    WorldRoom& room = world.GetRoom(0, 0);
    int placed = 0;
    for (int x = 0; x < WorldRoom::kWidth && placed < 300; ++x) {
        for (int y = 0; y < WorldRoom::kHeight && placed < 300; ++y, ++placed) room.Tile(0, x, y) = WorldTile(0, 0, WorldTile::kAnimated, 0, 0);
    }
    Rebuild(world.currentRect);
    Frame();
    DynWorldMesh* const background = Cast<DynWorldMesh>(scene.dynEntity->meshes.Live(scene.dynEntity->renderables, 0));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->records.count, 300u);
    EXPECT_EQ(background->DrawCalls(), 3) << "128, 128 and 44";
    std::vector<uint32_t> const frame = ReadFrame();
    std::string why;
    // One of the last batch's tiles (x 11, y 12; the last one lies under a ledge) shows water through the blank
    // cell of the collision layer.
    EXPECT_TRUE(TileShowsCell(frame, 11, 12, 0, 1, why) || TileShowsCell(frame, 11, 12, 1, 1, why)) << why;
}

TEST_F(WorldDraw, ALayerBeyondWhat16BitIndicesReachIsDrawnWhole) {
    // Twenty rooms of stone side by side: 16,640 quads, more than 16,384 quads' 65,536 vertices.
    for (int rx = 0; rx < 20; ++rx) {
        WorldRoom& room = world.GetRoom(rx, 0);
        for (int x = 0; x < WorldRoom::kWidth; ++x) {
            for (int y = 0; y < WorldRoom::kHeight; ++y) room.Tile(1, x, y) = WorldTile(1, 0, WorldTile::kPlain, 0, 0);
        }
    }
    world.currentRect = RoomRect(0, 0, 20, 1);
    scene.worldEntity->GetComponent<WorldComponent>()->CurLoc.RoomX = 19;  // the last room on screen
    Rebuild(world.currentRect);
    WorldMesh* const layer = Cast<WorldMesh>(scene.worldEntity->meshes.Live(scene.worldEntity->renderables, 1));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->QuadCount(), 20 * 832);
    EXPECT_EQ(layer->BatchCount(), 2);
    Frame();
    std::vector<uint32_t> const frame = ReadFrame();
    std::string why;
    EXPECT_TRUE(TileShowsCell(frame, 30, 12, 1, 0, why)) << "a tile of the second batch: " << why;
    EXPECT_TRUE(TileShowsCell(frame, 1, 12, 1, 0, why)) << "a tile of the first batch: " << why;
}

}  // namespace
