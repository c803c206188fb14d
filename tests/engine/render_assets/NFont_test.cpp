// Fonts without a GL context: the glyph-table reader against files built byte by byte from the format,
// layout and measuring, the per-frame text buffer and the batching of the draw walk, and inline images
// handed to glyph sets.

#include "NFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NCore.h"
#include "NHUDMaterials.h"
#include "NGlyphSet.h"
#include "NGlyphSetMgr.h"
#include "NLogger.h"
#include "support/TestFiles.h"

namespace {

// A glyph record of the table format.
struct Record {
    uint16_t code;
    uint32_t width;
    float u0, v0, u1, v1;
    int32_t lead, trail;
};

void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutF(std::string& s, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Put32(s, bits);
}

// The bytes of a glyph table: current form ("font", version, count, metrics, 30-byte records) or the older
// form (count, metrics, 29-byte records with one-byte codes). count < 0 writes that count with the records given.
std::string MakeTable(std::vector<Record> const& records, int lineHeight, bool current = true, int count = -1000) {
    std::string s;
    if (current) {
        s += "font";
        Put32(s, 1);
    }
    Put32(s, static_cast<uint32_t>(count != -1000 ? count : static_cast<int>(records.size())));
    std::string metrics(56, '\0');
    for (int i = 0; i < 4; ++i) metrics[i] = static_cast<char>((lineHeight >> (8 * i)) & 0xFF);
    s += metrics;
    for (Record const& r : records) {
        s += static_cast<char>(r.code & 0xFF);
        if (current) s += static_cast<char>(r.code >> 8);
        Put32(s, r.width);
        PutF(s, r.u0);
        PutF(s, r.v0);
        PutF(s, r.u1);
        PutF(s, r.v1);
        Put32(s, static_cast<uint32_t>(r.lead));
        Put32(s, static_cast<uint32_t>(r.trail));
    }
    return s;
}

bool Load(NFont& font, std::string const& bytes) {
    return font.LoadFontDataFromBytes(reinterpret_cast<uint8_t const*>(bytes.data()), static_cast<int64_t>(bytes.size()), "test.uv");
}

// A font of line height 8 where 'A' and 'B' have lead 1, width 6, trail 1 and ' ' is 4 wide with no box.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load(font, MakeTable({{'A', 6, 0.0f, 0.0f, 0.1f, 0.1f, 1, 1}, {'B', 6, 0.1f, 0.0f, 0.2f, 0.1f, 1, 1}, {' ', 0, 0, 0, 0, 0, 0, 4}},
                                         8)));
    }
    NFont font;
    NColor32 const white{255, 255, 255, 255};
};

