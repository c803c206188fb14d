// The colour model and its look-up images against the model worked out again here, independently, from
// the formulas: every entry of the colour table and every pixel of the look-up images must match exactly.
// The palette files are built byte by byte, including duplicates that decide ties, truncated and garbage
// files; settings that are not numbers or out of range never reach an undefined conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "NBitmap.h"
#include "NColor.h"
#include "NStreamMgr.h"
#include "NTSCPalette.h"
#include "NVec3.h"
#include "support/TestFiles.h"

namespace {

// ---- The model once more, written from the formulas -----------------------------------------------

struct RGB {
    int r, g, b;
};

RGB ModelYIQ(float y, float i, float q) {
    float luma = y;
    if (luma < 0.0f) {
        luma = 0.0f;
        i = q = 0.0f;
    }
    float const chroma[3] = {0.9563f * i + 0.621f * q, -0.2721f * i - 0.6474f * q, -1.107f * i + 1.7046f * q};
    float ch[3];
    for (int n = 0; n < 3; ++n) ch[n] = luma + chroma[n];
    while (ch[0] > 1.00001f || ch[1] > 1.00001f || ch[2] > 1.00001f) {
        float scale = 1.0f;
        // The product in the order green, red, blue.
        int const order[3] = {1, 0, 2};
        for (int n : order) scale *= ch[n] > 1.0f ? (1.0f - luma) / chroma[n] : 1.0f;
        for (int n = 0; n < 3; ++n) ch[n] = luma + chroma[n] * scale;
    }
    for (float& c : ch) c = std::fmin(std::fmax(c, 0.0f), 1.0f);
    float const k = luma / (0.299f * ch[0] + 0.587f * ch[1] + 0.114f * ch[2]);
    int out[3];
    for (int n = 0; n < 3; ++n) {
        float const v = ch[n] * k * 256.0f;
        out[n] = std::isnan(v) || v < 0.0f ? 0 : v >= 255.0f ? 255 : static_cast<int>(std::trunc(v));
    }
    return RGB{out[0], out[1], out[2]};
}

uint32_t Pack(RGB c) { return 0xFF000000u | static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.r); }

std::vector<uint32_t> ModelTable(float tint, float iScalar, float qScalar) {
    std::vector<uint32_t> table(256, 0xFF000000u);
    table[255] = 0xFFFF00FFu;
    float const levels[4][2] = {{-0.117f, 0.397f}, {0.0f, 0.681f}, {0.308f, 1.0f}, {0.715f, 1.0f}};
    for (int row = 0; row < 4; ++row) {
        float const lo = levels[row][0], hi = levels[row][1];
        table[16 * row + 0] = Pack(ModelYIQ(hi, 0.0f, 0.0f));
        table[16 * row + 13] = Pack(ModelYIQ(lo, 0.0f, 0.0f));
        for (int hue = 0; hue < 12; ++hue) {
            float const angle = static_cast<float>(hue) / 12.0f * 6.2831855f + tint;
            float q = static_cast<float>(std::cos(static_cast<double>(angle)) * qScalar);
            float i = static_cast<float>(std::sin(static_cast<double>(angle)) * iScalar);
            float const length = std::sqrt(i * i + q * q);
            i /= length;
            q /= length;
            table[16 * row + 1 + hue] = Pack(ModelYIQ((lo + hi) * 0.5f, i * (hi - lo), q * (hi - lo)));
        }
    }
    return table;
}

// A palette file: the RIFF header with the count, then the entries (red, green, blue, flags).
std::string PaletteFile(std::vector<uint32_t> const& entries, int count) {
    std::string bytes = "RIFF";
    auto put32 = [&bytes](uint32_t v) { for (int n = 0; n < 4; ++n) bytes.push_back(static_cast<char>(v >> (8 * n))); };
    put32(static_cast<uint32_t>(16 + 4 * entries.size()));
    bytes += "PAL data";
    put32(static_cast<uint32_t>(4 + 4 * entries.size()));
    bytes.push_back(0);
    bytes.push_back(3);
    bytes.push_back(static_cast<char>(count & 0xFF));
    bytes.push_back(static_cast<char>((count >> 8) & 0xFF));
    for (uint32_t e : entries) put32(e);
    return bytes;
}

