// The tile atlas's packing: its side from the images' area, the shelves the images land on, the start
// again at the top left when the atlas runs out of room, and images cut at the atlas's edge rather than
// written past it.

#include "TileAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Size {
    int w, h;
};

// 8-bit images of those sizes, every pixel of image i holding index i + 1.
std::vector<NBitmap> Images(std::vector<Size> const& sizes) {
    std::vector<NBitmap> images(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_TRUE(images[i].Create(sizes[i].w, sizes[i].h, 1, 8));
        for (int y = 0; y < sizes[i].h; ++y) {
            for (int x = 0; x < sizes[i].w; ++x) images[i].SetPixelIndex(x, y, static_cast<uint8_t>(i + 1));
        }
    }
    return images;
}

// The stored index of an 8-bit pixel, y from the top (rows are kept bottom-up).
int IndexAt(NBitmap const& image, int x, int y) { return image.pixels[(image.height - 1 - y) * image.stride + x]; }

TEST(TileAtlas, TheSideIsTheSmallestPowerOfTwoSquareHoldingTheArea) {
    struct Case {
        int64_t area;
        int side;
    } const cases[] = {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {5, 4}, {28672, 256}, {65536, 256}, {65537, 512}};
    for (Case const& c : cases) EXPECT_EQ(TileAtlasSide(c.area), c.side) << c.area;
    EXPECT_GT(TileAtlasSide(int64_t(1) << 40), NBitmap::kMaxSide) << "an area no atlas can hold asks for a side no image can have";
}

// A sheet wider (or taller) than the square its area asks for raises the side until it fits whole: a land's
// sheet of 12 by 2 cells of 8 pixels (96 by 16, an area a side of 64 holds) gets a side of 128.
TEST(TileAtlas, TheSideForImagesAlsoHoldsTheWidestAndTallestImageWhole) {
    struct Case {
        char const* what;
        std::vector<Size> sizes;
        int side;
    } const cases[] = {
        {"a land's wide sheet", {{96, 16}}, 128},
        {"a tall one", {{8, 130}}, 256},
        {"square sheets: the area decides", {{128, 128}, {128, 64}, {64, 64}}, 256},
        {"two wide sheets", {{96, 16}, {96, 16}}, 128},
        {"no sheet", {}, 1},
    };
    for (Case const& c : cases) {
        std::vector<NBitmap> const images = Images(c.sizes);
        int const side = TileAtlasSideFor(images);
        EXPECT_EQ(side, c.side) << c.what;
        NBitmap atlas;
        ASSERT_TRUE(atlas.Create(side, side, 1, 8)) << c.what;
        NUtilVector<TileAtlasPlace> places;
        EXPECT_TRUE(PackTileAtlas(images, atlas, places)) << c.what;
        for (uint32_t i = 0; i < places.count; ++i) {  // each image's far corner lies inside the atlas, drawn
            EXPECT_LE(places[i].x + c.sizes[i].w, side) << c.what;
            EXPECT_LE(places[i].y + c.sizes[i].h, side) << c.what;
            EXPECT_EQ(IndexAt(atlas, places[i].x + c.sizes[i].w - 1, places[i].y + c.sizes[i].h - 1), static_cast<int>(i + 1)) << c.what;
        }
    }
}

TEST(TileAtlas, ImagesGoOnShelvesAsTallAsTheirTallestImage) {
    struct Place {
        int x, y;
    };
    struct Case {
        char const* what;
        std::vector<Size> sizes;
        int side;
        std::vector<Place> places;
        bool fitted;
    } const cases[] = {
        {"three palettes", {{128, 128}, {128, 64}, {64, 64}}, 256, {{0, 0}, {128, 0}, {0, 128}}, true},
        {"a taller image starting a row keeps the next row below it", {{96, 32}, {64, 64}, {96, 16}}, 128, {{0, 0}, {0, 32}, {0, 96}}, true},
        {"a row fills up before the next starts", {{4, 2}, {4, 2}, {4, 4}, {4, 4}}, 8, {{0, 0}, {4, 0}, {0, 2}, {4, 2}}, true},
        {"out of room: again at the top left", {{5, 5}, {5, 5}}, 8, {{0, 0}, {0, 0}}, false},
    };
    for (Case const& c : cases) {
        std::vector<NBitmap> const images = Images(c.sizes);
        ASSERT_EQ(TileAtlasSide(TileAtlasArea(images)), c.side) << c.what;
        NBitmap atlas;
        ASSERT_TRUE(atlas.Create(c.side, c.side, 1, 8));
        NUtilVector<TileAtlasPlace> places;
        EXPECT_EQ(PackTileAtlas(images, atlas, places), c.fitted) << c.what;
        ASSERT_EQ(places.count, c.places.size()) << c.what;
        for (uint32_t i = 0; i < places.count; ++i) {
            EXPECT_EQ(places[i].x, c.places[i].x) << c.what << ", image " << i;
            EXPECT_EQ(places[i].y, c.places[i].y) << c.what << ", image " << i;
            // The image's corners lie where it was placed (the last image drawn wins where they overlap).
            if (c.fitted) {
                EXPECT_EQ(IndexAt(atlas, c.places[i].x, c.places[i].y), static_cast<int>(i + 1)) << c.what;
                EXPECT_EQ(IndexAt(atlas, c.places[i].x + c.sizes[i].w - 1, c.places[i].y + c.sizes[i].h - 1), static_cast<int>(i + 1)) << c.what;
            }
        }
    }
}

