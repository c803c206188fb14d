/*
 * Holds an uncompressed image the way a BMP stores it, with rows bottom-up and padded to 4 bytes,
 * colours blue first and a palette for one-byte pixels, and converts it from and to several file
 * formats. The image loaders read a file whole, check its header against the byte count, decode
 * into a local bitmap and move that in with TakeFrom, so a refused file leaves the present image
 * as it was. Callers count y from the top, and PixelAt turns that into the stored row. Colours
 * passed as one number have red in the lowest byte and alpha in the highest. The blits first
 * settle which pixels lie inside both images and work from a copy when source and destination are
 * the same bitmap.
 */
#include "NBitmap.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "NAtomicFile.h"
#include "NCore.h"
#include "NLogger.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"

namespace {

// No image file the engine reads comes near this; a larger one is refused before it is read.
int64_t const kMaxFileBytes = NBitmap::kMaxPixelBytes + 16 * 1024 * 1024;
int const kTGAHeaderSize = 18;
int const kTGATypeRaw = 2;
int const kTGATypeRunLength = 10;
uint8_t const kTGATopOrigin = 0x20;    // descriptor bit: the first row in the file is the top row
uint8_t const kTGARightOrigin = 0x10;  // descriptor bit: each row runs right to left
int const kTGAMaxRun = 128;            // pixels one run-length packet can stand for
int const kPaletteHeaderSize = 24;     // RIFF and data chunk headers, version, entry count
int const kRaw5HeaderSize = 8;
int const kRaw5Alpha = 248;            // the top 5 bits of an opaque alpha: what a 5-bit export keeps of it
// Deflate expands at most 1032 to 1, and one bit of packed PNG data becomes at most 4 bytes of image:
// a PNG whose image needs more bytes than that from its size cannot be whole, and is refused before
// the pixels are allocated.
int64_t const kMaxPNGExpansion = int64_t(1032) * 32;
// Added on top of the ratio, this gives small files some room: 100 bytes may stand for at most 100
// * 33024 + 65536 = 3,367,936 bytes of image.
int64_t const kPNGExpansionSlack = 64 * 1024;

void LogRefusal(char const* name, char const* why) {
    // Nothing is logged while there is no core or its logging is off, so the loaders can be used
    // without it; their return value still tells of the failure.
    NCore* const core = NCore::GetInstance();
    if (core == nullptr || !core->DoLogging()) return;
    LogLine(FormatTempString("NBitmap: %s: %s", name != nullptr ? name : "(memory)", why));
}

// The number is put together byte by byte, so neither the alignment of p nor the byte order of the
// machine matters: 34 12 in the file gives 0x1234. The caller must have checked that the bytes
// exist.
uint16_t ReadU16(uint8_t const* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(uint8_t const* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Appends the low byte first, the reverse of ReadU16, and drops whatever lies above 16 bits.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

// The whole file through the stream sources: 0, the stream manager's error code, EFBIG when it is too
// large to be an image, or EIO when it could not be read to its end.
int ReadSourceFile(char const* path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (path == nullptr) return ENOENT;
    NStreamMgr* const mgr = NStreamMgr::GetInstance();
    FILE* file = nullptr;
    int const error = mgr->OpenFile(&file, path, NStreamMgr::kLookInSources);
    if (error != 0 || file == nullptr) return error != 0 ? error : ENOENT;
    int const size = mgr->GetFileSize(path, NStreamMgr::kLookInSources);
    // The size is tested before the buffer is allocated, and the file is closed on this way out as
    // well.
    if (size < 0 || size > kMaxFileBytes) {
        std::fclose(file);
        return size < 0 ? EIO : EFBIG;
    }
    bytes.resize(static_cast<size_t>(size));
    // An empty file is a success with no bytes; the loaders' own length checks then refuse it. A
    // short read counts as a failure, so no loader ever sees part of a file.
    size_t const read = size > 0 ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
    std::fclose(file);
    if (read != bytes.size()) {
        bytes.clear();
        return EIO;
    }
    return 0;
}

// Reads a file for one of the loaders; false (with a log line) when it cannot be.
bool ReadImageFile(char const* path, std::vector<uint8_t>& bytes) {
    int const error = ReadSourceFile(path, bytes);
    if (error == 0) return true;
    LogRefusal(path, error == EFBIG ? "file too large for an image" : "cannot be opened");
    return false;
}

uint32_t PackColor(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    // Each channel is cut to 8 bits so that too large a value cannot spill into its neighbour.
    // Opaque red, PackColor(255, 0, 0, 255), is 0xFF0000FF.
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16) | ((alpha & 0xFFu) << 24);
}

bool SidesInRange(int w, int h) { return w >= 1 && h >= 1 && w <= NBitmap::kMaxSide && h <= NBitmap::kMaxSide; }

// Reads a file whole and hands it to one of the in-memory loaders; false when either fails.
using MemoryLoader = bool (NBitmap::*)(uint8_t const* bytes, size_t size, char const* name);
bool LoadImageFile(NBitmap& image, char const* path, MemoryLoader load) {
    std::vector<uint8_t> bytes;
    // The loader runs only once the file has been read whole, and gets the path just as the name
    // for its log lines.
    return ReadImageFile(path, bytes) && (image.*load)(bytes.data(), bytes.size(), path);
}

// Builds a file image and writes it at the plain path, whole or not at all; the refusal is logged when
// there is no path or nothing to write.
using FileBuilder = bool (NBitmap::*)(std::vector<uint8_t>& out) const;
bool SaveImageFile(NBitmap const& image, char const* path, FileBuilder build, char const* refusal) {
    std::vector<uint8_t> file;
    // The file is built completely in memory first, so an image that cannot be built never touches
    // what is already at the path.
    if (path == nullptr || !(image.*build)(file)) {
        LogRefusal(path, refusal);
        return false;
    }
    return WriteFileAtomically(path, file.data(), file.size());
}

// Of count destination steps starting at dst, those that land inside an image side of the size:
// first to end (end excluded). Only those are worked out; the rest would be dropped.
void StepsInside(int dst, int count, int size, int64_t& first, int64_t& end) {
    // For dst -3, count 10 and size 5 the steps run from 3 to 8, which land on pixels 0 to 4. When
    // nothing lands inside, end is not above first and the caller's loop does not run. The
    // widening comes before the minus sign because the lowest int has no positive counterpart.
    first = dst < 0 ? -int64_t(dst) : 0;
    end = std::min<int64_t>(count, int64_t(size) - dst);
}

// Whether the rectangle (x, y, w, h), with w, h of at least 1, lies wholly inside an image of the size.
bool RectInside(int x, int y, int w, int h, int imageWidth, int imageHeight) {
    // The sums are taken in 64 bits so that an x near the top of the int range cannot wrap round
    // and pass for a small one.
    return x >= 0 && y >= 0 && int64_t(x) + w <= imageWidth && int64_t(y) + h <= imageHeight;
}

}  // namespace

// Both pointers must be null before Free runs, since it deletes whatever they hold; Free then
// gives the other fields their empty values.
NBitmap::NBitmap() : palette(nullptr), pixels(nullptr) { Free(); }

NBitmap::NBitmap(NBitmap const& other) : palette(nullptr), pixels(nullptr) {
    Free();
    CopyFrom(other);
}

NBitmap& NBitmap::operator=(NBitmap const& other) {
    CopyFrom(other);
    return *this;
}

NBitmap::~NBitmap() { Free(); }

// Brings the bitmap back to the empty state, key colour included, and may be called on an empty
// one. A null pixels pointer is what the other methods take as the sign of no image.
void NBitmap::Free() {
    delete[] pixels;
    delete[] palette;
    pixels = nullptr;
    palette = nullptr;
    keyColor = 0;
    std::memset(&fileHeader, 0, sizeof(fileHeader));
    std::memset(&infoHeader, 0, sizeof(infoHeader));
    width = 0;
    height = 0;
    bytesPerPixel = 0;
    stride = 0;
    paletteCount = 0;
}

// Throws the old image away before checking the new measures, so a refusal leaves the bitmap
// empty. A depth of 1 to 7 overrides newBytesPerPixel; with another value, such as the -1 some
// callers pass, newBytesPerPixel alone decides.
bool NBitmap::Create(int newWidth, int newHeight, int newBytesPerPixel, int bitsPerPixel) {
    Free();
    if (!SidesInRange(newWidth, newHeight)) {
        LogRefusal("Create", "image sides out of range");
        return false;
    }
    int entries = 0;
    int64_t rowBytes = 0;
    if (bitsPerPixel >= 1 && bitsPerPixel <= 7) {
        // One byte a pixel, as many pixels a row as a packed file row of this depth holds.
        newBytesPerPixel = 1;
        entries = 1 << bitsPerPixel;
        // A 1-bit row of 10 pixels packs into 2 bytes, padded to 4, which hold 32 pixels: the row
        // in memory takes 32 bytes, although only the first 10 are the image.
        int64_t packed = (int64_t(newWidth) * bitsPerPixel + 7) / 8;
        packed = (packed + 3) & ~int64_t(3);
        rowBytes = packed * 8 / bitsPerPixel;
    } else {
        if (newBytesPerPixel < 1 || newBytesPerPixel > 4) {
            LogRefusal("Create", "bytes per pixel out of range");
            return false;
        }
        // A one-byte image gets a full palette of 256 entries, all black until somebody fills it;
        // wider pixels have none.
        entries = newBytesPerPixel == 1 ? 256 : 0;
        rowBytes = int64_t(newWidth) * newBytesPerPixel;
    }
    // Rows end on a multiple of 4 bytes: 5 pixels of 3 bytes take 16 bytes, not 15. Code that
    // walks the rows must therefore step by stride and not by width times bytesPerPixel.
    rowBytes = (rowBytes + 3) & ~int64_t(3);
    int64_t const imageBytes = rowBytes * newHeight;
    // The limit is tested on the 64-bit size, before anything is narrowed to int or allocated.
    if (imageBytes > kMaxPixelBytes) {
        LogRefusal("Create", "image too large");
        return false;
    }

    width = newWidth;
    height = newHeight;
    bytesPerPixel = newBytesPerPixel;
    stride = static_cast<int>(rowBytes);
    paletteCount = entries;
    // The parentheses zero the memory, padding included, so a new image starts with defined
    // contents.
    pixels = new uint8_t[static_cast<size_t>(imageBytes)]();
    if (entries > 0) palette = new uint8_t[static_cast<size_t>(entries) * 4]();

    fileHeader.type = kBMPType;
    fileHeader.pixelOffset = static_cast<uint32_t>(kHeaderSize + entries * 4);
    fileHeader.fileSize = fileHeader.pixelOffset + static_cast<uint32_t>(imageBytes);
    infoHeader.size = kInfoHeaderSize;
    infoHeader.width = width;
    infoHeader.height = height;
    infoHeader.planes = 1;
    // This is the depth in memory, not the one asked for: an image created with a depth of 4 says
    // 8 here, as each index has a byte of its own.
    infoHeader.bitsPerPixel = static_cast<uint16_t>(8 * bytesPerPixel);
    infoHeader.imageSize = static_cast<uint32_t>(imageBytes);
    return true;
}

// Makes a deep copy; both bitmaps then own their memory. The key colour is not taken along: Free
// has set it to 0, and a caller that needs it must copy it, as MixUnkeyed does.
void NBitmap::CopyFrom(NBitmap const& other) {
    // Without this test a self-assignment would free the very pixels it is about to copy.
    if (&other == this) return;
    Free();
    if (other.pixels == nullptr) return;
    CopyLayout(other);
    size_t const imageBytes = static_cast<size_t>(other.stride) * static_cast<size_t>(other.height);
    pixels = new uint8_t[imageBytes];
    std::memcpy(pixels, other.pixels, imageBytes);
    if (other.palette != nullptr && other.paletteCount > 0) {
        paletteCount = other.paletteCount;
        palette = new uint8_t[static_cast<size_t>(paletteCount) * 4];
        std::memcpy(palette, other.palette, static_cast<size_t>(paletteCount) * 4);
    }
}

// Copies the headers and measures only. The caller has to supply pixels, palette and paletteCount
// that agree with them, or PixelAt would reach outside the buffer.
void NBitmap::CopyLayout(NBitmap const& other) {
    // The other's layout as it is: a packed-depth image's stride is not the one a fresh image would get.
    fileHeader = other.fileHeader;
    infoHeader = other.infoHeader;
    width = other.width;
    height = other.height;
    bytesPerPixel = other.bytesPerPixel;
    stride = other.stride;
}

// Moves the other image here without copying its pixels and leaves the other one empty. The key
// colour comes along, so after a load it is the 0 of the loader's fresh bitmap. The argument must
// be a different bitmap, since Free runs before anything is taken.
void NBitmap::TakeFrom(NBitmap& other) {
    Free();
    keyColor = other.keyColor;
    CopyLayout(other);
    paletteCount = other.paletteCount;
    palette = other.palette;
    pixels = other.pixels;
    // The pointers are cleared before other.Free(), which would otherwise delete the memory this
    // bitmap has just taken over.
    other.palette = nullptr;
    other.pixels = nullptr;
    other.Free();
}

// ---- BMP ----

bool NBitmap::LoadBMP(char const* path) { return LoadImageFile(*this, path, &NBitmap::LoadBMPFromMemory); }

bool NBitmap::LoadBMPFromMemory(uint8_t const* bytes, size_t size, char const* name) {
    // This length check covers all the fixed header reads below it; the palette and the pixels are
    // measured separately once their sizes are known.
    if (bytes == nullptr || size < size_t(kHeaderSize)) {
        LogRefusal(name, "BMP header truncated");
        return false;
    }
    uint32_t const pixelOffset = ReadU32(bytes + 10);
    uint32_t const infoSize = ReadU32(bytes + 14);
    int32_t const fileWidth = static_cast<int32_t>(ReadU32(bytes + 18));
    int32_t const fileHeight = static_cast<int32_t>(ReadU32(bytes + 22));
    uint16_t const planes = ReadU16(bytes + 26);
    uint16_t const bits = ReadU16(bytes + 28);
    uint32_t const compression = ReadU32(bytes + 30);
    uint32_t const colorsUsed = ReadU32(bytes + 46);
    if (infoSize != uint32_t(kInfoHeaderSize) || planes != 1 || compression != 0) {
        LogRefusal(name, "not an uncompressed BMP with a 40-byte info header");
        return false;
    }
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        LogRefusal(name, "unsupported BMP depth");
        return false;
    }
    // A negative height stores the rows top-down.
    bool const topDown = fileHeight < 0;
    // The height is widened before it is negated, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    int64_t const rows = topDown ? -int64_t(fileHeight) : int64_t(fileHeight);
    if (fileWidth < 1 || fileWidth > kMaxSide || rows < 1 || rows > kMaxSide) {
        LogRefusal(name, "BMP image sides out of range");
        return false;
    }
    int const w = fileWidth;
    int const h = static_cast<int>(rows);

