/*
 * Turns a few colour-model settings and the console palette file into look-up images for the
 * picture. GenerateNTSCPalette synthesises a colour table through ConvertYIQToColor32, while
 * ConsolePaletteFile supplies the file's own colours. Both kinds of image go through FillLUT,
 * which finds the nearest file colour for each quantised colour and lets the caller choose what to
 * store for that entry. The file's colours therefore decide the match even where the table's
 * colours are the output. InterpolateColorChain stands apart and uses none of this.
 */
#include "NTSCPalette.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "LookSettings.h"
#include "NBitmap.h"
#include "NColor.h"
#include "NStreamMgr.h"
#include "NVec3.h"

namespace {

// Luma of each palette row: the level of column 13 (low) and of column 0 (high).
float const kRowLow[4] = {-0.117f, 0.0f, 0.308f, 0.715f};
float const kRowHigh[4] = {0.397f, 0.681f, 1.0f, 1.0f};
constexpr int kRows = 4;
constexpr int kColumns = 14;   // columns 14 and 15 of a row are not colours
constexpr int kHues = 12;
constexpr float kTwoPi = 6.2831855f;
// A channel counts as over the top above this; the desaturation brings it back.
constexpr float kOverTop = 1.00001f;
// One pass of the desaturation brings the channels below the top (the scale is the product of every
// channel's own); the bound only keeps a value that no table row gives from looping.
constexpr int kMaxDesaturationPasses = 8;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueMagenta = 0xFFFF00FFu;
// The largest palette file a reader takes: the header and 256 entries, with room for a chunk or two.
constexpr int64_t kMaxPaletteFileBytes = 4096;

// Expects each channel already within 0 to 255, as ChannelByte gives it: a larger value would
// spill into the next channel's bits.
uint32_t PackColor(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | 0xFF000000u;
}

// trunc(v) as a byte: a negative or undefined value gives 0, 255 or more gives 255.
int ChannelByte(float v) {
    // Written as a negated comparison so that NaN, which fails every comparison, also lands here
    // instead of reaching the integer cast.
    if (!(v >= 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<int>(v);
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

float SanitiseSetting(float value, float fallback, float low, float high) {
    // Must come before the range test: NaN compares false with both ends and would pass through
    // unchanged. Infinity also takes the fallback, not the nearest end.
    if (!std::isfinite(value)) return fallback;
    return value < low ? low : value > high ? high : value;
}

// The candidates in match order: column by column, rows 0 to 3 inside each column.
struct Candidate {
    float r, g, b;
    int index;
};

// The output position is 4 * column + row, while index keeps the entry's place in the palette:
// position 5 is column 1, row 1, index 17. Columns 14 and 15 are left out, so they can never be
// matched.
void BuildCandidates(ConsolePaletteFile const& palette, Candidate out[kRows * kColumns]) {
    int n = 0;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            int const index = 16 * r + c;
            out[n].r = static_cast<float>(palette.entries[index][0]);
            out[n].g = static_cast<float>(palette.entries[index][1]);
            out[n].b = static_cast<float>(palette.entries[index][2]);
            out[n].index = index;
            ++n;
        }
    }
}

// Returns a position in the candidate list, not a palette index; callers go through the
// candidate's index field. For whole channel values from 0 to 255 the squared distance is at most
// 195075, which a float holds exactly, so equal distances really compare equal.
int Nearest(Candidate const candidates[kRows * kColumns], float r, float g, float b) {
    float best = INFINITY;
    int found = 0;
    for (int n = 0; n < kRows * kColumns; ++n) {
        float const dg = g - candidates[n].g;
        float const dr = r - candidates[n].r;
        float const db = b - candidates[n].b;
        float const d = dg * dg + dr * dr + db * db;
        // The strict comparison keeps the earlier candidate on a tie, which makes the order from
        // BuildCandidates part of the result: for two entries of the same colour the lower column
        // wins, then the lower row.
        if (d < best) {
            best = d;
            found = n;
        }
    }
    return found;
}

// Every pixel of the 1024 x 32 image gets colorOf(nearest candidate).
template <class ColorOf>
void FillLUT(NBitmap& image, ConsolePaletteFile const& palette, ColorOf colorOf) {
    // Built once for the whole image, since each of the 32768 pixels searches all 56 candidates.
    Candidate candidates[kRows * kColumns];
    BuildCandidates(palette, candidates);
    image.Create(kLUTWidth, kLUTHeight, 3, 24);
    for (int x = 0; x < kLUTWidth; ++x) {
        // Red runs fastest along x and blue changes every 32 pixels. Pixel (33, 2) has red level
        // 1, blue level 1 and green level 2, so it looks up the colour (8, 16, 8).
        float const r = static_cast<float>(LUTLevelValue(x % kLUTLevels));
        float const b = static_cast<float>(LUTLevelValue(x / kLUTLevels));
        for (int y = 0; y < kLUTHeight; ++y) {
            float const g = static_cast<float>(LUTLevelValue(y));
            image.SetPixel(x, y, colorOf(candidates[Nearest(candidates, r, g, b)]));
        }
    }
}

}  // namespace

// ---- The palette file -------------------------------------------------------------------------------

ConsolePaletteFile::ConsolePaletteFile() {
    for (auto& entry : entries) {
        entry[0] = entry[1] = entry[2] = 0;
        entry[3] = 0xFF;
    }
}

void ConsolePaletteFile::Parse(uint8_t const* bytes, size_t size) {
    // "RIFF", size, "PAL ", "data", chunk size (20 bytes), version (2), count (2), then the entries.
    constexpr size_t kCountAt = 22;
    constexpr size_t kEntriesAt = 24;
    // Guarantees that both count bytes exist before they are read.
    if (bytes == nullptr || size < kCountAt + 2) return;
    // The cast to 16 bits makes a stored 0xFFFF a count of -1, so the loop below does not run at
    // all.
    int const count = static_cast<int16_t>(bytes[kCountAt] | bytes[kCountAt + 1] << 8);
    int const wanted = count > kMaxEntries ? kMaxEntries : count;
    for (int i = 0; i < wanted; ++i) {
        size_t const at = kEntriesAt + static_cast<size_t>(i) * 4;
        // Only whole entries are copied. With 30 bytes and a count of 2, entry 0 takes bytes 24 to
        // 27, and entry 1 would need bytes up to 31, so it keeps its default.
        if (at + 4 > size) break;
        std::memcpy(entries[i], bytes + at, 4);
    }
}

// True means that the file was opened, not that it held any entries: Parse may still have left
// every default in place.
bool ConsolePaletteFile::Read() {
    FILE* file = nullptr;
    if (NStreamMgr::GetInstance()->OpenFile(&file, kFileName, 3) != 0 || file == nullptr) return false;
    // A package's file ends where the next entry begins; only the palette's own bytes are read, at most.
    int const size = NStreamMgr::GetInstance()->GetFileSize(kFileName, 3);
    uint8_t bytes[kMaxPaletteFileBytes];
    // A size that is negative or does not fit falls back to the full buffer, so the read never
    // passes its end. A full palette needs 24 + 256 * 4 = 1048 bytes.
    size_t const wanted = size >= 0 && size < kMaxPaletteFileBytes ? static_cast<size_t>(size) : sizeof(bytes);
    size_t const got = std::fread(bytes, 1, wanted, file);
    std::fclose(file);
    // Parses the bytes really read, so a short read shortens the palette instead of exposing
    // uninitialised buffer contents.
    Parse(bytes, got);
    return true;
}

uint32_t ConsolePaletteFile::Entry(int index) const {
    // Out of range gives 0 with a zero high byte, unlike an unread entry, which gives 0xFF000000.
    if (index < 0 || index >= kMaxEntries) return 0;
    uint8_t const* const e = entries[index];
    return static_cast<uint32_t>(e[0]) | static_cast<uint32_t>(e[1]) << 8 | static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[3]) << 24;
}

