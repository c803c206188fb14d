/*
 * Tests a bitmap class from its memory layout up to its file formats: creation and copying, pixel
 * access, plain, keyed, blended and scaled blits, then BMP, palette, raw, TGA and PNG files. The
 * file tests build their input byte by byte with small helpers, write it to a temporary folder
 * that is also a stream source, load it by bare name and compare pixels. Two conventions run
 * through the checks: rows are stored bottom-up with blue first, while GetPixel counts y from the
 * top and returns red in the low byte. A refused file must leave the image as it was, whereas a
 * refused Create leaves it empty.
 */
#include "NBitmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Writes the low byte first, as BMP and TGA files need, and drops bits above 16: 0x0210 becomes 10
// 02.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so the whole number is little-endian: 54 becomes 36 00 00 00.
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The 54-byte header of a BMP file, every field as given.
struct BmpHeader {
    // The defaults describe a 1 x 1, 24-bit image without palette, so the pixels follow the 14 +
    // 40 header bytes at once. A test that adds a palette must raise this by 4 for each entry.
    uint32_t offset = 54;
    uint32_t infoSize = 40;
    int32_t width = 1;
    // Signed, because a negative height marks rows stored top first.
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    // 0 stands for the full palette of the depth, such as 16 entries for 4 bits.
    uint32_t colorsUsed = 0;

    // Writes the fields in file order: 14 bytes of file header, then 40 of info header. The length
    // stays 54 whatever infoSize claims. The file size and image size fields are left 0, and files
    // built this way must still load.
    Bytes Build() const {
        Bytes out;
        out.push_back('B');
        out.push_back('M');
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, offset);
        Put32(out, infoSize);
        Put32(out, static_cast<uint32_t>(width));
        Put32(out, static_cast<uint32_t>(height));
        Put16(out, planes);
        Put16(out, bits);
        Put32(out, compression);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, colorsUsed);
        Put32(out, 0);
        return out;
    }
};

// Takes ints so that computed values such as 255 - i can stand in the braces without a narrowing
// error; each keeps its low byte.
void Append(Bytes& out, std::initializer_list<int> values) {
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
}

// Packs a colour as GetPixel returns it, so Rgba(30, 20, 10, 255) is 0xFF0A141E. The arguments
// aren't masked: one above 255 would spill into the next channel.
uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// A 3 x 2, 24-bit image whose pixel (x, y) is red 10x + y, green 100 + y, blue 200 + x.
NBitmap MakeGradient() {
    NBitmap image;
    image.Create(3, 2, 3, -1);
    // Green is at least 100 in each pixel, so no pixel is black. The clipping test relies on that
    // to tell drawn pixels from untouched ones.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.SetPixel(x, y, Rgba(10 * x + y, 100 + y, 200 + x, 255));
    return image;
}

// Gives each file test its own folder. Loads name a file alone and find it through the stream
// manager; saves need the full path from folder.Join.
class NBitmapFiles : public ::testing::Test {
protected:
    TempFolder folder{"vork_bitmap"};

    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    // Runs before the folder member is destroyed, so no stream manager is left pointing at a
    // folder that has gone.
    void TearDown() override { NStreamMgr::DestroyInstance(); }

    // A failed assertion here returns from this helper only; the calling test is marked failed but
    // goes on.
    void Write(char const* name, Bytes const& bytes) {
        ASSERT_TRUE(WriteFileBytes(folder.Join(name), std::string(bytes.begin(), bytes.end())));
    }
};

// ---- Create, copy, free ----

TEST(NBitmapTest, CreateLaysOutRowsAndPalettesByDepth) {
    struct Case {
        int width, bytesPerPixel, bitsPerPixel;
        int stride, storedBytesPerPixel, paletteCount;
    };
    // A bitsPerPixel of -1 asks for plain bytes. Packed rows are sized in the file's bytes first,
    // then unpacked to one byte a pixel: 33 one-bit pixels take 5 bytes, 8 once padded, which hold
    // 64 pixels.
    Case const cases[] = {
        {5, 1, -1, 8, 1, 256},  // one byte a pixel, raised to 4
        {5, 3, -1, 16, 3, 0},   // 15 bytes raised to 16
        {5, 4, -1, 20, 4, 0},
        {5, 1, 8, 8, 1, 256},   // 8 bits is not a packed depth
        {5, 0, 4, 8, 1, 16},    // a packed 4-bit row of 5 pixels is 3 bytes, 4 with padding: 8 pixels
        {5, 0, 1, 32, 1, 2},    // a 1-bit row takes 4 bytes: 32 pixels
        {33, 0, 1, 64, 1, 2},
        {4, 3, -1, 12, 3, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.bytesPerPixel << " " << c.bitsPerPixel);
        NBitmap image;
        ASSERT_TRUE(image.Create(c.width, 2, c.bytesPerPixel, c.bitsPerPixel));
        EXPECT_EQ(image.stride, c.stride);
        EXPECT_EQ(image.bytesPerPixel, c.storedBytesPerPixel);
        EXPECT_EQ(image.paletteCount, c.paletteCount);
        EXPECT_EQ(image.palette != nullptr, c.paletteCount > 0);
        // The header gives the stored depth, so an image created with 4 or 1 packed bits reports
        // 8.
        EXPECT_EQ(image.infoHeader.bitsPerPixel, 8 * c.storedBytesPerPixel);
        EXPECT_EQ(image.infoHeader.imageSize, uint32_t(c.stride * 2));
        // Four bytes for each palette entry follow the 54 header bytes: 256 entries give 1078, 16
        // give 118.
        EXPECT_EQ(image.fileHeader.pixelOffset, uint32_t(54 + 4 * c.paletteCount));
        // New pixels must be zero, padding included. The assertion stops at the first wrong byte
        // instead of reporting each one.
        for (int i = 0; i < image.stride * image.height; ++i) ASSERT_EQ(image.pixels[i], 0);
    }
}

TEST(NBitmapTest, CreateRefusesSizesThatCannotBeAnImage) {
    struct Case {
        int width, height, bytesPerPixel;
    };
    // The last case stays at the side limit in both directions, so it is the total size that has
    // to refuse it.
    Case const cases[] = {{0, 4, 3},   {4, 0, 3},     {-1, 4, 3}, {NBitmap::kMaxSide + 1, 1, 1}, {1, NBitmap::kMaxSide + 1, 1},
                          {4, 4, 0},   {4, 4, 5},     {NBitmap::kMaxSide, NBitmap::kMaxSide, 4}};  // the last is 1 GiB
    for (Case const& c : cases) {
        // Starts from a filled image to show that a refused Create also drops the old pixels and
        // size.
        NBitmap image = MakeGradient();
        EXPECT_FALSE(image.Create(c.width, c.height, c.bytesPerPixel, -1)) << c.width << "x" << c.height << "x" << c.bytesPerPixel;
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
    }
}

