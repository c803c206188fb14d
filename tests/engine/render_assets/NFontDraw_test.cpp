// Text as a player sees it: the engine's default font, baked by the build, drawn through its HUD
// material on the virtual display and read back from the window. The expected pixels come from the
// baked glyph table and sheet themselves, read here independently of the font's code.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/GLTestFixture.h"
#include "NDefFileNode.h"
#include "NDefaultFont.h"
#include "NEngineGlyphSets.h"
#include "NGLObjMgr.h"
#include "NGlyphSet.h"
#include "NGlyphSetMgr.h"
#include "NHUDMaterials.h"
#include "NRenderGroup.h"
#include "NRenderPathLoader.h"
#include "NShaderMgr.h"
#include "NStreamMgr.h"
#include "NTexMgr.h"
#include "support/TestFiles.h"

namespace {

// Reads four bytes, lowest first: 10 01 00 00 in hex gives 0x110, or 272. The top byte is made
// unsigned before the shift, since as a plain int a byte of 0x80 or more would be shifted into the
// sign bit. The offset is not checked here, so the caller must know that four bytes follow it.
uint32_t U32(std::vector<uint8_t> const& d, size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24; }
// Copies the bits with memcpy instead of casting a pointer, because the table's floats do not sit
// on four-byte boundaries: the first one read is at 68 + 6 = 74.
float F32(std::vector<uint8_t> const& d, size_t at) {
    uint32_t const bits = U32(d, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Gives back an empty vector when the file cannot be read, so callers test the size. The stream
// manager hands over a buffer that this function must free; it stays null if nothing was
// allocated, and delete[] accepts that.
std::vector<uint8_t> ReadPacked(char const* name) {
    char* buffer = nullptr;
    int size = 0;
    std::vector<uint8_t> bytes;
    if (NStreamMgr::GetInstance()->ReadFile(name, &buffer, &size, NStreamMgr::kLookInSources, false) && buffer != nullptr) {
        bytes.assign(buffer, buffer + size);
    }
    delete[] buffer;
    return bytes;
}

// The baked font as the format describes it: per character the cell in sheet pixels and the metrics.
struct BakedCharacter {
    // The cell and width are in sheet pixels. The lead moves the pen before the cell is drawn and
    // the trail after it; both are signed, so a character may reach back under its neighbour.
    int cellX, cellY, width, lead, trail;
};
// The two vectors at the end run in parallel: entry i of one belongs to entry i of the other, so
// they must grow together. The sheet keeps its 128-byte DDS header in front of the pixels.
struct BakedFont {
    int lineHeight = 0;
    int sheetWidth = 0, sheetHeight = 0;
    std::vector<uint8_t> sheet;  // BGRA, top row first
    // A code that the table lacks comes back with cellX -1 and no width, which a caller can tell
    // from a real cell because those start at 0 or above.
    BakedCharacter Find(uint16_t code) const {
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code) return characters[i];
        return BakedCharacter{-1, -1, 0, 0, 0};
    }
    // Skips the header, then takes the fourth byte of the pixel, its alpha, and counts half or
    // more as lit. On a sheet 256 pixels wide, (2, 1) is byte 128 + (256 + 2) * 4 + 3 = 1163.
    bool Lit(int x, int y) const { return sheet[128 + (size_t(y) * size_t(sheetWidth) + size_t(x)) * 4 + 3] >= 128; }
    std::vector<uint16_t> codes;
    std::vector<BakedCharacter> characters;
};

// Takes the sheet's size from its DDS header and the rest from the glyph table. If either file is
// missing or shorter than its header, the line height stays 0, which the first test checks before
// it goes on.
BakedFont ReadBakedFont() {
    BakedFont font;
    std::vector<uint8_t> const table = ReadPacked("Font_Tahoma_8_256.uv");
    font.sheet = ReadPacked("Font_Tahoma_8_256.dds");
    if (table.size() < 68 || font.sheet.size() < 128) return font;
    font.sheetHeight = static_cast<int>(U32(font.sheet, 12));
    font.sheetWidth = static_cast<int>(U32(font.sheet, 16));
    font.lineHeight = static_cast<int>(U32(table, 12));
    int const count = static_cast<int>(U32(table, 8));
    for (int i = 0; i < count; ++i) {
        // Records of 30 bytes follow a 68-byte header, so record 2 starts at 128. Within one, the
        // code takes two bytes and each later field four; the eight bytes from 14 to 21 are not
        // read.
        size_t const r = 68 + size_t(i) * 30;
        font.codes.push_back(static_cast<uint16_t>(table[r] | table[r + 1] << 8));
        BakedCharacter c;
        c.width = static_cast<int>(U32(table, r + 2));
        // The table stores positions as fractions of the sheet. Adding a half before the cast
        // rounds to the nearest pixel; without it a product of 36.9999 would be cut to 36 instead
        // of 37.
        c.cellX = static_cast<int>(F32(table, r + 6) * static_cast<float>(font.sheetWidth) + 0.5f);
        c.cellY = static_cast<int>(F32(table, r + 10) * static_cast<float>(font.sheetHeight) + 0.5f);
        // The cast to a signed type turns 0xFFFFFFFF back into -1, so negative leads and trails
        // survive.
        c.lead = static_cast<int32_t>(U32(table, r + 22));
        c.trail = static_cast<int32_t>(U32(table, r + 26));
        font.characters.push_back(c);
    }
    return font;
}

class FontDrawTest : public GLTestFixture<> {
protected:
    // The package has to be in the stream manager before a test starts, since both the font and
    // ReadBakedFont take their files from there. Without Engine.npk the test is skipped, not
    // failed.
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        bin = ProgramFolder();
        if (bin.empty() || access((bin + "/Engine.npk").c_str(), R_OK) != 0) GTEST_SKIP() << "Engine.npk is not built beside " << bin;
        if (!OpenGLWindow("font", kWidth, kHeight)) return;
        ASSERT_TRUE(NStreamMgr::GetInstance()->AddPackage((bin + "/Engine.npk").c_str()));
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        // The frame clears the window to black, so a pixel that nothing drew on reads 0. Both
        // groups start empty, and each test adds its own font or glyph set to them.
        char const xml[] = "<settarget><clear Color=\"#000000\" /><draw><group Name=\"Text\" /><group Name=\"Glyphs\" /></draw></settarget>";
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);
    }
    // GoogleTest calls this even when SetUp skipped or stopped early, so it may run with no window
    // open. Dropping the two managers keeps one test's glyph sets and package from reaching the
    // next.
    void TearDown() override {
        NGlyphSetMgr::DestroyInstance();
        CloseRenderPathWindow();
        NStreamMgr::DestroyInstance();
    }
    // The window's pixel at (x, y) counted from the top left, as the HUD counts.
    std::vector<uint8_t> Pixel(int x, int y) { return BackBufferPixel(x, kHeight - 1 - y); }