// Palette entries with varied colours, and two candidates of equal colour: 0x05 and 0x25 (0x05 is listed first).
std::vector<uint32_t> FixtureEntries() {
    std::vector<uint32_t> entries(64);
    for (int n = 0; n < 64; ++n) {
        uint32_t const r = static_cast<uint32_t>((n * 37) % 256), g = static_cast<uint32_t>((n * 91 + 17) % 256), b = static_cast<uint32_t>((n * 53 + 101) % 256);
        entries[static_cast<size_t>(n)] = r | g << 8 | b << 16 | static_cast<uint32_t>(n) << 24;
    }
    entries[0x25] = entries[0x05];
    return entries;
}

ConsolePaletteFile Parsed(std::string const& bytes) {
    ConsolePaletteFile palette;
    palette.Parse(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size());
    return palette;
}

// The nearest candidate by brute force over the 56 entries of columns 0-13, rows 0-3, in column order.
int ModelNearest(std::vector<uint32_t> const& entries, int r, int g, int b) {
    int best = -1;
    float bestDistance = 0.0f;
    for (int column = 0; column < 14; ++column) {
        for (int row = 0; row < 4; ++row) {
            uint32_t const e = entries[static_cast<size_t>(16 * row + column)];
            float const dr = static_cast<float>(r) - static_cast<float>(e & 0xFF);
            float const dg = static_cast<float>(g) - static_cast<float>((e >> 8) & 0xFF);
            float const db = static_cast<float>(b) - static_cast<float>((e >> 16) & 0xFF);
            float const d = dg * dg + dr * dr + db * db;
            if (best < 0 || d < bestDistance) {
                best = 16 * row + column;
                bestDistance = d;
            }
        }
    }
    return best;
}

int Level(int n) { return static_cast<int>(static_cast<float>(n) / 31.0f * 255.0f); }

uint32_t RGBOf(NBitmap const& image, int x, int y) { return image.GetPixel(x, y) & 0xFFFFFFu; }

// ---- Tests ------------------------------------------------------------------------------------------

TEST(NTSCPaletteTest, TheDefaultTableHoldsTheGreysBlacksAndPaddingThePartNames) {
    uint32_t table[256];
    GenerateNTSCPalette(table, 5.1831856f, 1.75f, 1.0f);
    EXPECT_EQ(table[0x00], 0xFF656565u);  // grey 101
    EXPECT_EQ(table[0x0D], 0xFF000000u);  // level below 0 raised to 0
    EXPECT_EQ(table[0x1D], 0xFF000000u);
    EXPECT_EQ(table[0x20], 0xFFFFFFFFu);  // 256 clamped to 255
    EXPECT_EQ(table[0x30], 0xFFFFFFFFu);
    EXPECT_EQ(table[0x2D], 0xFF4E4E4Eu);  // grey 78
    EXPECT_EQ(table[0x3D], 0xFFB7B7B7u);  // grey 183
    for (int n : {14, 15, 30, 31, 46, 47, 62, 63, 64, 100, 254}) EXPECT_EQ(table[n], 0xFF000000u) << n;
    EXPECT_EQ(table[255], 0xFFFF00FFu);
}

TEST(NTSCPaletteTest, EveryEntryMatchesTheModelAcrossTheSettingsRange) {
    struct Settings {
        float tint, i, q;
    };
    Settings const settings[] = {{5.1831856f, 1.75f, 1.0f}, {4.6831856f, 0.25f, 4.0f}, {5.6831856f, 4.0f, 0.25f}, {5.0f, 2.5f, 2.5f}};
    for (Settings const& s : settings) {
        uint32_t table[256];
        GenerateNTSCPalette(table, s.tint, s.i, s.q);
        std::vector<uint32_t> const model = ModelTable(s.tint, s.i, s.q);
        for (int n = 0; n < 256; ++n) ASSERT_EQ(table[n], model[static_cast<size_t>(n)]) << "entry " << n << " tint " << s.tint;
    }
    // The hues are colours: the table is not all greys.
    uint32_t table[256];
    GenerateNTSCPalette(table, 5.1831856f, 1.75f, 1.0f);
    int coloured = 0;
    for (int c = 1; c <= 12; ++c) coloured += (table[0x10 + c] & 0xFF) != ((table[0x10 + c] >> 8) & 0xFF);
    EXPECT_GE(coloured, 10);
}