    int64_t entries = 0;
    if (bits <= 8) {
        int64_t const maxEntries = int64_t(1) << bits;
        if (colorsUsed > maxEntries) {
            LogRefusal(name, "BMP palette larger than its depth allows");
            return false;
        }
        // A count of 0 stands for the full palette of the depth. If an 8-bit file then has only 64
        // bytes between headers and pixels, the shortening below makes that 16 entries instead of
        // 256.
        entries = colorsUsed != 0 ? colorsUsed : maxEntries;
        // A full palette that would run into the pixels is only as long as the room before them.
        if (colorsUsed == 0 && pixelOffset >= uint32_t(kHeaderSize) && kHeaderSize + entries * 4 > pixelOffset)
            entries = (pixelOffset - kHeaderSize) / 4;
        if (entries < 1) {
            LogRefusal(name, "BMP palette missing");
            return false;
        }
    }
    // File rows are rounded up to whole 32-bit words: 10 pixels of 4 bits are 40 bits, so (40 +
    // 31) / 32 = 2 words or 8 bytes.
    int64_t const fileStride = ((int64_t(w) * bits + 31) / 32) * 4;
    // The pixels may not begin inside the palette, and every row, the padding of the last
    // included, must lie inside the data. The row loop relies on this and checks nothing more.
    if (pixelOffset < kHeaderSize + entries * 4 || int64_t(pixelOffset) + fileStride * h > int64_t(size)) {
        LogRefusal(name, "BMP pixel data truncated or misplaced");
        return false;
    }