TEST(NBitmapTest, CopiesAreDeepAndDropTheKeyColour) {
    NBitmap image;
    ASSERT_TRUE(image.Create(5, 3, 0, 1));  // packed depth: a stride no fresh 1-byte image of width 5 has
    // Entry 1, byte 2 is its red, as entries are stored blue, green, red, 0. Index 1 therefore
    // reads as pure red.
    image.palette[4 + 2] = 255;
    image.SetPixelIndex(4, 2, 1);
    image.keyColor = 0x123456;

    NBitmap copy(image);
    // Five 1-bit pixels take 1 byte, padded to 4, which unpack to 32 pixels. A copy that worked
    // out its stride from width 5 alone would get 8 and misplace the upper rows.
    EXPECT_EQ(copy.stride, 32);
    EXPECT_EQ(copy.paletteCount, 2);
    EXPECT_EQ(copy.keyColor, 0u);
    EXPECT_EQ(copy.GetPixel(4, 2), Rgba(255, 0, 0, 255));
    // Changes the source after copying: a shared buffer would turn the copy's pixel black.
    image.SetPixelIndex(4, 2, 0);
    EXPECT_EQ(copy.GetPixel(4, 2), Rgba(255, 0, 0, 255)) << "the copy shares no pixels";

    NBitmap other = MakeGradient();
    other = copy;
    EXPECT_EQ(other.width, 5);
    EXPECT_EQ(other.GetPixel(4, 2), Rgba(255, 0, 0, 255));
    // Going through a reference makes the next line a self-assignment. Freeing the target before
    // reading the source would lose the pixels here.
    NBitmap& same = other;
    other = same;
    EXPECT_EQ(other.GetPixel(4, 2), Rgba(255, 0, 0, 255)) << "copying onto itself keeps the image";

    other.Free();
    EXPECT_EQ(other.pixels, nullptr);
    EXPECT_EQ(other.palette, nullptr);
    EXPECT_EQ(other.fileHeader.type, 0);
    // Copying a freed image has to cope with null pixels and a null palette.
    NBitmap empty(other);
    EXPECT_EQ(empty.pixels, nullptr);
}

// ---- Pixels ----

TEST(NBitmapTest, GetPixelReadsEveryPixelSize) {
    NBitmap rgb;
    rgb.Create(2, 2, 3, -1);
    uint8_t* topLeft = rgb.pixels + rgb.stride;  // rows are bottom-up: the top row is stored last
    topLeft[0] = 10;
    topLeft[1] = 20;
    topLeft[2] = 30;
    EXPECT_EQ(rgb.GetPixel(0, 0), 0xFF0A141Eu);  // red 30 low, then green, blue, alpha 255
    // The bottom row was not written: zero bytes read as opaque black.
    EXPECT_EQ(rgb.GetPixel(0, 1), 0xFF000000u);
    // Positions outside give 0, alpha included, which differs from the 0xFF000000 of a black pixel
    // inside.
    for (auto xy : {std::make_pair(-1, 0), std::make_pair(0, -1), std::make_pair(2, 0), std::make_pair(0, 2)})
        EXPECT_EQ(rgb.GetPixel(xy.first, xy.second), 0u);

    NBitmap rgba;
    rgba.Create(1, 1, 4, -1);
    rgba.pixels[0] = 1;
    rgba.pixels[1] = 2;
    rgba.pixels[2] = 3;
    rgba.pixels[3] = 4;
    EXPECT_EQ(rgba.GetPixel(0, 0), Rgba(3, 2, 1, 4));

    NBitmap indexed;
    indexed.Create(1, 1, 0, 2);  // four entries
    indexed.palette[4 * 2 + 0] = 7;  // entry 2: blue 7, green 8, red 9
    indexed.palette[4 * 2 + 1] = 8;
    indexed.palette[4 * 2 + 2] = 9;
    // 6 modulo 4 is 2, the entry filled above.
    indexed.pixels[0] = 6;  // beyond the entries: taken modulo their count
    EXPECT_EQ(indexed.GetPixel(0, 0), Rgba(9, 8, 7, 255));

    NBitmap grey;
    grey.Create(1, 1, 1, -1);
    // The image owns its palette, so the pointer must be cleared after this delete or the
    // destructor would free it again. The count goes to 0 with it, leaving a one-byte image that
    // reads as grey.
    delete[] grey.palette;
    grey.palette = nullptr;
    grey.paletteCount = 0;
    grey.pixels[0] = 77;
    EXPECT_EQ(grey.GetPixel(0, 0), Rgba(77, 77, 77, 255));
    grey.SetPixel(0, 0, Rgba(12, 200, 200, 0));
    EXPECT_EQ(grey.pixels[0], 12) << "without palette a one-byte pixel keeps the colour's low byte";
}

TEST(NBitmapTest, SetPixelPicksTheNearestPaletteEntry) {
    NBitmap image;
    image.Create(2, 1, 1, -1);
    // Entries 3 and 5 are pure red (blue, green, red, 0); entry 4 is near red.
    image.palette[3 * 4 + 2] = 255;
    image.palette[4 * 4 + 2] = 250;
    image.palette[5 * 4 + 2] = 255;
    image.SetPixel(0, 0, Rgba(255, 0, 0, 0));
    EXPECT_EQ(image.pixels[0], 3) << "the first of equally near entries";
    // Red 249 is 1 away from entry 4 and 6 away from entries 3 and 5.
    image.SetPixel(1, 0, Rgba(249, 0, 0, 255));
    EXPECT_EQ(image.pixels[1], 4);
    image.SetPixel(2, 0, Rgba(255, 0, 0, 0));  // outside: nothing
    image.SetPixelIndex(2, 0, 9);
    image.SetPixelIndex(-1, 0, 9);
    // A width of 2 has a stride of 4, so pixels[2] is padding. A write at x = 2 without a bounds
    // check would land here unnoticed by GetPixel.
    EXPECT_EQ(image.pixels[2], 0);

    NBitmap rgba;
    rgba.Create(2, 2, 4, -1);
    rgba.keyColor = Rgba(1, 2, 3, 4);
    // Fill takes its colour from keyColor, alpha included.
    rgba.Fill();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(rgba.GetPixel(x, y), Rgba(1, 2, 3, 4));
    rgba.SetPixelIndex(0, 0, 9);  // not a one-byte image: nothing
    EXPECT_EQ(rgba.GetPixel(0, 0), Rgba(1, 2, 3, 4));
}

// ---- Rectangle blits ----

TEST(NBitmapTest, BlitClipsAtEveryEdge) {
    NBitmap const source = MakeGradient();
    struct Case {
        int dstX, dstY, srcX, srcY, width, height;
        bool drawn;
        int firstX, firstY;  // destination pixel that receives...
        int fromX, fromY;    // ...this source pixel
        int columns, rows;   // the drawn area's size
    };
    // In the first case dstX -1 becomes 0, srcX becomes 1 and the width drops to 2, so 2 x 2
    // pixels are drawn. In the third, only columns 2 and 3 and row 3 of the target are left, so 2
    // x 1. Clipping is done against the target only: a source rectangle that leaves the source is
    // refused, not narrowed.
    Case const cases[] = {
        {-1, 0, 0, 0, 3, 2, true, 0, 0, 1, 0, 2, 2},  // a negative dstX moves srcX right and narrows
        {0, -1, 0, 0, 3, 2, true, 0, 0, 0, 1, 3, 1},
        {2, 3, 0, 0, 3, 2, true, 2, 3, 0, 0, 2, 1},   // cut at the right and bottom edges
        {-3, 0, 0, 0, 3, 2, false, 0, 0, 0, 0, 0, 0}, // wholly left of the destination
        {4, 0, 0, 0, 3, 2, false, 0, 0, 0, 0, 0, 0},
        {0, 4, 0, 0, 3, 2, false, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 0, 3, 2, false, 0, 0, 0, 0, 0, 0},  // source rectangle leaves the source
        {0, 0, -1, 0, 2, 2, false, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 2, false, 0, 0, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "dst " << c.dstX << "," << c.dstY << " src " << c.srcX << "," << c.srcY);
        NBitmap target;
        // A new target is all zero and reads as 0xFF000000, the value the count below takes as not
        // drawn.
        target.Create(4, 4, 3, -1);
        EXPECT_EQ(target.Blit(source, c.dstX, c.dstY, c.srcX, c.srcY, c.width, c.height, true), c.drawn);
        int drawnPixels = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) drawnPixels += target.GetPixel(x, y) != 0xFF000000u;
        EXPECT_EQ(drawnPixels, c.columns * c.rows);
        if (c.drawn) {
            EXPECT_EQ(target.GetPixel(c.firstX, c.firstY), source.GetPixel(c.fromX, c.fromY));
            // The opposite corner is checked too, so a wrong row step or width shows even when the
            // first pixel is right.
            EXPECT_EQ(target.GetPixel(c.firstX + c.columns - 1, c.firstY + c.rows - 1),
                      source.GetPixel(c.fromX + c.columns - 1, c.fromY + c.rows - 1));
        }
    }
}

