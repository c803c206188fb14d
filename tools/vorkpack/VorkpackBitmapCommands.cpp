// The image compiler: small authored pictures (sub-palette images and the like) kept as text and turned
// into 24-bit BMP files at build time.
//
// Source text: "#" starts a comment that runs to the end of the line; blank lines are skipped. The first
// line gives the width and height in pixels (1 to 1024 each); then come height lines, top row first, of
// width colours each, written as six hexadecimal digits RRGGBB (opaque) or eight RRGGBBAA and separated
// by blanks. An output named "*.dds" is a 32-bit DDS that keeps the alpha (glyph sheets, HUD pictures);
// any other output is a 24-bit BMP, which drops it.
//
// Pixel art is easier to draw with one character per pixel: a line "palette" after the size line switches
// to that form. Each following line "C RRGGBB" or "C RRGGBBAA" gives the colour of the character C, up to a
// line "pixels"; then come height lines of exactly width characters each, every one from the palette
// (comments are not read inside the pixel rows, so "#" may be a colour there).
//
// A tile sheet ("vorkpack sheet") is a picture in the palette form whose sides are whole 8 by 8 cells; it
// becomes an 8-bit BMP whose palette holds the palette lines' colours in their order (alpha dropped), so
// the picture's pixels keep their palette indices. The world draws such sheets; the mask colour FF00FF
// marks what is not drawn, and cell (0, 0) of a campaign's first sheet is all mask (the blank tile).

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NAtomicFile.h"
#include "VorkpackCommands.h"

namespace vorkpack {

namespace {

int const kMaxSide = 1024;                // far beyond any authored picture; keeps the sizes small
long const kMaxSourceBytes = 16L << 20;   // 1024 x 1024 colours of seven characters
int const kBMPHeaderSize = 54;            // file header and the 40-byte info header



// The blank-separated words of a line.
std::vector<std::string> Words(std::string const& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t const start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseSide(std::string const& word, int& side) {
    if (word.empty() || word.size() > 4) return false;
    side = 0;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        side = side * 10 + (c - '0');
    }
    return side >= 1 && side <= kMaxSide;
}

// The colour as 0xAARRGGBB; six digits are opaque.
bool ParseColor(std::string const& word, uint32_t& argb) {
    if (word.size() != 6 && word.size() != 8) return false;
    uint32_t value = 0;
    for (char c : word) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        value = value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    argb = word.size() == 6 ? (0xFF000000u | value) : ((value >> 8) | (value << 24));
    return true;
}

bool EndsWithDDS(char const* path) {
    size_t const n = std::strlen(path);
    return n >= 4 && std::strcmp(path + n - 4, ".dds") == 0;
}

}  // namespace

bool ParsePictureText(char const* source, std::string const& text, PictureText& picture) {
    picture = PictureText();
    int& width = picture.width;
    int& height = picture.height;
    std::vector<uint32_t>& pixels = picture.pixels;  // top row first
    int lineNumber = 0;
    enum { kWords, kPalette, kPixels } form = kWords;
    uint32_t palette[256] = {};
    int paletteIndex[256];
    for (int& index : paletteIndex) index = -1;
    for (std::string line : SplitLines(text)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (form == kPixels) {
            if (line.empty()) continue;
            if (pixels.size() == size_t(width) * size_t(height)) {
                std::fprintf(stderr, "vorkpack: %s:%d: more than %d rows\n", source, lineNumber, height);
                return false;
            }
            if (line.size() != size_t(width)) {
                std::fprintf(stderr, "vorkpack: %s:%d: expected %d pixel characters\n", source, lineNumber, width);
                return false;
            }
            for (char c : line) {
                unsigned char const key = static_cast<unsigned char>(c);
                if (paletteIndex[key] < 0) {
                    std::fprintf(stderr, "vorkpack: %s:%d: the character '%c' is not in the palette\n", source, lineNumber, c);
                    return false;
                }
                pixels.push_back(palette[key]);
                picture.indices.push_back(static_cast<uint8_t>(paletteIndex[key]));
            }
            continue;
        }
        if (form == kPalette) {
            std::vector<std::string> const entry = Words(line);
            if (entry.size() == 1 && entry[0] == "pixels") {
                form = kPixels;
                continue;
            }
            if (entry.empty()) continue;
            uint32_t argb = 0;
            if (entry.size() != 2 || entry[0].size() != 1 || !ParseColor(entry[1], argb)) {
                std::fprintf(stderr, "vorkpack: %s:%d: expected \"C RRGGBB\", \"C RRGGBBAA\" or \"pixels\"\n", source, lineNumber);
                return false;
            }
            unsigned char const key = static_cast<unsigned char>(entry[0][0]);
            palette[key] = argb;
            if (paletteIndex[key] < 0) {
                paletteIndex[key] = static_cast<int>(picture.palette.size());
                picture.palette.push_back(argb);
            } else {
                picture.palette[static_cast<size_t>(paletteIndex[key])] = argb;
            }
            continue;
        }
        size_t const comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        std::vector<std::string> const words = Words(line);
        if (words.empty()) continue;
        if (width == 0) {
            if (words.size() != 2 || !ParseSide(words[0], width) || !ParseSide(words[1], height)) {
                std::fprintf(stderr, "vorkpack: %s:%d: expected \"WIDTH HEIGHT\", each 1 to %d\n", source, lineNumber, kMaxSide);
                return false;
            }
            continue;
        }
        if (words.size() == 1 && words[0] == "palette" && pixels.empty()) {
            form = kPalette;
            picture.paletteForm = true;
            continue;
        }
        if (pixels.size() == size_t(width) * size_t(height)) {
            std::fprintf(stderr, "vorkpack: %s:%d: more than %d rows\n", source, lineNumber, height);
            return false;
        }
        if (words.size() != size_t(width)) {
            std::fprintf(stderr, "vorkpack: %s:%d: expected %d colours RRGGBB\n", source, lineNumber, width);
            return false;
        }
        for (std::string const& word : words) {
            uint32_t rgb = 0;
            if (!ParseColor(word, rgb)) {
                std::fprintf(stderr, "vorkpack: %s:%d: expected %d colours RRGGBB or RRGGBBAA\n", source, lineNumber, width);
                return false;
            }
            pixels.push_back(rgb);
        }
    }
    if (width == 0 || pixels.size() != size_t(width) * size_t(height)) {
        std::fprintf(stderr, "vorkpack: %s holds fewer pixels than its size says\n", source);
        return false;
    }
    return true;
}

bool WritePicture(char const* path, int width, int height, std::vector<uint32_t> const& pixels) {
    if (EndsWithDDS(path)) {
        std::vector<uint8_t> bgra;
        bgra.reserve(pixels.size() * 4);
        for (uint32_t const argb : pixels) {
            bgra.push_back(static_cast<uint8_t>(argb));
            bgra.push_back(static_cast<uint8_t>(argb >> 8));
            bgra.push_back(static_cast<uint8_t>(argb >> 16));
            bgra.push_back(static_cast<uint8_t>(argb >> 24));
        }
        return WriteDDS32(path, width, height, bgra);
    }
    uint32_t const stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    uint32_t const imageSize = stride * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutU32(out, kBMPHeaderSize + imageSize);
    PutU32(out, 0);  // two reserved words
    PutU32(out, kBMPHeaderSize);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));  // positive: rows bottom-up
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);  // no compression
    PutU32(out, imageSize);
    PutU32(out, 2835);  // 72 dots per inch, in dots per metre
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            uint32_t const rgb = pixels[size_t(y) * size_t(width) + size_t(x)];
            out.push_back(static_cast<uint8_t>(rgb));        // blue
            out.push_back(static_cast<uint8_t>(rgb >> 8));   // green
            out.push_back(static_cast<uint8_t>(rgb >> 16));  // red
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    return WriteFileAtomically(path, out.data(), out.size());
}