// ---- Settings ---------------------------------------------------------------------------------------

NTSCSettings NTSCSettings::Sanitised(float tint, float iScalar, float qScalar) {
    NTSCSettings s;
    s.tint = SanitiseSetting(tint, kDefaultTint, kMinTint, kMaxTint);
    s.iScalar = SanitiseSetting(iScalar, kDefaultIScalar, kMinScalar, kMaxScalar);
    s.qScalar = SanitiseSetting(qScalar, kDefaultQScalar, kMinScalar, kMaxScalar);
    return s;
}

NTSCSettings NTSCSettings::FromConfig() {
    static LookSetting const tint("NTSC", "Tint");
    static LookSetting const iScalar("NTSC", "IScalar");
    static LookSetting const qScalar("NTSC", "QScalar");
    return Sanitised(tint.Float(), iScalar.Float(), qScalar.Float());
}

// ---- The colour model -------------------------------------------------------------------------------

uint32_t ConvertYIQToColor32(float y, float i, float q) {
    // A level below black carries no colour. Row 0 of column 13, at -0.117, therefore comes out as
    // plain black.
    if (y < 0.0f) {
        i = 0.0f;
        q = 0.0f;
    }
    float const luma = y > 0.0f ? y : 0.0f;
    float const rc = 0.9563f * i + 0.621f * q;
    float const gc = -0.2721f * i - 0.6474f * q;
    float const bc = -1.107f * i + 1.7046f * q;
    float r = luma + rc;
    float g = luma + gc;
    float b = luma + bc;
    for (int pass = 0; pass < kMaxDesaturationPasses && (r > kOverTop || g > kOverTop || b > kOverTop); ++pass) {
        // Each factor shrinks the colour offset until its channel just reaches 1, with the luma
        // left alone. For luma 0.5 and rc 1.0, r starts at 1.5, fr is 0.5 and r becomes 1.0. All
        // three channels share the product, which keeps the hue; two channels over the top shrink
        // further than either needs alone.
        float const fr = r > 1.0f ? (1.0f - luma) / rc : 1.0f;
        float const fg = g > 1.0f ? (1.0f - luma) / gc : 1.0f;
        float const fb = b > 1.0f ? (1.0f - luma) / bc : 1.0f;
        float const s = fg * fr * fb;
        r = luma + rc * s;
        g = luma + gc * s;
        b = luma + bc * s;
    }
    r = Clamp01(r);
    g = Clamp01(g);
    b = Clamp01(b);
    float const lum = 0.299f * r + 0.587f * g + 0.114f * b;
    // Clamping negative channels to 0 raises the brightness, and this factor brings it back to the
    // requested luma. For black both values are 0 and k is NaN, which ChannelByte turns into 0.
    float const k = luma / lum;
    // Scaling by 256 and truncating gives 101 for a grey of 0.397, while 1.0 gives 256, which
    // ChannelByte holds at 255.
    return PackColor(ChannelByte(r * k * 256.0f), ChannelByte(g * k * 256.0f), ChannelByte(b * k * 256.0f));
}