TEST(NBitmapTest, BlitWithoutClipDrawsOnlyRectanglesInsideBothImages) {
    NBitmap const source = MakeGradient();
    NBitmap target;
    target.Create(4, 4, 3, -1);
    // 1 + 3 and 2 + 2 both make 4: the rectangle ends exactly on the target's edges and is still
    // allowed.
    EXPECT_TRUE(target.Blit(source, 1, 2, 0, 0, 3, 2, false));
    EXPECT_EQ(target.GetPixel(3, 3), source.GetPixel(2, 1));
    // Keeps a copy for the byte comparison at the end, since a refused blit must not write part of
    // its rectangle.
    NBitmap untouched(target);
    EXPECT_FALSE(target.Blit(source, 2, 2, 0, 0, 3, 2, false)) << "would write past the right edge";
    EXPECT_FALSE(target.Blit(source, -1, 0, 0, 0, 3, 2, false));
    // Columns 1 to 3 of a source only 3 wide: 1 + 3 is one too many.
    EXPECT_FALSE(target.Blit(source, 0, 0, 1, 1, 3, 2, false)) << "would read past the source";
    NBitmap rgba;
    rgba.Create(3, 2, 4, -1);
    EXPECT_FALSE(target.Blit(rgba, 0, 0, 0, 0, 3, 2, false)) << "pixel sizes differ";
    EXPECT_FALSE(target.Blit(rgba, 0, 0, 0, 0, 3, 2, true));
    EXPECT_EQ(std::memcmp(untouched.pixels, target.pixels, size_t(target.stride) * 4), 0);
}

TEST(NBitmapTest, BlitWithinOneImageCopiesTheOriginalPixels) {
    NBitmap image;
    image.Create(4, 1, 3, -1);
    for (int x = 0; x < 4; ++x) image.SetPixel(x, 0, Rgba(x + 1, 0, 0, 255));
    // Source and destination overlap by two pixels. The red values 1, 2, 3, 4 must become 1, 1, 2,
    // 3; copying left to right in place would smear the first pixel into 1, 1, 1, 1.
    EXPECT_TRUE(image.Blit(image, 1, 0, 0, 0, 3, 1, false));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.GetPixel(x, 0) & 0xFF, uint32_t(x == 0 ? 1 : x)) << x;
}

TEST(NBitmapTest, KeyedBlitsSkipTheSourceKeyColour) {
    NBitmap source;
    source.Create(2, 1, 4, -1);
    source.SetPixel(0, 0, Rgba(9, 9, 9, 255));
    source.SetPixel(1, 0, Rgba(9, 9, 9, 0));  // same colour, other alpha: not the key
    // The key is compared with its alpha, so only the first of the two pixels matches.
    source.keyColor = Rgba(9, 9, 9, 255);
    NBitmap target;
    target.Create(2, 1, 4, -1);
    // Fills the target with a colour of its own, so that a skipped pixel can be told from one
    // written as black.
    target.keyColor = Rgba(1, 1, 1, 1);
    target.Fill();
    EXPECT_TRUE(target.BlitKeyed(source, 0, 0, 0, 0, 2, 1, true));
    EXPECT_EQ(target.GetPixel(0, 0), Rgba(1, 1, 1, 1));
    EXPECT_EQ(target.GetPixel(1, 0), Rgba(9, 9, 9, 0));
}

TEST(NBitmapTest, BlendMixesColourBytes) {
    NBitmap source;
    source.Create(1, 1, 3, -1);
    source.SetPixel(0, 0, Rgba(101, 200, 0, 255));
    // A key that matches no source pixel, as a 3-byte pixel reads with alpha 255. The cases below
    // therefore blend every time the alpha is accepted.
    source.keyColor = Rgba(1, 2, 3, 4);
    struct Case {
        float alpha;
        bool drawn;
        uint32_t red, green, blue;
    };
    // Alpha is the source's share: at 0.25, blue is 255 x 0.75 = 191.25, truncated to 191. Values
    // outside 0 to 1 are refused, and so is NaN, which passes no ordered comparison.
    Case const cases[] = {
        {0.5f, true, 75, 150, 127},      // exact averages: (50 + 101) >> 1, (100 + 200) >> 1, (255 + 0) >> 1
        {0.4996f, true, 75, 150, 127},   // within a thousandth of alpha of a half: still the exact average
        {0.25f, true, 62, 125, 191},     // 50 x 0.75 + 101 x 0.25 = 62.75, truncated
        {0.0f, true, 50, 100, 255},
        {1.0f, true, 101, 200, 0},
        {1.2f, false, 50, 100, 255},
        {-0.1f, false, 50, 100, 255},
        {std::nanf(""), false, 50, 100, 255},
    };
    for (Case const& c : cases) {
        for (bool clip : {true, false}) {
            NBitmap target;
            target.Create(1, 1, 3, -1);
            target.SetPixel(0, 0, Rgba(50, 100, 255, 255));
            // The alpha stands before the width and height, unlike in the other blits. Clipped and
            // unclipped calls must give the same bytes.
            EXPECT_EQ(target.BlitBlend(source, 0, 0, 0, 0, c.alpha, 1, 1, clip), c.drawn) << c.alpha;
            EXPECT_EQ(target.GetPixel(0, 0), Rgba(c.red, c.green, c.blue, 255)) << c.alpha << " clip " << clip;
        }
    }
    // Makes the source's only pixel the key. The blit still returns true, but the black target
    // stays black; blending would have given red (0 + 101) >> 1 = 50.
    source.keyColor = source.GetPixel(0, 0);
    NBitmap target;
    target.Create(1, 1, 3, -1);
    EXPECT_TRUE(target.BlitBlend(source, 0, 0, 0, 0, 0.5f, 1, 1, true));
    EXPECT_EQ(target.GetPixel(0, 0), Rgba(0, 0, 0, 255)) << "key pixels are not blended";
}

