// The palette manager's reader of RIFF palettes on arbitrary bytes: a palette is taken whole or refused
// whole, and every colour it answers comes from what it took.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NSubPalMgr.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    NSubPalMgr* const mgr = NSubPalMgr::GetInstance();  // no data sources: starts with no palette
    bool const taken = mgr->LoadPaletteFromMemory(data, size, "fuzz");
    int const count = size >= 24 ? static_cast<int16_t>(data[22] | (data[23] << 8)) : -1;
    bool const whole = count >= 0 && count <= 256 && size >= size_t(24) + size_t(count) * 4;
    if (taken != whole) abort();
    for (int row = 0; row < NSubPalMgr::kRows; ++row) {
        for (int column = 0; column < NSubPalMgr::kColumns; ++column) {
            NColor32 const entry = mgr->GetPackedEntry(column, row);
            int const index = row * 16 + column;
            if (!taken) {
                if (entry != NColor32(0, 0, 0, 0)) abort();
                continue;
            }
            NColor32 const expected = index < count ? NColor32(data[24 + index * 4], data[25 + index * 4], data[26 + index * 4],
                                                               data[27 + index * 4])
                                                    : NColor32(0, 0, 0, 255);
            if (entry != expected) abort();
            POINT at{};
            if (!mgr->FindColorKey(NSubPalMgr::ToColorKey(entry.GetPacked()), at)) abort();
            (void)mgr->DarkenColor(entry.GetPacked(), static_cast<int8_t>(data[0]));
        }
    }
    return 0;
}
