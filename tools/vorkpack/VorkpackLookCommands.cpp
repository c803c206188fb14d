// The look's generated content: the console palette and the look-up images from the television's colour
// model ("ntsc"), and "gen", which runs the generator a small text file in the data names, so the build
// makes each generated file from a source of its own.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NBitmap.h"
#include "NTSCPalette.h"
#include "VorkpackCommands.h"

namespace vorkpack {

namespace {

// Turns command-line words into generated palettes and look-up images, returning an exit code that
// separates wrong usage from failed work. RunNTSC picks a command from its first word, reads the
// options behind the positional words, gets 64 entries from the colour model or a palette file,
// then builds and writes one output. RunGen reads the first line with words in a text file,
// rebuilds an argument list from it and passes that to RunNTSC, RunCRTMesh or RunTexGen, so a
// generated file follows the same path as one asked for by hand. Argument lists here start at the
// command's own first word, not at a program name.
constexpr int kPaletteEntries = 64;     // four rows of sixteen: what the console palette file holds
constexpr int kTransparentEntry = 0x1D; // row 1, column 13: the black that reads as transparent
// Sources for "gen" are limited to 65536 bytes, passed to ReadText as its size limit.
constexpr long kMaxGenSourceBytes = 1 << 16;
constexpr int kMaxGenWords = 32;
constexpr size_t kMaxPaletteSourceBytes = 1 << 20;  // a palette text is a few kilobytes

// The palette card: the console's picture size, its 14 drawn colours a row as swatches 16 by 52 pixels,
// 2 apart across and 6 apart down, below an 8-pixel band.
constexpr int kCardWidth = 256, kCardHeight = 240;
constexpr int kDrawnColumns = 14;
constexpr int kSwatchWidth = 16, kSwatchHeight = 52;
// The swatches must stay inside the card, as the drawing loop has no bounds check. The last column
// ends at x = 2 + 13 * 18 + 15 = 251 of 256, and the last row at y = 8 + 3 * 58 + 51 = 233 of 240.
constexpr int kCardMargin = 2, kCardTop = 8;

void PrintNTSCHelp(FILE* out) {
    std::fprintf(out,
                 "usage:\n"
                 "  vorkpack ntsc palette OUT.pal [--tint T] [--iscalar I] [--qscalar Q]\n"
                 "      the console palette from the colour model: 4 rows of 16 entries (columns 14 and 15 opaque\n"
                 "      black), row 1 column 13 transparent; the settings default to the game's (5.1831856, 1.75, 1)\n"
                 "  vorkpack ntsc card OUT [--tint T] [--iscalar I] [--qscalar Q]\n"
                 "      a 256 x 240 picture (a 24-bit BMP whatever OUT's name) of the model's console palette: its 4\n"
                 "      rows of 14 drawn colours as swatches 16 wide and 52 high, 2 apart, on black\n"
                 "  vorkpack ntsc fade ROWS OUT.dds [--palette IN.pal]\n"
                 "      the 1024 x 32 fade look-up image for a fade of ROWS (0 to 4) palette rows\n"
                 "  vorkpack ntsc lut OUT.dds [--palette IN.pal] [--tint T] [--iscalar I] [--qscalar Q]\n"
                 "      the 1024 x 32 NTSC look-up image the game fills its look-up texture with\n"
                 "--palette names a palette file or its text form (.txt); without it the palette is the model's own,\n"
                 "as \"ntsc palette\" writes it. Pixel (x, y) of a look-up image stands for red level x mod 32, blue\n"
                 "level x / 32 and green level y, level n being the value trunc(n / 31 x 255).\n");
}

// The whole text must be a number: strtod's end pointer has to move and to reach the terminator,
// so "1.75" passes and "1.75x" does not. On failure out keeps its value. strtod also reads "inf"
// and "nan", so these get as far as NTSCSettings::Sanitised.
bool ReadFloat(char const* text, float& out) {
    char* end = nullptr;
    double const v = std::strtod(text, &end);
    if (end == text || *end != '\0') return false;
    out = static_cast<float>(v);
    return true;
}

// The palette file of the colour model, as ConsolePaletteFile reads it.
ConsolePaletteFile ModelPalette(NTSCSettings const& s, std::vector<uint8_t>& entries) {
    // The table must hold at least kPaletteEntries values, because the loop below reads table[0]
    // to table[63]; anything beyond those is not kept.
    uint32_t table[kNTSCTableSize];
    GenerateNTSCPalette(table, s.tint, s.iScalar, s.qScalar);
    entries.clear();
    for (int n = 0; n < kPaletteEntries; ++n) {
        uint32_t const c = table[n];
        uint8_t const flags = n == kTransparentEntry ? 0 : 0xFF;
        // The colour is stored low byte first with the flags in the fourth byte, so 0x00332211
        // becomes 11 22 33 FF. The table's own top byte is dropped.
        entries.insert(entries.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), flags});
    }
    ConsolePaletteFile palette;
    // The same bytes go out in two forms: the flat list for the writers and the card, and the
    // structure for the look-up builders.
    for (int n = 0; n < kPaletteEntries; ++n) std::memcpy(palette.entries[n], &entries[static_cast<size_t>(n) * 4], 4);
    return palette;
}

