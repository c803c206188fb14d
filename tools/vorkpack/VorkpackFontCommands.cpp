// The font baker: renders the characters of a font file through FreeType at one pixel size into a sheet
// (an uncompressed 32-bit DDS, white with the glyph's coverage as alpha) and writes the glyph table
// (".uv", current form) that the engine's fonts read. Glyphs are rendered one bit deep, so every pixel of
// the sheet is either fully lit or empty: small text stays crisp when drawn at whole-pixel positions.
// An outline font is rasterised at the pixel size; a bitmap font (the X11 fonts' ".pcf", ".bdf", ".otb")
// is copied from its strike of that size as its designer drew it, pixel for pixel, for no hinting turns a
// few pixels of outline into glyphs as even as a drawn strike.
//
// Every character's cell is one line high and as wide as its drawn box; the glyph sits on the line's
// baseline inside it. Characters the font lacks are left out of the table, so the engine draws nothing
// for them.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "NAtomicFile.h"
#include "VorkpackCommands.h"

namespace vorkpack {

namespace {

int const kMinPixelSize = 4;
int const kMaxPixelSize = 128;
int const kMaxSheetSide = 4096;
int const kMaxLeading = 64;
int const kCellPadding = 1;           // empty pixels between cells, so sampling never bleeds into a neighbour
uint32_t const kTableVersion = 1;
int const kMetricsBytes = 56;
int const kRecordBytes = 30;
uint32_t const kMaxCode = 0xFFFF;     // the table keys characters by 16-bit code
long const kMaxDescriptionBytes = 64 * 1024;
// Larger than the largest font families with every script (some tens of megabytes); more is not a font.
size_t const kMaxFontBytes = size_t(256) * 1024 * 1024;

struct FontJob {
    std::string fontPath;
    int pixelSize = 11;
    int sheetWidth = 256;
    int sheetHeight = 256;
    // The font's own hinting instructions, or FreeType's automatic hinter: at a few pixels a font's
    // instructions may fold diagonal strokes away (an "A" without its apex), which the automatic hinter keeps.
    bool autoHinting = false;
    // Blank rows added to every line, half above the glyphs and the rest below: a font drawn on a shorter
    // line than the layouts that use it were made for keeps their line height.
    int leading = 0;
    // Glyphs drawn in the description as rows of "X" (lit) and "." (empty), top to bottom over the font's
    // line: they stand in for the font's own (or add a character it lacks), where a strike's design reads
    // wrongly at the size the game shows it.
    std::map<uint32_t, std::vector<std::string>> drawn;
    std::vector<uint32_t> codes;  // ascending, unique
};

void PrintFontHelp(FILE* out) {
    std::fprintf(out,
                 "usage: vorkpack font DESCRIPTION.font.txt OUT.uv OUT.dds\n"
                 "       vorkpack font --font FILE [--size PIXELS] [--sheet WxH] [--chars RANGES] [--hinting font|auto]\n"
                 "                     [--leading PIXELS] [--glyph \"CODE ROWS\"]... OUT.uv OUT.dds\n"
                 "\n"
                 "Bakes a bitmap font: every listed character the font holds is rendered through FreeType, one bit\n"
                 "deep, at the pixel size into a sheet (an uncompressed 32-bit DDS, white with coverage as alpha) and\n"
                 "entered into the glyph table (\".uv\") the engine reads. Characters the font lacks are left out.\n"
                 "An outline font (TrueType, OpenType) is rasterised at the size; a bitmap font (X11 \".pcf\" or\n"
                 "\".pcf.gz\", \".bdf\", \".otb\") is copied pixel for pixel from its strike of that size, unhinted,\n"
                 "with the strike's own ascent, descent and advances.\n"
                 "\n"
                 "  --font FILE       the font file (anything FreeType reads)\n"
                 "  --size PIXELS     the pixel size, %d to %d (default 11); for a bitmap font, the size of one of its\n"
                 "                    strikes (a size it lacks is refused, naming the sizes it has)\n"
                 "  --sheet WxH       the sheet's size in pixels, 8 to %d each (default 256x256)\n"
                 "  --chars RANGES    hexadecimal code points and ranges separated by blanks or commas, or the word\n"
                 "                    latin1 (20-7E A0-FF); default latin1\n"
                 "  --hinting HOW     for an outline font: font, the font's own hinting (default); auto, FreeType's\n"
                 "                    automatic hinter, which keeps diagonal strokes that a font's hinting may drop\n"
                 "                    at a few pixels. A bitmap font is drawn already: auto is refused for it\n"
                 "  --leading PIXELS  blank rows added to every line, half above the glyphs and the rest below,\n"
                 "                    0 to %d (default 0): a small strike keeps the line height a layout expects\n"
                 "  --glyph \"CODE ROWS\"\n"
                 "                    a character drawn by hand instead of the font's (or added): its hexadecimal\n"
                 "                    code, then its rows top to bottom, \"X\" lit and \".\" empty, all as wide as\n"
                 "                    its advance, one for each pixel of the font's line (ascent and descent,\n"
                 "                    without the leading); may be given for several characters\n"
                 "\n"
                 "A DESCRIPTION file holds the same settings, one a line (\"#\" starts a comment):\n"
                 "  font /usr/share/fonts/X11/misc/5x8.pcf.gz\n"
                 "  size 8\n"
                 "  leading 2\n"
                 "  sheet 128 128\n"
                 "  chars latin1 2013-2014 2018-201F 2026\n"
                 "  glyph 2E ..... ..... ..... ..... ..... .XX.. .XX.. .....\n"
                 "\n"
                 "Exit status: 0 done, 1 unreadable font, a size or hinting the font cannot give, a drawn glyph of\n"
                 "another height than the font's line, sheet too small or a failed write, 2 wrong arguments.\n",
                 kMinPixelSize, kMaxPixelSize, kMaxSheetSide, kMaxLeading);
}

bool ParseInt(std::string const& word, int low, int high, int& value) {
    if (word.empty() || word.size() > 6) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

bool ParseHex(std::string const& word, uint32_t& value) {
    std::string w = word;
    if (w.size() > 2 && (w[0] == 'U' || w[0] == 'u') && w[1] == '+') w = w.substr(2);
    if (w.empty() || w.size() > 6) return false;
    value = 0;
    for (char c : w) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value <= kMaxCode;
}

std::vector<std::string> SplitWords(std::string const& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Adds the characters named by the words to the set (a flag per code).
bool ParseChars(std::vector<std::string> const& words, std::vector<bool>& set) {
    for (std::string const& word : words) {
        if (word == "latin1") {
            for (uint32_t c = 0x20; c <= 0x7E; ++c) set[c] = true;
            for (uint32_t c = 0xA0; c <= 0xFF; ++c) set[c] = true;
            continue;
        }
        size_t const dash = word.find('-');
        uint32_t first = 0, last = 0;
        if (dash == std::string::npos) {
            if (!ParseHex(word, first)) return false;
            last = first;
        } else if (!ParseHex(word.substr(0, dash), first) || !ParseHex(word.substr(dash + 1), last) || last < first) {
            return false;
        }
        for (uint32_t c = first; c <= last; ++c) set[c] = true;
    }
    return true;
}

bool ParseSheet(std::vector<std::string> const& words, FontJob& job) {
    std::vector<std::string> sides = words;
    if (sides.size() == 1) {
        size_t const x = sides[0].find('x');
        if (x == std::string::npos) return false;
        sides = {sides[0].substr(0, x), sides[0].substr(x + 1)};
    }
    return sides.size() == 2 && ParseInt(sides[0], 8, kMaxSheetSide, job.sheetWidth) && ParseInt(sides[1], 8, kMaxSheetSide, job.sheetHeight);
}

// A drawn glyph: its code and rows of "X" and "." of one width (not "#", which starts a description's
// comment); the rows' count is checked against the font's line once the font is read.
bool ParseDrawnGlyph(std::vector<std::string> const& words, FontJob& job) {
    uint32_t code = 0;
    if (words.size() < 2 || words.size() > size_t(kMaxPixelSize) + 1 || !ParseHex(words[0], code)) return false;
    std::vector<std::string> rows(words.begin() + 1, words.end());
    for (std::string const& row : rows) {
        if (row.empty() || row.size() > size_t(kMaxPixelSize) || row.size() != rows[0].size()) return false;
        if (row.find_first_not_of("X.") != std::string::npos) return false;
    }
    job.drawn[code] = rows;
    return true;
}

// One setting by its key; false when the key is unknown or its value is refused.
bool ApplySetting(std::string const& key, std::vector<std::string> const& values, FontJob& job, std::vector<bool>& chars, bool& charsGiven) {
    if (key == "font") {
        if (values.size() != 1) return false;
        job.fontPath = values[0];
        return true;
    }
    if (key == "size") return values.size() == 1 && ParseInt(values[0], kMinPixelSize, kMaxPixelSize, job.pixelSize);
    if (key == "sheet") return ParseSheet(values, job);
    if (key == "leading") return values.size() == 1 && ParseInt(values[0], 0, kMaxLeading, job.leading);
    if (key == "glyph") return ParseDrawnGlyph(values, job);
    if (key == "hinting") {
        if (values.size() != 1 || (values[0] != "font" && values[0] != "auto")) return false;
        job.autoHinting = values[0] == "auto";
        return true;
    }
    if (key == "chars") {
        charsGiven = true;
        return !values.empty() && ParseChars(values, chars);
    }
    return false;
}

bool ReadDescription(char const* path, FontJob& job, std::vector<bool>& chars, bool& charsGiven) {
    std::string text;
    if (!ReadText(path, text, size_t(kMaxDescriptionBytes))) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for a font description)\n", path);
        return false;
    }
    int lineNumber = 0;
    for (std::string line : SplitLines(text)) {
        ++lineNumber;
        size_t const comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        std::vector<std::string> words = SplitWords(line);
        if (words.empty()) continue;
        std::string const key = words[0];
        words.erase(words.begin());
        if (!ApplySetting(key, words, job, chars, charsGiven)) {
            std::fprintf(stderr, "vorkpack: %s:%d: cannot use \"%s\" (see vorkpack font --help)\n", path, lineNumber, key.c_str());
            return false;
        }
    }
    return true;
}

void PutU32LE(std::vector<uint8_t>& out, uint32_t v) { PutU32(out, v); }

void PutFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

// Sizes the face to the job's pixels: an outline font is scaled, a bitmap font gets its strike of that size
// as it was drawn. kExitOk, or kExitFailed with one line of reason (a bitmap font names the sizes it has).
int SizeFace(FT_Face face, FontJob const& job) {
    if (FT_IS_SCALABLE(face) || face->num_fixed_sizes <= 0) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(job.pixelSize)) == 0) return kExitOk;
        std::fprintf(stderr, "vorkpack: %s has no size of %d pixels\n", job.fontPath.c_str(), job.pixelSize);
        return kExitFailed;
    }
    if (job.autoHinting) {
        std::fprintf(stderr, "vorkpack: %s is a bitmap font, drawn already: it has no outlines for the automatic hinter (leave out \"hinting auto\")\n",
                     job.fontPath.c_str());
        return kExitFailed;
    }
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        int const pixels = static_cast<int>((face->available_sizes[i].y_ppem + 32) >> 6);
        if (pixels == job.pixelSize) {
            if (FT_Select_Size(face, i) == 0) return kExitOk;
            std::fprintf(stderr, "vorkpack: %s: its strike of %d pixels cannot be read\n", job.fontPath.c_str(), pixels);
            return kExitFailed;
        }
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(pixels);
    }
    std::fprintf(stderr, "vorkpack: %s is a bitmap font without a strike of %d pixels (it has %s)\n", job.fontPath.c_str(), job.pixelSize,
                 sizes.c_str());
    return kExitFailed;
}