TEST(NBitmapTest, AlphaBlitWeighsBySourceAlpha) {
    NBitmap source;
    source.Create(2, 1, 4, -1);
    source.SetPixel(0, 0, Rgba(200, 0, 100, 128));
    source.SetPixel(1, 0, Rgba(200, 0, 100, 255));
    // This key equals neither source pixel, so both are drawn.
    source.keyColor = Rgba(7, 7, 7, 7);
    NBitmap target;
    target.Create(2, 1, 3, -1);
    target.SetPixel(0, 0, Rgba(100, 100, 100, 255));
    target.SetPixel(1, 0, Rgba(100, 100, 100, 255));
    // The source has 4 bytes a pixel and the target 3, which this blit accepts: the source's alpha
    // serves as a weight and isn't stored.
    EXPECT_TRUE(target.BlitAlpha(source, 0, 0, 0, 0, 2, 1, true));
    // (128 x (200 - 100) + 100 x 256) >> 8 = 150; (128 x -100 + 25600) >> 8 = 50; 100 stays 100.
    EXPECT_EQ(target.GetPixel(0, 0), Rgba(150, 50, 100, 255));
    // (255 x 100 + 25600) >> 8 = 199: full alpha falls one short of the source.
    EXPECT_EQ(target.GetPixel(1, 0), Rgba(199, 0, 100, 255));
    NBitmap rgb;
    rgb.Create(2, 1, 3, -1);
    EXPECT_FALSE(target.BlitAlpha(rgb, 0, 0, 0, 0, 2, 1, true)) << "the source needs its own alpha";
}

// ---- Scaled blits ----

// A 4 x 4, 4-byte image whose pixel (x, y) has red 16x, green 16y, blue 0 and alpha 255.
NBitmap MakeRamp() {
    NBitmap image;
    image.Create(4, 4, 4, -1);
    // The alpha is stored as a real byte here, so averaging over missing pixels shows in it as
    // well. The far corner (3, 3) is red 48, green 48.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.SetPixel(x, y, Rgba(16 * x, 16 * y, 0, 255));
    return image;
}

TEST(NBitmapTest, BlitBoxTakesOrAveragesEachSpan) {
    NBitmap const source = MakeRamp();
    NBitmap target;
    target.Create(2, 2, 4, -1);
    // The destination size comes before the source size, and the last argument switches averaging
    // on. Reducing 4 x 4 to 2 x 2 gives each target pixel a 2 x 2 span, and the one for (1, 1)
    // starts at source (2, 2).
    EXPECT_TRUE(target.BlitBox(source, 0, 0, 0, 0, 2, 2, 4, 4, false, false));
    EXPECT_EQ(target.GetPixel(1, 1), Rgba(32, 32, 0, 255)) << "the span's top-left pixel";
    EXPECT_TRUE(target.BlitBox(source, 0, 0, 0, 0, 2, 2, 4, 4, false, true));
    EXPECT_EQ(target.GetPixel(0, 0), Rgba(8, 8, 0, 255));    // (0 + 16) / 2 both ways
    EXPECT_EQ(target.GetPixel(1, 1), Rgba(40, 40, 0, 255));  // (32 + 48) / 2

    // Spans past the source's right edge count its missing pixels as 0.
    EXPECT_TRUE(target.BlitBox(source, 0, 0, 2, 0, 1, 1, 4, 1, false, true));
    // The span covers columns 2 to 5, of which 2 and 3 exist. Red is 80 / 4 = 20 and alpha 510 / 4
    // = 127, because the divisor stays at the span's full four pixels.
    EXPECT_EQ(target.GetPixel(0, 0), Rgba((32 + 48) / 4, 0, 0, 255 * 2 / 4));

    // Magnifying repeats pixels; columns outside the destination are dropped.
    NBitmap wide;
    wide.Create(3, 1, 4, -1);
    EXPECT_TRUE(wide.BlitBox(source, -1, 0, 0, 0, 4, 1, 2, 1, false, true));
    // Four destination columns take source columns 0, 0, 1, 1. Starting at -1 drops the first, so
    // the target shows 0, 1, 1.
    EXPECT_EQ(wide.GetPixel(0, 0), Rgba(0, 0, 0, 255));
    EXPECT_EQ(wide.GetPixel(1, 0), Rgba(16, 0, 0, 255));
    EXPECT_EQ(wide.GetPixel(2, 0), Rgba(16, 0, 0, 255));
    EXPECT_FALSE(wide.BlitBox(source, 0, 0, 0, 0, 0, 1, 2, 1, false, true));
    // An absurd destination size only costs the pixels that land inside.
    EXPECT_TRUE(wide.BlitBox(source, 0, 0, 0, 0, 2000000000, 1, 4, 1, false, true));
}

TEST(NBitmapTest, BlitScaledNearestAndBilinear) {
    NBitmap const source = MakeRamp();
    NBitmap target;
    target.Create(8, 8, 4, -1);
    // The first flag asks for a check against the destination, the second for bilinear weights.
    // Each target pixel steps half a source pixel, and nearest sampling drops the fraction: (1.5,
    // 2.5) reads source (1, 2).
    EXPECT_TRUE(target.BlitScaled(source, 0, 0, 0, 0, 8, 8, 4, 4, true, false));
    EXPECT_EQ(target.GetPixel(3, 5), Rgba(16, 32, 0, 255));  // u = 1.5, v = 2.5

    // Bilinear sampling first moves the source position back by half a pixel, so that pixel
    // centres rather than corners line up.
    EXPECT_TRUE(target.BlitScaled(source, 0, 0, 0, 0, 8, 8, 4, 4, true, true));
    // i = 3: u = 1.5, u' = 1.0: exactly column 1. j = 4: v = 2, v' = 1.5: half way between rows 1 and 2.
    EXPECT_EQ(target.GetPixel(3, 4), Rgba(16, 24, 0, 255));
    // i = 0: u' clamps to 0. i = 7: u = 3.5, u' = 3, x1 clamps to the last column.
    EXPECT_EQ(target.GetPixel(0, 0), Rgba(0, 0, 0, 255));
    EXPECT_EQ(target.GetPixel(7, 7), Rgba(48, 48, 0, 255));
    // i = 2: u = 1, u' = 0.5: 0 x 0.5 + 16 x 0.5 = 8.
    EXPECT_EQ(target.GetPixel(2, 0), Rgba(8, 0, 0, 255));

    NBitmap small;
    small.Create(2, 2, 4, -1);
    EXPECT_TRUE(small.BlitScaled(source, -1, -1, 0, 0, 4, 4, 4, 4, true, false)) << "partly outside: only the inside is written";
    // At scale 1 the offset of -1 makes target (0, 0) show source (1, 1).
    EXPECT_EQ(small.GetPixel(0, 0), Rgba(16, 16, 0, 255));
    EXPECT_FALSE(small.BlitScaled(source, -5, 0, 0, 0, 4, 4, 4, 4, true, false)) << "with check: beyond the destination";
    // Without the check, a blit that lands wholly outside writes nothing yet still counts as done.
    EXPECT_TRUE(small.BlitScaled(source, -5, 0, 0, 0, 4, 4, 4, 4, false, false));
    // 1 + 4 passes the source's width of 4; this is refused even without the destination check.
    EXPECT_FALSE(small.BlitScaled(source, 0, 0, 1, 0, 2, 2, 4, 4, false, false)) << "the source rectangle leaves the source";
    NBitmap rgb;
    rgb.Create(2, 2, 3, -1);
    // 4-byte pixels don't scale onto a 3-byte image.
    EXPECT_FALSE(rgb.BlitScaled(source, 0, 0, 0, 0, 2, 2, 4, 4, false, false));
}

// ---- BMP files ----