    static constexpr int kWidth = 160;
    static constexpr int kHeight = 64;
    std::string bin;
    // As members, the user folder and the environment variable are in place before SetUp runs and
    // last until after TearDown.
    ScopedUserDir userDir{"vork_font_draw_user"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};

TEST_F(FontDrawTest, AKnownStringInTheDefaultFontLightsExactlyTheSheetsCells) {
    BakedFont const baked = ReadBakedFont();
    ASSERT_GT(baked.lineHeight, 0);
    NDefaultFont font;
    ASSERT_EQ(font.GetLineHeight(), baked.lineHeight);
    NDefaultFontMaterial* const material = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
    font.SetMaterial(material);
    renderer->AddToRenderGroup(&font, NHashedString("Text"));

    char const text[] = "Hi VORK!";
    int const x0 = 6, y0 = 9;
    font.QueueString(text, static_cast<int>(std::strlen(text)), NColor32(255, 255, 0, 255), NColor32(255, 255, 0, 255), false, x0, y0, 1, 1,
                     0, 0, 1, false);
    Frame();

    // The expected picture: each character's cell copied to the pen, the pen moved by its advance.
    std::vector<bool> expected(size_t(kWidth) * kHeight, false);
    // With a lead of 1, a width of 5 and a trail of 1, a pen at 6 draws its cell from 7 and ends
    // at 13. Lit pixels are only ever added, so cells that overlap combine as they do on the
    // window.
    int pen = x0;
    for (char const* c = text; *c != 0; ++c) {
        BakedCharacter const b = baked.Find(static_cast<uint8_t>(*c));
        ASSERT_GE(b.cellX, 0) << *c;
        pen += b.lead;
        for (int row = 0; row < baked.lineHeight; ++row)
            for (int col = 0; col < b.width; ++col)
                if (baked.Lit(b.cellX + col, b.cellY + row)) expected[size_t(y0 + row) * kWidth + size_t(pen + col)] = true;
        pen += b.width + b.trail;
    }
    // A pixel counts as wrong whether it is missing or extra, over the whole window. The least
    // number of lit pixels keeps a blank window from passing against a blank expectation.
    int lit = 0, wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::vector<uint8_t> const p = Pixel(x, y);
            bool const on = p[0] > 128 && p[1] > 128;
            if (on) ++lit;
            if (on != expected[size_t(y) * kWidth + size_t(x)]) ++wrong;
            if (on) {
                EXPECT_LT(p[2], 64) << "the text's colour is yellow";
            }
        }
    }
    EXPECT_GT(lit, 30);
    EXPECT_EQ(wrong, 0);
    // The font lives until the end of the scope, after the material is deleted, so it must let go
    // of the pointer first.
    font.SetMaterial(nullptr);
    delete material;
}