    NBitmap image;
    // Depths below 8 become one index byte a pixel with a palette of that depth, 16 bits are
    // widened to 3 bytes, and 8, 24 and 32 keep their layout.
    bool const created = bits < 8 ? image.Create(w, h, 1, bits) : bits == 16 ? image.Create(w, h, 3, -1) : image.Create(w, h, bits / 8, bits);
    if (!created) return false;
    // A file may list fewer colours than its depth allows; the entries after them stay black from
    // Create.
    for (int64_t i = 0; i < entries && i < image.paletteCount; ++i) {
        uint8_t const* entry = bytes + kHeaderSize + i * 4;
        image.palette[i * 4 + 0] = entry[0];
        image.palette[i * 4 + 1] = entry[1];
        image.palette[i * 4 + 2] = entry[2];
        image.palette[i * 4 + 3] = 0;
    }
    for (int r = 0; r < h; ++r) {
        uint8_t const* source = bytes + pixelOffset + fileStride * r;
        // Memory is bottom-up like an ordinary BMP, so only a top-down file needs its rows turned
        // over.
        uint8_t* row = image.pixels + static_cast<size_t>(image.stride) * static_cast<size_t>(topDown ? h - 1 - r : r);
        if (bits == 8 || bits == 24 || bits == 32) {
            std::memcpy(row, source, static_cast<size_t>(w) * (bits / 8));
        } else if (bits == 16) {
            // 5 bits each of red, green and blue, blue lowest; widened so that 31 becomes 255.
            for (int x = 0; x < w; ++x) {
                uint16_t const v = ReadU16(source + 2 * x);
                // The top bits are repeated in the low ones: 16 becomes 128 | 4 = 132 and 31
                // becomes 248 | 7 = 255. A plain shift would leave full white at 248.
                uint8_t const b5 = v & 31, g5 = (v >> 5) & 31, r5 = (v >> 10) & 31;
                row[3 * x + 0] = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
                row[3 * x + 1] = static_cast<uint8_t>((g5 << 3) | (g5 >> 2));
                row[3 * x + 2] = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
            }
        } else {
            // Packed indices, the leftmost pixel in the highest bits of each byte.
            int const mask = (1 << bits) - 1;
            for (int x = 0; x < w; ++x) {
                int64_t const bit = int64_t(x) * bits;
                // At 4 bits, pixel 2 starts at bit 8 and is shifted down by 4, the high half of
                // byte 1; pixel 3 starts at bit 12 and has a shift of 0, the low half.
                int const shift = 8 - bits - static_cast<int>(bit % 8);
                row[x] = static_cast<uint8_t>((source[bit / 8] >> shift) & mask);
            }
        }
    }
    TakeFrom(image);
    return true;
}

