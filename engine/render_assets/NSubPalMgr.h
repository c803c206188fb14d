#pragma once
// The console palette and the sub-palettes drawn from it. All colour in the game is one of 56 palette
// colours: four brightness rows (0 darkest) of 14 columns, read once from "nes_palette_w_trans.pal".
// The manager answers which palette colour a 24-bit colour key (0xRRGGBB) is, darkens colours by rows,
// and carries the global fade level that fades set and post materials read.
//
// The palette file is a RIFF palette: "RIFF", size, "PAL ", "data", size, version (16-bit), entry
// count N (16-bit, signed), then N entries of red, green, blue, alpha. Entry row x 16 + column holds the
// colour at (column, row); columns 14 and 15 are never used, and entries the file does not supply are
// opaque black. The header's identifiers and sizes are not tested. A file that cannot be opened, ends
// before its entries do or claims more than 256 entries (or fewer than 0) is refused whole, with a log
// line: the palette then stays zeroed and every colour draws as the missing-colour magenta.
//
// The sub-palette table (g_SubpaletteTable) maps sub-palette names to NSubpalette; LoadSubpaletteTable
// refills it from a campaign's sub-palette definitions and palette image.
//
// Singleton, main thread.

#include <cstddef>
#include <cstdint>

#include "NColor.h"
#include "NHashedString.h"
#include "NSubpalette.h"
#include "NUtilMap.h"

class NBitmap;
class NDefFileNode;

// A palette position: x the column (0..13), y the row (0..3).
struct POINT {
    int32_t x;
    int32_t y;
};

class NSubPalMgr {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 14;
    static constexpr int kFileRowStride = 16;      // entries per row in the file; the last two are unused
    static constexpr int kMaxFileEntries = 256;    // the most entries a RIFF palette holds
    static constexpr int kFileHeaderSize = 24;     // two chunk headers, form type, version, entry count
    static constexpr int kFadeSteps = 5;           // fade look-up textures the post materials choose from
    static constexpr uint32_t kMaxColorKey = 0xFFFFFFu;  // keys above are placeholders, never palette colours
    static char const* const kPaletteFileName;     // "nes_palette_w_trans.pal"

    static NSubPalMgr* GetInstance();  // created, reading the palette file, on first use
    static void DestroyInstance();     // deletes the manager; a later use reads the palette again
    static NSubPalMgr* PeekInstance() { return instance; }  // the manager, or null when none exists (nothing is created)
    virtual ~NSubPalMgr();

    // The colour of a key: placeholders white, light grey and dark grey (others above 0xFFFFFF opaque
    // black), a palette key its palette colour with the file's alpha, any other key opaque magenta.
    NColor GetColor(uint32_t key) const;
    // A packed colour with red in the low byte (NColor32, NBitmap::GetPixel) as key 0xRRGGBB, alpha
    // dropped; applied to a key it gives the packed form back without alpha.
    static uint32_t ToColorKey(uint32_t color);

    void SetFadeLevel(float level);  // clamped to 0..1 (a NaN counts as 0)
    float GetFadeLevel() const { return fadeLevel; }
    int GetFadeStep() const;         // floor(level x 5), clamped to 0..4

    // A packed palette colour moved steps rows darker, in the same column: above row 0 it is the colour
    // of row 0, column 13; negative steps brighten, no further than row 3. A colour not in the palette
    // comes back unchanged.
    uint32_t DarkenColor(uint32_t color, int steps) const;

    // Stores the colour at (row position.y, column position.x) and indexes its key there (a later entry
    // with the same key takes the key over). Nothing for a position outside the palette.
    void SetPaletteEntry(NColor32 color, POINT position);

    // Replaces the palette with the file image's (see the file comment). False, with the palette zeroed
    // and a log line naming the source, when the image is refused.
    bool LoadPaletteFromMemory(uint8_t const* bytes, size_t size, char const* name);

    NColor32 GetPackedEntry(int column, int row) const;  // transparent black outside the palette
    bool FindColorKey(uint32_t key, POINT& position) const;  // the position indexed for the key, or false

private:
    NSubPalMgr();  // reads kPaletteFileName through the stream sources
    NSubPalMgr(NSubPalMgr const&) = delete;
    NSubPalMgr& operator=(NSubPalMgr const&) = delete;

    void Clear();  // zero fade level, zero palettes, empty index

    float fadeLevel;
    NColor32 packedPalette[kRows][kColumns];
    NColor floatPalette[kRows][kColumns];
    NUtilMap<POINT, uint32_t> colorIndex;  // colour key to position

    static NSubPalMgr* instance;
};

// Sub-palette name to sub-palette; empty at start-up. Indexing a missing name inserts a default entry,
// so readers that must not create entries test with contains first.
extern NUtilMap<NSubpalette, NHashedString> g_SubpaletteTable;

// Empties the table and refills it from root's first "Subpalettes" child: every "Subpalette" child with
// the keys "Name", "X" and "Y" becomes the sub-palette of the image's pixels (X, Y), (X + 1, Y) and
// (X + 2, Y) (red, green, blue slots), a later entry replacing an earlier one of the same name. Children
// missing a key are skipped; pixels outside the image read as black.
void LoadSubpaletteTable(NDefFileNode const& root, NBitmap const& image);
