// The in-game font as the build bakes it into Quenor.npk ("PressStart2P_6_Var.uv" and its sheet), read glyph by
// glyph at its native size, one texel per console pixel, as the HUD, the intro's captions, the save slots,
// the title cards and the conversations draw it: every character of the game's languages on a cell of the
// 5 by 10 pixels the layouts count, letters and digits on one baseline and height, and the glyphs that an
// outline font hinted at 8 pixels drew wrongly (an "A" that was a post on a bar, an "a" like an "8",
// an uneven "0" and "S", angle brackets shrunk to marks, a full stop that read as a plus) with their shapes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GameFonts.h"
#include "NFont.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

constexpr int kLineHeight = 10;  // the screens are laid out on lines of 10 console pixels
constexpr int kAdvance = 5;      // and count 5 pixels a character
constexpr int kBaseline = 7;     // the cell's row the letters stand on (the table's ascender, 8 rows, less one)
// The 4-byte "DDS " mark and the 124-byte header behind it. The texels follow at once, which holds
// only for a file without the longer DX10 header.
constexpr int kDDSHeaderBytes = 128;

// One character's cell as the sheet holds it: kLineHeight rows, as wide as it advances; true is lit.
struct Glyph {
    // Indexed as [row][column]. Either empty or exactly kLineHeight rows of equal length; Holes()
    // indexes it directly and relies on that.
    std::vector<std::vector<bool>> lit;

    int Width() const { return lit.empty() ? 0 : static_cast<int>(lit[0].size()); }
    // Any row or column outside the cell counts as unlit, so callers may step over the edges. On
    // an empty glyph Width() is 0, and the column test fails before lit[row] is touched.
    bool At(int row, int col) const { return row >= 0 && row < kLineHeight && col >= 0 && col < Width() && lit[row][col]; }
    bool RowInked(int row) const {
        for (int c = 0; c < Width(); ++c) {
            if (At(row, c)) return true;
        }
        return false;
    }
    bool ColumnInked(int col) const {
        for (int r = 0; r < kLineHeight; ++r) {
            if (At(r, col)) return true;
        }
        return false;
    }
    // -1 stands for a cell without ink, as in Bottom(), Left() and Right(). Rows count downwards,
    // so a smaller Top() means a taller glyph.
    int Top() const {
        for (int r = 0; r < kLineHeight; ++r) {
            if (RowInked(r)) return r;
        }
        return -1;
    }
    int Bottom() const {
        for (int r = kLineHeight - 1; r >= 0; --r) {
            if (RowInked(r)) return r;
        }
        return -1;
    }
    int Left() const {
        for (int c = 0; c < Width(); ++c) {
            if (ColumnInked(c)) return c;
        }
        return -1;
    }
    int Right() const {
        for (int c = Width() - 1; c >= 0; --c) {
            if (ColumnInked(c)) return c;
        }
        return -1;
    }
    bool Inked() const { return Top() >= 0; }
    // The lit stretches of a row, as [first, last] columns.
    std::vector<std::pair<int, int>> Runs(int row) const {
        std::vector<std::pair<int, int>> runs;
        for (int c = 0; c < Width(); ++c) {
            if (!At(row, c)) continue;
            // A new run starts unless the last one ended on the column just before. For ".##.#"
            // column 1 opens [1,1], column 2 stretches it to [1,2], and column 4 opens [4,4]
            // because the last run ended at 2, not 3.
            if (runs.empty() || runs.back().second != c - 1) runs.push_back({c, c});
            runs.back().second = c;
        }
        return runs;
    }
    // Empty regions the ink closes in (a bowl, a counter): empty pixels no path of empty pixels, stepping
    // up, down, left or right, joins to the cell's edge, counted as separate regions.
    int Holes() const {
        // Works in two passes: first everything reachable from the border is marked as outside,
        // then each empty region still unmarked is counted as a hole. Steps are never diagonal, so
        // ink pixels that touch only at their corners still close a hole.
        int const w = Width();
        std::vector<int> region(size_t(kLineHeight) * size_t(w), 0);  // 0 unvisited, -1 outside, n > 0 a hole
        // Flood fill with its own stack instead of recursion. A pixel can be pushed several times
        // by its neighbours; the mark it gets on the first visit makes the later ones fall
        // through, and that is what ends the loop.
        auto fill = [&](int row, int col, int mark) {
            std::vector<std::pair<int, int>> todo{{row, col}};
            while (!todo.empty()) {
                // Copied, not bound by reference, because pop_back() destroys the element on the
                // next line.
                auto const [r, c] = todo.back();
                todo.pop_back();
                // The bounds come first, since the neighbours pushed below may lie outside the
                // cell and neither lit nor region may be indexed with them.
                if (r < 0 || r >= kLineHeight || c < 0 || c >= w || lit[r][c] || region[size_t(r) * size_t(w) + size_t(c)] != 0) continue;
                region[size_t(r) * size_t(w) + size_t(c)] = mark;
                todo.insert(todo.end(), {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}});
            }
        };
        // The border has to be filled before the counting, or the background around the glyph
        // would be counted as a hole.
        for (int r = 0; r < kLineHeight; ++r) {
            fill(r, 0, -1);
            fill(r, w - 1, -1);
        }
        for (int c = 0; c < w; ++c) {
            fill(0, c, -1);
            fill(kLineHeight - 1, c, -1);
        }
        int holes = 0;
        for (int r = 0; r < kLineHeight; ++r) {
            for (int c = 0; c < w; ++c) {
                // Filling the region as soon as its first pixel is met keeps its other pixels from
                // being counted again. A ring around four empty pixels gives 1, not 4.
                if (!lit[r][c] && region[size_t(r) * size_t(w) + size_t(c)] == 0) fill(r, c, ++holes);
            }
        }
        return holes;
    }
    // The ink the same when mirrored left to right about its own middle.
    bool MirrorSymmetric() const {
        // Column c is compared with Left() + Right() - c: with ink on columns 0 to 3, 0 pairs with
        // 3 and 1 with 2. The ink is mirrored about its own middle, so an uneven margin in the
        // cell does not matter. A blank glyph passes, so callers check Inked() first.
        for (int r = 0; r < kLineHeight; ++r) {
            for (int c = Left(); c <= Right(); ++c) {
                if (At(r, c) != At(r, Left() + Right() - c)) return false;
            }
        }
        return true;
    }
    // The ink the same when turned half round about its own middle.
    bool PointSymmetric() const {
        // Both coordinates are reflected at once: with ink on rows 2 to 7 and columns 0 to 3, the
        // pixel at row 2, column 1 must match the one at row 7, column 2.
        for (int r = Top(); r <= Bottom(); ++r) {
            for (int c = Left(); c <= Right(); ++c) {
                if (At(r, c) != At(Top() + Bottom() - r, Left() + Right() - c)) return false;
            }
        }
        return true;
    }
    // Each row begins with a line break, so the picture can be streamed straight after a message
    // and still start on its own line.
    std::string Picture() const {
        std::string text;
        for (int r = 0; r < kLineHeight; ++r) {
            text += '\n';
            for (int c = 0; c < Width(); ++c) text += At(r, c) ? '#' : '.';
        }
        return text;
    }
};

