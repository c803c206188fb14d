#pragma once
// The three small files of a swatch (tile sheet), field for field. The World's swatch readers fill a
// WorldSwatch from them; vorkpack writes them from text and dumps them back.
//
// Little-endian; a text is an unsigned 32-bit length and that many bytes. Each file starts with a major
// and a minor version byte, which readers read and ignore.
//   collision   count A, count B (u32); A x B bytes of tile types, cell (column c, row r) at c x A + r
//   custom      count (i32); per tile: name, definition (XML) (texts), entry count (i32); per entry: name,
//               definition (texts), cell column and row (i32)
//   animation   count (i32); per animation: name (text), frame count (i32), frames (column and row, i32
//               each), cycle duration (32-bit float, seconds), random phase (byte, non-zero true)
//
// Nothing is trusted: counts and lengths are checked against the bytes left (products in 64 bits) before
// anything is allocated, and a file that does not hold what it claims is refused whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SwatchCollisionFile {
    uint8_t major = 1, minor = 0;
    uint32_t countA = 0;  // cells per column (the stride)
    uint32_t countB = 0;  // columns
    std::vector<uint8_t> grid;

    bool Read(uint8_t const* bytes, size_t size, std::string* why);
    void Write(std::string& out) const;
};

struct SwatchCustomFile {
    struct Entry {
        std::string name, definition;
        int32_t column = 0, row = 0;
    };
    struct Tile {
        std::string name, definition;
        std::vector<Entry> entries;
    };
    uint8_t major = 1, minor = 0;
    std::vector<Tile> tiles;

    bool Read(uint8_t const* bytes, size_t size, std::string* why);
    void Write(std::string& out) const;
};

struct SwatchAnimationFile {
    struct Animation {
        std::string name;
        std::vector<std::pair<int32_t, int32_t> > frames;  // column, row
        float duration = 0.0f;
        uint8_t randomPhase = 0;
    };
    uint8_t major = 1, minor = 0;
    std::vector<Animation> animations;

    bool Read(uint8_t const* bytes, size_t size, std::string* why);
    void Write(std::string& out) const;
};
