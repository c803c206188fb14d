// Map and swatch files built byte by byte from the formats, independent of the code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace WorldTest {

struct Bytes {
    std::string s;
    Bytes& u8(uint8_t v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes& f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(u);
    }
    Bytes& text(std::string const& t) {
        u32(static_cast<uint32_t>(t.size()));
        s += t;
        return *this;
    }
    Bytes& zeros(size_t n) {
        s.append(n, '\0');
        return *this;
    }
};

// The header of a map file up to and including the chunk count.
inline Bytes MapHeader(uint8_t major, uint8_t minor, uint32_t w, uint32_t h, uint32_t layers, int32_t chunks) {
    Bytes b;
    b.u8(major).u8(minor).u32(w).u32(h).u32(layers).zeros(16).i32(chunks);
    return b;
}

// A version's tile record.
inline void Tile(Bytes& b, uint8_t major, uint8_t minor, int8_t column, int8_t row, uint8_t kind, uint8_t swatch, uint8_t palette) {
    auto atLeast = [&](int a, int m) { return major > a || (major == a && minor >= m); };
    b.u8(static_cast<uint8_t>(column)).u8(static_cast<uint8_t>(row)).u8(kind);
    if (atLeast(3, 2)) b.u8(swatch);
    if (atLeast(4, 3)) b.u8(palette);
}

// Four plain edges (kind 1, no flags).
inline void PlainEdges(Bytes& b) {
    for (int i = 0; i < 4; ++i) b.u8(1).u8(0);
}

}  // namespace WorldTest