// Writes the headers from the present measures instead of the stored header structures, since the
// row length in the file can differ from the one in memory.
bool NBitmap::BuildBMPFile(std::vector<uint8_t>& out) const {
    out.clear();
    if (pixels == nullptr || width < 1 || height < 1) return false;
    int const entries = bytesPerPixel == 1 ? paletteCount : 0;
    uint32_t const offset = static_cast<uint32_t>(kHeaderSize + entries * 4);
    // Rows as an 8-bit-per-channel file lays them out: an image read from a packed depth keeps more
    // pixels a row in memory than its width, and only the width's pixels belong in the file.
    uint32_t const fileStride = (static_cast<uint32_t>(width) * static_cast<uint32_t>(bytesPerPixel) + 3u) & ~3u;
    // A 1-bit image 10 pixels wide has a stride of 32 in memory but takes 12 bytes a row here; the
    // sizes in the header must follow the 12.
    uint32_t const imageBytes = fileStride * static_cast<uint32_t>(height);
    out.reserve(offset + imageBytes);
    PutU16(out, kBMPType);
    PutU32(out, offset + imageBytes);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, offset);
    PutU32(out, kInfoHeaderSize);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, static_cast<uint32_t>(8 * bytesPerPixel));
    PutU32(out, 0);
    PutU32(out, imageBytes);
    PutU32(out, 0);
    PutU32(out, 0);
    // A palette shorter than the depth's 256 entries says so, or readers would take pixels for colours.
    PutU32(out, entries != 0 && entries != 256 ? static_cast<uint32_t>(entries) : 0);
    PutU32(out, 0);
    if (entries > 0 && palette != nullptr) out.insert(out.end(), palette, palette + static_cast<size_t>(entries) * 4);
    for (int r = 0; r < height; ++r) {
        uint8_t const* row = pixels + static_cast<size_t>(r) * static_cast<size_t>(stride);
        // Only the front of each memory row is copied. Should the stride be the shorter of the
        // two, the line below fills up with zeros, so that each row has exactly the length counted
        // in imageBytes.
        out.insert(out.end(), row, row + std::min<uint32_t>(fileStride, static_cast<uint32_t>(stride)));
        out.resize(out.size() + (fileStride > uint32_t(stride) ? fileStride - uint32_t(stride) : 0), 0);
    }
    return true;
}

bool NBitmap::SaveBMP(char const* path) const { return SaveImageFile(*this, path, &NBitmap::BuildBMPFile, "no image to save"); }

// ---- RIFF palette ----

int NBitmap::LoadPalette(char const* path) {
    std::vector<uint8_t> bytes;
    // This goes round ReadImageFile because the caller gets the error code itself and not just a
    // failure.
    int const error = ReadSourceFile(path, bytes);
    if (error != 0) {
        LogRefusal(path, "cannot be opened");
        return error;
    }
    return LoadPaletteFromMemory(bytes.data(), bytes.size(), path);
}

// Fills an existing palette and never creates or resizes one. A count that does not match returns
// 0 just as success does, so 0 alone does not tell that the colours changed.
int NBitmap::LoadPaletteFromMemory(uint8_t const* bytes, size_t size, char const* name) {
    if (bytes == nullptr || size < size_t(kPaletteHeaderSize)) {
        LogRefusal(name, "palette header truncated");
        return EINVAL;
    }
    // The identifiers and sizes of the header are not tested: only the entry count matters.
    int const count = static_cast<int16_t>(ReadU16(bytes + 22));
    if (palette == nullptr || count != paletteCount) {
        LogRefusal(name, "palette entry count does not match the image's palette; left alone");
        return 0;
    }
    if (kPaletteHeaderSize + int64_t(count) * 4 > int64_t(size)) {
        LogRefusal(name, "palette entries truncated");
        return EINVAL;
    }
    for (int i = 0; i < count; ++i) {
        uint8_t const* entry = bytes + kPaletteHeaderSize + i * 4;
        // The file has red first and the bitmap blue first, so the outer two channels change
        // places.
        palette[i * 4 + 0] = entry[2];
        palette[i * 4 + 1] = entry[1];
        palette[i * 4 + 2] = entry[0];
        palette[i * 4 + 3] = 0;
    }
    return 0;
}

// ---- TGA ----

bool NBitmap::LoadTGA(char const* path) { return LoadImageFile(*this, path, &NBitmap::LoadTGAFromMemory); }

