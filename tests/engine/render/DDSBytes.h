// Builds the bytes of a DDS file for tests: the 128-byte header with the fields the loader reads, then
// the given pixel data.
#pragma once

#include <cstdint>
#include <string>

struct DDSHeaderFields {
    uint32_t width = 4, height = 4;
    uint32_t mipCount = 0;         // 0: no mip-map count flag
    bool mipFlag = false;          // the mip-map count flag without changing mipCount
    uint32_t pixelFlags = 0x40;    // 0x4 four-character code, 0x40 uncompressed RGB
    char const* fourCC = "";
    uint32_t bitCount = 32;
    uint32_t caps2 = 0;
};

inline void PutU32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string MakeDDS(DDSHeaderFields const& f, std::string const& pixels) {
    std::string bytes(128, '\0');
    bytes.replace(0, 4, "DDS ");
    PutU32(bytes, 4, 124);
    PutU32(bytes, 8, 0x1007u | ((f.mipCount != 0 || f.mipFlag) ? 0x20000u : 0u));
    PutU32(bytes, 12, f.height);
    PutU32(bytes, 16, f.width);
    PutU32(bytes, 28, f.mipCount);
    PutU32(bytes, 76, 32);
    PutU32(bytes, 80, f.pixelFlags);
    for (int i = 0; i < 4 && f.fourCC[i] != '\0'; ++i) bytes[84 + i] = f.fourCC[i];
    PutU32(bytes, 88, f.bitCount);
    PutU32(bytes, 108, 0x1000);
    PutU32(bytes, 112, f.caps2);
    return bytes + pixels;
}
