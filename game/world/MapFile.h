#pragma once
// The map file of a campaign, field for field: layout chunks (quarter rooms of tiles in layers, with the
// entity instances placed in them) and map regions. World::LoadMap reads it into the World; vorkpack
// writes it from text and dumps it back.
//
// Little-endian records. A text is an unsigned 32-bit length and that many bytes. "From a.b" means a
// major version above a, or a and a minor of at least b.
//
//   header   major, minor (bytes); chunk width W, height H, layer count L (u32); 16 reserved bytes;
//            chunk count (i32), chunks; 3072 legacy bytes when major = 2; region count (i32), regions;
//            from 4.4 a pair count (i32) and that many pairs of i32
//   chunk    x, y, instance count (i32), instances; W x H x L tiles (x outer, then y, then layer);
//            four edges; from 5.0 nine chunk bytes; from 5.1 one more byte
//   instance three blobs (u32 length and bytes; the third from 3.4), id and two values (u32), from 3.3
//            eight more bytes
//   tile     column, row (signed bytes), kind; from 3.2 the swatch; from 4.3 the sub-palette byte
//   edge     kind, flags; bit 0: room x, y (i32); bit 1: map name (text); bit 2: checkpoint name
//            (text); bit 3: point x, y (i32); bits 4-7 four flags
//   region   x, y, width, height (i32); from 3.1 has-colour (byte), colour 0xAARRGGBB (u32),
//            properties (text, XML)
//
// Nothing is trusted: every count and length is checked against the bytes left (products in 64 bits)
// before anything is allocated for it, and a file that does not hold what it claims is refused whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct MapFileInstance {
    std::string blobs[3];  // kept as read; the third from 3.4
    uint32_t id = 0;
    uint32_t values[2] = {0, 0};
    uint8_t extra[8] = {};  // from 3.3
};

// A tile as stored: the sub-palette byte stands for sub-palette byte + 1 in the world (255: none).
struct MapFileTile {
    int8_t column = 0;
    int8_t row = 0;
    uint8_t kind = 0;
    uint8_t swatch = 0;      // from 3.2
    uint8_t subpalette = 0;  // from 4.3
    bool operator==(MapFileTile const& o) const {
        return column == o.column && row == o.row && kind == o.kind && swatch == o.swatch && subpalette == o.subpalette;
    }
};

struct MapFileEdge {
    static constexpr uint8_t kHasRoom = 1, kHasMap = 2, kHasCheckpoint = 4, kHasPoint = 8;
    uint8_t kind = 1;
    uint8_t flags = 0;  // the has-bits above and, in bits 4 to 7, the link's four flags
    int32_t roomX = 0, roomY = 0;
    std::string map, checkpoint;
    int32_t pointX = 0, pointY = 0;
};

struct MapFileChunk {
    int32_t x = 0, y = 0;
    std::vector<MapFileInstance> instances;
    std::vector<MapFileTile> tiles;  // W x H x L in file order: Index(x, y, layer)
    MapFileEdge edges[4];
    uint8_t bytes[9] = {};  // from 5.0
    uint8_t extra = 0;      // from 5.1
};

struct MapFileRegion {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint8_t hasColor = 0;   // from 3.1, with the next two
    uint32_t color = 0xFF000000u;  // 0xAARRGGBB
    std::string properties;  // XML
};

struct MapFile {
    static constexpr int kLegacyBytes = 3072;  // the block of major version 2, skipped

    uint8_t major = 5, minor = 1;
    uint32_t width = 16, height = 14, layers = 3;
    uint8_t reserved[16] = {};
    std::vector<MapFileChunk> chunks;
    std::vector<MapFileRegion> regions;
    std::vector<std::pair<int32_t, int32_t> > pairs;  // from 4.4

    bool AtLeast(int a, int b) const { return major > a || (major == a && minor >= b); }
    uint64_t TileCount() const { return uint64_t(width) * height * layers; }  // per chunk; the sides are 32-bit
    size_t Index(uint32_t x, uint32_t y, uint32_t layer) const { return (size_t(x) * height + y) * layers + layer; }

    // Fills the map from the bytes; false, with why (when given) naming the damage and the map left
    // partly filled, when the bytes do not hold a whole map file.
    bool Read(uint8_t const* bytes, size_t size, std::string* why);
    // The file's bytes in the map's own version; each chunk must hold TileCount tiles (missing ones are
    // written as plain cell (0, 0)).
    void Write(std::string& out) const;
};
