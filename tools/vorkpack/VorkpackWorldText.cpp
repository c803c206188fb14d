/*
 * Reads and writes the small pieces that text lines are built from: blank-separated or quoted
 * words, bounded integers, floats, and tile types as names or grid characters. Splitting and
 * quoting are a pair, so text quoted here comes back unchanged as one word. The type lookups all
 * search one constant table, which keeps names, numbers and characters in step. The functions
 * share no changing state. A caller would strip the carriage return first, then skip blank and
 * comment lines, then split, and convert single words last.
 */
#include "VorkpackWorldText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vorkpack {

namespace {

struct TypeSpelling {
    int type;
    char const* word;
    char grid;
};

// Searched from the top in both directions, so each number, word and character must appear once.
// Case matters in the grid: 'h' is Hard and 'H' is Ladder. Numbers 16..127 and 133..254 have no
// entry.
TypeSpelling const kTypes[] = {
    {0, "None", '.'},         {1, "Solid", '#'},       {2, "Deadly", '^'},     {3, "Ledge", '='},       {4, "Water", '~'},
    {5, "Ice", 'i'},          {6, "Toxic", 't'},       {7, "NoClimb", 'n'},    {8, "NoEffects", 'e'},   {9, "Ladder", 'H'},
    {10, "Soft", 's'},        {11, "Hard", 'h'},       {12, "VKill", 'v'},     {13, "HKill", 'k'},      {14, "Crumbling", '%'},
    {15, "Quantum", 'q'},     {128, "Reserved", 'r'},  {129, "Water_Exit", 'w'}, {130, "HintEdge", 'E'}, {131, "HintWall", 'W'},
    {132, "VoidSolid", 'V'},  {255, "Custom", 'C'},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool SplitWorldWords(std::string const& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        // A quote counts only at the start of a word: ab"c is one plain word with the quote in it.
        // After a closing quote the next word may follow without a blank.
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word.push_back(line[i++]);
            words.push_back(word);
            continue;
        }
        ++i;
        bool closed = false;
        while (i < line.size()) {
            char const c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word.push_back(c);
                continue;
            }
            // A backslash at the very end leaves closed false, so it is reported as an unclosed
            // quote.
            if (i >= line.size()) break;
            char const e = line[i++];
            if (e == '"' || e == '\\') word.push_back(e);
            else if (e == 'n') word.push_back('\n');
            else if (e == 'r') word.push_back('\r');
            else if (e == 't') word.push_back('\t');
            else if (e == 'x' && i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
                word.push_back(static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1])));
                i += 2;
            } else {
                error = "a bad escape in a quoted text";
                return false;
            }
        }
        if (!closed) {
            error = "a quoted text is not closed";
            return false;
        }
        // Pushed even when empty, so "" is a way to write an empty word.
        words.push_back(word);
    }
    return true;
}

std::string QuoteWorldText(std::string const& text) {
    std::string out = "\"";
    for (char const c : text) {
        // Without the unsigned step a byte above 127 could be negative and print as eight hex
        // digits instead of two.
        unsigned char const u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            // Only the newline has a short form here; a tab becomes \x09 and a carriage return
            // \x0d, which SplitWorldWords also reads.
            out += "\\n";
        } else if (u < 32 || u > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

// Writes value only on success. A leading "+" and a lone "-" are refused.
bool ParseWorldInt(std::string const& word, long long low, long long high, long long& value) {
    if (word.empty() || word.size() > 20) return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i >= word.size()) return false;
    long long v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        v = v * 10 + (word[i] - '0');
        // Stopping here keeps v from overflowing, and also limits the size of a number to 32 bits
        // however wide low and high are.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (word[0] == '-') v = -v;
    if (v < low || v > high) return false;
    value = v;
    return true;
}

bool ParseWorldFloat(std::string const& word, float& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    float const v = std::strtof(word.c_str(), &end);
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string FormatWorldFloat(float value) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart: 0.1f is written as
    // 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

char const* TileTypeWord(int type) {
    for (TypeSpelling const& t : kTypes) {
        if (t.type == type) return t.word;
    }
    return nullptr;
}

int TileTypeFromWord(std::string const& word) {
    // For a word shorter than the prefix, compare uses what is there and finds a difference, so no
    // length check is needed.
    std::string const name = word.compare(0, 7, "PM_XTT_") == 0 ? word.substr(7) : word;
    for (TypeSpelling const& t : kTypes) {
        if (name == t.word) return t.type;
    }
    return -1;
}

char TileTypeChar(int type) {
    for (TypeSpelling const& t : kTypes) {
        if (t.type == type) return t.grid;
    }
    return 0;
}

int TileTypeOfChar(char c) {
    for (TypeSpelling const& t : kTypes) {
        if (t.grid == c) return t.type;
    }
    return -1;
}

std::string WithoutReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A carriage return counts as non-blank here, so an empty CRLF line is recognised only after
// WithoutReturn.
bool IsBlankOrComment(std::string const& line) {
    size_t const first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace vorkpack
