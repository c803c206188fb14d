// The palette compiler: a text list of colours to the RIFF palette file the engine reads.
//
// Source text: one entry per line as four decimal numbers 0..255, "R G B A" (A 255 opaque, 0
// transparent), in file order; "#" starts a comment that runs to the end of the line; blank lines are
// skipped. Output: "RIFF", size, "PAL ", "data", size, version 0x0300, entry count, then the entries.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NAtomicFile.h"
#include "VorkpackCommands.h"

namespace vorkpack {

namespace {

int const kMaxEntries = 256;          // what a RIFF palette's readers hold
uint16_t const kPaletteVersion = 0x0300;
long const kMaxPaletteTextBytes = 1 << 20;  // a palette source is a few kilobytes of text

void PutTag(std::vector<uint8_t>& out, char const* tag) { out.insert(out.end(), tag, tag + 4); }


// One line's four numbers; false when the line holds anything else.
bool ParseEntry(std::string const& line, uint8_t entry[4]) {
    char const* p = line.c_str();
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        long value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            value = value * 10 + (*p - '0');
            if (value > 255) return false;
            ++p;
        }
        entry[i] = static_cast<uint8_t>(value);
    }
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    return *p == '\0';
}

}  // namespace

bool ParsePaletteText(char const* source, std::string const& text, std::vector<uint8_t>& entries) {
    entries.clear();
    int lineNumber = 0;
    for (std::string line : SplitLines(text)) {
        ++lineNumber;
        size_t const comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        uint8_t entry[4];
        if (!ParseEntry(line, entry)) {
            std::fprintf(stderr, "vorkpack: %s:%d: expected \"R G B A\", each 0 to 255\n", source, lineNumber);
            return false;
        }
        if (entries.size() / 4 == size_t(kMaxEntries)) {
            std::fprintf(stderr, "vorkpack: %s:%d: more than %d entries\n", source, lineNumber, kMaxEntries);
            return false;
        }
        entries.insert(entries.end(), entry, entry + 4);
    }
    if (entries.empty()) {
        std::fprintf(stderr, "vorkpack: %s holds no entries\n", source);
        return false;
    }
    return true;
}

void WriteRIFFBytes(std::vector<uint8_t> const& entries, std::vector<uint8_t>& out) {
    uint32_t const count = static_cast<uint32_t>(entries.size() / 4);
    uint32_t const dataSize = 4 + count * 4;  // version, count, entries
    out.clear();
    PutTag(out, "RIFF");
    PutU32(out, 4 + 8 + dataSize);  // form type and the data chunk
    PutTag(out, "PAL ");
    PutTag(out, "data");
    PutU32(out, dataSize);
    PutU16(out, kPaletteVersion);
    PutU16(out, count);
    out.insert(out.end(), entries.begin(), entries.end());
}

bool WriteRIFFPalette(char const* path, std::vector<uint8_t> const& entries) {
    std::vector<uint8_t> out;
    WriteRIFFBytes(entries, out);
    return WriteFileAtomically(path, out.data(), out.size());
}

int RunPalette(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "vorkpack: palette takes IN.txt OUT.pal\n");
        return kExitUsage;
    }
    std::string text;
    if (!ReadText(argv[0], text, size_t(kMaxPaletteTextBytes))) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for a palette source)\n", argv[0]);
        return kExitFailed;
    }
    std::vector<uint8_t> entries;
    if (!ParsePaletteText(argv[0], text, entries)) return kExitFailed;
    if (!WriteRIFFPalette(argv[1], entries)) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vorkpack