bool NBitmap::LoadTGAFromMemory(uint8_t const* bytes, size_t size, char const* name) {
    if (bytes == nullptr || size < size_t(kTGAHeaderSize)) {
        LogRefusal(name, "TGA header truncated");
        return false;
    }
    int const idLength = bytes[0];
    int const colorMapType = bytes[1];
    int const imageType = bytes[2];
    int const colorMapLength = ReadU16(bytes + 5);
    int const colorMapEntryBits = bytes[7];
    int const w = ReadU16(bytes + 12);
    int const h = ReadU16(bytes + 14);
    int const bits = bytes[16];
    uint8_t const descriptor = bytes[17];
    if ((imageType != kTGATypeRaw && imageType != kTGATypeRunLength) || (bits != 24 && bits != 32) || colorMapType > 1) {
        LogRefusal(name, "unsupported TGA: only 24- and 32-bit true-colour images, raw or run-length");
        return false;
    }
    if (!SidesInRange(w, h)) {
        LogRefusal(name, "TGA image sides out of range");
        return false;
    }
    int const pixelBytes = bits / 8;
    // A true-colour file may still carry a colour map, which is skipped, not used. Entry sizes
    // round up to whole bytes: 256 entries of 15 bits take 512 bytes.
    int64_t const colorMapBytes = colorMapType == 1 ? int64_t(colorMapLength) * ((colorMapEntryBits + 7) / 8) : 0;
    int64_t position = kTGAHeaderSize + idLength + colorMapBytes;
    int64_t const pixelCount = int64_t(w) * h;
    int64_t const left = int64_t(size) - position;
    bool const runLength = imageType == kTGATypeRunLength;
    // Raw pixels must all be there; a run-length packet of 1 + pixelBytes bytes stands for at most 128.
    bool const enough = runLength ? left >= 0 && (left / (1 + pixelBytes) + 1) * kTGAMaxRun >= pixelCount
                                  : left >= pixelCount * pixelBytes;
    // For 640 by 480 pixels of 24 bits in runs, 307,200 pixels need at least 2400 packets of 4
    // bytes, so with the rounding up a file with fewer than 9596 bytes left is refused before the
    // image is allocated. This is only a first sieve; the packet loop still checks each read.
    if (!enough) {
        LogRefusal(name, "TGA pixel data truncated");
        return false;
    }

    NBitmap image;
    if (!image.Create(w, h, pixelBytes, bits)) return false;
    bool const topOrigin = (descriptor & kTGATopOrigin) != 0;
    bool const rightOrigin = (descriptor & kTGARightOrigin) != 0;
    // Where the file's n-th pixel goes: rows and columns in file order, turned to bottom-up, left to right.
    auto target = [&](int64_t n) {
        // In an image 4 wide and 3 high, pixel 1 of the file is row 0, column 1. With a top origin
        // it goes to memory row 2, and with a right origin to column 2.
        int const fileRow = static_cast<int>(n / w);
        int const fileColumn = static_cast<int>(n % w);
        int const row = topOrigin ? h - 1 - fileRow : fileRow;
        int const column = rightOrigin ? w - 1 - fileColumn : fileColumn;
        return image.pixels + static_cast<size_t>(row) * static_cast<size_t>(image.stride) + static_cast<size_t>(column) * pixelBytes;
    };
    int64_t n = 0;
    if (!runLength) {
        for (; n < pixelCount; ++n, position += pixelBytes) std::memcpy(target(n), bytes + position, static_cast<size_t>(pixelBytes));
    } else {
        // Packets may run on across row ends; one running past the image's last pixel is cut there.
        while (n < pixelCount) {
            if (position >= int64_t(size)) break;
            uint8_t const packet = bytes[position++];
            // The low 7 bits hold the count less one and the top bit the kind: 0x83 repeats one
            // stored pixel 4 times, 0x03 is followed by 4 separate pixels.
            int64_t const count = (packet & 0x7F) + 1;
            bool const repeat = (packet & 0x80) != 0;
            // The data of the whole packet must be present, even where the image ends in the
            // middle of it.
            int64_t const needed = repeat ? pixelBytes : count * pixelBytes;
            if (int64_t(size) - position < needed) break;
            for (int64_t i = 0; i < count && n < pixelCount; ++i, ++n)
                std::memcpy(target(n), bytes + position + (repeat ? 0 : i * pixelBytes), static_cast<size_t>(pixelBytes));
            position += needed;
        }
        // Both breaks above end here with pixels still to come. The half-filled image is local and
        // is dropped.
        if (n < pixelCount) {
            LogRefusal(name, "TGA run-length data truncated");
            return false;
        }
    }
    TakeFrom(image);
    return true;
}

// ---- Raw ----

bool NBitmap::LoadRaw8(char const* path, int w, int h) {
    std::vector<uint8_t> bytes;
    return ReadImageFile(path, bytes) && LoadRaw8FromMemory(bytes.data(), bytes.size(), w, h, path);
}

// The data has no header, so the sides come from the caller and only a lack of bytes can be
// noticed; bytes after the last row are ignored. Rows are stored top row first and without
// padding, hence a copy row by row. The palette stays black until LoadPaletteFromMemory fills its
// 256 entries.
bool NBitmap::LoadRaw8FromMemory(uint8_t const* bytes, size_t size, int w, int h, char const* name) {
    if (!SidesInRange(w, h)) {
        LogRefusal(name, "raw image sides out of range");
        return false;
    }
    if (bytes == nullptr || int64_t(size) < int64_t(w) * h) {
        LogRefusal(name, "raw image truncated");
        return false;
    }
    NBitmap image;
    if (!image.Create(w, h, 1, -1)) return false;
    for (int r = 0; r < h; ++r)
        std::memcpy(image.PixelAt(0, r), bytes + static_cast<size_t>(r) * static_cast<size_t>(w), static_cast<size_t>(w));
    TakeFrom(image);
    return true;
}

// Writes the sides and the bytes per pixel in 8 bytes, then red, green and blue of each pixel from
// the top row down, one byte per channel with a value of 0 to 31. Palette indices are resolved to
// colours by GetPixel, and alpha is left out.
bool NBitmap::BuildRaw5File(std::vector<uint8_t>& out) const {
    out.clear();
    if (pixels == nullptr || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return false;
    out.reserve(kRaw5HeaderSize + static_cast<size_t>(width) * height * 3);
    PutU16(out, static_cast<uint32_t>(width));
    PutU16(out, static_cast<uint32_t>(height));
    out.push_back(static_cast<uint8_t>(bytesPerPixel));
    out.push_back(0);
    out.push_back(0);
    out.push_back(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t const color = GetPixel(x, y);
            // A dither of 1 to 6, drawn anew for each pixel, spreads the rounding of 8 bits down to 5.
            int const n = 1 + static_cast<int>(std::floor((std::rand() + 0.5) * std::ldexp(1.0, -31) * 6.0));
            // A channel of 100 lies halfway between two steps: a dither of 1 to 3 gives 101 to 103
            // and so 12, one of 4 to 6 gives 104 to 106 and so 13. Because std::rand supplies the
            // dither, two exports of one image can differ.
            int const channels[3] = {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)};
            // Sums above 255 are held at 31, since 256 >> 3 would be 32 and no longer fit in 5
            // bits.
            for (int c : channels) out.push_back(static_cast<uint8_t>(c + n > 255 ? 31 : (c + n) >> 3));
        }
    }
    return true;
}

bool NBitmap::SaveRaw5(char const* path) const { return SaveImageFile(*this, path, &NBitmap::BuildRaw5File, "no image to export"); }

bool NBitmap::LoadRaw5(char const* path) { return LoadImageFile(*this, path, &NBitmap::LoadRaw5FromMemory); }