TEST(NTSCPaletteTest, SettingsThatAreNotNumbersOrOutOfRangeGiveNoUndefinedColour) {
    struct Case {
        float tint, i, q;
        float wantTint, wantI, wantQ;
    };
    Case const cases[] = {
        {NAN, INFINITY, -INFINITY, 5.1831856f, 1.75f, 1.0f},
        {100.0f, 0.0f, 1e30f, 5.6831856f, 0.25f, 4.0f},
        {-100.0f, -1.0f, NAN, 4.6831856f, 0.25f, 1.0f},
    };
    for (Case const& c : cases) {
        NTSCSettings const s = NTSCSettings::Sanitised(c.tint, c.i, c.q);
        EXPECT_FLOAT_EQ(s.tint, c.wantTint);
        EXPECT_FLOAT_EQ(s.iScalar, c.wantI);
        EXPECT_FLOAT_EQ(s.qScalar, c.wantQ);
    }
    // Called directly with scalars that leave no hue, the hues become the row's middle grey.
    uint32_t table[256];
    GenerateNTSCPalette(table, NAN, 0.0f, 0.0f);
    uint32_t const grey = table[0x11];
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    for (int c = 1; c <= 12; ++c) EXPECT_EQ(table[0x10 + c], grey);
    EXPECT_EQ(ConvertYIQToColor32(NAN, NAN, NAN), 0xFF000000u);
    EXPECT_EQ(ConvertYIQToColor32(0.0f, 0.0f, 0.0f), 0xFF000000u);  // 0 / 0 is taken as 0
}

TEST(NTSCPaletteTest, TheLookUpImageGivesEachColourTheTableEntryOfItsNearestPaletteColour) {
    std::vector<uint32_t> const entries = FixtureEntries();
    ConsolePaletteFile const palette = Parsed(PaletteFile(entries, 64));
    uint32_t table[256];
    GenerateNTSCPalette(table, 5.1831856f, 1.75f, 1.0f);
    // Distinct table entries, so the image shows which entry each pixel took.
    for (int n = 0; n < 256; ++n) table[n] = 0xFF000000u | static_cast<uint32_t>(n * 2654435761u >> 8);
    NBitmap image;
    BuildNTSCPaletteLUT(image, table, palette);
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 32);
    for (int x = 0; x < 1024; ++x) {
        for (int y = 0; y < 32; ++y) {
            int const nearest = ModelNearest(entries, Level(x % 32), Level(y), Level(x / 32));
            ASSERT_EQ(RGBOf(image, x, y), table[nearest] & 0xFFFFFFu) << x << ", " << y;
        }
    }
    // The duplicate colour goes to the candidate listed first.
    uint32_t const dup = entries[0x05];
    EXPECT_EQ(NearestPaletteEntry(palette, dup & 0xFF, (dup >> 8) & 0xFF, (dup >> 16) & 0xFF), 0x05);
    EXPECT_EQ(Level(31), 255);  // pixel (1023, 31) is white
}

TEST(NTSCPaletteTest, TheFadeImagesDarkenByWholeRowsDownToColumn13OfRow0) {
    std::vector<uint32_t> const entries = FixtureEntries();
    ConsolePaletteFile const palette = Parsed(PaletteFile(entries, 64));
    for (int rows = 0; rows <= 4; ++rows) {
        NBitmap image;
        BuildPaletteFadeLUT(image, rows, palette);
        for (int x = 0; x < 1024; x += 3) {
            for (int y = 0; y < 32; ++y) {
                int const nearest = ModelNearest(entries, Level(x % 32), Level(y), Level(x / 32));
                int const darker = nearest / 16 - rows;
                uint32_t const want = entries[static_cast<size_t>(darker < 0 ? 0x0D : nearest % 16 + 16 * darker)];
                ASSERT_EQ(RGBOf(image, x, y), want & 0xFFFFFFu) << rows << ": " << x << ", " << y;
            }
        }
    }
}

