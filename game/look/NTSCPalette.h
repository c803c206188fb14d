#pragma once
// The colour model of the simulated television and the look-up images built from it.
//
// GenerateNTSCPalette synthesises the console's 256-entry colour table from four luma rows and twelve
// hues 30 degrees apart, converted from YIQ to RGB as an analogue decoder would show them. The look-up
// images map every colour quantised to 32 levels a channel (pixel (x, y): red level x mod 32, blue level
// x div 32, green level y) to a colour of the nearest console palette entry: for the NTSC pass the
// synthesised colour of that entry, for the palette fades the file's own colour some rows darker.
//
// Colour-table entries hold red in the low byte, then green, blue and alpha (bytes R, G, B, A in memory).

#include <cstddef>
#include <cstdint>

#include "NUtilVector.h"

class NBitmap;
struct NColor;
struct NVec3;

// The console palette file as the look-up builders read it: up to 256 entries of red, green, blue and
// flags, every entry not read left at (0, 0, 0, 0xFF).
struct ConsolePaletteFile {
    static constexpr char const* kFileName = "nes_palette_w_trans.pal";
    static constexpr int kMaxEntries = 256;
    uint8_t entries[kMaxEntries][4];

    ConsolePaletteFile();  // every entry (0, 0, 0, 0xFF)
    // The RIFF "PAL " layout: "RIFF", size, "PAL ", "data", size, 16-bit version, signed 16-bit count, then
    // the entries. The header is not checked; a count above 256 reads 256, zero or less none, and what the
    // bytes do not hold keeps its default, so truncated or garbage bytes read safely.
    void Parse(uint8_t const* bytes, size_t size);
    bool Read();  // the file through the stream sources; false (defaults kept) when no source holds it
    uint32_t Entry(int index) const;  // red in the low byte, flags in the high byte
};

// The settings of the colour model, section "NTSC", as the game reads them: a value that is not a number,
// infinite or outside its slider range is replaced by the default or held at the nearest end, so nothing
// further on divides by it or turns it into an integer unchecked.
struct NTSCSettings {
    static constexpr float kDefaultTint = 5.1831856f;
    static constexpr float kMinTint = 4.6831856f;
    static constexpr float kMaxTint = 5.6831856f;
    static constexpr float kDefaultIScalar = 1.75f;
    static constexpr float kDefaultQScalar = 1.0f;
    static constexpr float kMinScalar = 0.25f;
    static constexpr float kMaxScalar = 4.0f;

    float tint = kDefaultTint;
    float iScalar = kDefaultIScalar;
    float qScalar = kDefaultQScalar;

    static NTSCSettings Sanitised(float tint, float iScalar, float qScalar);
    static NTSCSettings FromConfig();  // "NTSC"."Tint", "IScalar", "QScalar", sanitised
};

constexpr int kNTSCTableSize = 256;
constexpr int kLUTWidth = 1024;   // 32 red levels side by side for each of 32 blue levels
constexpr int kLUTHeight = 32;    // 32 green levels
constexpr int kLUTLevels = 32;

// Fills the whole table: opaque black, magenta at 255, and the 4 rows of 14 synthesised colours.
void GenerateNTSCPalette(uint32_t table[kNTSCTableSize], float hueOffset, float iScalar, float qScalar);
uint32_t ConvertYIQToColor32(float y, float i, float q);

// The channel value of a quantisation level 0..31: trunc(level / 31 * 255).
int LUTLevelValue(int level);

// The NTSC look-up image (1024 x 32, 3 bytes a pixel) from the console palette file and the table.
void BuildNTSCPaletteLUT(NBitmap& image, uint32_t const table[kNTSCTableSize]);
void BuildNTSCPaletteLUT(NBitmap& image, uint32_t const table[kNTSCTableSize], ConsolePaletteFile const& palette);
// The fade look-up image for a fade of that many rows: each colour takes the palette file's colour of its
// nearest entry's column, that many rows darker (the darkest entry of column 13 below row 0).
void BuildPaletteFadeLUT(NBitmap& image, int rows);
void BuildPaletteFadeLUT(NBitmap& image, int rows, ConsolePaletteFile const& palette);
// The index of the candidate entry nearest to the colour (the first listed wins a tie).
int NearestPaletteEntry(ConsolePaletteFile const& palette, int red, int green, int blue);

// Collapses a chain of points with colours into one point and colour for the query point, pair by pair
// from the front. Both lists end with one entry (nothing happens to lists of one or none, or of unequal
// lengths).
void InterpolateColorChain(NUtilVector<NVec3>& points, NUtilVector<NColor>& colors, NVec3 const& query);