// Reads back what BuildRaw5File writes. The three low bits of each channel are gone for good: 31
// returns as 248, not 255.
bool NBitmap::LoadRaw5FromMemory(uint8_t const* bytes, size_t size, char const* name) {
    if (bytes == nullptr || size < size_t(kRaw5HeaderSize)) {
        LogRefusal(name, "raw5 header truncated");
        return false;
    }
    int const w = ReadU16(bytes);
    int const h = ReadU16(bytes + 2);
    int const pixelBytes = bytes[4];
    // Two bytes per pixel are refused here although Create would accept them, because SetPixel
    // writes nothing at that depth.
    if (!SidesInRange(w, h) || (pixelBytes != 1 && pixelBytes != 3 && pixelBytes != 4)) {
        LogRefusal(name, "raw5 header out of range");
        return false;
    }
    if (int64_t(size) - kRaw5HeaderSize < int64_t(w) * h * 3) {
        LogRefusal(name, "raw5 pixels truncated");
        return false;
    }
    NBitmap image;
    if (!image.Create(w, h, pixelBytes, -1)) return false;
    uint8_t const* p = bytes + kRaw5HeaderSize;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3)
            image.SetPixel(x, y, PackColor(uint32_t(p[0]) << 3, uint32_t(p[1]) << 3, uint32_t(p[2]) << 3, kRaw5Alpha));
    TakeFrom(image);
    return true;
}

// ---- PNG ----

bool NBitmap::LoadPNG(char const* path) { return LoadImageFile(*this, path, &NBitmap::LoadPNGFromMemory); }

// Works in the two steps of libpng's simplified interface: the first reads the header and fills in
// the sides and the format, the second decodes into memory the caller provides. The measures are
// judged between the two, before any pixel memory is allocated.
bool NBitmap::LoadPNGFromMemory(uint8_t const* bytes, size_t size, char const* name) {
    if (bytes == nullptr || size == 0) {
        LogRefusal(name, "PNG empty");
        return false;
    }
    png_image png;
    // libpng wants the structure zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size)) {
        LogRefusal(name, png.message[0] != '\0' ? png.message : "not a PNG");
        png_image_free(&png);
        return false;
    }
    // Only the presence of alpha is taken from the file; grey and palette pictures come out as 3
    // or 4 bytes a pixel as well.
    bool const alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    int const pixelBytes = alpha ? 4 : 3;
    if (png.width < 1 || png.height < 1 || png.width > uint32_t(kMaxSide) || png.height > uint32_t(kMaxSide) ||
        int64_t(png.width) * png.height * pixelBytes > int64_t(size) * kMaxPNGExpansion + kPNGExpansionSlack) {
        LogRefusal(name, "PNG image sides out of range");
        png_image_free(&png);
        return false;
    }
    NBitmap image;
    if (!image.Create(static_cast<int>(png.width), static_cast<int>(png.height), pixelBytes, -1)) {
        png_image_free(&png);
        return false;
    }
    // Setting the format between the two calls tells the decoder which layout to deliver, here
    // blue first to match the bitmap.
    png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    // A negative row stride has the decoder write the top row last in memory: BMP's bottom-up order.
    if (!png_image_finish_read(&png, nullptr, image.pixels, -image.stride, nullptr)) {
        LogRefusal(name, png.message[0] != '\0' ? png.message : "PNG damaged");
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    TakeFrom(image);
    return true;
}

// ---- Pixels ----

uint8_t* NBitmap::PixelAt(int x, int y) const {
    // In an image 3 high, y 0 is memory row 2 and y 2 is memory row 0. Nothing is checked: the
    // caller must make sure that there is an image and that x and y lie inside it. To go one pixel
    // down, the address moves back by one stride.
    return pixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
}

// Gives 0 outside the image, which is also the value of a fully transparent black pixel. Depths
// without an alpha of their own report 255.
uint32_t NBitmap::GetPixel(int x, int y) const {
    if (pixels == nullptr || x < 0 || y < 0 || x >= width || y >= height) return 0;
    uint8_t const* p = PixelAt(x, y);
    switch (bytesPerPixel) {
        case 1:
            if (palette != nullptr && paletteCount > 0) {
                // The remainder keeps the lookup inside a short palette, as SetPixelIndex stores
                // any byte: index 20 with 16 entries reads entry 4.
                uint8_t const* entry = palette + static_cast<size_t>(p[0] % paletteCount) * 4;
                return PackColor(entry[2], entry[1], entry[0], 255);
            }
            return PackColor(p[0], p[0], p[0], 255);
        case 3: return PackColor(p[2], p[1], p[0], 255);
        case 4: return PackColor(p[2], p[1], p[0], p[3]);
        default: return 0;
    }
}

// Ignores positions outside the image. With a palette the colour is replaced by the nearest entry,
// found by going through all of them for each pixel, so filling a large paletted image this way is
// slow; SetPixelIndex avoids the search.
void NBitmap::SetPixel(int x, int y, uint32_t color) {
    if (pixels == nullptr || x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = PixelAt(x, y);
    int const red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    switch (bytesPerPixel) {
        case 1:
            if (palette != nullptr && paletteCount > 0) {
                int best = 0;
                int bestDistance = -1;
                for (int i = 0; i < paletteCount; ++i) {
                    uint8_t const* entry = palette + i * 4;
                    int const db = entry[0] - blue, dg = entry[1] - green, dr = entry[2] - red;
                    int const distance = db * db + dg * dg + dr * dr;
                    // A distance of -1 means that no entry has been seen yet. The strict
                    // comparison lets the first of several equal entries win.
                    if (bestDistance < 0 || distance < bestDistance) {
                        best = i;
                        bestDistance = distance;
                    }
                }
                p[0] = static_cast<uint8_t>(best);
            } else {
                p[0] = static_cast<uint8_t>(red);
            }
            break;
        // Alpha is the only thing a 4-byte pixel has in addition; the case goes on to store the
        // three colours.
        case 4: p[3] = static_cast<uint8_t>(color >> 24); [[fallthrough]];
        case 3:
            p[0] = static_cast<uint8_t>(blue);
            p[1] = static_cast<uint8_t>(green);
            p[2] = static_cast<uint8_t>(red);
            break;
        default: break;
    }
}

void NBitmap::SetPixelIndex(int x, int y, uint8_t index) {
    if (pixels == nullptr || bytesPerPixel != 1 || x < 0 || y < 0 || x >= width || y >= height) return;
    *PixelAt(x, y) = index;
}

void NBitmap::Fill() {
    // Each pixel goes through SetPixel, so in a paletted image the key colour becomes its nearest
    // entry. An empty bitmap has sides of 0 and the loops do nothing.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(x, y, keyColor);
}

// ---- Blits ----

bool NBitmap::FitRectangle(NBitmap const& src, int& dstX, int& dstY, int& srcX, int& srcY, int& w, int& h, bool clip) const {
    // Changes the rectangle in place to the part that can be drawn. The source rectangle must lie
    // wholly inside its image even with clip, as only the destination is cut; without clip the
    // destination must fit as well.
    if (pixels == nullptr || src.pixels == nullptr || w < 1 || h < 1) return false;
    if (!RectInside(srcX, srcY, w, h, src.width, src.height)) return false;
    if (!clip) return RectInside(dstX, dstY, w, h, width, height);
    // Refusing rectangles that miss the image altogether ensures that w and h are still at least 1
    // after the cuts below.
    if (dstX <= -w || dstX >= width || dstY <= -h || dstY >= height) return false;
    if (dstX < 0) {
        // What is cut off on the left is also skipped in the source: dstX -5 with w 20 and srcX 0
        // becomes dstX 0, w 15 and srcX 5.
        srcX -= dstX;
        w += dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        srcY -= dstY;
        h += dstY;
        dstY = 0;
    }
    if (dstX + w > width) w = width - dstX;
    if (dstY + h > height) h = height - dstY;
    return true;
}

// Copies the stored bytes and pays no heed to the key colour. Between one-byte images it is the
// indices that move, and the two palettes are not compared.
bool NBitmap::Blit(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int w, int h, bool clip) {
    if (src.bytesPerPixel != bytesPerPixel) return false;
    if (!FitRectangle(src, dstX, dstY, srcX, srcY, w, h, clip)) return false;
    if (&src == this) {
        NBitmap const copy(src);  // the rectangles may overlap
        // The rectangle is already clipped, so the second call gets clip false and works on a
        // different source, which ends the recursion.
        return Blit(copy, dstX, dstY, srcX, srcY, w, h, false);
    }
    size_t const rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytesPerPixel);
    for (int j = 0; j < h; ++j) std::memcpy(PixelAt(dstX, dstY + j), src.PixelAt(srcX, srcY + j), rowBytes);
    return true;
}