// Whether the pixel of a bitmap in FreeType's one-bit or 8-bit grey form is lit (grey: at least half).
bool Lit(FT_Bitmap const& bitmap, int row, int col) {
    uint8_t const* const bits = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (bits[col >> 3] & (0x80 >> (col & 7))) != 0;
    int const grays = bitmap.num_grays >= 2 ? int(bitmap.num_grays) : 256;  // a driver that leaves it unset means bytes
    return bits[col] != 0 && int(bits[col]) * 2 >= grays;
}

// One character's pixels before it is placed on the sheet: its box, the box's first row within the cell
// and the space before and after it.
struct GlyphPicture {
    int width = 0, rows = 0;
    int top = 0;
    int lead = 0, trail = 0;
    std::vector<uint8_t> lit;  // a byte a pixel, row by row: 1 lit
};

// A glyph drawn in the description: its rows from the top of the font's line (below the leading's upper
// half), as wide as it advances.
GlyphPicture DrawnPicture(std::vector<std::string> const& rows, int top) {
    GlyphPicture picture;
    picture.width = static_cast<int>(rows[0].size());
    picture.rows = static_cast<int>(rows.size());
    picture.top = top;
    for (std::string const& row : rows) {
        for (char c : row) picture.lit.push_back(c == 'X' ? 1 : 0);
    }
    return picture;
}