// Loads the glyph table and the sheet afresh for each test. Read() joins the two: the table says
// where a character lies and how wide it is, the sheet says which texels are lit.
class GameFontBake : public ::testing::Test {
protected:
    void SetUp() override {
        std::string const package = ProgramFolder() + "/Quenor.npk";
        // Without the package the tests are skipped, not failed. TearDown() still runs after a
        // skip.
        if (!PathExists(package) || !NStreamMgr::GetInstance()->AddPackage(package.c_str())) GTEST_SKIP() << "Quenor.npk is not built";
        ASSERT_TRUE(font.LoadFontData(GameFont::kGlyphTable));
        char* bytes = nullptr;
        int size = 0;
        ASSERT_TRUE(NStreamMgr::GetInstance()->ReadFile("PressStart2P_6_Var.dds", &bytes, &size, NStreamMgr::kLookInSources, false));
        // The bytes are copied into the vector so that the raw buffer can be freed here, before
        // any of the assertions below can leave the function.
        sheet.assign(bytes, bytes + size);
        delete[] bytes;
        ASSERT_GE(sheet.size(), size_t(kDDSHeaderBytes));
        ASSERT_EQ(std::memcmp(sheet.data(), "DDS ", 4), 0);
        // In a DDS header the height stands at byte 12 and the width at byte 16, in that order.
        // The size check above must come first, as these copies read inside the header.
        std::memcpy(&sheetHeight, sheet.data() + 12, 4);
        std::memcpy(&sheetWidth, sheet.data() + 16, 4);
        // The exact size rules out block compression and mip levels, either of which would break
        // the texel arithmetic in Read(). A sheet of 256 by 64, for example, must have 128 + 65536
        // = 65664 bytes.
        ASSERT_EQ(sheet.size(), size_t(kDDSHeaderBytes) + size_t(sheetWidth) * size_t(sheetHeight) * 4) << "an uncompressed 32-bit sheet";
    }
    // Drops the stream manager together with the package added in SetUp(), so the next test starts
    // with a new one.
    void TearDown() override { NStreamMgr::DestroyInstance(); }