// The loop shared by the keyed blits: it fits the rectangle and calls mix with the destination and
// source address of each pixel that does not have the source's key colour. The callers must settle
// beforehand that mix suits both depths.
template <typename Mix>
bool NBitmap::MixUnkeyed(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int w, int h, bool clip, Mix mix) {
    if (!FitRectangle(src, dstX, dstY, srcX, srcY, w, h, clip)) return false;
    if (&src == this) {
        NBitmap copy(src);  // the rectangles may overlap
        // Copying a bitmap resets its key to 0, so the key has to be carried over by hand, or
        // pixels meant to be skipped would be drawn.
        copy.keyColor = keyColor;
        return MixUnkeyed(copy, dstX, dstY, srcX, srcY, w, h, false, mix);
    }
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // The whole number is compared, alpha included. One- and three-byte pixels read with
            // an alpha of 255, so their key needs 255 in its top byte; a key of 0 matches none of
            // them.
            if (src.GetPixel(srcX + i, srcY + j) == src.keyColor) continue;
            mix(PixelAt(dstX + i, dstY + j), src.PixelAt(srcX + i, srcY + j));
        }
    }
    return true;
}

bool NBitmap::BlitKeyed(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int w, int h, bool clip) {
    if (src.bytesPerPixel != bytesPerPixel) return false;
    size_t const pixelBytes = static_cast<size_t>(bytesPerPixel);
    return MixUnkeyed(src, dstX, dstY, srcX, srcY, w, h, clip, [pixelBytes](uint8_t* d, uint8_t const* s) { std::memcpy(d, s, pixelBytes); });
}

bool NBitmap::BlitBlend(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, float alpha, int w, int h, bool clip) {
    if (!(alpha >= 0.0f && alpha <= 1.0f)) return false;  // also refuses NaN
    if (src.bytesPerPixel != bytesPerPixel) return false;
    float const distance = std::fabs(alpha - 0.5f);
    // Close to one half the mix becomes an integer average, which needs no float work: 100 and 201
    // give 301 >> 1 = 150. Other values use the weights, so 100 and 200 at alpha 0.25 give 125.
    bool const half = alpha >= 0.5f ? distance <= 0.0005f : distance <= alpha * 0.001f;
    // The fourth byte of a 4-byte pixel is left out, so the destination keeps its alpha. In a
    // one-byte image the stored bytes are mixed, not the palette's colours.
    int const channels = bytesPerPixel < 3 ? bytesPerPixel : 3;
    return MixUnkeyed(src, dstX, dstY, srcX, srcY, w, h, clip, [=](uint8_t* d, uint8_t const* s) {
        for (int c = 0; c < channels; ++c)
            d[c] = half ? static_cast<uint8_t>((d[c] + s[c]) >> 1) : static_cast<uint8_t>(d[c] * (1.0f - alpha) + s[c] * alpha);
    });
}

bool NBitmap::BlitAlpha(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int w, int h, bool clip) {
    if (src.bytesPerPixel != 4 || (bytesPerPixel != 3 && bytesPerPixel != 4)) return false;
    return MixUnkeyed(src, dstX, dstY, srcX, srcY, w, h, clip, [](uint8_t* d, uint8_t const* s) {
        int const a = s[3];
        // The weight is a / 256, which saves a division. An alpha of 0 leaves d as it is, while
        // 255 with s 200 and d 100 gives 51100 >> 8 = 199, just under the source. The sum cannot
        // go negative, since a is at most 255.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((a * (s[c] - d[c]) + d[c] * 256) >> 8);
    });
}