// The font's glyph for the code, rendered one bit deep and placed on the baseline (the cell's row
// ascender); false when the font lacks it or FreeType cannot render it.
bool RenderPicture(FT_Library library, FT_Face face, uint32_t code, bool autoHinting, int ascender, GlyphPicture& picture) {
    if (FT_Get_Char_Index(face, code) == 0) return false;
    FT_Int32 const load = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME | (autoHinting ? FT_LOAD_FORCE_AUTOHINT : 0);
    if (FT_Load_Char(face, code, load) != 0) return false;
    FT_GlyphSlot const slot = face->glyph;
    // A strike's glyph comes as it was stored, which may be grey levels of 2 or 4 bits: those are widened
    // to a byte a pixel first.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    bool const stored = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO || slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    if (!stored && FT_Bitmap_Convert(library, &slot->bitmap, &converted, 1) != 0) {
        FT_Bitmap_Done(library, &converted);
        return false;
    }
    FT_Bitmap const& bitmap = stored ? slot->bitmap : converted;
    picture.width = static_cast<int>(bitmap.width);
    picture.rows = static_cast<int>(bitmap.rows);
    picture.top = ascender - slot->bitmap_top;
    picture.lead = slot->bitmap_left;
    int const advance = static_cast<int>((slot->advance.x + 32) >> 6);
    picture.trail = advance - picture.lead - picture.width;
    picture.lit.assign(size_t(picture.width) * size_t(picture.rows), 0);
    for (int row = 0; row < picture.rows; ++row) {
        for (int col = 0; col < picture.width; ++col) picture.lit[size_t(row) * size_t(picture.width) + size_t(col)] = Lit(bitmap, row, col) ? 1 : 0;
    }
    FT_Bitmap_Done(library, &converted);
    return true;
}

