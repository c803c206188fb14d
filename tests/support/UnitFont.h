#pragma once
// A font whose printable characters are each one unit wide and eight high, built from bytes: a text of n
// characters measures n by 8, so a test can tell where a centred text lands without the real fonts.

#include <cstdint>
#include <string>

#include "NFont.h"

namespace test_support {

inline void PutUnitFont32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline bool LoadUnitFont(NFont& font) {
    std::string s = "font";
    PutUnitFont32(s, 1);
    PutUnitFont32(s, 95);
    std::string metrics(56, '\0');
    metrics[0] = 8;
    s += metrics;
    for (int code = 32; code < 127; ++code) {
        s += static_cast<char>(code);
        s += '\0';
        PutUnitFont32(s, 1);
        for (int i = 0; i < 6; ++i) PutUnitFont32(s, 0);  // the sheet cell and the lead and trail
    }
    return font.LoadFontDataFromBytes(reinterpret_cast<uint8_t const*>(s.data()), static_cast<int64_t>(s.size()), "unit.uv");
}

}  // namespace test_support
