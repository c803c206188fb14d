/*
 * Turns the leading bytes of a DDS file into an NDDSInfo, or refuses the file with a log line.
 * ParseHeader drives the work: it reads the header fields, bounds the sides and then the level
 * count, picks the pixel format, and last adds up the level sizes to compare them with the file's
 * length. That order matters, because each step relies on the limits set by the one before.
 * Nothing is kept between calls.
 */
#include "NDDSFile.h"

#include <cstring>

#include "NLogger.h"
#include "NStringMgr.h"

namespace {

// Builds the value from bytes, lowest first, so the result depends on neither the host's byte
// order nor alignment: 00 02 00 00 gives 512. Each byte is widened before its shift so that a high
// top byte cannot reach a sign bit.
uint32_t ReadU32(uint8_t const* bytes, int offset) {
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Byte offsets of the header fields the loader uses.
constexpr int kOffsetFlags = 8;
constexpr int kOffsetHeight = 12;
constexpr int kOffsetWidth = 16;
constexpr int kOffsetMipCount = 28;
constexpr int kOffsetPixelFlags = 80;
constexpr int kOffsetFourCC = 84;
constexpr int kOffsetBitCount = 88;
constexpr int kOffsetCaps2 = 112;

// Returns false in every case, so a failed check can log and leave ParseHeader in one statement.
bool Refuse(char const* name, NString const& why) {
    LogLine(FormatString("NDDSFile: refused \"%s\": %s", name != nullptr ? name : "", why.text));
    return false;
}

}  // namespace

NDDSInfo::NDDSInfo() : width(0), height(0), mipCount(0), format(0), bytesPerUnit(0), compressed(false), cube(false), totalBytes(0) {
    for (int i = 0; i < kMaxLevels; ++i) levelBytes[i] = 0;
}

int64_t NDDSFile::GetLevelBytes(int width, int height, int level, int bytesPerUnit, bool compressed) {
    int64_t w = width;
    int64_t h = height;
    // Halves with rounding down but holds each side at 1, so a 10 x 6 texture goes 5 x 3, 2 x 1, 1
    // x 1.
    for (int i = 0; i < level; ++i) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // For 10 x 6 DXT1, level 0 is 3 x 2 blocks of 8 bytes, 48 in all; level 1 (5 x 3) is 2 x 1
    // blocks, 16 bytes.
    if (compressed) {
        // A level narrower than a block still takes a whole block; a side not a multiple of 4 rounds up.
        w = (w + 3) / 4;
        h = (h + 3) / 4;
    }
    return w * h * bytesPerUnit;
}

int NDDSFile::GetFullChainLevels(int width, int height) {
    // The longer side decides, as the shorter one stays at 1 once it gets there: 10 x 6 has 4
    // levels.
    int side = width > height ? width : height;
    int levels = 1;
    while (side > 1) {
        side /= 2;
        ++levels;
    }
    return levels;
}

bool NDDSFile::ParseHeader(uint8_t const* header, int64_t headerBytes, int64_t fileBytes, char const* name, NDDSInfo& info) {
    info = NDDSInfo();
    if (header == nullptr || headerBytes < kHeaderBytes || fileBytes < kHeaderBytes)
        return Refuse(name, FormatString("%lld bytes are shorter than the header", static_cast<long long>(fileBytes)));
    uint32_t const flags = ReadU32(header, kOffsetFlags);
    uint32_t const height = ReadU32(header, kOffsetHeight);
    uint32_t const width = ReadU32(header, kOffsetWidth);
    uint32_t const mipCount = ReadU32(header, kOffsetMipCount);
    uint32_t const pixelFlags = ReadU32(header, kOffsetPixelFlags);
    uint32_t const bitCount = ReadU32(header, kOffsetBitCount);
    uint32_t const caps2 = ReadU32(header, kOffsetCaps2);
    // The fifth byte stays zero and ends the string for the log message.
    char fourCC[5] = {0, 0, 0, 0, 0};
    std::memcpy(fourCC, header + kOffsetFourCC, 4);

    // Compared while still unsigned, so a huge value is refused here instead of turning negative
    // in the casts below.
    if (width < 1 || height < 1 || width > static_cast<uint32_t>(kMaxSide) || height > static_cast<uint32_t>(kMaxSide))
        return Refuse(name, FormatString("size %u x %u is outside 1 to %d", width, height, kMaxSide));
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    info.cube = (caps2 & kCaps2CubeMap) != 0;

    // A count of 0 with the flag set still means the one level every file has.
    uint32_t levels = (flags & kFlagMipCount) != 0 ? mipCount : 1;
    if (levels == 0) levels = 1;
    uint32_t const fullChain = static_cast<uint32_t>(GetFullChainLevels(info.width, info.height));
    // Also keeps the levelBytes index in range: the largest side, 16384, gives 15 levels, which is
    // kMaxLevels.
    if (levels > fullChain)
        return Refuse(name, FormatString("%u mip levels, more than the %u a %d x %d texture has", levels, fullChain, info.width, info.height));
    info.mipCount = static_cast<int>(levels);

    if ((pixelFlags & kPixelRGB) != 0) {
        // Tested after the four-character code, so it decides when a file sets both.
        if (bitCount != 24 && bitCount != 32) return Refuse(name, FormatString("uncompressed pixels of %u bits", bitCount));
        info.compressed = false;
        info.bytesPerUnit = static_cast<int>(bitCount / 8);
        info.format = bitCount == 32 ? 2 : 1;
    } else if ((pixelFlags & kPixelFourCC) != 0) {
        info.compressed = true;
        if (std::memcmp(fourCC, "DXT1", 4) == 0) {
            info.format = 4097;
            info.bytesPerUnit = 8;
        } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
            info.format = 4098;
            info.bytesPerUnit = 16;
        } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
            info.format = 4099;
            info.bytesPerUnit = 16;
        } else {
            // Unprintable bytes from the file are replaced before they reach the log.
            for (int i = 0; i < 4; ++i)
                if (fourCC[i] < 32 || fourCC[i] > 126) fourCC[i] = '?';
            return Refuse(name, FormatString("compression \"%s\" is not DXT1, DXT3 or DXT5", fourCC));
        }
    } else {
        return Refuse(name, FormatString("pixel format flags 0x%x name neither a compression nor RGB", pixelFlags));
    }

    int64_t total = 0;
    for (int level = 0; level < info.mipCount; ++level) {
        info.levelBytes[level] = GetLevelBytes(info.width, info.height, level, info.bytesPerUnit, info.compressed);
        total += info.levelBytes[level];
    }
    info.totalBytes = total;
    int64_t const available = fileBytes - kHeaderBytes;
    if (total > available)
        return Refuse(name, FormatString("%d levels need %lld bytes, the file holds %lld", info.mipCount, static_cast<long long>(total),
                                         static_cast<long long>(available)));
    return true;
}