void GenerateNTSCPalette(uint32_t table[kNTSCTableSize], float hueOffset, float iScalar, float qScalar) {
    for (int n = 0; n < kNTSCTableSize; ++n) table[n] = kOpaqueBlack;
    // Survives the loops below, whose highest index is 16 * 3 + 13 = 61.
    table[kNTSCTableSize - 1] = kOpaqueMagenta;
    for (int row = 0; row < kRows; ++row) {
        float const lo = kRowLow[row];
        float const hi = kRowHigh[row];
        // The hue swings between the row's two levels, so their distance sets the saturation and
        // their middle the luma. Row 0 gives 0.514 and 0.14.
        float const amp = hi - lo;
        float const mid = (lo + hi) * 0.5f;
        table[16 * row] = ConvertYIQToColor32(hi, 0.0f, 0.0f);
        table[16 * row + 13] = ConvertYIQToColor32(lo, 0.0f, 0.0f);
        for (int c = 1; c <= kHues; ++c) {
            // Column 1 sits exactly at hueOffset, in radians, and each further column adds 30
            // degrees.
            float const angle = static_cast<float>(c - 1) / static_cast<float>(kHues) * kTwoPi + hueOffset;
            float qv = static_cast<float>(std::cos(static_cast<double>(angle)) * qScalar);
            float iv = static_cast<float>(std::sin(static_cast<double>(angle)) * iScalar);
            float const n = std::sqrt(iv * iv + qv * qv);
            // Scalars of 0 (or not numbers) leave no hue to normalise: the entry is the row's grey.
            if (n > 0.0f && std::isfinite(n)) {
                // Normalising leaves only the direction, so the two scalars bend the hue angles
                // but do not change the saturation. Doubling both gives the same colours.
                iv = iv / n;
                qv = qv / n;
            } else {
                iv = 0.0f;
                qv = 0.0f;
            }
            table[16 * row + c] = ConvertYIQToColor32(mid, iv * amp, qv * amp);
        }
    }
}