TEST(TileAtlas, AnImageLargerThanTheAtlasIsCutAtItsEdge) {
    // A strip 16 wide in an atlas of side 4: the first four pixels of its row are drawn, nothing past the
    // atlas's row is touched.
    std::vector<NBitmap> const strip = Images({{16, 1}});
    NBitmap atlas;
    ASSERT_TRUE(atlas.Create(4, 4, 1, 8));
    NUtilVector<TileAtlasPlace> places;
    EXPECT_TRUE(PackTileAtlas(strip, atlas, places));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(IndexAt(atlas, x, 0), 1) << x;
        EXPECT_EQ(IndexAt(atlas, x, 1), 0) << x;
    }

    // An image taller than the room below the strip starts again at the top left and is cut at the
    // atlas's bottom.
    std::vector<NBitmap> const images = Images({{16, 1}, {2, 8}});
    NBitmap again;
    ASSERT_TRUE(again.Create(4, 4, 1, 8));
    EXPECT_FALSE(PackTileAtlas(images, again, places));
    ASSERT_EQ(places.count, 2u);
    EXPECT_EQ(places[1].x, 0);
    EXPECT_EQ(places[1].y, 0);
    EXPECT_EQ(IndexAt(again, 1, 3), 2);
    EXPECT_EQ(IndexAt(again, 2, 3), 0);
    EXPECT_EQ(IndexAt(again, 2, 0), 1) << "the strip beside it stays";
}

TEST(TileAtlas, AnIndexedSheetGoesIntoATrueColourAtlasAsItsColoursInTheConsolePalette) {
    // A sheet with its own three-colour palette: mask, a near-console red and the console's first grey.
    NBitmap sheet;
    ASSERT_TRUE(sheet.Create(3, 1, 1, 2));
    uint8_t const sheetColours[3][3] = {{255, 0, 255}, {200, 30, 30}, {88, 88, 88}};  // red, green, blue
    for (int i = 0; i < 3; ++i) {
        sheet.palette[i * 4 + 0] = sheetColours[i][2];
        sheet.palette[i * 4 + 1] = sheetColours[i][1];
        sheet.palette[i * 4 + 2] = sheetColours[i][0];
        sheet.SetPixelIndex(i, 0, static_cast<uint8_t>(i));
    }
    std::vector<NBitmap> images(1, sheet);
    NBitmap atlas;
    ASSERT_TRUE(atlas.Create(4, 4, 4, 32));
    NUtilVector<TileAtlasPlace> places;
    ASSERT_TRUE(PackTileAtlas(images, atlas, places));
    EXPECT_EQ(atlas.GetPixel(1, 0) & 0xFFFFFFu, 0x1E1EC8u) << "the sheet's own colour, not its index";

    // A console of four entries: grey (a sub-palette entry, keyed pure red), red, black, white.
    NBitmap console;
    ASSERT_TRUE(console.Create(1, 1, 1, 2));
    uint8_t const consoleColours[4][3] = {{88, 88, 88}, {209, 21, 21}, {0, 0, 0}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        console.palette[i * 4 + 0] = consoleColours[i][2];
        console.palette[i * 4 + 1] = consoleColours[i][1];
        console.palette[i * 4 + 2] = consoleColours[i][0];
    }
    NBitmap keyed(console);
    keyed.palette[0] = 0;
    keyed.palette[1] = 0;
    keyed.palette[2] = 255;
    ToConsoleColours(atlas, console, keyed, 0xFF00FFu);
    EXPECT_EQ(atlas.GetPixel(0, 0) & 0xFFFFFFu, 0xFF00FFu) << "the mask stays the mask";
    EXPECT_EQ(atlas.GetPixel(1, 0) & 0xFFFFFFu, 0x1515D1u) << "the nearest console red";
    EXPECT_EQ(atlas.GetPixel(2, 0) & 0xFFFFFFu, 0x0000FFu) << "the sub-palette grey becomes its key colour";
    EXPECT_EQ(atlas.GetPixel(3, 3) & 0xFFFFFFu, 0x000000u) << "untouched atlas room is the console black";
}

}  // namespace