TEST_F(FontDrawTest, AnInlineImageDrawsItsGlyphFromItsSetsSheet) {
    // A glyph set over the font sheet, its glyph the cell of "#": the escape must draw that cell.
    BakedFont const baked = ReadBakedFont();
    NDefaultFont font;
    NDefaultFontMaterial* const material = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
    font.SetMaterial(material);
    renderer->AddToRenderGroup(&font, NHashedString("Text"));
    NGlyphSet set;
    NDefaultFontMaterial* const setMaterial = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
    set.SetMaterial(setMaterial);
    renderer->AddToRenderGroup(&set, NHashedString("Glyphs"));
    BakedCharacter const hash = baked.Find('#');
    float const h = static_cast<float>(baked.lineHeight);
    // The cell is given in fractions of the sheet, but the drawn size in line heights. A cell 7
    // pixels wide at a line height of 13 has width 7 / 13, which comes back to 7 pixels at scale
    // 1, so the window can be compared with the sheet pixel for pixel.
    NGlyph const glyph{hash.cellX / float(baked.sheetWidth), hash.cellY / float(baked.sheetHeight), hash.width / float(baked.sheetWidth),
                       h / float(baked.sheetHeight), hash.width / h, 1.0f, 0.0f, 0.0f};
    set.AddGlyph(glyph, NHashedString("hash"));
    NGlyphSetMgr::GetInstance()->RegisterGlyphSet(&set, NHashedString("test"), NHashedString("test_set"));
    // The escape below carries the family "test" and not the set's name, so the font needs this
    // pair to get from one to the registered set.
    font.glyphSetNames.insert(NHashedString("test_set"), NHashedString("test"));

    // The escape is 13 bytes: the marker 0x7F, four bytes of family hash, four of glyph hash and
    // four more, zero here. It holds zero bytes, so its length must come from size() and never
    // from strlen.
    std::string text(1, '\x7F');
    NHashedString const family("test"), name("hash");
    text.append(reinterpret_cast<char const*>(&family), 4);
    text.append(reinterpret_cast<char const*>(&name), 4);
    text.append(4, '\0');
    font.QueueString(text.data(), static_cast<int>(text.size()), NColor32(255, 255, 255, 255), NColor32(255, 255, 255, 255), false, 20, 20,
                     1, 1, 0, 0, 1, false);
    Frame();
    int lit = 0, wrong = 0;
    for (int row = 0; row < baked.lineHeight; ++row) {
        for (int col = 0; col < hash.width; ++col) {
            bool const on = Pixel(20 + col, 20 + row)[0] > 128;
            lit += on ? 1 : 0;
            if (on != baked.Lit(hash.cellX + col, hash.cellY + row)) ++wrong;
        }
    }
    EXPECT_GT(lit, 8);
    EXPECT_EQ(wrong, 0);
    font.SetMaterial(nullptr);
    set.SetMaterial(nullptr);
    delete material;
    delete setMaterial;
}