TEST_F(NBitmapFiles, SavedEightBitImageHasTheBMPLayout) {
    NBitmap image;
    // 16 x 16 gives 256 pixels, one for each palette entry, and rows that need no padding.
    ASSERT_TRUE(image.Create(16, 16, 1, -1));
    // The three channels follow different formulas, so swapped bytes can't pass the comparison.
    for (int i = 0; i < 256; ++i) {
        image.palette[i * 4 + 0] = static_cast<uint8_t>(i);
        image.palette[i * 4 + 1] = static_cast<uint8_t>(255 - i);
        image.palette[i * 4 + 2] = static_cast<uint8_t>(i / 2);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.SetPixelIndex(x, y, static_cast<uint8_t>(y * 16 + x));
    std::string const path = folder.Join("eight.bmp");
    ASSERT_TRUE(image.SaveBMP(path.c_str()));
    std::string const file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), size_t(54 + 1024 + 256));
    Bytes const b(file.begin(), file.end());
    // Reads a little-endian number. The cast comes before the shift, because a byte promoted to
    // int could overflow when moved up 24 bits.
    auto u32 = [&](int at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 54u + 1024 + 256);
    // The pixels start after the header and palette: 54 + 1024.
    EXPECT_EQ(u32(10), 1078u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 16u);
    EXPECT_EQ(u32(22), 16u);
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 8);
    EXPECT_EQ(u32(34), 256u);
    // 0 colours used means the full 256 for this depth.
    EXPECT_EQ(u32(46), 0u);
    // Row 15 starts at index 15 x 16 = 240.
    EXPECT_EQ(b[1078], 240) << "the first stored row is the bottom one";

    NBitmap back;
    ASSERT_TRUE(back.LoadBMP("eight.bmp"));
    ASSERT_EQ(back.paletteCount, 256);
    EXPECT_EQ(std::memcmp(back.palette, image.palette, 1024), 0);
    EXPECT_EQ(std::memcmp(back.pixels, image.pixels, 256), 0);
}

TEST_F(NBitmapFiles, TrueColourImagesRoundTrip) {
    for (int bytesPerPixel : {3, 4}) {
        NBitmap image;
        image.Create(5, 3, bytesPerPixel, -1);
        // Alpha differs from pixel to pixel but lasts only in the 4-byte image; in the 3-byte one
        // both sides of the comparison read 255.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) image.SetPixel(x, y, Rgba(x * 40, y * 80, 7, 100 + x));
        std::string const name = "true" + std::to_string(bytesPerPixel) + ".bmp";
        ASSERT_TRUE(image.SaveBMP(folder.Join(name).c_str()));
        // Strides of 16 and 20 over three rows make files of 102 and 114 bytes.
        EXPECT_EQ(ReadFileBytes(folder.Join(name)).size(), size_t(54 + image.stride * 3));
        NBitmap back;
        ASSERT_TRUE(back.LoadBMP(name.c_str()));
        EXPECT_EQ(back.bytesPerPixel, bytesPerPixel);
        EXPECT_EQ(back.palette, nullptr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(back.GetPixel(x, y), image.GetPixel(x, y));
    }
    NBitmap empty;
    EXPECT_FALSE(empty.SaveBMP(folder.Join("empty.bmp").c_str()));
    // An empty image has to be refused before the file is created, so none is left behind.
    EXPECT_FALSE(PathExists(folder.Join("empty.bmp")));
    NBitmap const image = MakeGradient();
    EXPECT_FALSE(image.SaveBMP(folder.Join("no/such/folder/x.bmp").c_str()));
}

TEST_F(NBitmapFiles, PackedDepthsUnpackIntoOneBytePixels) {
    // 4 bits, width 5: one row of 3 packed bytes padded to 4, 16 palette entries.
    BmpHeader header;
    header.width = 5;
    header.height = 1;
    header.bits = 4;
    // 16 entries of 4 bytes put the pixels at 118.
    header.offset = 54 + 64;
    Bytes file = header.Build();
    // Entry i is blue i and red 255 - i, so a colour read back tells which index was used.
    for (int i = 0; i < 16; ++i) Append(file, {i, 0, 255 - i, 0});
    // The high half of a byte is the left pixel: 0x12 gives 1, then 2. The F of 0x5F would be a
    // sixth pixel, beyond the width.
    Append(file, {0x12, 0x34, 0x5F, 0x00});
    Write("four.bmp", file);
    NBitmap image;
    ASSERT_TRUE(image.LoadBMP("four.bmp"));
    EXPECT_EQ(image.bytesPerPixel, 1);
    EXPECT_EQ(image.stride, 8);
    EXPECT_EQ(image.paletteCount, 16);
    uint8_t const expected[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(image.pixels, expected, 5), 0);
    // The last pixel has index 5: red 250, blue 5.
    EXPECT_EQ(image.GetPixel(4, 0), Rgba(250, 0, 5, 255));
    // Saved, the 16-entry palette says how long it is, so the pixels are found again.
    ASSERT_TRUE(image.SaveBMP(folder.Join("four-saved.bmp").c_str()));
    NBitmap again;
    ASSERT_TRUE(again.LoadBMP("four-saved.bmp"));
    // The file is saved at 8 bits, so the image loaded from it gets a full 256-entry palette,
    // although the file holds 16 entries.
    EXPECT_EQ(again.paletteCount, 256);
    EXPECT_EQ(again.GetPixel(4, 0), Rgba(250, 0, 5, 255));
    EXPECT_EQ(again.GetPixel(0, 0), Rgba(254, 0, 1, 255));

    // 1 bit, width 10, two rows: the leftmost pixel is the highest bit.
    header.width = 10;
    header.height = 2;
    header.bits = 1;
    // Two palette entries take 8 bytes; the first is black, the second white.
    header.offset = 54 + 8;
    file = header.Build();
    Append(file, {0, 0, 0, 0, 255, 255, 255, 0});
    Append(file, {0x80, 0x40, 0, 0});  // bottom row: pixels 0 and 9
    Append(file, {0x7F, 0xC0, 0, 0});  // top row: pixels 1 to 9
    Write("one.bmp", file);
    ASSERT_TRUE(image.LoadBMP("one.bmp"));
    EXPECT_EQ(image.stride, 32);
    std::string top, bottom;
    for (int x = 0; x < 10; ++x) {
        // White means index 1, so each string spells out the bits of its row.
        top += image.GetPixel(x, 0) == 0xFFFFFFFFu ? '1' : '0';
        bottom += image.GetPixel(x, 1) == 0xFFFFFFFFu ? '1' : '0';
    }
    EXPECT_EQ(top, "0111111111");
    EXPECT_EQ(bottom, "1000000001");
    // Saved as 8 bits, each row holds the width's pixels, not the 32 the packed row had room for.
    ASSERT_TRUE(image.SaveBMP(folder.Join("one-saved.bmp").c_str()));
    // Ten pixels padded to 12 for each of two rows, after an 8-byte palette: 86 bytes.
    EXPECT_EQ(ReadFileBytes(folder.Join("one-saved.bmp")).size(), size_t(54 + 8 + 12 * 2));
    ASSERT_TRUE(again.LoadBMP("one-saved.bmp"));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(again.GetPixel(x, y), image.GetPixel(x, y)) << x << "," << y;
}

TEST_F(NBitmapFiles, OtherLayoutsReadAsTheHeaderSays) {
    // Top-down rows (negative height) give the same picture as bottom-up ones.
    BmpHeader header;
    header.width = 1;
    // Two rows, top first. Each has 3 bytes of pixel and 1 of padding.
    header.height = -2;
    Bytes file = header.Build();
    Append(file, {1, 2, 3, 0, 4, 5, 6, 0});  // top row first
    Write("topdown.bmp", file);
    NBitmap image;
    ASSERT_TRUE(image.LoadBMP("topdown.bmp"));
    // The sign only tells the row order; the image keeps a positive height.
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.GetPixel(0, 0), Rgba(3, 2, 1, 255));
    EXPECT_EQ(image.GetPixel(0, 1), Rgba(6, 5, 4, 255));

    // A short palette and a gap: the pixels are where the offset says.
    header = BmpHeader();
    header.bits = 8;
    header.width = 2;
    header.colorsUsed = 2;
    header.offset = 54 + 8 + 4;
    file = header.Build();
    // Two palette entries, four gap bytes, then the row 1, 0 with its padding. Pixels read
    // straight after the palette would be the 0xEE bytes.
    Append(file, {0, 0, 0, 0, 10, 20, 30, 0, 0xEE, 0xEE, 0xEE, 0xEE, 1, 0, 0, 0});
    Write("short.bmp", file);
    ASSERT_TRUE(image.LoadBMP("short.bmp"));
    EXPECT_EQ(image.GetPixel(0, 0), Rgba(30, 20, 10, 255));
    EXPECT_EQ(image.GetPixel(1, 0), Rgba(0, 0, 0, 255));
    // Saving must also record the short palette, or the reloaded pixels would be looked for in the
    // wrong place.
    ASSERT_TRUE(image.SaveBMP(folder.Join("short-saved.bmp").c_str()));
    NBitmap again;
    ASSERT_TRUE(again.LoadBMP("short-saved.bmp"));
    EXPECT_EQ(again.GetPixel(0, 0), Rgba(30, 20, 10, 255));

    // 16 bits, 5 each of red, green, blue: widened so that 31 is 255.
    header = BmpHeader();
    header.bits = 16;
    header.width = 2;
    file = header.Build();
    Put16(file, 0x7C00);  // red 31
    Put16(file, 0x0210);  // green 16, blue 16
    Write("sixteen.bmp", file);
    ASSERT_TRUE(image.LoadBMP("sixteen.bmp"));
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_EQ(image.GetPixel(0, 0), Rgba(255, 0, 0, 255));
    // 16 widens to 132, which is 16 x 8 + 16 / 4; in the same way 31 gives 248 + 7 = 255.
    EXPECT_EQ(image.GetPixel(1, 0), Rgba(0, 132, 132, 255));
}

