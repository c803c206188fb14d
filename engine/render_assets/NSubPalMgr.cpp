/*
 * Reads a palette file into two parallel tables, one packed and one floating point, and indexes
 * its colours by 24-bit key. The first GetInstance call constructs the manager, which reads the
 * file and passes its bytes to LoadPaletteFromMemory; that checks the whole image before storing
 * entries through SetPaletteEntry. Colour look-up and darkening both turn a key into a position
 * with FindColorKey and then read a table. LoadSubpaletteTable fills a separate global table with
 * keys of the same form, which GetColor can resolve.
 */
#include "NSubPalMgr.h"

#include <cmath>
#include <cstdint>

#include "NBitmap.h"
#include "NCore.h"
#include "NDefFileNode.h"
#include "NLogger.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"

namespace {

// The placeholder greys are the authored 0.667 and 0.333, not two and one thirds: shaders were tuned to them.
float const kLightGrey = 0.667f;
float const kDarkGrey = 0.333f;
uint32_t const kUnsuppliedEntry = 0xFF000000u;  // opaque black (red in the low byte)
int const kDarkestColumn = 13;                  // row 0, column 13: the black everything darkens into
// A full palette is 1048 bytes; bytes after the entries are ignored, but a file this large is not a
// palette and is refused before it is read into memory.
int const kMaxSubPalFileBytes = 1024 * 1024;

// Writes nothing when there is no core or its logging is off, so a refused palette can go
// unreported.
void LogPalette(char const* name, char const* why) {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr || !core->DoLogging()) return;
    LogLine(FormatTempString("NSubPalMgr: %s: %s", name != nullptr ? name : "(memory)", why));
}

}  // namespace

char const* const NSubPalMgr::kPaletteFileName = "nes_palette_w_trans.pal";
NSubPalMgr* NSubPalMgr::instance = nullptr;
NUtilMap<NSubpalette, NHashedString> g_SubpaletteTable;

NSubPalMgr* NSubPalMgr::GetInstance() {
    if (instance == nullptr) instance = new NSubPalMgr();
    return instance;
}

void NSubPalMgr::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

NSubPalMgr::NSubPalMgr() {
    // Clearing first means that each early return below leaves a zeroed palette and an empty
    // index.
    Clear();
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    int const size = streams->GetFileSize(kPaletteFileName, NStreamMgr::kLookInSources);
    if (size < 0) {
        LogPalette(kPaletteFileName, "cannot be opened; every colour draws as missing");
        return;
    }
    if (size > kMaxSubPalFileBytes) {
        LogPalette(kPaletteFileName, "far larger than any palette; refused");
        return;
    }
    char* buffer = nullptr;
    int read = -1;
    if (!streams->ReadFile(kPaletteFileName, &buffer, &read, NStreamMgr::kLookInSources, false) || buffer == nullptr ||
        read < 0) {
        // The buffer may have been allocated before the read failed; delete[] on null does
        // nothing.
        delete[] buffer;
        LogPalette(kPaletteFileName, "cannot be read; every colour draws as missing");
        return;
    }
    LoadPaletteFromMemory(reinterpret_cast<uint8_t const*>(buffer), static_cast<size_t>(read), kPaletteFileName);
    delete[] buffer;
}

NSubPalMgr::~NSubPalMgr() {}

void NSubPalMgr::Clear() {
    fadeLevel = 0.0f;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            packedPalette[row][column] = NColor32(0, 0, 0, 0);
            floatPalette[row][column] = NColor(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    colorIndex.clear();
}

bool NSubPalMgr::LoadPaletteFromMemory(uint8_t const* bytes, size_t size, char const* name) {
    // This runs before the checks, so a refused image also loses the previous palette, and any
    // load sets the fade level back to 0.
    Clear();
    if (bytes == nullptr || size < size_t(kFileHeaderSize)) {
        LogPalette(name, "header truncated; refused");
        return false;
    }
    // The count is little-endian and signed: bytes 38 00 (hex) give 56, while FF FF gives -1 and
    // is refused.
    int const count = static_cast<int16_t>(bytes[22] | (bytes[23] << 8));
    if (count < 0 || count > kMaxFileEntries) {
        LogPalette(name, "entry count outside 0..256; refused");
        return false;
    }
    // With 64 entries the image needs at least 24 + 64 x 4 = 280 bytes. Since count is at most 256
    // here, the sum cannot overflow.
    if (size_t(kFileHeaderSize) + size_t(count) * 4 > size) {
        LogPalette(name, "entries truncated; refused");
        return false;
    }
    uint32_t entries[kMaxFileEntries];
    for (uint32_t& entry : entries) entry = kUnsuppliedEntry;
    for (int i = 0; i < count; ++i) {
        uint8_t const* p = bytes + kFileHeaderSize + i * 4;
        entries[i] = NColor32(p[0], p[1], p[2], p[3]).GetPacked();
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Row 1, column 2 takes entry 1 x 16 + 2 = 18. With only 56 entries supplied, row 3
            // has colours in columns 0 to 7 and opaque black in 8 to 13.
            SetPaletteEntry(NColor32::FromPacked(entries[row * kFileRowStride + column]), POINT{column, row});
        }
    }
    return true;
}