TEST_F(FontTest, AShadowedStringQueuesABlackCopyBehindTheTextAndSharesOneCopy) {
    NColor32 const orange(255, 128, 0, 192);
    font.QueueShadowedString("FPS: 60\n", 8, orange, white, true, 8.0f, 20.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(font.queue.count, 2u);
    NFont::QueuedString const& shadow = font.queue[0];
    NFont::QueuedString const& text = font.queue[1];
    EXPECT_STREQ(shadow.text, "FPS: 60\n");
    EXPECT_EQ(shadow.text, text.text);  // one copy
    EXPECT_EQ(font.used, 9);
    EXPECT_EQ(shadow.topColor.GetPacked(), NColor32(0, 0, 0, 192).GetPacked());  // only the alpha stays
    EXPECT_EQ(shadow.bottomColor.GetPacked(), NColor32(0, 0, 0, 192).GetPacked());  // no gradient: the top colour
    EXPECT_EQ(shadow.x, 9.0f);
    EXPECT_EQ(shadow.y, 21.0f);
    EXPECT_EQ(text.topColor.GetPacked(), orange.GetPacked());
    EXPECT_EQ(text.bottomColor.GetPacked(), white.GetPacked());  // gradient on
    EXPECT_EQ(text.x, 8.0f);
}

TEST_F(FontTest, ExactlyTheGivenBytesAreQueuedAndNothingForNullOrEmpty) {
    // A buffer of exactly four bytes without a terminator: reading one byte more is an error.
    std::unique_ptr<char[]> const bytes(new char[4]);
    std::memcpy(bytes.get(), "Mute", 4);
    font.QueueString(bytes.get(), 4, white, white, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    ASSERT_EQ(font.queue.count, 1u);
    EXPECT_STREQ(font.queue[0].text, "Mute");
    font.QueueString("Mute", 2, white, white, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_STREQ(font.queue[1].text, "Mu");
    font.QueueString(nullptr, 4, white, white, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    font.QueueString("x", 0, white, white, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(font.queue.count, 2u);
    // An inline image cut short by the length ends the copy before it, never reading past the text.
    char escape[6] = {'A', 0x7F, 1, 2, 3, 4};
    font.QueueString(escape, 6, white, white, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_STREQ(font.queue[2].text, "A");
}

TEST_F(FontTest, TheTextBufferTakesOneFrameOfTextAndDropsWhatDoesNotFit) {
    std::string const big(8191, 'A');
    font.QueueString(big.c_str(), 8191, white, white, false, 0, 0, 1, 1, 0, 0, 1, false);
    EXPECT_EQ(font.used, 8192);
    font.QueueString("B", 1, white, white, false, 0, 0, 1, 1, 0, 0, 1, false);  // refused, not written past the buffer
    EXPECT_EQ(font.queue.count, 1u);
    EXPECT_TRUE(font.refusedThisFrame);
    // Far more text than fits, in many strings: the buffer never overflows and what fits is kept.
    font.PostTick(1, 0.0f);
    std::string const line(100, 'A');
    for (int i = 0; i < 200; ++i) font.QueueString(line.c_str(), 100, white, white, false, 0, 0, 1, 1, 0, 0, 1, false);
    EXPECT_EQ(font.queue.count, 81u);  // 81 x 101 = 8181 bytes; the 82nd would pass 8192
    EXPECT_LE(font.used, NFont::kTextBufferBytes);
    // A new frame starts empty.
    font.PostTick(1, 0.0f);
    EXPECT_EQ(font.queue.count, 0u);
    EXPECT_EQ(font.used, 0);
}

// A core that logs, so that the font's refusals reach standard output.
class LoggingCore : public NCore {
public:
    bool DoLogging() const override { return true; }
};

TEST_F(FontTest, ATextTooLongForAnyFrameIsToldOfOnce) {
    ScopedUserDir const userDir("vork_font_log");
    NLogger::DestroyInstance();
    NCore* const previous = NCore::PeekInstance();
    LoggingCore core;
    NCore::SetInstance(&core);
    std::string const huge(NFont::kTextBufferBytes + 100, 'A');
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 5; ++frame) {
        font.QueueString(huge.c_str(), static_cast<int>(huge.size()), white, white, false, 0, 0, 1, 1, 0, 0, 1, false);
        font.RenderWith(nullptr, nullptr);
        font.PostTick(1, 0.0f);
    }
    std::string const console = testing::internal::GetCapturedStdout();
    NCore::SetInstance(previous);
    NLogger::DestroyInstance();
    size_t lines = 0;
    for (size_t at = console.find("exceeded maximum characters"); at != std::string::npos; at = console.find("exceeded maximum characters", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << console;
    EXPECT_EQ(font.queue.count, 0u);
}

TEST_F(FontTest, ReusingTheLastCopyAfterTheBufferWasEmptiedCopiesAnew) {
    char const* const text = "AB";
    font.QueueString(text, 2, white, white, false, 0, 0, 1, 1, 0, 0, 1, false);
    font.RenderWith(nullptr, nullptr);  // draws and empties the buffer
    font.QueueString("zzzz", 4, white, white, false, 0, 0, 1, 1, 0, 0, 1, false);
    font.QueueString(text, 2, white, white, false, 0, 0, 1, 1, 0, 0, 1, true);
    ASSERT_EQ(font.queue.count, 2u);
    EXPECT_STREQ(font.queue[1].text, "AB");
}

TEST_F(FontTest, MeasuringFollowsTheLayoutRules) {
    struct Case {
        char const* text;
        int length;
        float scaleX, wrap, maxHeight;
        float width, height;
        int stop;  // bytes from the start where the walk stopped
    };
    Case const cases[] = {
        {"A", 1, 2.0f, 0, 0, 16.0f, 8.0f, 1},           // lead 1 + width 6 + trail 1, times 2
        {"AA", 2, 2.0f, 0, 0, 32.0f, 8.0f, 2},
        {"", 5, 1.0f, 0, 0, 0.0f, 8.0f, 0},             // empty: height of one line
        {"AB", 0, 1.0f, 0, 0, 0.0f, 8.0f, 0},           // length 0: nothing measured
        {"AB", 1, 1.0f, 0, 0, 8.0f, 8.0f, 1},           // the length counts items
        {"A\nAAA", 9, 1.0f, 0, 0, 24.0f, 16.0f, 5},     // line feeds open lines without wrapping
        {"AB AB", 9, 1.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0}, // W > 0, M = 0: stops before the first word
        {"AB AB", 9, 1.0f, 20.0f, 100.0f, 20.0f, 16.0f, 5},
        {"\x01\x81" "A", 9, 1.0f, 0, 0, 8.0f, 8.0f, 3}, // control and skipped bytes: no width
        {"AzA", 9, 1.0f, 0, 0, 16.0f, 8.0f, 3},          // a character the table lacks: no width
    };
    for (Case const& c : cases) {
        std::string copy(c.text);
        float w = -1.0f, h = -1.0f;
        char* const stop = font.LayoutString(&copy[0], c.length, &w, &h, false, c.scaleX, 1.0f, c.wrap, c.maxHeight, 1.0f);
        EXPECT_FLOAT_EQ(w, c.width) << c.text;
        EXPECT_FLOAT_EQ(h, c.height) << c.text;
        EXPECT_EQ(stop - &copy[0], c.stop) << c.text;
    }
}

TEST_F(FontTest, InsertBreaksWritesALineFeedBeforeTheWrappedWord) {
    // "AB AB AB": each word 16 wide, a space 4. Two words fit in 40, three do not.
    char text[] = "AB AB AB";
    float w = 0, h = 0;
    font.LayoutString(text, 100, &w, &h, true, 1.0f, 1.0f, 40.0f, 100.0f, 1.0f);
    EXPECT_STREQ(text, "AB AB\nAB");
    EXPECT_FLOAT_EQ(h, 16.0f);  // H + one line advance
}

TEST_F(FontTest, AWordThatCanNeverFitEndsTheTextInsteadOfLoopingForever) {
    char text[] = "ABABAB";
    float w = 0, h = 0;
    // No line advance (spacing 0): opening lines would never pass the height.
    font.LayoutString(text, 100, &w, &h, false, 1.0f, 1.0f, 10.0f, 100.0f, 0.0f);
    font.QueueString(text, 6, white, white, false, 0, 0, 1, 1, 10.0f, 100.0f, 0.0f, false);
    font.RenderWith(nullptr, nullptr);
    EXPECT_EQ(font.queue.count, 0u);
}

TEST_F(FontTest, TheDrawWalkBuildsOneQuadPerCharacterInBatchesOf512) {
    std::string const text(600, 'A');
    font.QueueString(text.c_str(), 600, white, white, false, 0, 0, 1, 1, 0, 0, 1, false);
    font.QueueString("A zA", 4, white, white, false, 0, 0, 1, 1, 0, 0, 1, false);  // the space has no box but a quad; z none
    int const batches = font.batchesDrawn;
    font.RenderWith(nullptr, nullptr);
    EXPECT_EQ(font.batchesDrawn - batches, 2);
    EXPECT_EQ(font.verticesDrawn, 4 * 603);
    EXPECT_EQ(font.queue.count, 0u);
    EXPECT_EQ(font.used, 0);
}

// With the engine's HUD shader (vertex alpha times the sheet, blended) a character whose colours are both
// fully transparent changes no pixel and takes no quad; one of alpha 1 still does, and so does every
// character when the font draws with another shader, which may not use the vertex alpha.
TEST_F(FontTest, FullyTransparentCharactersTakeNoQuadOnlyUnderTheEngineHUDShader) {
    NDefaultFontMaterial engineShader;
    NDefaultFontMaterial otherShader;
    otherShader.shaderFile = "Own_Font.fxo";
    NColor32 const clear(255, 255, 255, 0);
    NColor32 const faint(255, 255, 255, 1);
    struct Case {
        NMaterialInterface* material;
        NColor32 top, bottom;
        int vertices;
    };
    Case const cases[] = {
        {&engineShader, clear, clear, 0},      {&engineShader, clear, faint, 4 * 3}, {&engineShader, faint, faint, 4 * 3},
        {&otherShader, clear, clear, 4 * 3},   {nullptr, clear, clear, 4 * 3},
    };
    for (Case const& c : cases) {
        font.SetMaterial(c.material);
        int const before = font.verticesDrawn;
        font.QueueString("A B", 3, c.top, c.bottom, true, 0, 0, 1, 1, 0, 0, 1, false);
        font.RenderWith(nullptr, nullptr);
        EXPECT_EQ(font.verticesDrawn - before, c.vertices) << c.top.a << " " << c.bottom.a;
    }
    font.SetMaterial(nullptr);
}

TEST_F(FontTest, TheParameterFormsQueueWithAShadowWhenAskedAndMeasureWithBreaks) {
    NFontParams shadowed("AB");
    shadowed.x = 5.0f;
    shadowed.shadowX = 1.0f;
    font.DrawString(shadowed);
    ASSERT_EQ(font.queue.count, 2u);  // the shadow and the text, sharing one copy
    EXPECT_EQ(font.queue[0].text, font.queue[1].text);
    EXPECT_FLOAT_EQ(font.queue[0].x, 6.0f);
    NFontParams plain("AB");
    plain.length = 1;
    font.DrawString(plain);
    ASSERT_EQ(font.queue.count, 3u);
    EXPECT_STREQ(font.queue[2].text, "A");

    NFontParams measured("AB AB AB");
    measured.insertBreaks = true;
    measured.wrapWidth = 40.0f;
    measured.maxHeight = 100.0f;
    float w = 0, h = 0;
    font.MeasureString(measured, &w, &h);
    EXPECT_STREQ(measured.text, "AB AB\nAB");  // the parameters' own text is rewritten
    EXPECT_FLOAT_EQ(w, 40.0f);                // "AB AB " with its trailing space: 16 + 4 + 16 + 4
    EXPECT_FLOAT_EQ(h, 16.0f);
}

TEST(FontTableTest, DamagedTablesAreRefusedWholeAndGoodOnesRead) {
    Record const a{'A', 6, 0.0f, 0.0f, 0.5f, 0.5f, 1, 1};
    Record const a2{'A', 3, 0.0f, 0.0f, 0.5f, 0.5f, 0, 0};
    Record const wide{0x20AC, 7, 0.0f, 0.0f, 0.5f, 0.5f, -1, 2};
    std::string const good = MakeTable({a, wide}, 13);
    struct Case {
        char const* what;
        std::string bytes;
        bool ok;
        int lineHeight;
        float advanceA;  // -1: absent
    };
    Case const cases[] = {
        {"current form", good, true, 13, 8.0f},
        {"older form", MakeTable({a}, 11, false), true, 11, 8.0f},
        {"a code twice keeps the later record", MakeTable({a, a2}, 13), true, 13, 3.0f},
        {"negative count reads only the metrics", MakeTable({}, 9, true, -5), true, 9, -1.0f},
        {"empty file", std::string(), false, 0, -1.0f},
        {"header cut short", good.substr(0, 40), false, 0, -1.0f},
        {"last record cut short", good.substr(0, good.size() - 1), false, 0, -1.0f},
        {"count past the records", MakeTable({a}, 13, true, 2), false, 0, -1.0f},
        {"count near the integer limit", MakeTable({a}, 13, true, 0x7FFFFFFF), false, 0, -1.0f},
    };
    for (Case const& c : cases) {
        NFont font;
        EXPECT_EQ(Load(font, c.bytes), c.ok) << c.what;
        EXPECT_EQ(font.GetLineHeight(), c.lineHeight) << c.what;
        EXPECT_FLOAT_EQ(font.GetCharacterAdvance('A'), c.advanceA) << c.what;
        if (!c.ok) {
            EXPECT_EQ(font.characters.count, 0u) << c.what;
        }
    }
    NFont font;
    ASSERT_TRUE(Load(font, good));
    EXPECT_FLOAT_EQ(font.GetCharacterAdvance(0x20AC), 8.0f);  // a 16-bit code of the current form
}

// An inline image as the text side writes it: 0x7F, family, name, flags.
std::string Escape(char const* family, char const* name, bool fixed) {
    std::string s(1, '\x7F');
    NHashedString const f(family);
    NHashedString const n(name);
    s.append(reinterpret_cast<char const*>(&f), 4);
    s.append(reinterpret_cast<char const*>(&n), 4);
    s += static_cast<char>(fixed ? 1 : 0);
    s.append(3, '\0');
    return s;
}

TEST_F(FontTest, AnInlineImageIsMeasuredAndQueuedIntoTheSetItsFamilySelects) {
    NGlyphSet set;
    NGlyph const coin{0.0f, 0.0f, 0.25f, 0.25f, 1.0f, 1.0f, 0.0f, 0.0f};
    set.AddGlyph(coin, NHashedString("coin"));
    NGlyphSetMgr::GetInstance()->RegisterGlyphSet(&set, NHashedString("hud"), NHashedString("hud_glyphs"));
    font.glyphSetNames.insert(NHashedString("hud_glyphs"), NHashedString("hud"));
    std::string text = "A" + Escape("hud", "coin", false) + "A";
    float w = 0, h = 0;
    char* const stop = font.LayoutString(&text[0], 2, &w, &h, false, 2.0f, 1.0f, 0, 0, 1);
    EXPECT_FLOAT_EQ(w, 16.0f + 16.0f);  // the character, then the image: width 1 x H 8 x scale 2
    EXPECT_EQ(stop - &text[0], 14);     // the length counts items: stopped at the second character

    font.untintedImages = true;
    font.QueueShadowedString(text.c_str(), static_cast<int>(text.size()), NColor32(255, 0, 0, 255), NColor32(255, 0, 0, 255), false, 10, 20, 1,
                             1, 0, 0, 1, 1, 1);
    font.RenderWith(nullptr, nullptr);
    ASSERT_EQ(set.queue.count, 2u);
    EXPECT_EQ(set.queue[0].topColor.GetPacked(), NColor32(0, 0, 0, 255).GetPacked());      // the shadow stays black
    EXPECT_EQ(set.queue[1].topColor.GetPacked(), NColor32(255, 255, 255, 255).GetPacked()); // untinted: white
    EXPECT_FLOAT_EQ(set.queue[1].x, 10.0f + 8.0f);
    EXPECT_FLOAT_EQ(set.queue[1].y, 20.0f);

    // A family the font names no set for draws nothing and advances nothing.
    std::string other = Escape("xbox", "a", true);
    font.LayoutString(&other[0], 5, &w, &h, false, 1, 1, 0, 0, 1);
    EXPECT_FLOAT_EQ(w, 0.0f);
    NGlyphSetMgr::DestroyInstance();
}

TEST(GlyphSetTest, MoreThan256QueuedGlyphsAreDroppedNotWrittenPastTheBuffer) {
    NGlyphSet set;
    NGlyph const g{0, 0, 1, 1, 1, 1, 0, 0};
    set.AddGlyph(g, NHashedString("a"));
    set.AddGlyph(NGlyph{0, 0, 0, 0, 5, 5, 0, 0}, NHashedString("a"));  // the first definition wins
    EXPECT_FLOAT_EQ(set.GetGlyph(NHashedString("a")).width, 1.0f);
    EXPECT_FLOAT_EQ(set.GetGlyph(NHashedString("missing")).width, 0.0f);
    float pen = 0.0f;
    for (int i = 0; i < 300; ++i) set.QueueGlyph(NHashedString("a"), &pen, 0.0f, NColor32(), NColor32(), 8.0f, 2.0f, 2.0f, 0, 0, 1, false);
    EXPECT_FLOAT_EQ(pen, 300.0f * 16.0f);  // width 1 x line height 8 x scale 2 each
    set.RenderWith(nullptr, nullptr);
    EXPECT_EQ(set.droppedLastDraw, 300 - 256);
    EXPECT_EQ(set.queue.count, 0u);
}

TEST(GlyphSetTest, TheRegistryFindsReplacesAndAliasesOnce) {
    NGlyphSetMgr* const mgr = NGlyphSetMgr::GetInstance();
    NGlyphSet first, second;
    mgr->RegisterGlyphSet(&first, NHashedString("xbox"), NHashedString("xbox_hud"));
    mgr->RegisterGlyphSet(&second, NHashedString("xbox"), NHashedString("xbox_hud"));
    EXPECT_EQ(mgr->FindGlyphSet(NHashedString("XBOX"), NHashedString("xbox_hud")), &second);
    EXPECT_EQ(mgr->FindGlyphSet(NHashedString("ps"), NHashedString("xbox_hud")), nullptr);
    mgr->SetFamilyAlias(NHashedString("xbox"), NHashedString("ps"));
    mgr->SetFamilyAlias(NHashedString("ps"), NHashedString("gen"));
    NHashedString family("xbox");
    mgr->ResolveFamilyAlias(family);
    EXPECT_EQ(family, NHashedString("ps"));  // one step
    mgr->ApplyGlyphSetChoice(NHashedString("gen"));
    family = NHashedString("ps");
    mgr->ResolveFamilyAlias(family);
    EXPECT_EQ(family, NHashedString("gen"));
    mgr->ApplyGlyphSetChoice(gEmptyHashedString);
    EXPECT_EQ(mgr->aliases.count, 0u);
    NGlyphSetMgr::DestroyInstance();
}

TEST(GlyphSetTest, ASetThatIsDestroyedLeavesTheRegistry) {
    NGlyphSetMgr* const mgr = NGlyphSetMgr::GetInstance();
    {
        NGlyphSet set;
        mgr->RegisterGlyphSet(&set, NHashedString("ui"), NHashedString("ui_menu"));
    }
    EXPECT_EQ(mgr->FindGlyphSet(NHashedString("ui"), NHashedString("ui_menu")), nullptr);
    NGlyphSetMgr::DestroyInstance();
}

}  // namespace
