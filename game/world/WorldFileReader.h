#pragma once
// Reads the little-endian fields of the world's files (map and swatch files) from memory, never past
// the bytes there: every read says whether the field was whole, and a count is checked against the
// bytes left before anything is allocated for it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class WorldFileReader {
public:
    WorldFileReader(uint8_t const* bytes, size_t size) : data(bytes), left(bytes != nullptr ? size : 0) {}

    uint64_t Left() const { return left; }
    bool Skip(uint64_t n) {
        if (n > left) return false;
        data += n;
        left -= n;
        return true;
    }
    bool Bytes(void* out, uint64_t n) {
        if (n > left) return false;
        if (n > 0) std::memcpy(out, data, static_cast<size_t>(n));
        return Skip(n);
    }
    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool F32(float& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    // A text field: an unsigned 32-bit length, then that many bytes.
    bool Text(std::string& out) {
        uint32_t n = 0;
        if (!U32(n) || n > left) return false;
        out.assign(reinterpret_cast<char const*>(data), n);
        return Skip(n);
    }
    // A signed count of records of at least minBytes each: false when negative or when that many could
    // not fit in the bytes left (the product taken in 64 bits).
    bool Count(int32_t& count, uint64_t minBytes) {
        if (!I32(count) || count < 0) return false;
        return static_cast<uint64_t>(count) * minBytes <= left;
    }

private:
    uint8_t const* data;
    uint64_t left;
};

// Little-endian writers for the same files.
namespace WorldFileWriter {
inline void U8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
inline void U32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<uint8_t>(v >> (8 * i))));
}
inline void I32(std::string& out, int32_t v) { U32(out, static_cast<uint32_t>(v)); }
inline void F32(std::string& out, float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    U32(out, u);
}
inline void Text(std::string& out, std::string const& text) {
    U32(out, static_cast<uint32_t>(text.size()));
    out += text;
}
}  // namespace WorldFileWriter