// Resamples through GetPixel and SetPixel, so the two images may differ in depth, and the source
// rectangle may reach outside its image. Parts that fall outside the destination are dropped, and
// the result is true even if nothing was drawn.
bool NBitmap::BlitBox(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int dstWidth, int dstHeight, int srcWidth,
                      int srcHeight, bool /*unused*/, bool average) {
    if (dstWidth < 1 || dstHeight < 1 || srcWidth < 1 || srcHeight < 1 || pixels == nullptr || src.pixels == nullptr) return false;
    if (&src == this) {
        NBitmap const copy(src);
        return BlitBox(copy, dstX, dstY, srcX, srcY, dstWidth, dstHeight, srcWidth, srcHeight, false, average);
    }
    float const ratioX = static_cast<float>(srcWidth) / static_cast<float>(dstWidth);
    float const ratioY = static_cast<float>(srcHeight) / static_cast<float>(dstHeight);
    int64_t firstI, endI, firstJ, endJ;
    StepsInside(dstX, dstWidth, width, firstI, endI);
    StepsInside(dstY, dstHeight, height, firstJ, endJ);
    for (int64_t j = firstJ; j < endJ; ++j) {
        float const top = srcY + ratioY * static_cast<float>(j);
        float const bottom = srcY + ratioY * static_cast<float>(j + 1);
        int64_t const y0 = static_cast<int64_t>(std::floor(top));
        // Shrinking 10 rows to 4 gives a ratio of 2.5: step 0 covers rows 0 and 1, step 1 covers
        // rows 2 to 4. When enlarging, both ends can fall on the same row; the + 1 then keeps the
        // span at one row and the divisor above 0.
        int64_t const y1 = std::max(static_cast<int64_t>(std::floor(bottom)), y0 + 1);
        for (int64_t i = firstI; i < endI; ++i) {
            float const left = srcX + ratioX * static_cast<float>(i);
            float const right = srcX + ratioX * static_cast<float>(i + 1);
            int64_t const x0 = static_cast<int64_t>(std::floor(left));
            int64_t const x1 = std::max(static_cast<int64_t>(std::floor(right)), x0 + 1);
            uint32_t color = 0;
            if (!average) {
                // Without averaging, the top left pixel of the span stands for all of it, and a
                // position outside the source gives 0.
                if (x0 >= 0 && x0 < src.width && y0 >= 0 && y0 < src.height) color = src.GetPixel(static_cast<int>(x0), static_cast<int>(y0));
            } else {
                // Pixels of the span outside the source count as 0: only those inside need reading.
                int64_t const count = (x1 - x0) * (y1 - y0);
                int64_t sum[4] = {0, 0, 0, 0};
                for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y1, src.height); ++y) {
                    for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x1, src.width); ++x) {
                        uint32_t const c = src.GetPixel(static_cast<int>(x), static_cast<int>(y));
                        for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
                    }
                }
                // The divisor is the full span, so outside pixels darken the edge: four pixels
                // with two of them inside at 200 give 400 / 4 = 100.
                for (int k = 0; k < 4; ++k) color |= static_cast<uint32_t>(sum[k] / count) << (8 * k);
            }
            SetPixel(static_cast<int>(dstX + i), static_cast<int>(dstY + j), color);
        }
    }
    return true;
}

// Scales the stored bytes, so both images need the same depth and the source rectangle must lie
// inside its image, unlike in BlitBox. The destination is cut to the image in any case; check only
// makes a rectangle lying clear of it return false instead of true with nothing drawn.
bool NBitmap::BlitScaled(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int dstWidth, int dstHeight, int srcWidth,
                         int srcHeight, bool check, bool bilinear) {
    if (dstWidth < 1 || dstHeight < 1 || srcWidth < 1 || srcHeight < 1 || pixels == nullptr || src.pixels == nullptr) return false;
    if (src.bytesPerPixel != bytesPerPixel || !RectInside(srcX, srcY, srcWidth, srcHeight, src.width, src.height)) return false;
    if (check && (dstX < -dstWidth || dstX > width || dstY < -dstHeight || dstY > height)) return false;
    if (&src == this) {
        NBitmap const copy(src);
        return BlitScaled(copy, dstX, dstY, srcX, srcY, dstWidth, dstHeight, srcWidth, srcHeight, false, bilinear);
    }
    float const ratioX = static_cast<float>(srcWidth) / static_cast<float>(dstWidth);
    float const ratioY = static_cast<float>(srcHeight) / static_cast<float>(dstHeight);
    // Samples are held to the last column and row of the source rectangle, not of the image, so
    // that pixels beside the rectangle, such as a neighbouring picture, do not bleed in.
    int const lastX = srcX + srcWidth - 1;
    int const lastY = srcY + srcHeight - 1;
    int64_t firstI, endI, firstJ, endJ;
    StepsInside(dstX, dstWidth, width, firstI, endI);
    StepsInside(dstY, dstHeight, height, firstJ, endJ);
    for (int64_t j = firstJ; j < endJ; ++j) {
        float const v = ratioY * static_cast<float>(j);
        for (int64_t i = firstI; i < endI; ++i) {
            float const u = ratioX * static_cast<float>(i);
            uint8_t* d = PixelAt(static_cast<int>(dstX + i), static_cast<int>(dstY + j));
            if (!bilinear) {
                int const x = std::min(srcX + static_cast<int>(std::floor(u)), lastX);
                int const y = std::min(srcY + static_cast<int>(std::floor(v)), lastY);
                std::memcpy(d, src.PixelAt(x, y), static_cast<size_t>(bytesPerPixel));
                continue;
            }
            // The half-pixel shift, held at 0, keeps the first pixels pure. Enlarging 2 pixels to
            // 4 gives u of 0, 0.5, 1 and 1.5, hence uu of 0, 0, 0.5 and 1: the first source pixel
            // twice, an even mix, then the second.
            float const uu = std::max(u - 0.5f, 0.0f);
            float const vv = std::max(v - 0.5f, 0.0f);
            int const x0 = std::min(srcX + static_cast<int>(std::floor(uu)), lastX);
            int const y0 = std::min(srcY + static_cast<int>(std::floor(vv)), lastY);
            int const x1 = std::min(x0 + 1, lastX);
            int const y1 = std::min(y0 + 1, lastY);
            float const fx = uu - std::floor(uu);
            float const fy = vv - std::floor(vv);
            uint8_t const* p00 = src.PixelAt(x0, y0);
            uint8_t const* p10 = src.PixelAt(x1, y0);
            uint8_t const* p01 = src.PixelAt(x0, y1);
            uint8_t const* p11 = src.PixelAt(x1, y1);
            for (int c = 0; c < bytesPerPixel; ++c) {
                // The two rows are mixed across first and the results then mixed downwards. Each
                // stage cuts its result to a whole byte, so values may come out slightly low.
                uint8_t const top = static_cast<uint8_t>(p00[c] * (1.0f - fx) + p10[c] * fx);
                uint8_t const bottom = static_cast<uint8_t>(p01[c] * (1.0f - fx) + p11[c] * fx);
                d[c] = static_cast<uint8_t>(top * (1.0f - fy) + bottom * fy);
            }
        }
    }
    return true;
}