TEST_F(FontDrawTest, AButtonPromptDrawsTheButtonFromTheControllerSheetBuiltFromOurPixelArt) {
    NDefaultFont font;
    NDefaultFontMaterial* const material = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
    font.SetMaterial(material);
    renderer->AddToRenderGroup(&font, NHashedString("Text"));
    NXboxGlyphs set;
    NXboxGlyphsMaterial* const setMaterial = NHUDMaterialFactory::BuildHUDMaterial<NXboxGlyphsMaterial>();
    set.SetMaterial(setMaterial);
    renderer->AddToRenderGroup(&set, NHashedString("Glyphs"));
    NGlyphSetMgr::GetInstance()->RegisterGlyphSet(&set, NHashedString("xbox"), NHashedString("xbox_hud"));
    font.glyphSetNames.insert(NHashedString("xbox_hud"), NHashedString("xbox"));
    std::string text(1, '\x7F');
    NHashedString const family("xbox"), name("a");
    text.append(reinterpret_cast<char const*>(&family), 4);
    text.append(reinterpret_cast<char const*>(&name), 4);
    text += '\x01';  // fixed family: no controller decides
    text.append(3, '\0');
    font.QueueString(text.data(), static_cast<int>(text.size()), NColor32(255, 255, 255, 255), NColor32(255, 255, 255, 255), false, 30, 10,
                     2, 2, 0, 0, 1, false);
    Frame();
    // The disc's fill (0x50, 0x5A, 0x64) and its white letter fill a square of two line heights.
    int const side = 2 * font.GetLineHeight();
    // The square is half-open: with a line height of 13 its side is 26, covering columns 30 to 55
    // and rows 10 to 35. The outside count relies on the black clear, as one channel above 0 is
    // enough to fail the test.
    int fill = 0, letter = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::vector<uint8_t> const p = Pixel(x, y);
            bool const inside = x >= 30 && x < 30 + side && y >= 10 && y < 10 + side;
            bool const isFill = p[0] == 0x50 && p[1] == 0x5A && p[2] == 0x64;
            bool const isLetter = p[0] > 0xE0 && p[1] > 0xE0;
            if (inside && isFill) ++fill;
            if (inside && isLetter) ++letter;
            if (!inside && (p[0] | p[1] | p[2]) != 0) ++outside;
        }
    }
    // A quarter of the square, 169 pixels for a side of 26, is a loose floor that leaves room for
    // the corners the disc does not reach and for the letter on top of it.
    EXPECT_GT(fill, side * side / 4);
    EXPECT_GT(letter, 10);
    EXPECT_EQ(outside, 0);
    font.SetMaterial(nullptr);
    set.SetMaterial(nullptr);
    delete material;
    delete setMaterial;
}