TEST_F(NBitmapFiles, RefusedBMPsLeaveTheImageAsItWas) {
    BmpHeader good;
    good.width = 2;
    good.height = 2;
    // Each row is 6 bytes padded to 8, so 16 bytes follow the header. All the damaged files start
    // from this one.
    Bytes const goodFile = [&] {
        Bytes f = good.Build();
        for (int i = 0; i < 16; ++i) f.push_back(static_cast<uint8_t>(i));
        return f;
    }();
    // Changes one part of the good header and keeps the same 16 pixel bytes behind it, so the
    // change alone is what makes the file bad. The lambdas passed in capture nothing and therefore
    // convert to a plain function pointer.
    auto variant = [&](void (*change)(BmpHeader&)) {
        BmpHeader h = good;
        change(h);
        Bytes f = h.Build();
        f.insert(f.end(), goodFile.begin() + 54, goodFile.end());
        return f;
    };
    struct Case {
        char const* what;
        Bytes file;
    };
    // An offset of 60 leaves 10 of the 16 bytes needed. The huge sides would overflow a 32-bit
    // size, and INT32_MIN has no positive counterpart in 32 bits, so it can't simply be negated.
    // One bit allows 2 colours, so 3 are too many even though the offset of 66 has room for them.
    std::vector<Case> cases = {
        {"compressed", variant([](BmpHeader& h) { h.compression = 1; })},
        {"OS/2 header", variant([](BmpHeader& h) { h.infoSize = 12; })},
        {"version 5 header", variant([](BmpHeader& h) { h.infoSize = 124; })},
        {"two planes", variant([](BmpHeader& h) { h.planes = 2; })},
        {"zero width", variant([](BmpHeader& h) { h.width = 0; })},
        {"huge width", variant([](BmpHeader& h) { h.width = 1 << 30; })},
        {"huge height", variant([](BmpHeader& h) { h.height = -(1 << 30); })},
        {"lowest height", variant([](BmpHeader& h) { h.height = INT32_MIN; })},
        {"odd depth", variant([](BmpHeader& h) { h.bits = 12; })},
        {"offset past the end", variant([](BmpHeader& h) { h.offset = 60; })},
        {"offset inside the header", variant([](BmpHeader& h) { h.offset = 20; })},
        {"palette beyond its depth", variant([](BmpHeader& h) { h.bits = 1; h.colorsUsed = 3; h.offset = 66; })},
        {"header only", Bytes(goodFile.begin(), goodFile.begin() + 54)},
        {"cut in the header", Bytes(goodFile.begin(), goodFile.begin() + 30)},
        {"cut in the last row", Bytes(goodFile.begin(), goodFile.end() - 1)},
        {"empty", Bytes()},
    };
    Write("good.bmp", goodFile);
    NBitmap reference;
    // Proves that the unchanged file loads; otherwise each refusal below could have some other
    // cause.
    ASSERT_TRUE(reference.LoadBMP("good.bmp"));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad.bmp", c.file);
        NBitmap image = MakeGradient();
        // A loader that reset the image before checking the file would lose this value, the size
        // or the pixels.
        image.keyColor = 42;
        EXPECT_FALSE(image.LoadBMP("bad.bmp"));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.keyColor, 42u);
        EXPECT_EQ(image.infoHeader.width, 3);
        EXPECT_EQ(image.GetPixel(2, 1), MakeGradient().GetPixel(2, 1));
        // The same bytes must be refused from memory too. In the empty case the size is 0 and the
        // pointer may be null.
        EXPECT_FALSE(image.LoadBMPFromMemory(c.file.data(), c.file.size(), c.what));
    }
    NBitmap image = MakeGradient();
    EXPECT_FALSE(image.LoadBMP("missing.bmp"));
    EXPECT_EQ(image.width, 3);
    // The bottom row comes first in the file, so its left pixel holds the bytes 0, 1, 2: blue,
    // green, red.
    EXPECT_EQ(reference.GetPixel(0, 1), Rgba(2, 1, 0, 255));
}

// ---- Palettes, raw images ----