// ---- Look-up images ---------------------------------------------------------------------------------

int LUTLevelValue(int level) { return static_cast<int>(static_cast<float>(level) / 31.0f * 255.0f); }

int NearestPaletteEntry(ConsolePaletteFile const& palette, int red, int green, int blue) {
    // Rebuilds the candidates on each call, which suits single queries; FillLUT shares one list
    // across an image.
    Candidate candidates[kRows * kColumns];
    BuildCandidates(palette, candidates);
    return candidates[Nearest(candidates, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue))].index;
}

void BuildNTSCPaletteLUT(NBitmap& image, uint32_t const table[kNTSCTableSize], ConsolePaletteFile const& palette) {
    FillLUT(image, palette, [table](Candidate const& c) { return table[c.index]; });
}

void BuildNTSCPaletteLUT(NBitmap& image, uint32_t const table[kNTSCTableSize]) {
    ConsolePaletteFile palette;
    // The result is not needed: without the file every candidate is black, the first one wins
    // every tie, and the whole image becomes table[0].
    palette.Read();
    BuildNTSCPaletteLUT(image, table, palette);
}

void BuildPaletteFadeLUT(NBitmap& image, int rows, ConsolePaletteFile const& palette) {
    FillLUT(image, palette, [rows, &palette](Candidate const& c) {
        int const row = c.index / 16;
        int const column = c.index % 16;
        // Moving up one row of 16 is one step darker. Entry 0x21 with rows 1 gives 0x11; with rows
        // 3 the row would be -1, so it gives 0x0D.
        int const darker = row - rows;
        return palette.Entry(darker < 0 ? 0x0D : column + 16 * darker);
    });
}

void BuildPaletteFadeLUT(NBitmap& image, int rows) {
    ConsolePaletteFile palette;
    palette.Read();
    BuildPaletteFadeLUT(image, rows, palette);
}

void InterpolateColorChain(NUtilVector<NVec3>& points, NUtilVector<NColor>& colors, NVec3 const& query) {
    // Both lists are changed in step below, so unequal lengths are refused before anything is
    // touched.
    if (points.count != colors.count) return;
    while (points.count > 1) {
        // Copies, because the first two elements are erased before their blend is inserted.
        NVec3 const p0 = points[0];
        NVec3 const p1 = points[1];
        NColor const c0 = colors[0];
        NColor const c1 = colors[1];
        NVec3 const a(p0.x - query.x, p0.y - query.y, p0.z - query.z);
        NVec3 const b(p1.x - query.x, p1.y - query.y, p1.z - query.z);
        NVec3 const dir(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
        float d0 = 0.0f;
        float d1 = 0.0f;
        float const dirLength = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        if (dirLength > 0.0f) {
            // Distances measured along the segment only. From (0,0,0) to (10,0,0) with the query
            // (3,4,0), d0 is 3 and d1 is 7, so u is 0.3. The absolute values keep u within 0 to 1
            // beyond the ends too: a query at x = 15 gives 15 / 20 = 0.75.
            d0 = std::fabs((a.x * dir.x + a.y * dir.y + a.z * dir.z) / dirLength);
            d1 = std::fabs((b.x * dir.x + b.y * dir.y + b.z * dir.z) / dirLength);
        } else {
            // Coinciding points have no direction to project on; their plain distances are equal,
            // so the colours mix half and half.
            d0 = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
            d1 = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
        }
        // Both distances are 0 only when the query lies on two coinciding points; the first colour
        // is then kept.
        float const u = d0 + d1 > 0.0f ? d0 / (d0 + d1) : 0.0f;
        NVec3 const point(p0.x + (p1.x - p0.x) * u, p0.y + (p1.y - p0.y) * u, p0.z + (p1.z - p0.z) * u);
        NColor const color = c0 + (c1 - c0) * u;
        points.erase(0, 2);
        colors.erase(0, 2);
        // The blend becomes the first point of the next pair, so each pass shortens the lists by
        // one and later points weigh against the result so far.
        points.insert(point, 0);
        colors.insert(color, 0);
    }
}