// A sheet that is not in the packages: the first material to ask for it says so on standard error
// (whatever the logging setting), a second material sharing the sheet stays quiet, and a sheet that is
// there raises nothing.
TEST_F(FontDrawTest, AMissingSheetIsReportedOnceHoweverManyMaterialsAskForIt) {
    // Both materials built from this type ask for the same file under the same name, which is what
    // makes the second one share the first one's sheet.
    struct LostSheetMaterial : NDefaultFontMaterial {
        LostSheetMaterial() {
            elementTextureFile = "font_sheet_nobody_packed.dds";
            elementTextureName = NHashedString("FONT_SHEET_NOBODY_PACKED");
        }
    };
    // Counts how often the file's name appears, stepping one character past each match, so a
    // single message that named the file twice would count as two.
    auto const warningsOf = [](std::string const& err) {
        int count = 0;
        for (size_t at = err.find("font_sheet_nobody_packed.dds"); at != std::string::npos; at = err.find("font_sheet_nobody_packed.dds", at + 1)) ++count;
        return count;
    };
    testing::internal::CaptureStderr();
    LostSheetMaterial* const first = NHUDMaterialFactory::BuildHUDMaterial<LostSheetMaterial>();
    LostSheetMaterial* const second = NHUDMaterialFactory::BuildHUDMaterial<LostSheetMaterial>();
    std::string const lost = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warningsOf(lost), 1) << lost;
    EXPECT_NE(lost.find("Warning: "), std::string::npos) << lost;
    // A fresh capture keeps the earlier warning out of this check. GoogleTest allows one capture
    // of a stream at a time, so the first had to be collected before this starts.
    testing::internal::CaptureStderr();
    NDefaultFontMaterial* const present = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
    std::string const quiet = testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet.find("Warning"), std::string::npos) << quiet;
    delete first;
    delete second;
    delete present;
}

}  // namespace

// This test stands outside the unnamed namespace but can still use the fixture, whose name is
// visible throughout the same source file.
TEST_F(FontDrawTest, TextDrawsTheSameAfterADeviceReset) {
    // A device reset takes every dynamic buffer away and makes it anew: the font (and a glyph set beside
    // it) must give its geometry up and draw the same picture from the new buffers.
    NDefaultFont font;
    NDefaultFontMaterial* const material = NHUDMaterialFactory::BuildHUDMaterial<NDefaultFontMaterial>();
    font.SetMaterial(material);
    renderer->AddToRenderGroup(&font, NHashedString("Text"));
    // This set has no glyphs, no material and no render group. It is here for its buffers alone,
    // to show that release and renewal reach a set that is never drawn.
    NGlyphSet set;
    char const text[] = "Reset 42";
    // Queues the text again for every picture and keeps the red channel, row by row from the top:
    // 160 * 64 = 10240 values, enough for white text on black.
    auto frame = [&]() {
        font.QueueString(text, static_cast<int>(std::strlen(text)), NColor32(255, 255, 255, 255), NColor32(255, 255, 255, 255), false, 8,
                         12, 1, 1, 0, 0, 1, false);
        Frame();
        std::vector<uint8_t> picture;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) picture.push_back(Pixel(x, y)[0]);
        return picture;
    };
    std::vector<uint8_t> const before = frame();
    int lit = 0;
    for (uint8_t p : before) lit += p > 128 ? 1 : 0;
    EXPECT_GT(lit, 30);

    // Between release and renewal the font has no buffers, so no frame is drawn until both calls
    // are done.
    renderer->ReleaseDynamicResources();
    EXPECT_EQ(font.vertexStreams, nullptr);
    EXPECT_EQ(font.indexBuffer, nullptr);
    EXPECT_EQ(set.vertexStreams, nullptr);
    EXPECT_EQ(set.indexBuffer, nullptr);
    renderer->RenewDynamicResources();
    EXPECT_NE(font.vertexStreams, nullptr);
    EXPECT_NE(font.indexBuffer, nullptr);
    EXPECT_NE(set.vertexStreams, nullptr);
    EXPECT_NE(set.indexBuffer, nullptr);

    EXPECT_EQ(frame(), before);
    font.SetMaterial(nullptr);
    delete material;
}
