#include "NINIParser.h"

#include <cstring>

namespace {

// Tab, LF, VT, FF, CR and space: what keys and values are trimmed of.
bool IsTrimSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The three bytes of the UTF-8 byte-order mark some editors put in front of a text.
constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

}  // namespace

void NINIParser::Scratch::Allocate(int size) {
    fixed = new char[size];
    fixed[0] = '\0';
    fixedSize = size;
    current = fixed;
}

void NINIParser::Scratch::Free() {
    delete[] fixed;
    delete[] large;
    fixed = nullptr;
    large = nullptr;
    fixedSize = 0;
    largeSize = 0;
    current = nullptr;
}

char* NINIParser::Scratch::Set(char const* bytes, int count) {
    if (count < 0) count = 0;
    if (count < fixedSize) {
        // Back to the scratch: the owned buffer of a long item is given up once the item is done.
        delete[] large;
        large = nullptr;
        largeSize = 0;
        current = fixed;
    } else if (count >= largeSize) {
        delete[] large;
        largeSize = count + 1;
        large = new char[largeSize];
        current = large;
    } else {
        current = large;
    }
    if (count > 0) memcpy(current, bytes, static_cast<size_t>(count));
    current[count] = '\0';
    return current;
}

NINIParser::NINIParser() {
    line.Allocate(kLineScratchSize);
    section.Allocate(kSectionScratchSize);
    key.Allocate(kKeyScratchSize);
    value.Allocate(kValueScratchSize);
}

NINIParser::~NINIParser() {
    line.Free();
    section.Free();
    key.Free();
    value.Free();
}

void NINIParser::Parse(char const* text, int length, NINIParserCallback callback, void* user) {
    if (text == nullptr || length <= 0) return;
    int pos = 0;
    if (length >= 3 && memcmp(text, kByteOrderMark, 3) == 0) pos = 3;

    bool haveSection = false;
    while (pos < length) {
        if (text[pos] == '\0') break;

        int end = pos;
        while (end < length && text[end] != '\0' && text[end] != '\n' && text[end] != '\r') ++end;
        int const lineLength = end - pos;
        char const* const l = line.Set(text + pos, lineLength);

        int first = 0;
        while (first < lineLength && (l[first] == ' ' || l[first] == '\t')) ++first;

        if (first >= lineLength || l[first] != ';') {
            if (first < lineLength && l[first] == '[') {
                int const nameStart = first + 1;
                int nameEnd = nameStart;
                while (nameEnd < lineLength && l[nameEnd] != ']') ++nameEnd;
                section.Set(l + nameStart, nameEnd - nameStart);
                haveSection = true;
            }

            int separator = 0;
            while (separator < lineLength && l[separator] != ':' && l[separator] != '=') ++separator;
            if (separator < lineLength) {
                int keyStart = 0;
                int keyEnd = separator;
                while (keyStart < keyEnd && IsTrimSpace(l[keyStart])) ++keyStart;
                while (keyEnd > keyStart && IsTrimSpace(l[keyEnd - 1])) --keyEnd;
                int valueStart = separator + 1;
                int valueEnd = lineLength;
                while (valueStart < valueEnd && IsTrimSpace(l[valueStart])) ++valueStart;
                while (valueEnd > valueStart && IsTrimSpace(l[valueEnd - 1])) --valueEnd;
                char const* const k = key.Set(l + keyStart, keyEnd - keyStart);
                char const* const v = value.Set(l + valueStart, valueEnd - valueStart);
                if (callback != nullptr) callback(haveSection ? section.current : nullptr, k, v, user);
            }
        }

        // CR LF, LF, CR and runs of empty lines all end here in one step.
        pos = end;
        while (pos < length && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
    }
    // Give back what a long item borrowed; the scratch stays for the next parse.
    line.Set(nullptr, 0);
    section.Set(nullptr, 0);
    key.Set(nullptr, 0);
    value.Set(nullptr, 0);
}

namespace {

void StoreInStringMap(char const* section, char const* key, char const* value, void* user) {
    auto* map = static_cast<NUtilMap<NUtilMap<NString, NString>, NString>*>(user);
    (*map)[NString::FromText(section)][NString::FromText(key)] = NString::FromText(value);
}

}  // namespace

void NINIParser::ParseToStringMap(char const* text, int length, NUtilMap<NUtilMap<NString, NString>, NString>& out) {
    Parse(text, length, StoreInStringMap, &out);
}