    NFontMapping const* Mapping(uint16_t code) {
        auto* const node = font.characters.find(code);
        return node != nullptr ? &node->value : nullptr;
    }
    // The character's cell read from the sheet's alpha; empty when the table lacks the character.
    Glyph Read(uint16_t code) {
        Glyph glyph;
        NFontMapping const* const m = Mapping(code);
        if (m == nullptr) return glyph;
        // Adding a half before the cast rounds to the nearest texel. A product of 36.9999 gives
        // 37, where plain truncation would read one column too far left.
        int const x0 = static_cast<int>(m->leftU * static_cast<float>(sheetWidth) + 0.5f);
        int const y0 = static_cast<int>(m->topV * static_cast<float>(sheetHeight) + 0.5f);
        // The cell is as wide as the whole advance, not just the drawn part. With lead 1, width 3
        // and trail 1 it has 5 columns, and the sheet's three columns land on 1 to 3; the margins
        // stay unlit.
        int const width = static_cast<int>(m->lead + m->width + m->trail);
        glyph.lit.assign(kLineHeight, std::vector<bool>(size_t(width > 0 ? width : 0), false));
        for (int r = 0; r < kLineHeight; ++r) {
            for (int c = 0; c < static_cast<int>(m->width); ++c) {
                int const x = x0 + c, y = y0 + r, col = c + static_cast<int>(m->lead);
                // Texels off the sheet or outside the cell are passed over and stay unlit, so a
                // bad table entry shows up as missing ink instead of a read out of range.
                if (x < 0 || x >= sheetWidth || y < 0 || y >= sheetHeight || col < 0 || col >= width) continue;
                // Four bytes a texel, the last of them alpha. Half coverage decides: 128 is lit,
                // 127 is not.
                glyph.lit[r][col] = sheet[size_t(kDDSHeaderBytes) + (size_t(y) * size_t(sheetWidth) + size_t(x)) * 4 + 3] >= 128;
            }
        }
        return glyph;
    }
    // The step through unsigned char keeps codes above 0x7F from being sign-extended where char is
    // signed: 0xC4 would otherwise turn into 0xFFC4. Pass a char or a uint16_t; a plain int is
    // ambiguous between the two overloads.
    Glyph Read(char c) { return Read(static_cast<uint16_t>(static_cast<unsigned char>(c))); }

    NFont font;
    // The whole file, header included, so every texel offset has to add kDDSHeaderBytes.
    std::vector<uint8_t> sheet;
    int sheetWidth = 0, sheetHeight = 0;
};

TEST_F(GameFontBake, HoldsEveryCharacterOfTheGamesLanguagesOnTheCellTheLayoutsCount) {
    EXPECT_EQ(font.GetLineHeight(), kLineHeight);
    std::vector<uint16_t> codes;
    for (uint16_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
    for (uint16_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);  // German's umlauts and sharp s among them
    for (uint16_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x201E, 0x2026}) codes.push_back(c);  // dashes, quotes, ellipsis
    for (uint16_t code : codes) {
        NFontMapping const* const m = Mapping(code);
        // Stops the test here because the lines below dereference the entry.
        ASSERT_NE(m, nullptr) << std::hex << "U+" << code << " is missing";
        EXPECT_FLOAT_EQ(font.GetCharacterAdvance(code), static_cast<float>(kAdvance)) << std::hex << "U+" << code;
        // With an advance of 5, a lead and a trail that are not negative keep the drawn part
        // inside the character's own cell.
        EXPECT_GE(m->lead, 0.0f) << std::hex << "U+" << code << " reaches into the character before";
        EXPECT_GE(m->trail, 0.0f) << std::hex << "U+" << code << " reaches into the character after";
        // The space and the no-break space must be empty. All the other codes must show ink, the
        // soft hyphen U+00AD among them.
        bool const blank = code == 0x20 || code == 0xA0;
        EXPECT_EQ(Read(code).Inked(), !blank) << std::hex << "U+" << code << Read(code).Picture();
    }
}