int RunBitmap(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "vorkpack: bitmap takes IN.txt OUT.bmp\n");
        return kExitUsage;
    }
    char const* const source = argv[0];
    std::string text;
    if (!ReadText(source, text, size_t(kMaxSourceBytes))) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for an image source)\n", source);
        return kExitFailed;
    }
    PictureText picture;
    if (!ParsePictureText(source, text, picture)) return kExitFailed;
    int const width = picture.width, height = picture.height;
    std::vector<uint32_t> const& pixels = picture.pixels;

    if (!WritePicture(argv[1], width, height, pixels)) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

int RunSheet(int argc, char** argv) {
    int const kCell = 8;
    int const kMaxPalette = 256;
    if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        std::printf("usage: vorkpack sheet IN.txt OUT.bmp\n\n"
                    "Compiles a tile sheet drawn in the palette form of \"vorkpack bitmap\" (\"W H\", \"palette\", lines\n"
                    "\"C RRGGBB\", \"pixels\", then H rows of W characters) to an 8-bit indexed BMP: pixel values are\n"
                    "the palette lines' order, at most 256 colours, alpha dropped. Both sides are whole 8-pixel cells.\n"
                    "FF00FF is the mask colour: pixels of it are not drawn.\n");
        return kExitOk;
    }
    if (argc != 2) {
        std::fprintf(stderr, "vorkpack: sheet takes IN.txt OUT.bmp (see vorkpack sheet --help)\n");
        return kExitUsage;
    }
    std::string text;
    if (!ReadText(argv[0], text, size_t(kMaxSourceBytes))) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for an image source)\n", argv[0]);
        return kExitFailed;
    }
    PictureText picture;
    if (!ParsePictureText(argv[0], text, picture)) return kExitFailed;
    if (!picture.paletteForm || picture.palette.empty() || picture.palette.size() > size_t(kMaxPalette)) {
        std::fprintf(stderr, "vorkpack: %s: a tile sheet is drawn in the palette form with 1 to %d colours\n", argv[0], kMaxPalette);
        return kExitFailed;
    }
    if (picture.width % kCell != 0 || picture.height % kCell != 0) {
        std::fprintf(stderr, "vorkpack: %s: a tile sheet's sides are whole %d-pixel cells\n", argv[0], kCell);
        return kExitFailed;
    }
    uint32_t const colours = static_cast<uint32_t>(picture.palette.size());
    uint32_t const stride = (static_cast<uint32_t>(picture.width) + 3) & ~3u;
    uint32_t const imageSize = stride * static_cast<uint32_t>(picture.height);
    uint32_t const pixelOffset = kBMPHeaderSize + colours * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutU32(out, pixelOffset + imageSize);
    PutU32(out, 0);
    PutU32(out, pixelOffset);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(picture.width));
    PutU32(out, static_cast<uint32_t>(picture.height));  // positive: rows bottom-up
    PutU16(out, 1);
    PutU16(out, 8);
    PutU32(out, 0);
    PutU32(out, imageSize);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, colours);
    PutU32(out, colours);
    for (uint32_t const argb : picture.palette) {
        out.push_back(static_cast<uint8_t>(argb));        // blue
        out.push_back(static_cast<uint8_t>(argb >> 8));   // green
        out.push_back(static_cast<uint8_t>(argb >> 16));  // red
        out.push_back(0);
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) out.push_back(picture.indices[size_t(y) * size_t(picture.width) + size_t(x)]);
        for (uint32_t pad = static_cast<uint32_t>(picture.width); pad < stride; ++pad) out.push_back(0);
    }
    if (!WriteFileAtomically(argv[1], out.data(), out.size())) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vorkpack
