#pragma once
// The header of a DDS texture file, read without GL so that the loader, the tests and the fuzz target
// share one reader. DDS files are outside data: every size in the header is checked against the bytes
// the file holds, the sides and level counts are capped, and a file that fails any check is refused as a
// whole with a log line.

#include <cstdint>

// What a DDS file holds, as the loader uploads it.
struct NDDSInfo {
    static constexpr int kMaxLevels = 15;  // a full chain of the largest side accepted

    int width, height;       // of level 0
    int mipCount;            // levels stored, level 0 first; at least 1
    int format;              // texture format code: 1 RGB8, 2 RGBA8, 4097 DXT1, 4098 DXT3, 4099 DXT5
    int bytesPerUnit;        // bytes per pixel (3, 4) or per 4 x 4 block (8, 16)
    bool compressed;         // block-compressed pixel data
    bool cube;               // the file says it is a cube map; only the first face is used
    int64_t levelBytes[kMaxLevels];  // bytes of each level as GL takes them
    int64_t totalBytes;      // sum of levelBytes over mipCount levels

    NDDSInfo();
};

class NDDSFile {
public:
    static constexpr int kHeaderBytes = 128;      // magic and header; pixel data starts here
    static constexpr int kMaxSide = 16384;        // larger than any GL we run on takes
    static constexpr uint32_t kFlagMipCount = 0x20000;
    static constexpr uint32_t kPixelFourCC = 0x4;
    static constexpr uint32_t kPixelRGB = 0x40;
    static constexpr uint32_t kCaps2CubeMap = 0x200;

    // Reads the header from the first bytes of a file of fileBytes bytes in all (header included). True
    // with info filled when the header is one this engine can upload and every level lies inside the
    // file; false with a log line naming the file otherwise (info is then not to be used). Bytes after
    // the last level (a cube map's other faces) are allowed.
    static bool ParseHeader(uint8_t const* header, int64_t headerBytes, int64_t fileBytes, char const* name, NDDSInfo& info);

    // Bytes of one level of a texture of that size: 4 x 4 blocks for compressed data, else pixels.
    static int64_t GetLevelBytes(int width, int height, int level, int bytesPerUnit, bool compressed);
    // Levels of the full chain down to 1 x 1 for that size (1 for 1 x 1).
    static int GetFullChainLevels(int width, int height);
};