Bytes PaletteFile(int count, int entriesWritten) {
    // The count in the header and the entries written are separate, so a file can claim more than
    // it holds. Both length fields stay 0, and the loader must still accept the file.
    Bytes f;
    Append(f, {'R', 'I', 'F', 'F'});
    Put32(f, 0);
    Append(f, {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
    Put32(f, 0);
    Put16(f, 0x0300);
    Put16(f, static_cast<uint16_t>(count));
    // Entries are red, green, blue and a fourth byte. Green wraps to its low byte from entry 156
    // on, where 100 + i reaches 256.
    for (int i = 0; i < entriesWritten; ++i) Append(f, {i, 100 + i, 200, 255});
    return f;
}

TEST_F(NBitmapFiles, PaletteFilesFillAMatchingPalette) {
    Write("full.pal", PaletteFile(256, 256));
    Write("short.pal", PaletteFile(16, 16));
    Write("cut.pal", PaletteFile(256, 255));
    // Ten bytes end inside the 24-byte header.
    Write("header.pal", Bytes(10, 0));

    NBitmap image;
    image.Create(2, 2, 1, -1);
    // The result is an error number, so 0 means success, the reverse of the loaders that return
    // bool.
    EXPECT_EQ(image.LoadPalette("full.pal"), 0);
    // Entry 5 of the file is 5, 105, 200, 255. Red and blue change places on loading, and the
    // fourth byte is stored as 0.
    EXPECT_EQ(image.palette[5 * 4 + 0], 200);  // blue, green, red, 0
    EXPECT_EQ(image.palette[5 * 4 + 1], 105);
    EXPECT_EQ(image.palette[5 * 4 + 2], 5);
    EXPECT_EQ(image.palette[5 * 4 + 3], 0);
    // Keeps the loaded palette to show that none of the calls below changes it, whether they fail
    // or skip the file.
    std::vector<uint8_t> const loaded(image.palette, image.palette + 1024);

    EXPECT_EQ(image.LoadPalette("short.pal"), 0) << "another count: left alone";
    EXPECT_EQ(image.LoadPalette("cut.pal"), EINVAL);
    EXPECT_EQ(image.LoadPalette("header.pal"), EINVAL);
    EXPECT_NE(image.LoadPalette("missing.pal"), 0);
    EXPECT_EQ(std::vector<uint8_t>(image.palette, image.palette + 1024), loaded);

    NBitmap packed;
    packed.Create(2, 2, 0, 4);
    // A 4-bit image has 16 entries, so the file that was passed over above now fits. Its zero
    // pixels show entry 0.
    EXPECT_EQ(packed.LoadPalette("short.pal"), 0);
    EXPECT_EQ(packed.GetPixel(0, 0), Rgba(0, 100, 200, 255));
    NBitmap rgb = MakeGradient();
    // An image without a palette counts as success and isn't given one.
    EXPECT_EQ(rgb.LoadPalette("full.pal"), 0);
    EXPECT_EQ(rgb.palette, nullptr);
}

TEST_F(NBitmapFiles, RawEightBitRowsStartAtTheTop) {
    // Six pixels and one byte too many: the trailing 99 is ignored.
    Write("raw.bin", Bytes{1, 2, 3, 4, 5, 6, 99});
    NBitmap image;
    ASSERT_TRUE(image.LoadRaw8("raw.bin", 3, 2));
    EXPECT_EQ(image.paletteCount, 256);
    EXPECT_EQ(image.pixels[image.stride + 0], 1) << "the first file row is the top row";
    // The bottom row comes from file bytes 4, 5, 6 and is stored first.
    EXPECT_EQ(image.pixels[2], 6);
    EXPECT_EQ(image.GetPixel(1, 1), Rgba(0, 0, 0, 255)) << "the zero palette";
    EXPECT_FALSE(image.LoadRaw8("raw.bin", 4, 2)) << "fewer bytes than the image needs";
    EXPECT_FALSE(image.LoadRaw8("raw.bin", 0, 2));
    EXPECT_FALSE(image.LoadRaw8("raw.bin", NBitmap::kMaxSide + 1, 1));
    // The refused calls left the first image in place.
    EXPECT_EQ(image.width, 3);
}

TEST_F(NBitmapFiles, Raw5ExportKeepsFiveBitsOfEveryPixel) {
    NBitmap image;
    image.Create(3, 2, 4, -1);
    // At equal sizes this is a plain copy, but it also takes the 3-byte gradient into a 4-byte
    // image, which Blit would refuse.
    ASSERT_TRUE(image.BlitBox(MakeGradient(), 0, 0, 0, 0, 3, 2, 3, 2, false, false));
    image.SetPixel(0, 0, Rgba(255, 254, 0, 255));
    // Fixes the sequence of rand for a repeatable run; the bounds below hold for each dither from
    // 1 to 6, whatever the seed.
    std::srand(7);
    std::string const path = folder.Join("image.r5");
    ASSERT_TRUE(image.SaveRaw5(path.c_str()));
    std::string const file = ReadFileBytes(path);
    // 8 header bytes and 3 for each of the 6 pixels make 26.
    ASSERT_EQ(file.size(), size_t(8 + 3 * 2 * 3));
    // Width 3 and height 2 take two bytes each, low byte first. The length 8 has to be given, as
    // the string would otherwise end at its first zero byte.
    EXPECT_EQ(file.substr(0, 8), std::string("\x03\x00\x02\x00\x04\x00\x00\x00", 8));
    EXPECT_EQ(uint8_t(file[8]), 31) << "255 plus any dither saturates";
    EXPECT_EQ(uint8_t(file[9]), 31);

    NBitmap back;
    ASSERT_TRUE(back.LoadRaw5("image.r5"));
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            uint32_t const original = image.GetPixel(x, y), read = back.GetPixel(x, y);
            EXPECT_EQ(read >> 24, 248u) << "an opaque alpha keeps its top 5 bits";
            for (int shift = 0; shift < 24; shift += 8) {
                int const c = (original >> shift) & 0xFF, r = (read >> shift) & 0xFF;
                EXPECT_EQ(r % 8, 0);
                // For a green of 100 the result lies between 101 / 8 x 8 = 96 and 106 / 8 x 8 =
                // 104. Close to 255 the sum saturates and the formula no longer fits, so those
                // bytes are left out.
                if (c <= 248) {
                    EXPECT_GE(r, (c + 1) / 8 * 8) << x << "," << y;  // dither of 1 to 6, then the top 5 bits
                    EXPECT_LE(r, (c + 6) / 8 * 8) << x << "," << y;
                }
            }
        }
    }
    // One missing byte refuses the file, and the image loaded before stays.
    Write("cut.r5", Bytes(file.begin(), file.end() - 1));
    EXPECT_FALSE(back.LoadRaw5("cut.r5"));
    EXPECT_EQ(back.width, 3);
}

// ---- TGA ----

Bytes TgaHeader(int type, int width, int height, int bits, int descriptor, int idLength = 0, int mapLength = 0) {
    // Builds the 18-byte header only; the caller appends the ID field, the colour map and the
    // pixels in that order. A map length above 0 also sets the map flag and 24-bit entries, so
    // each entry takes 3 bytes.
    Bytes f;
    Append(f, {idLength, mapLength > 0 ? 1 : 0, type});
    Put16(f, 0);
    Put16(f, static_cast<uint32_t>(mapLength));
    f.push_back(mapLength > 0 ? 24 : 0);
    Put16(f, 0);
    Put16(f, 0);
    Put16(f, static_cast<uint32_t>(width));
    Put16(f, static_cast<uint32_t>(height));
    Append(f, {bits, descriptor});
    return f;
}