TEST(NTSCPaletteTest, DamagedOrMissingPaletteFilesReadSafelyWithTheDefaults) {
    std::vector<uint32_t> const entries = FixtureEntries();
    std::string const good = PaletteFile(entries, 64);
    struct Case {
        char const* what;
        std::string bytes;
        int entriesRead;
    };
    std::string huge = PaletteFile(std::vector<uint32_t>(300, 0x112233u), 300);
    Case const cases[] = {
        {"whole", good, 64},
        {"cut in the entries", good.substr(0, 24 + 10 * 4 + 2), 10},
        {"cut in the header", good.substr(0, 20), 0},
        {"empty", std::string(), 0},
        {"negative count", PaletteFile(entries, -5), 0},
        {"count of 0", PaletteFile(entries, 0), 0},
        {"count above the bytes", PaletteFile(entries, 200), 64},
        {"count above 256", huge, 256},
    };
    for (Case const& c : cases) {
        ConsolePaletteFile const palette = Parsed(c.bytes);
        for (int n = 0; n < 256; ++n) {
            bool const read = n < c.entriesRead;
            uint32_t const want = !read ? 0xFF000000u : c.entriesRead == 256 ? 0x112233u : entries[static_cast<size_t>(n)];
            ASSERT_EQ(palette.Entry(n), want) << c.what << " entry " << n;
        }
    }
    // Through the stream sources: the file of a folder source, then none at all (every candidate black,
    // so every pixel takes entry 0x00).
    TempFolder folder("look_palette");
    ASSERT_TRUE(WriteFileBytes(folder.Join(ConsolePaletteFile::kFileName), good));
    NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    ConsolePaletteFile fromFolder;
    EXPECT_TRUE(fromFolder.Read());
    EXPECT_EQ(fromFolder.Entry(7), entries[7]);
    NStreamMgr::GetInstance()->RemoveFolder((folder.Path() + "/").c_str());
    ConsolePaletteFile missing;
    EXPECT_FALSE(missing.Read());
    uint32_t table[256];
    for (int n = 0; n < 256; ++n) table[n] = 0xFF000000u | static_cast<uint32_t>(n);
    NBitmap image;
    BuildNTSCPaletteLUT(image, table);
    EXPECT_EQ(RGBOf(image, 0, 0), 0u);
    EXPECT_EQ(RGBOf(image, 1023, 31), 0u);
}

TEST(NTSCPaletteTest, AColourChainCollapsesPairByPairTowardsTheQueryPoint) {
    NUtilVector<NVec3> points;
    NUtilVector<NColor> colors;
    points.push(NVec3(0, 0, 0));
    points.push(NVec3(10, 0, 0));
    colors.push(NColor(0, 0, 0, 1));
    colors.push(NColor(1, 0.5f, 0, 1));
    InterpolateColorChain(points, colors, NVec3(2.5f, 7.0f, 0.0f));  // projected a quarter of the way
    ASSERT_EQ(points.count, 1u);
    ASSERT_EQ(colors.count, 1u);
    EXPECT_FLOAT_EQ(points[0].x, 2.5f);
    EXPECT_FLOAT_EQ(colors[0].r, 0.25f);
    EXPECT_FLOAT_EQ(colors[0].g, 0.125f);
    // Three points: the first pair's result is paired with the third.
    points.push(NVec3(20, 0, 0));
    colors.push(NColor(0, 0, 1, 1));
    InterpolateColorChain(points, colors, NVec3(20, 0, 0));
    EXPECT_FLOAT_EQ(points[0].x, 20.0f);
    EXPECT_FLOAT_EQ(colors[0].b, 1.0f);
    // Equal points: distances to the query decide; a query on both gives the first.
    points.free();
    colors.free();
    points.push(NVec3(1, 1, 1));
    points.push(NVec3(1, 1, 1));
    colors.push(NColor(1, 1, 1, 1));
    colors.push(NColor(0, 0, 0, 1));
    InterpolateColorChain(points, colors, NVec3(1, 1, 1));
    EXPECT_FLOAT_EQ(colors[0].r, 1.0f);
}

// ---- The shipped palette on the television ----------------------------------------------------------