struct BakedGlyph {
    uint32_t code;
    int width, lead, trail;
    int cellX, cellY;
};

}  // namespace

bool WriteDDS32(char const* path, int width, int height, std::vector<uint8_t> const& bgra) {
    std::vector<uint8_t> out;
    out.push_back('D');
    out.push_back('D');
    out.push_back('S');
    out.push_back(' ');
    PutU32(out, 124);                        // header size
    PutU32(out, 0x1007u | 0x8u);             // caps, height, width, pixel format, pitch
    PutU32(out, static_cast<uint32_t>(height));
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(width) * 4);  // pitch
    PutU32(out, 0);                          // depth
    PutU32(out, 1);                          // mip levels
    for (int i = 0; i < 11; ++i) PutU32(out, 0);
    PutU32(out, 32);                         // pixel format size
    PutU32(out, 0x41);                       // RGB with alpha
    PutU32(out, 0);
    PutU32(out, 32);
    PutU32(out, 0x00FF0000u);                // red mask
    PutU32(out, 0x0000FF00u);
    PutU32(out, 0x000000FFu);
    PutU32(out, 0xFF000000u);
    PutU32(out, 0x1000);                     // a texture
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    out.insert(out.end(), bgra.begin(), bgra.end());
    return WriteFileAtomically(path, out.data(), out.size());
}