// Pixels go out row by row from y = 0. The image keeps its first channel in the low byte while the
// DDS wants it third, so the outer two swap: 0x00332211 becomes 33 22 11 FF. Alpha is forced to
// opaque whatever the pixel's top byte holds.
bool WriteImageDDS(char const* path, NBitmap const& image) {
    std::vector<uint8_t> bgra;
    bgra.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t const c = image.GetPixel(x, y);
            bgra.insert(bgra.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0xFF});
        }
    }
    return WriteDDS32(path, image.width, image.height, bgra);
}

// Options after the positional arguments: --palette, --tint, --iscalar, --qscalar. False, with a line,
// for anything else or a value that does not read.
bool ReadNTSCOptions(int argc, char** argv, int first, bool allowSettings, bool allowPalette, NTSCSettings& settings, char const*& paletteFile) {
    // Values are gathered in locals that start at the defaults, so a setting left out keeps its
    // default and settings is written only once every option has been read.
    float tint = NTSCSettings::kDefaultTint, iScalar = NTSCSettings::kDefaultIScalar, qScalar = NTSCSettings::kDefaultQScalar;
    // Options come in pairs, hence the step of two. A repeated option is accepted and the last one
    // wins.
    for (int n = first; n < argc; n += 2) {
        char const* const option = argv[n];
        char const* const value = n + 1 < argc ? argv[n + 1] : nullptr;
        bool ok = value != nullptr;
        // Only the pointer is kept, so paletteFile stays valid just as long as the argv strings
        // do. An option the command does not allow falls to the last branch and is refused like an
        // unknown one.
        if (ok && allowPalette && std::strcmp(option, "--palette") == 0) paletteFile = value;
        else if (ok && allowSettings && std::strcmp(option, "--tint") == 0) ok = ReadFloat(value, tint);
        else if (ok && allowSettings && std::strcmp(option, "--iscalar") == 0) ok = ReadFloat(value, iScalar);
        else if (ok && allowSettings && std::strcmp(option, "--qscalar") == 0) ok = ReadFloat(value, qScalar);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "vorkpack: ntsc: \"%s\" is not an option here or lacks its value (vorkpack ntsc --help)\n", option);
            return false;
        }
    }
    settings = NTSCSettings::Sanitised(tint, iScalar, qScalar);
    return true;
}