// Hue in degrees (0 to 360) and the spread of the channels (0 for a grey) of a colour as 0xBBGGRR.
struct Shade {
    double hue = 0.0, spread = 0.0, luma = 0.0;
};
Shade ShadeOf(uint32_t c) {
    double const r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    double const top = std::fmax(r, std::fmax(g, b)), bottom = std::fmin(r, std::fmin(g, b));
    Shade s;
    s.spread = top - bottom;
    s.luma = 0.299 * r + 0.587 * g + 0.114 * b;
    if (s.spread > 0.0) {
        double const h = top == r ? std::fmod((g - b) / s.spread + 6.0, 6.0) : top == g ? (b - r) / s.spread + 2.0 : (r - g) / s.spread + 4.0;
        s.hue = 60.0 * h;
    }
    return s;
}
double HueApart(double a, double b) {
    double const d = std::fabs(a - b);
    return d > 180.0 ? 360.0 - d : d;
}

// The television shows each colour as the decoder's colour of its nearest palette entry, so each entry of
// the game's palette must be (near) the decoder's own colour for its place at the default settings: the
// decoder's hue order round the row and its one brightness per row. A palette whose entries sit elsewhere
// has every picture re-coloured on the screen (an orange street shown dark red). Tolerance: luma within 6
// of 255 and hue within 10 degrees for a coloured entry; a grey of the decoder stays a grey.
TEST(ShippedConsolePalette, EveryEntryIsTheDecodersColourForItsPlaceSoThePictureKeepsItsColoursOnTheTelevision) {
    std::string const bin = ProgramFolder();
    if (bin.empty() || !PathExists(bin + "/Engine.npk")) GTEST_SKIP() << "the data packages are not built beside " << bin;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    ASSERT_TRUE(streams->AddPackage((bin + "/Engine.npk").c_str()));
    ConsolePaletteFile palette;
    bool const read = palette.Read();
    streams->RemovePackage((bin + "/Engine.npk").c_str());
    ASSERT_TRUE(read);
    uint32_t table[256];
    GenerateNTSCPalette(table, NTSCSettings::kDefaultTint, NTSCSettings::kDefaultIScalar, NTSCSettings::kDefaultQScalar);

    constexpr double kLuma = 6.0, kHue = 10.0, kGrey = 24.0;
    auto expectNear = [&](uint32_t shown, uint32_t own, char const* what, int index) {
        Shade const s = ShadeOf(shown), o = ShadeOf(own);
        std::string const figures = std::string(what) + " of row " + std::to_string(index / 16) + " column " + std::to_string(index % 16) + ": own hue " +
                                    std::to_string(o.hue) + " luma " + std::to_string(o.luma) + ", shown hue " + std::to_string(s.hue) +
                                    " luma " + std::to_string(s.luma);
        EXPECT_NEAR(s.luma, o.luma, kLuma) << figures;
        if (s.spread < kGrey) {
            EXPECT_LT(o.spread, kGrey) << figures << ": a grey";
        } else {
            EXPECT_GE(o.spread, kGrey) << figures << ": a colour";
            EXPECT_LE(HueApart(s.hue, o.hue), kHue) << figures;
        }
    };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 14; ++column) {
            int const index = 16 * row + column;
            uint32_t const own = palette.Entry(index) & 0xFFFFFFu;
            // The decoder's colour at the entry's own place.
            expectNear(table[index] & 0xFFFFFFu, own, "the decoder's colour", index);
            // What the look-up gives the entry's own colour: the decoder's colour of its nearest entry.
            int const nearest = NearestPaletteEntry(palette, static_cast<int>(own & 0xFF), static_cast<int>((own >> 8) & 0xFF), static_cast<int>(own >> 16));
            expectNear(table[nearest] & 0xFFFFFFu, own, "the television's colour", index);
        }
    }
    // The padding and the transparent entry stay where every reader expects them.
    EXPECT_EQ(palette.Entry(0x0D), 0xFF000000u) << "opaque black, what darkening ends in";
    EXPECT_EQ(palette.Entry(0x1D), 0x00000000u) << "transparent black";
    NStreamMgr::DestroyInstance();
}

}  // namespace
