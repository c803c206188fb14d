/*
 * Turns console text into tokens, runs the command they name or lists completion candidates, and
 * parses screen sizes. TokenizeConsoleLine cuts a copy of the line in place and hands out pointers
 * into one static buffer; RunConsoleCommand and BuildConsoleCommandMatches both start from the
 * first of these. Tokenizing anything else, which completion does itself, overwrites the tokens of
 * an earlier call. ParseResolution shares only the separator test with the rest.
 */
#include "ConsoleCommandData.h"

#include <cstring>
#include <string>
#include <vector>

#include "NConfigFile.h"
#include "NGameConsole.h"
#include "NStringMgr.h"
#include "NTextUtils.h"

namespace {

// The reset call zeroes this much of the buffer: one console line of 96 characters and its terminator.
constexpr size_t kResetBytes = 97;
// Room reserved up front so that console lines never make the buffer grow.
constexpr size_t kInitialBufferBytes = 258;

// The tokenizer's one buffer for the whole program; it grows to fit the longest text seen.
std::vector<char>& TokenBuffer() {
    static std::vector<char> buffer(kInitialBufferBytes, '\0');
    return buffer;
}

bool IsSeparator(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

bool TokenizeConsoleLine(char const* text, NUtilVector<char*>& tokens) {
    std::vector<char>& buffer = TokenBuffer();
    tokens.setSize(0);
    if (text == nullptr || text[0] == '\0') {
        // Only the front is zeroed and the size is kept, so old token pointers stay inside the
        // buffer but those into the front now read as empty text.
        std::memset(buffer.data(), 0, buffer.size() < kResetBytes ? buffer.size() : kResetBytes);
        return false;
    }

    size_t const length = std::strlen(text);
    // A text that lies in the buffer itself (a token handed back in) must be copied out before the buffer changes.
    std::string copy;
    // The resize below may free the memory text points to, and memcpy must not be given
    // overlapping ranges.
    if (text >= buffer.data() && text < buffer.data() + buffer.size()) {
        copy.assign(text, length);
        text = copy.c_str();
    }
    if (buffer.size() < length + 1) buffer.resize(length + 1);
    std::memcpy(buffer.data(), text, length + 1);

    bool separated = false;
    char* p = buffer.data();
    while (*p != '\0') {
        if (IsSeparator(*p)) {
            *p++ = '\0';
            continue;
        }
        // A quote counts only at the start of a token: a"b c" gives the two tokens a"b and c".
        if (*p == '"' || *p == '\'') {
            char const quote = *p;
            char* const start = p + 1;
            tokens.push(start);
            // An empty pair of quotes finds its close at once and yields an empty token, so token
            // 0 can have length 0.
            char* const close = std::strchr(start, quote);
            if (close == nullptr) break;  // never closed: the token runs to the end
            *close = '\0';
            separated = true;
            p = close + 1;
            continue;
        }
        tokens.push(p);
        while (*p != '\0' && !IsSeparator(*p)) ++p;
        // A last word that runs into the terminator leaves the flag alone: "map" returns false,
        // "map " returns true. Completion relies on this to tell a word still being typed from a
        // finished one.
        if (*p != '\0') {
            *p++ = '\0';
            separated = true;
        }
    }
    return separated;
}

void AddConsoleCommand(ConsoleCommandMap& map, NHashedString const& name, ConsoleCommandHandler handler, NString const& usage, bool devOnly) {
    ConsoleCommandData data;
    data.handler = handler;
    data.usage = NHashedString(usage.text);
    data.devOnly = devOnly;
    map.insert(data, name);
}

bool RunConsoleCommand(ConsoleCommandMap const& map, NUtilVector<char*>& tokens, NGameConsole* console) {
    if (tokens.count == 0) return false;
    auto const* entry = map.find(NHashedString(tokens[0]));
    if (entry == nullptr) {
        if (console != nullptr) console->Print(FormatString("command \"%s\" unrecognized", tokens[0]).text);
        return false;
    }
    // False comes back without a message here, so a false result does not mean the console printed
    // something.
    if (entry->value.handler == nullptr) return false;
    // The tokens still point into the shared buffer, so a handler that tokenizes another line
    // loses its own arguments.
    entry->value.handler(tokens, nullptr);
    return true;
}

int BuildConsoleCommandMatches(ConsoleCommandMap const& map, char const* text, bool devMode, NUtilVector<ConsoleCommandMatch>& out) {
    out.setSize(0);
    NUtilVector<char*> tokens;
    bool const separated = TokenizeConsoleLine(text, tokens);
    if (tokens.count == 0) {
        TokenizeConsoleLine("", tokens);
        return 0;
    }
    // This points into the shared buffer, so the reset has to wait until the loop is done.
    char const* const word = tokens[0];
    int const wordLength = static_cast<int>(std::strlen(word));

    for (NUtilMapIter<ConsoleCommandData, NHashedString> it(map); it.valid(); it.next()) {
        char const* const name = it.node->key.GetString();
        if (name == nullptr) continue;
        if (static_cast<int>(std::strlen(name)) < wordLength) continue;
        int offset = 0;
        if (separated) {
            if (!NString::FromText(name).EqualsNoCase(NString::FromBytes(word, wordLength))) continue;
        } else {
            char const* const found = FindNoCase(name, word);
            if (found == nullptr) continue;
            // Typing "map" finds "remap" at offset 2; typing "map " would have skipped that name
            // above.
            offset = static_cast<int>(found - name);
        }
        if (it.node->value.devOnly && !devMode) continue;
        ConsoleCommandMatch match;
        match.name = it.node->key;
        match.usage = it.node->value.usage;
        match.offset = offset;
        out.push(match);
    }
    TokenizeConsoleLine("", tokens);
    return wordLength;
}

int BuildConsoleCommandMatches(ConsoleCommandMap const& map, char const* text, NUtilVector<ConsoleCommandMatch>& out) {
    bool const devMode = NConfigFile::GetInstance()->GetBool(NHashedString(), "DevMode");
    return BuildConsoleCommandMatches(map, text, devMode, out);
}

namespace {

// The decimal number at text (digits only), held to the int range instead of overflowing.
int ReadDimension(char const* text) {
    // Wider than int so that one more digit on the largest accepted value, 21474836479 at most,
    // still fits before the check.
    long long value = 0;
    for (char const* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

}  // namespace

// On failure width may already be overwritten: "1280" stores it, leaves height alone and returns
// false.
bool ParseResolution(char const* text, int& width, int& height) {
    if (text == nullptr || text[0] == '\0') return false;
    bool widthRead = false;
    bool heightRead = false;
    bool separatorSeen = false;
    bool ok = true;
    bool inNumber = false;  // the previous character was a digit of a number already read
    for (char const* p = text; ok && *p != '\0' && !(widthRead && heightRead && separatorSeen); ++p) {
        // Where char is signed, the byte 0xD7 would be negative and never equal the constant.
        unsigned char const c = static_cast<unsigned char>(*p);
        if (c == 'x' || c == 'X' || c == 0xD7) {
            if (separatorSeen || p == text) ok = false;
            else separatorSeen = true;
            inNumber = false;
        } else if (c >= '0' && c <= '9') {
            // Only a number's first digit reads it: in "1280x720" the 1 stores 1280, and 2, 8 and
            // 0 are passed over.
            if (!inNumber) {
                if (separatorSeen && !heightRead) {
                    height = ReadDimension(p);
                    heightRead = true;
                } else if (!separatorSeen && !widthRead) {
                    width = ReadDimension(p);
                    widthRead = true;
                }
            }
            inNumber = true;
        } else if (IsSeparator(static_cast<char>(c))) {
            // Blanks before the width are skipped, while one after it does the work of the x, so
            // "1280 720" is accepted.
            if (widthRead) separatorSeen = true;
            inNumber = false;
        } else {
            ok = false;
        }
    }
    // The height is read only after a separator, so heightRead already implies one was seen.
    return ok && widthRead && heightRead;
}