// Keeps both tables and the index in agreement, so palette colours should be changed through here
// and not written to one table alone.
void NSubPalMgr::SetPaletteEntry(NColor32 color, POINT position) {
    if (position.x < 0 || position.x >= kColumns || position.y < 0 || position.y >= kRows) return;
    packedPalette[position.y][position.x] = color;
    floatPalette[position.y][position.x] = NColor(color);
    colorIndex.insert(position, ToColorKey(color.GetPacked()));
}

uint32_t NSubPalMgr::ToColorKey(uint32_t color) {
    // Swaps the lowest and third bytes and leaves green in place: packed 0x332211 (red 11, green
    // 22, blue 33) becomes key 0x112233.
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

NColor NSubPalMgr::GetColor(uint32_t key) const {
    // Placeholder keys lie above the 24-bit range, so they can never be mistaken for a palette
    // colour and need no index look-up.
    if (key > kMaxColorKey) {
        switch (key) {
            case NSubpalette::kPlaceholderWhite: return NColor(1.0f, 1.0f, 1.0f, 1.0f);
            case NSubpalette::kPlaceholderLightGrey: return NColor(kLightGrey, kLightGrey, kLightGrey, 1.0f);
            case NSubpalette::kPlaceholderDarkGrey: return NColor(kDarkGrey, kDarkGrey, kDarkGrey, 1.0f);
            default: return NColor(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    POINT position;
    if (FindColorKey(key, position)) return floatPalette[position.y][position.x];
    return NColor(1.0f, 0.0f, 1.0f, 1.0f);  // magenta: a colour outside the palette shows at once
}

void NSubPalMgr::SetFadeLevel(float level) {
    // Written as a negated comparison because every comparison with a NaN is false; "level <= 0"
    // would let one through.
    if (!(level > 0.0f)) level = 0.0f;  // also a NaN
    if (level > 1.0f) level = 1.0f;
    fadeLevel = level;
}

int NSubPalMgr::GetFadeStep() const {
    // Level 0.5 gives floor(2.5) = 2. Level 1 gives 5, one past the last step, and is brought back
    // to 4.
    int const step = static_cast<int>(std::floor(fadeLevel * kFadeSteps));
    return step < 0 ? 0 : (step > kFadeSteps - 1 ? kFadeSteps - 1 : step);
}

uint32_t NSubPalMgr::DarkenColor(uint32_t color, int steps) const {
    POINT position;
    // The search ignores alpha. A match returns the palette entry's own alpha, while a miss keeps
    // the caller's colour whole. A colour stored at several positions moves from the one indexed
    // last.
    if (!FindColorKey(ToColorKey(color), position)) return color;
    // From row 2, one step gives row 1; from row 1, two steps give -1 and so the common black. The
    // 64-bit subtraction cannot overflow, whatever the step count.
    int64_t const row = int64_t(position.y) - steps;
    if (row < 0) return packedPalette[0][kDarkestColumn].GetPacked();
    // Brightening past the brightest row stays on it rather than reading beyond the palette.
    if (row >= kRows) return packedPalette[kRows - 1][position.x].GetPacked();
    return packedPalette[row][position.x].GetPacked();
}

NColor32 NSubPalMgr::GetPackedEntry(int column, int row) const {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return NColor32(0, 0, 0, 0);
    return packedPalette[row][column];
}

bool NSubPalMgr::FindColorKey(uint32_t key, POINT& position) const {
    auto const* node = colorIndex.find(key);
    // On a miss, position is left as the caller had it, so it must not be read after false.
    if (node == nullptr) return false;
    position = node->value;
    return true;
}

void LoadSubpaletteTable(NDefFileNode const& root, NBitmap const& image) {
    // Emptied before the list is looked up: definitions without a "Subpalettes" child leave an
    // empty table, not the previous one.
    g_SubpaletteTable.clear();
    NDefFileNode const* const list = root.GetChildByName(NHashedString("Subpalettes"));
    if (list == nullptr || list->dummy) return;
    NHashedString const nameKey("Name");
    NHashedString const xKey("X");
    NHashedString const yKey("Y");
    for (NDefFileNodeIter it(list, NHashedString("Subpalette")); it.IsValid(); it.Next()) {
        NDefFileNode const* const entry = it.Get();
        if (!entry->keys.contains(nameKey) || !entry->keys.contains(xKey) || !entry->keys.contains(yKey)) continue;
        int const x = entry->GetKeyValue(xKey).ToInt();
        int const y = entry->GetKeyValue(yKey).ToInt();
        // Neighbours of a coordinate at the top of the int range would overflow; they lie outside any image.
        auto pixel = [&image, y](int64_t px) {
            return px > INT32_MAX ? 0u : NSubPalMgr::ToColorKey(image.GetPixel(static_cast<int>(px), y));
        };
        // The neighbours are added in 64 bits so that the range test sees the true sum: for X =
        // 2147483647, X + 1 is 2147483648 and reads as key 0, black.
        NSubpalette const subpalette(pixel(x), pixel(int64_t(x) + 1), pixel(int64_t(x) + 2));
        g_SubpaletteTable.insert(subpalette, NHashedString(entry->GetKeyValue(nameKey).text));
    }
}