TEST_F(GameFontBake, LettersAndDigitsStandOnOneBaselineAtOneHeight) {
    // The heights are measured on "H" and "x" and the other letters are held to them, so only the
    // baseline is a fixed row. The assertions below also catch a blank "H" or "x", whose Top()
    // would be -1.
    int const capTop = Read('H').Top();
    int const xTop = Read('x').Top();
    ASSERT_GT(capTop, 0) << "the cell keeps a row above the capitals, for accents";
    ASSERT_GT(xTop, capTop + 1) << "lowercase is lower than the capitals";
    struct Row {
        char const* glyphs;
        int top;
        int bottom;  // -1: below the baseline
    };
    Row const rows[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", capTop, kBaseline},
        {"bdfhklt", capTop, kBaseline},
        {"acemnorsuvwxz", xTop, kBaseline},
        {"gpqy", xTop, -1},
    };
    for (Row const& row : rows) {
        for (char const* c = row.glyphs; *c != '\0'; ++c) {
            Glyph const g = Read(*c);
            EXPECT_EQ(g.Top(), row.top) << "\"" << *c << "\"" << g.Picture();
            if (row.bottom >= 0) {
                EXPECT_EQ(g.Bottom(), row.bottom) << "\"" << *c << "\"" << g.Picture();
            } else {
                // Together with the check below this leaves one row for a descender to end on:
                // below 7 and above 9, so row 8.
                EXPECT_GT(g.Bottom(), kBaseline) << "\"" << *c << "\" has no descender" << g.Picture();
            }
            EXPECT_LT(g.Bottom(), kLineHeight - 1) << "\"" << *c << "\" touches the next line" << g.Picture();
        }
    }
    // Only the foot of the umlauts is held to the baseline. Their dots may use the rows above the
    // capitals, up to row 0.
    for (uint16_t code : {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC}) {
        EXPECT_EQ(Read(code).Bottom(), kBaseline) << std::hex << "U+" << code;
        EXPECT_GE(Read(code).Top(), 0) << std::hex << "U+" << code;
    }
}