// A palette file, or its text form when the name ends in ".txt" (as \"vorkpack palette\" reads it).
bool LoadPalette(char const* path, ConsolePaletteFile& palette) {
    std::string bytes;
    if (!ReadText(path, bytes, kMaxPaletteSourceBytes)) {
        std::fprintf(stderr, "vorkpack: %s cannot be read as a palette\n", path);
        return false;
    }
    // The length test keeps the suffix comparison inside the string and means a path of just
    // ".txt" does not count. The match is case-sensitive, so "look.TXT" is read as a binary
    // palette.
    size_t const length = std::strlen(path);
    if (length > 4 && std::strcmp(path + length - 4, ".txt") == 0) {
        std::vector<uint8_t> entries;
        if (!ParsePaletteText(path, bytes, entries)) return false;
        std::vector<uint8_t> file;
        // The parsed text is turned into palette file bytes in memory, so that both forms are read
        // by the same Parse.
        WriteRIFFBytes(entries, file);
        palette.Parse(file.data(), file.size());
        return true;
    }
    palette.Parse(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int RunNTSC(int argc, char** argv) {
    if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        PrintNTSCHelp(stdout);
        return kExitOk;
    }
    char const* const what = argc >= 1 ? argv[0] : "";
    NTSCSettings settings;
    char const* paletteFile = nullptr;
    std::vector<uint8_t> entries;
    // The argument count is part of the match: "palette" without an output is not handled here but
    // drops through to the usage error further down.
    if (std::strcmp(what, "palette") == 0 && argc >= 2) {
        if (!ReadNTSCOptions(argc, argv, 2, true, false, settings, paletteFile)) return kExitUsage;
        // Only the flat entries are needed for writing, so the returned structure is ignored.
        ModelPalette(settings, entries);
        if (!WriteRIFFPalette(argv[1], entries)) {
            std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
            return kExitFailed;
        }
        return kExitOk;
    }
    if (std::strcmp(what, "card") == 0 && argc >= 2) {
        if (!ReadNTSCOptions(argc, argv, 2, true, false, settings, paletteFile)) return kExitUsage;
        ModelPalette(settings, entries);
        // The card starts as opaque black, which supplies the gaps and the borders; the loops
        // paint only the swatches.
        std::vector<uint32_t> pixels(static_cast<size_t>(kCardWidth) * kCardHeight, 0xFF000000u);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < kDrawnColumns; ++column) {
                // Entries are 16 to a row although 14 are drawn, so the index steps over columns
                // 14 and 15. Row 2, column 3 is entry 35, at byte 140.
                uint8_t const* const e = &entries[static_cast<size_t>(row * 16 + column) * 4];
                uint32_t const colour = 0xFF000000u | (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2];
                for (int y = 0; y < kSwatchHeight; ++y) {
                    for (int x = 0; x < kSwatchWidth; ++x) {
                        int const px = kCardMargin + column * (kSwatchWidth + kCardMargin) + x, py = kCardTop + row * (kSwatchHeight + 6) + y;
                        pixels[static_cast<size_t>(py) * kCardWidth + static_cast<size_t>(px)] = colour;
                    }
                }
            }
        }
        if (!WritePicture(argv[1], kCardWidth, kCardHeight, pixels)) {
            std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
            return kExitFailed;
        }
        return kExitOk;
    }
    bool const fade = std::strcmp(what, "fade") == 0 && argc >= 3;
    bool const lut = std::strcmp(what, "lut") == 0 && argc >= 2;
    if (!fade && !lut) {
        std::fprintf(stderr, "vorkpack: ntsc takes palette OUT.pal, card OUT, fade ROWS OUT.dds or lut OUT.dds (vorkpack ntsc --help)\n");
        return kExitUsage;
    }
    int rows = 0;
    if (fade) {
        char* end = nullptr;
        // The range is tested on the long before it is narrowed to int. A number too large for
        // strtol comes back as the limit of long and fails the same test, and "2x" fails on the
        // end pointer.
        long const value = std::strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || value < 0 || value > 4) {
            std::fprintf(stderr, "vorkpack: ntsc fade: ROWS must be 0 to 4, not \"%s\"\n", argv[1]);
            return kExitUsage;
        }
        rows = static_cast<int>(value);
    }
    char const* const out = fade ? argv[2] : argv[1];
    // A fade has one more positional word, so its options start at 3 instead of 2. It takes
    // --palette but refuses the colour settings, which only the look-up image uses.
    if (!ReadNTSCOptions(argc, argv, fade ? 3 : 2, lut, true, settings, paletteFile)) return kExitUsage;
    // The palette comes from default-constructed settings, not from the options. With "lut OUT.dds
    // --tint 3" the tint therefore changes the table built below, while this palette stays as it
    // is.
    ConsolePaletteFile palette = ModelPalette(NTSCSettings(), entries);
    // A named file is parsed over the model's palette, and one that cannot be read ends the
    // command before anything is written.
    if (paletteFile != nullptr && !LoadPalette(paletteFile, palette)) return kExitFailed;
    NBitmap image;
    if (fade) {
        BuildPaletteFadeLUT(image, rows, palette);
    } else {
        uint32_t table[kNTSCTableSize];
        GenerateNTSCPalette(table, settings.tint, settings.iScalar, settings.qScalar);
        BuildNTSCPaletteLUT(image, table, palette);
    }
    if (!WriteImageDDS(out, image)) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", out);
        return kExitFailed;
    }
    return kExitOk;
}