TEST_F(NBitmapFiles, TGAImagesOfAnyWidthAndOrigin) {
    // 3 x 2, 24 bits: rows of 9 bytes, no padding in the file. Bottom row first.
    Bytes raw = TgaHeader(2, 3, 2, 24, 0);
    // Pixel i is blue i, green 10 + i, red 20 + i. Pixels 0 to 2 form the bottom row and 3 to 5
    // the top one.
    for (int i = 0; i < 6; ++i) Append(raw, {i, 10 + i, 20 + i});
    Write("raw.tga", raw);
    NBitmap image;
    ASSERT_TRUE(image.LoadTGA("raw.tga"));
    // The 9-byte file rows are padded to 12 in memory, so they can't be copied as one block.
    EXPECT_EQ(image.stride, 12);
    EXPECT_EQ(image.GetPixel(0, 1), Rgba(20, 10, 0, 255));
    EXPECT_EQ(image.GetPixel(2, 1), Rgba(22, 12, 2, 255));
    EXPECT_EQ(image.GetPixel(0, 0), Rgba(23, 13, 3, 255));

    // Top origin, with an ID field and a colour map to skip: the same picture.
    Bytes top = TgaHeader(2, 3, 2, 24, 0x20, 3, 2);
    // 3 bytes of ID and 2 x 3 of colour map, which the loader has to step over to reach the
    // pixels.
    Append(top, {'i', 'd', '!', 9, 9, 9, 9, 9, 9});
    // Writes row 1 (pixels 3 to 5) first, because with a top origin the file starts with the top
    // row.
    for (int row : {1, 0})
        for (int i = row * 3; i < row * 3 + 3; ++i) Append(top, {i, 10 + i, 20 + i});
    Write("top.tga", top);
    NBitmap same;
    ASSERT_TRUE(same.LoadTGA("top.tga"));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(same.GetPixel(x, y), image.GetPixel(x, y)) << x << "," << y;

    // Run-length, 32 bits: a run of 4 crosses the row end, then 2 raw pixels.
    Bytes rle = TgaHeader(10, 3, 2, 32, 0);
    // 0x83 has its high bit set: repeat the next pixel 3 + 1 times. 0x01 has not: 1 + 1 pixels
    // follow as they are. Together they fill all 6 pixels.
    Append(rle, {0x83, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12});
    Write("rle.tga", rle);
    ASSERT_TRUE(image.LoadTGA("rle.tga"));
    EXPECT_EQ(image.bytesPerPixel, 4);
    EXPECT_EQ(image.GetPixel(2, 1), Rgba(3, 2, 1, 4));
    // The fourth pixel of the run is the first of the top row; a decoder that ended runs with the
    // row would get it wrong.
    EXPECT_EQ(image.GetPixel(0, 0), Rgba(3, 2, 1, 4));
    EXPECT_EQ(image.GetPixel(1, 0), Rgba(7, 6, 5, 8));
    EXPECT_EQ(image.GetPixel(2, 0), Rgba(11, 10, 9, 12));
}

TEST_F(NBitmapFiles, RefusedTGAsLeaveTheImageAsItWas) {
    Bytes rle = TgaHeader(10, 3, 2, 32, 0);
    Append(rle, {0x83, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12});
    Bytes raw = TgaHeader(2, 3, 2, 24, 0);
    // 18 pixel bytes, exactly what 3 x 2 pixels of 3 bytes need, so cutting a single one is enough
    // to refuse the file.
    raw.resize(raw.size() + 18, 7);
    struct Case {
        char const* what;
        Bytes file;
    };
    // 16000 x 16000 x 4 is 1,024,000,000 bytes, just under 1 GiB, so the absent data must refuse
    // it rather than the size. Dropping 9 bytes removes exactly the last packet, its head and two
    // 4-byte pixels, which leaves whole packets but too few pixels. The cut header has 17 of its
    // 18 bytes.
    std::vector<Case> const cases = {
        {"colour-mapped", TgaHeader(1, 2, 2, 8, 0)},
        {"grey", TgaHeader(3, 2, 2, 8, 0)},
        {"16 bits", TgaHeader(2, 2, 2, 16, 0)},
        {"zero width", TgaHeader(2, 0, 2, 24, 0)},
        {"huge", TgaHeader(10, 60000, 60000, 32, 0)},
        {"run-length claims far more than its bytes", TgaHeader(10, 16000, 16000, 32, 0)},
        {"run-length cut in a packet", Bytes(rle.begin(), rle.end() - 1)},
        {"run-length without its last packet", Bytes(rle.begin(), rle.end() - 9)},
        {"raw cut", Bytes(raw.begin(), raw.end() - 1)},
        {"ID field past the end", TgaHeader(2, 1, 1, 24, 0, 200)},
        {"cut header", Bytes(raw.begin(), raw.begin() + 17)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad.tga", c.file);
        NBitmap image = MakeGradient();
        EXPECT_FALSE(image.LoadTGA("bad.tga"));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.GetPixel(2, 1), MakeGradient().GetPixel(2, 1));
    }
}

// ---- PNG ----

// A PNG file of the pixels (rows top first) in the libpng format given.
Bytes EncodePNG(int width, int height, uint32_t format, std::vector<uint8_t> const& rows) {
    png_image png;
    // libpng's simplified interface needs the structure zeroed before its version and sizes are
    // set.
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = format;
    png_alloc_size_t size = 0;
    // With no buffer the call only reports the size needed, and the second call writes. A row
    // stride of 0 means rows without padding. EXPECT is used because ASSERT can't return from a
    // function that gives a value.
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, rows.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, rows.data(), 0, nullptr));
    out.resize(size);
    return out;
}

TEST_F(NBitmapFiles, PNGsDecodeIntoBottomUpRows) {
    // 3 x 2 RGBA, top row first.
    Write("rgba.png", EncodePNG(3, 2, PNG_FORMAT_RGBA, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,  //
                                                        13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 255}));
    NBitmap image;
    ASSERT_TRUE(image.LoadPNG("rgba.png"));
    EXPECT_EQ(image.bytesPerPixel, 4);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.GetPixel(0, 0), Rgba(1, 2, 3, 4));
    EXPECT_EQ(image.GetPixel(2, 1), Rgba(21, 22, 23, 255));
    // The bottom-left pixel is 13, 14, 15, 16 in the file; its blue, 15, moves to the front.
    EXPECT_EQ(image.pixels[0], 15) << "bottom row first, blue first";

    Write("rgb.png", EncodePNG(3, 1, PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(image.LoadPNG("rgb.png"));
    EXPECT_EQ(image.bytesPerPixel, 3);
    // 9 bytes of pixels are padded to 12.
    EXPECT_EQ(image.stride, 12);
    EXPECT_EQ(image.GetPixel(2, 0), Rgba(7, 8, 9, 255));

    Write("grey.png", EncodePNG(2, 1, PNG_FORMAT_GRAY, {0, 200}));
    ASSERT_TRUE(image.LoadPNG("grey.png"));
    // Grey is widened to three equal bytes instead of becoming a palette image.
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_EQ(image.GetPixel(1, 0), Rgba(200, 200, 200, 255));
}

TEST_F(NBitmapFiles, RefusedPNGsLeaveTheImageAsItWas) {
    Bytes const good = EncodePNG(4, 4, PNG_FORMAT_RGB, std::vector<uint8_t>(48, 77));
    // The width is big-endian and starts at byte 16, after 8 bytes of signature and 8 of chunk
    // length and type. The 13 bytes of header data end at 28, so the check value starts at 29.
    Bytes wide = good;
    wide[16] = 0x7F;  // IHDR width 2^31 - 1 and more; the check value no longer fits either
    Bytes badCheck = good;
    badCheck[29] ^= 0xFF;  // IHDR's check value
    struct Case {
        char const* what;
        Bytes file;
    };
    // The last 20 bytes are the 12-byte end chunk, the check value of the data before it and 4
    // bytes of that data, so decoding fails only after the header was accepted.
    std::vector<Case> const cases = {
        {"cut in the data", Bytes(good.begin(), good.end() - 20)},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"garbage", Bytes(100, 0xAB)},
        {"huge width", wide},
        {"damaged header check", badCheck},
        {"empty", Bytes()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad.png", c.file);
        NBitmap image = MakeGradient();
        EXPECT_FALSE(image.LoadPNG("bad.png"));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.GetPixel(2, 1), MakeGradient().GetPixel(2, 1));
    }
    NBitmap image;
    Write("good.png", good);
    // The undamaged bytes load, so the refusals above come from the damage alone.
    EXPECT_TRUE(image.LoadPNG("good.png"));
}

}  // namespace