TEST_F(GameFontBake, TheGlyphsAnOutlineFontDrewWronglyHaveTheirShapes) {
    struct Case {
        char glyph;
        char const* shape;
        // The lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer.
        bool (*holds)(Glyph const&);
    };
    Case const cases[] = {
        {'A', "an apex over two legs joined by a bar, even on both sides",
         [](Glyph const& g) {
             auto const top = g.Runs(g.Top()), foot = g.Runs(g.Bottom());
             bool bar = false;
             // The bar is a row strictly between apex and foot whose single run reaches from the
             // leftmost to the rightmost ink. On a glyph of columns 0 to 4 that is the run [0,4];
             // two legs alone give [0,0] and [4,4] and do not count.
             for (int r = g.Top() + 1; r < g.Bottom(); ++r) bar = bar || (g.Runs(r).size() == 1 && g.Runs(r)[0] == std::make_pair(g.Left(), g.Right()));
             return top.size() == 1 && top[0].first > g.Left() && top[0].second < g.Right() && foot.size() == 2 && bar && g.MirrorSymmetric();
         }},
        {'V', "two arms meeting in a point, even on both sides",
         [](Glyph const& g) {
             auto const top = g.Runs(g.Top()), point = g.Runs(g.Bottom());
             return top.size() == 2 && point.size() == 1 && point[0].first > g.Left() && point[0].second < g.Right() && g.MirrorSymmetric();
         }},
        {'W', "two outer strokes, the middle strokes rising from the foot only, even on both sides",
         [](Glyph const& g) {
             bool middleHigh = false;
             // With ink on rows 2 to 7 the halves are rows 2 to 4 and 5 to 7. Ink between the
             // outer strokes is refused in the upper half and required in the lower.
             for (int r = g.Top(); r <= (g.Top() + g.Bottom()) / 2; ++r) {
                 for (int c = g.Left() + 1; c < g.Right(); ++c) middleHigh = middleHigh || g.At(r, c);
             }
             bool middleLow = false;
             for (int r = (g.Top() + g.Bottom()) / 2 + 1; r <= g.Bottom(); ++r) {
                 for (int c = g.Left() + 1; c < g.Right(); ++c) middleLow = middleLow || g.At(r, c);
             }
             return g.Runs(g.Top()).size() == 2 && !middleHigh && middleLow && g.MirrorSymmetric();
         }},
        {'a', "one bowl against a stem on the right from its top to the baseline",
         [](Glyph const& g) {
             bool stem = true;
             for (int r = g.Top(); r <= g.Bottom(); ++r) stem = stem && g.At(r, g.Right());
             return g.Holes() == 1 && stem;
         }},
        {'n', "an arch on two stems standing apart, not the three of an m",
         [](Glyph const& g) {
             auto const foot = g.Runs(g.Bottom());
             // A difference above 2 means at least two empty columns between the stems: runs
             // ending at 0 and starting at 3 pass, 0 and 2 do not. The count is tested first, so
             // foot[1] exists when it is read.
             return g.Runs(g.Top()).size() == 1 && foot.size() == 2 && foot[1].first - foot[0].second > 2 && g.Holes() == 0;
         }},
        {'0', "one even oval", [](Glyph const& g) { return g.Holes() == 1 && g.MirrorSymmetric(); }},
        {'O', "one even oval", [](Glyph const& g) { return g.Holes() == 1 && g.MirrorSymmetric(); }},
        {'o', "one even oval", [](Glyph const& g) { return g.Holes() == 1 && g.MirrorSymmetric(); }},
        {'8', "two even bowls", [](Glyph const& g) { return g.Holes() == 2 && g.MirrorSymmetric(); }},
        {'S', "the same turned half round", [](Glyph const& g) { return g.Holes() == 0 && g.PointSymmetric(); }},
        {'H', "even on both sides", [](Glyph const& g) { return g.MirrorSymmetric(); }},
        {'M', "even on both sides", [](Glyph const& g) { return g.MirrorSymmetric(); }},
        {'T', "even on both sides", [](Glyph const& g) { return g.MirrorSymmetric(); }},
        {'X', "even on both sides", [](Glyph const& g) { return g.MirrorSymmetric(); }},
        {'Y', "even on both sides", [](Glyph const& g) { return g.MirrorSymmetric(); }},
        {'v', "even on both sides", [](Glyph const& g) { return g.MirrorSymmetric(); }},
        {'w', "even on both sides", [](Glyph const& g) { return g.MirrorSymmetric(); }},
        {'<', "one diagonal stroke a row, out to the left and back, as tall as a lowercase letter and more",
         [](Glyph const& g) {
             int const middle = (g.Top() + g.Bottom()) / 2;
             bool stroke = g.Bottom() - g.Top() + 1 >= 5 && g.Right() - g.Left() + 1 >= 3;
             for (int r = g.Top(); r <= g.Bottom(); ++r) {
                 auto const runs = g.Runs(r);
                 stroke = stroke && runs.size() == 1 && runs[0].second - runs[0].first <= 1;
                 // Down to the middle the stroke may only move left or stay, and below it only
                 // right or stay. The row just after the middle is left free, so the tip may fall
                 // on either row of an even height. Since stroke stays false once a row has
                 // failed, [0] is never read from a row without a run.
                 if (r > g.Top() && r <= middle) stroke = stroke && runs[0].first <= g.Runs(r - 1)[0].first;
                 if (r > middle + 1) stroke = stroke && runs[0].first >= g.Runs(r - 1)[0].first;
             }
             return stroke && g.At(g.Top(), g.Right()) && g.At(g.Bottom(), g.Right());
         }},
        {'.', "a square dot on the baseline",
         [](Glyph const& g) {
             bool solid = true;
             for (int r = g.Top(); r <= g.Bottom(); ++r) {
                 for (int c = g.Left(); c <= g.Right(); ++c) solid = solid && g.At(r, c);
             }
             // Equal differences mean equal height and width, so one pixel or a solid block of 2
             // by 2 both pass.
             return solid && g.Bottom() == kBaseline && g.Bottom() - g.Top() == g.Right() - g.Left();
         }},
    };
    for (Case const& c : cases) {
        Glyph const g = Read(c.glyph);
        // A blank cell would pass the symmetry checks, so ink is demanded before any shape is
        // judged.
        ASSERT_TRUE(g.Inked()) << "\"" << c.glyph << "\" is not drawn";
        EXPECT_TRUE(c.holds(g)) << "\"" << c.glyph << "\" is not " << c.shape << ":" << g.Picture();
    }
    // The closing bracket is the opening one mirrored.
    Glyph const open = Read('<'), close = Read('>');
    bool mirrored = open.Top() == close.Top() && open.Bottom() == close.Bottom();
    for (int r = 0; r < kLineHeight; ++r) {
        // Columns are counted from the left edge of one ink and from the right edge of the other,
        // so the two brackets may sit at different places in their cells. The rows must agree
        // exactly.
        for (int c = 0; c <= open.Right() - open.Left(); ++c) mirrored = mirrored && open.At(r, open.Left() + c) == close.At(r, close.Right() - c);
    }
    EXPECT_TRUE(mirrored) << "\">\" is not \"<\" mirrored:" << open.Picture() << close.Picture();
}

}  // namespace