int RunGen(int argc, char** argv) {
    if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        std::printf("usage: vorkpack gen IN.gen.txt OUT\n"
                    "  runs the generator the text names, with OUT as its output: the first line that is not blank\n"
                    "  or a \"#\" comment holds the words of an \"ntsc\", \"crtmesh\" or \"texgen\" command without the\n"
                    "  output, e.g. \"ntsc fade 2\" (see each command's --help). Words beginning \"./\" or \"../\" name\n"
                    "  files relative to the text's own folder.\n");
        return kExitOk;
    }
    if (argc != 2) {
        std::fprintf(stderr, "vorkpack: gen takes IN.gen.txt OUT\n");
        return kExitUsage;
    }
    std::string text;
    if (!ReadText(argv[0], text, size_t(kMaxGenSourceBytes))) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for a generator source)\n", argv[0]);
        return kExitFailed;
    }
    std::vector<std::string> words;
    // Each line is copied because the comment is cut from it in place.
    for (std::string line : SplitLines(text)) {
        // A "#" starts a comment anywhere in a line, even inside a word, and there is no quoting,
        // so a file name in the text can hold neither "#" nor a space.
        size_t const comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        size_t at = 0;
        while ((at = line.find_first_not_of(" \t\r", at)) != std::string::npos) {
            size_t const end = line.find_first_of(" \t\r", at);
            words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            // For the last word of a line this is npos, from which the next search finds nothing,
            // and the loop ends.
            at = end;
        }
        // The first line that yields a word is the whole command; later lines are never looked at.
        if (!words.empty()) break;
    }
    if (words.empty() || words.size() > size_t(kMaxGenWords)) {
        std::fprintf(stderr, "vorkpack: %s names no generator (or far too many words)\n", argv[0]);
        return kExitFailed;
    }
    int (*run)(int, char**) = nullptr;
    if (words[0] == "ntsc") run = RunNTSC;
    else if (words[0] == "crtmesh") run = RunCRTMesh;
    else if (words[0] == "texgen") run = RunTexGen;
    if (run == nullptr) {
        std::fprintf(stderr, "vorkpack: %s: \"%s\" is no generator (ntsc, crtmesh or texgen)\n", argv[0], words[0].c_str());
        return kExitFailed;
    }
    // The words after the generator's name, with the output inserted after the first one (the kind, and
    // for a fade its rows, come first: the output follows the positional words the command expects).
    std::string const source = argv[0];
    size_t const slash = source.find_last_of('/');
    // The folder keeps its slash: for "data/look/a.gen.txt" it is "data/look/", and "./b.pal"
    // becomes "data/look/./b.pal". Words without a leading "./" or "../" pass through unchanged.
    std::string const folder = slash == std::string::npos ? std::string() : source.substr(0, slash + 1);
    std::vector<std::string> args(words.begin() + 1, words.end());
    for (std::string& word : args) {
        if (word.compare(0, 2, "./") == 0 || word.compare(0, 3, "../") == 0) word = folder + word;
    }
    // The output goes before the first word that begins with "--", or at the end if there is none.
    // "ntsc fade 2 --palette ./b.pal" thus runs as fade, 2, OUT, --palette and the path.
    size_t insertAt = 0;
    while (insertAt < args.size() && args[insertAt].compare(0, 2, "--") != 0) ++insertAt;
    // Inserting after the folder step leaves the output path as the caller gave it, even if it
    // begins with "../".
    args.insert(args.begin() + static_cast<long>(insertAt), argv[1]);
    // The pointers lead into the strings of args, so they are collected only after the last
    // insertion, which may move those strings, and args must live until the command returns. No
    // null pointer closes the list; the command has to go by the count.
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(&a[0]);
    // The command's exit code becomes that of "gen".
    return run(static_cast<int>(pointers.size()), pointers.data());
}

}  // namespace vorkpack
