#pragma once
// The CPU-side image: BMP, TGA, raw, PNG and RIFF-palette files are read into it before they become
// textures or are looked at pixel by pixel; image callbacks edit it; render-target dumps are written
// from it as BMP files.
//
// Pixels are kept in BMP memory order: rows bottom-up, each padded to a multiple of 4 bytes, blue before
// green before red (before alpha). Coordinates given to the pixel operations count y from the top row.
// Colours passed in and out are 32-bit with red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31.
//
// Readers take a file whole or not at all: every size is checked against the bytes left, image sides
// and pixel bytes are bounded, and a file that does not fit is refused with a log line while the image
// already held stays as it was. Blits never touch a pixel outside either image, clipped or not.
//
// Plain class, main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class NBitmap {
public:
    // The longest side an image may have: far beyond any texture the renderer makes, small enough that
    // width x height x 4 never overflows.
    static constexpr int kMaxSide = 16384;
    // The most pixel bytes an image may hold (4096 x 4096 at 4 bytes is 64 MiB; a screen dump far less).
    static constexpr int64_t kMaxPixelBytes = int64_t(256) * 1024 * 1024;
    static constexpr int kFileHeaderSize = 14;
    static constexpr int kInfoHeaderSize = 40;
    static constexpr int kHeaderSize = kFileHeaderSize + kInfoHeaderSize;  // where a BMP's palette starts
    static constexpr uint16_t kBMPType = 0x4D42;                              // "BM" read little-endian

    struct FileHeader {
        uint16_t type;         // "BM"
        uint32_t fileSize;     // pixel-data offset + image size
        uint16_t reserved1;
        uint16_t reserved2;
        uint32_t pixelOffset;  // 54 + palette bytes
    };
    struct InfoHeader {
        uint32_t size;         // 40
        int32_t width;
        int32_t height;        // positive: bottom-up rows
        uint16_t planes;       // 1
        uint16_t bitsPerPixel; // 8 x bytes per pixel
        uint32_t compression;  // 0
        uint32_t imageSize;    // stride x height
        int32_t xResolution;
        int32_t yResolution;
        uint32_t colorsUsed;
        uint32_t colorsImportant;
    };

    uint32_t keyColor;  // red in the low byte; the transparent colour of the keyed blits and the colour of Fill
    FileHeader fileHeader;
    InfoHeader infoHeader;
    int width;
    int height;
    int bytesPerPixel;  // 1, 3 or 4 in practice
    int stride;         // bytes per row, a multiple of 4
    int paletteCount;   // palette entries; 0 without palette
    uint8_t* palette;   // paletteCount entries of blue, green, red, 0 (owned); present for one-byte pixels
    uint8_t* pixels;    // stride x height bytes, bottom row first (owned)

    NBitmap();
    NBitmap(NBitmap const& other);             // CopyFrom
    NBitmap& operator=(NBitmap const& other);  // CopyFrom
    ~NBitmap();                                // Free

    // Frees the image and builds a zeroed one with its header filled in. bitsPerPixel 1 to 7 makes a
    // one-byte-per-pixel image of 2^bits palette entries whose stride is the pixel count a packed file
    // row of that depth holds; otherwise (callers pass -1) stride is width x bytesPerPixel raised to a
    // multiple of 4 and one-byte images get 256 entries. False (empty image, log line) for sides below 1
    // or above kMaxSide, bytes per pixel outside 1..4, or more than kMaxPixelBytes.
    bool Create(int width, int height, int bytesPerPixel, int bitsPerPixel);
    void Free();  // frees pixels and palette and zeroes every field, key colour and header included
    // Becomes an exact copy of the other's pixels, palette and layout; the key colour becomes 0. A copy
    // of itself changes nothing.
    void CopyFrom(NBitmap const& other);

    // Files, read through the stream sources. False, with the image unchanged, when the file cannot be
    // opened or is refused.
    // BMP: 40-byte info header, one plane, no compression; 1, 2, 4, 8, 16 (read as 3 bytes a pixel), 24
    // and 32 bits; bottom-up or top-down rows; pixel data at the header's offset.
    bool LoadBMP(char const* path);
    // Writes the image as a BMP file at the plain path, whole or not at all; false when the image is empty
    // or the file cannot be written.
    bool SaveBMP(char const* path) const;
    // Reads a RIFF palette's entries (red, green, blue, flags) into the palette when the image has one of
    // exactly the file's entry count; otherwise leaves it alone. Returns the stream manager's error code
    // when the file cannot be opened, EINVAL for a damaged file (palette unchanged), else 0.
    int LoadPalette(char const* path);
    // TGA: image types 2 (raw) and 10 (run-length), 24 or 32 bits, with ID field, colour map and either
    // row origin honoured.
    bool LoadTGA(char const* path);
    // width x height bytes, the first row the top one, into a one-byte image with a 256-entry zero
    // palette. False when the file holds fewer bytes.
    bool LoadRaw8(char const* path, int width, int height);
    // PNG of any colour type and depth: 4 bytes a pixel when it carries alpha (its own or a
    // transparency chunk), else 3.
    bool LoadPNG(char const* path);
    // A compact export: width (16-bit), height (16-bit), bytes per pixel (8-bit), 3 zero bytes, then every
    // pixel, rows top to bottom, as red, green, blue reduced to 5 bits with a random dither of 1 to 6
    // (rand()). LoadRaw5 sets each pixel from the three values shifted left by 3, alpha 248.
    bool SaveRaw5(char const* path) const;
    bool LoadRaw5(char const* path);

    // The same readers on a whole file image already in memory; name is only for the log line.
    bool LoadBMPFromMemory(uint8_t const* bytes, size_t size, char const* name);
    bool LoadTGAFromMemory(uint8_t const* bytes, size_t size, char const* name);
    bool LoadPNGFromMemory(uint8_t const* bytes, size_t size, char const* name);
    bool LoadRaw8FromMemory(uint8_t const* bytes, size_t size, int width, int height, char const* name);
    bool LoadRaw5FromMemory(uint8_t const* bytes, size_t size, char const* name);
    int LoadPaletteFromMemory(uint8_t const* bytes, size_t size, char const* name);  // 0 or EINVAL
    // The file images SaveBMP and SaveRaw5 write; false (out empty) when the image cannot be written so.
    bool BuildBMPFile(std::vector<uint8_t>& out) const;
    bool BuildRaw5File(std::vector<uint8_t>& out) const;

    // Pixels. GetPixel gives 0 outside the image; one-byte pixels go through the palette (index modulo
    // the entry count) or, without palette, are repeated into red, green and blue; alpha 255 unless the
    // pixel has its own.
    uint32_t GetPixel(int x, int y) const;
    // Nothing outside the image. A one-byte pixel with a palette takes the nearest entry by squared
    // distance (the first of equally near entries), without palette the colour's low byte.
    void SetPixel(int x, int y, uint32_t color);
    void SetPixelIndex(int x, int y, uint8_t index);  // stores the byte into a one-byte image; nothing outside it
    void Fill();                                      // SetPixel with the key colour on every pixel

    // Blits from src's rectangle (srcX, srcY, width, height) to (dstX, dstY) of this image; both images
    // have the same bytes per pixel. With clip the rectangle is cut to the destination (false when
    // nothing of it is left or the source rectangle leaves the source); without clip it must lie inside
    // both images or nothing is drawn (false).
    bool Blit(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int width, int height, bool clip);
    // Skips source pixels whose colour (GetPixel) equals src's key colour.
    bool BlitKeyed(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int width, int height, bool clip);
    // Non-key pixels mix their colour bytes as dst x (1 - alpha) + src x alpha (an alpha within 0.0005
    // of a half gives the exact average); false for alpha outside 0..1.
    bool BlitBlend(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, float alpha, int width, int height, bool clip);
    // Non-key pixels of a 4-byte source blend their colour bytes by the source's own alpha into a 3- or
    // 4-byte destination; false for other pixel sizes.
    bool BlitAlpha(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int width, int height, bool clip);
    // Box-filtered scaling of (srcX, srcY, srcWidth, srcHeight) onto (dstX, dstY, dstWidth, dstHeight)
    // through GetPixel and SetPixel: the top-left pixel of each source span, or with average the span's
    // per-channel mean. unused has no effect. False for sizes below 1.
    bool BlitBox(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int dstWidth, int dstHeight, int srcWidth,
                 int srcHeight, bool unused, bool average);
    // Nearest or bilinear scaling of the pixel bytes; pixels landing outside this image are skipped. False
    // for sizes below 1, different pixel sizes or a source rectangle outside the source; with check also
    // when the destination rectangle lies beyond this image.
    bool BlitScaled(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int dstWidth, int dstHeight, int srcWidth,
                    int srcHeight, bool check, bool bilinear);

private:
    void CopyLayout(NBitmap const& other);  // headers, sides, bytes per pixel and stride; not pixels nor palette
    void TakeFrom(NBitmap& other);  // moves the other's image and fields into this one; the other ends empty
    uint8_t* PixelAt(int x, int y) const;  // the pixel's first byte; x, y inside (y from the top)
    // Fits a rectangle blit to both images (see Blit); false when nothing is to be drawn.
    bool FitRectangle(NBitmap const& src, int& dstX, int& dstY, int& srcX, int& srcY, int& width, int& height, bool clip) const;
    // Fits the rectangle, then hands mix(destination pixel, source pixel) every pair whose source colour is
    // not src's key colour; a blit onto itself reads a copy. False when nothing is to be drawn.
    template <typename Mix>
    bool MixUnkeyed(NBitmap const& src, int dstX, int dstY, int srcX, int srcY, int width, int height, bool clip, Mix mix);
};