int RunFont(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintFontHelp(stdout);
            return kExitOk;
        }
    }
    FontJob job;
    std::vector<bool> chars(kMaxCode + 1, false);
    bool charsGiven = false;
    std::vector<char const*> outputs;
    for (int i = 0; i < argc; ++i) {
        std::string const arg = argv[i];
        if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vorkpack: font: %s needs a value (see vorkpack font --help)\n", arg.c_str());
                return kExitUsage;
            }
            bool const listed = arg == "--chars" || arg == "--glyph";
            std::vector<std::string> values = listed ? SplitWords(argv[i + 1]) : std::vector<std::string>{argv[i + 1]};
            if (!ApplySetting(arg.substr(2), values, job, chars, charsGiven)) {
                std::fprintf(stderr, "vorkpack: font: cannot use %s %s (see vorkpack font --help)\n", arg.c_str(), argv[i + 1]);
                return kExitUsage;
            }
            ++i;
        } else {
            outputs.push_back(argv[i]);
        }
    }
    if (outputs.size() == 3) {
        if (!ReadDescription(outputs[0], job, chars, charsGiven)) return kExitFailed;
        outputs.erase(outputs.begin());
    }
    if (outputs.size() != 2 || job.fontPath.empty()) {
        std::fprintf(stderr, "vorkpack: font takes DESCRIPTION.font.txt OUT.uv OUT.dds or --font FILE ... OUT.uv OUT.dds (see vorkpack font --help)\n");
        return kExitUsage;
    }
    if (!charsGiven) ParseChars({"latin1"}, chars);
    for (auto const& d : job.drawn) chars[d.first] = true;
    for (uint32_t c = 0; c <= kMaxCode; ++c) {
        if (chars[c]) job.codes.push_back(c);
    }

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "vorkpack: FreeType cannot start\n");
        return kExitFailed;
    }
    // The font is read whole through the text reader, which opens only regular files: FreeType's own
    // opening would wait for ever on a FIFO. The bytes stay alive until the face is done.
    std::string fontBytes;
    if (!ReadText(job.fontPath.c_str(), fontBytes, kMaxFontBytes)) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (not a regular file, or far too large for a font)\n", job.fontPath.c_str());
        FT_Done_FreeType(library);
        return kExitFailed;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<FT_Byte const*>(fontBytes.data()), static_cast<FT_Long>(fontBytes.size()), 0, &face) != 0) {
        std::fprintf(stderr, "vorkpack: %s cannot be read as a font\n", job.fontPath.c_str());
        FT_Done_FreeType(library);
        return kExitFailed;
    }
    int status = SizeFace(face, job);
    int const fontAscender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int const descender = static_cast<int>(face->size->metrics.descender >> 6);  // negative below the baseline
    int const ascender = fontAscender + job.leading / 2;                        // the baseline's row in the cell
    int const lineHeight = fontAscender - descender + job.leading;
    for (auto const& d : job.drawn) {
        if (status != kExitOk) break;
        if (int(d.second.size()) == fontAscender - descender) continue;
        std::fprintf(stderr, "vorkpack: the drawn glyph %04X has %d rows, but the font's line at %d pixels has %d\n", unsigned(d.first),
                     int(d.second.size()), job.pixelSize, fontAscender - descender);
        status = kExitFailed;
    }
    std::vector<uint8_t> sheet(size_t(job.sheetWidth) * size_t(job.sheetHeight) * 4, 0);
    for (size_t i = 0; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 255;  // white, alpha 0
    std::vector<BakedGlyph> glyphs;
    int penX = 0, penY = 0;
    for (size_t i = 0; i < job.codes.size() && status == kExitOk; ++i) {
        uint32_t const code = job.codes[i];
        GlyphPicture picture;
        auto const drawn = job.drawn.find(code);
        if (drawn != job.drawn.end()) {
            picture = DrawnPicture(drawn->second, job.leading / 2);
        } else if (!RenderPicture(library, face, code, job.autoHinting, ascender, picture)) {
            continue;  // the font lacks it: left out, drawn as nothing
        }
        BakedGlyph glyph;
        glyph.code = code;
        glyph.width = picture.width;
        glyph.lead = picture.lead;
        glyph.trail = picture.trail;
        if (penX + glyph.width > job.sheetWidth) {
            penX = 0;
            penY += lineHeight + kCellPadding;
        }
        if (penY + lineHeight > job.sheetHeight || glyph.width > job.sheetWidth) {
            std::fprintf(stderr, "vorkpack: the characters do not fit a sheet of %dx%d at %d pixels\n", job.sheetWidth, job.sheetHeight,
                         job.pixelSize);
            status = kExitFailed;
            break;
        }
        glyph.cellX = penX;
        glyph.cellY = penY;
        for (int row = 0; row < picture.rows; ++row) {
            int const y = picture.top + row;
            if (y < 0 || y >= lineHeight) continue;  // past the line: cut rather than written into a neighbour
            for (int col = 0; col < glyph.width; ++col) {
                if (picture.lit[size_t(row) * size_t(picture.width) + size_t(col)] == 0) continue;
                size_t const at = (size_t(penY + y) * size_t(job.sheetWidth) + size_t(penX + col)) * 4;
                sheet[at + 3] = 255;
            }
        }
        glyphs.push_back(glyph);
        penX += glyph.width + kCellPadding;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (status != kExitOk) return status;

    std::vector<uint8_t> table;
    table.push_back('f');
    table.push_back('o');
    table.push_back('n');
    table.push_back('t');
    PutU32(table, kTableVersion);
    PutU32(table, static_cast<uint32_t>(glyphs.size()));
    // Metrics: the line height the engine reads, then what else a reader might want; the rest zero.
    PutU32(table, static_cast<uint32_t>(lineHeight));
    PutU32(table, static_cast<uint32_t>(ascender));
    PutU32(table, static_cast<uint32_t>(job.pixelSize));
    for (int i = 12; i < kMetricsBytes; i += 4) PutU32(table, 0);
    float const sw = static_cast<float>(job.sheetWidth);
    float const sh = static_cast<float>(job.sheetHeight);
    for (BakedGlyph const& g : glyphs) {
        PutU16(table, g.code);
        PutU32(table, static_cast<uint32_t>(g.width));
        PutFloat(table, static_cast<float>(g.cellX) / sw);
        PutFloat(table, static_cast<float>(g.cellY) / sh);
        PutFloat(table, static_cast<float>(g.cellX + g.width) / sw);
        PutFloat(table, static_cast<float>(g.cellY + lineHeight) / sh);
        PutU32LE(table, static_cast<uint32_t>(g.lead));
        PutU32LE(table, static_cast<uint32_t>(g.trail));
    }
    if (table.size() != size_t(12 + kMetricsBytes) + glyphs.size() * size_t(kRecordBytes)) {
        std::fprintf(stderr, "vorkpack: internal error: glyph table of the wrong size\n");
        return kExitFailed;
    }
    std::vector<uint8_t> bgra(sheet.size());
    for (size_t i = 0; i < sheet.size(); i += 4) {
        bgra[i] = sheet[i + 2];
        bgra[i + 1] = sheet[i + 1];
        bgra[i + 2] = sheet[i];
        bgra[i + 3] = sheet[i + 3];
    }
    if (!WriteFileAtomically(outputs[0], table.data(), table.size())) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", outputs[0]);
        return kExitFailed;
    }
    if (!WriteDDS32(outputs[1], job.sheetWidth, job.sheetHeight, bgra)) {
        // A table without its sheet is no font: the table goes too, so that nothing takes the pair for a bake.
        std::remove(outputs[0]);
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", outputs[1]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vorkpack
