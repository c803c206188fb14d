#include "NTextUtils.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Zero bytes kept after every terminator, so that an escape-aware scan of the result that meets a
// stray 0x7F near its end stays inside the buffer.
constexpr int kTextGuardBytes = kInlineImagePayloadSize;

// The highest number with a Roman form: the thousands place has no form for 4 and above.
constexpr int kMaxRomanNumeral = 3999;

char const* const kRomanUnits[10] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
char const* const kRomanTens[10] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
char const* const kRomanHundreds[10] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
char const* const kRomanThousands[4] = {"", "M", "MM", "MMM"};

// Letters of the Roman form of each decimal digit.
constexpr int kRomanDigitLengths[10] = {0, 1, 2, 3, 2, 1, 2, 3, 4, 2};

char* AllocateBuffer(size_t length) {
    char* buffer = new char[length + 1 + kTextGuardBytes];
    memset(buffer + length, 0, 1 + kTextGuardBytes);
    return buffer;
}

bool IsIdentifierByte(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Writes the identifier bytes of text (lowered) to out, which may be text itself; returns the count.
size_t FilterIdentifierInto(char const* text, char* out) {
    size_t const length = static_cast<size_t>(StringLength(text));
    size_t written = 0;
    size_t i = 0;
    while (i < length) {
        // An escape is a picture, not letters: skip its payload as a whole.
        if (static_cast<unsigned char>(text[i]) == kInlineImageMarker) {
            i += kInlineImageEscapeSize;
            continue;
        }
        if (IsIdentifierByte(text[i])) out[written++] = Lower(text[i]);
        ++i;
    }
    return written;
}

}  // namespace

char* DuplicateString(char const* text, int maximum) {
    if (text == nullptr) return nullptr;
    size_t const length = static_cast<size_t>(StringLength(text, maximum));
    char* buffer = AllocateBuffer(length);
    memcpy(buffer, text, length);
    return buffer;
}

char* ConcatStrings(char const* a, char const* b) {
    if (a == nullptr || b == nullptr) return nullptr;
    return ConcatBuffers(a, StringLength(a), b, StringLength(b));
}

char* ConcatBuffers(char const* a, int aLength, char const* b, int bLength) {
    if (a == nullptr || b == nullptr) return nullptr;
    size_t const na = static_cast<size_t>(aLength > 0 ? aLength : 0);
    size_t const nb = static_cast<size_t>(bLength > 0 ? bLength : 0);
    char* buffer = AllocateBuffer(na + nb);
    memcpy(buffer, a, na);
    memcpy(buffer + na, b, nb);
    return buffer;
}

char* FilterIdentifierLower(char const* text) {
    if (text == nullptr) return nullptr;
    char* buffer = AllocateBuffer(static_cast<size_t>(StringLength(text)));
    size_t const written = FilterIdentifierInto(text, buffer);
    buffer[written] = '\0';
    return buffer;
}

void FilterIdentifierLowerInPlace(char* text) {
    if (text == nullptr) return;
    size_t const written = FilterIdentifierInto(text, text);
    text[written] = '\0';
}

bool StringToBool(char const* text) {
    if (text == nullptr) return false;
    static char const* const kTrueWords[] = {"true", "t", "yes", "y", "on"};
    static char const* const kFalseWords[] = {"false", "f", "no", "n", "off"};
    for (char const* word : kTrueWords) {
        if (strcasecmp(text, word) == 0) return true;
    }
    for (char const* word : kFalseWords) {
        if (strcasecmp(text, word) == 0) return false;
    }
    return atoi(text) != 0;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

char const* FindNoCase(char const* haystack, char const* needle) {
    if (haystack == nullptr || needle == nullptr) return nullptr;
    size_t const haystackLength = strlen(haystack);
    size_t const needleLength = strlen(needle);
    if (needleLength > haystackLength) return nullptr;
    for (size_t start = 0; start + needleLength <= haystackLength; ++start) {
        size_t i = 0;
        while (i < needleLength && Lower(haystack[start + i]) == Lower(needle[i])) ++i;
        if (i == needleLength) return haystack + start;
    }
    return nullptr;
}

int RomanDigitLength(int digit) {
    if (digit < 0 || digit > 9) return 0;
    return kRomanDigitLengths[digit];
}

int RomanNumeralLength(int number) {
    int total = 0;
    for (; number >= 1; number /= 10) total += RomanDigitLength(number % 10);
    return total;
}

NString ToRomanNumeral(int number) {
    if (number < 1 || number > kMaxRomanNumeral) return NString();
    // Built from the units up: each higher place goes in front.
    char const* const* const places[4] = {kRomanUnits, kRomanTens, kRomanHundreds, kRomanThousands};
    NString result;
    for (int place = 0; place < 4 && number > 0; ++place, number /= 10) {
        result = NString(places[place][number % 10]) + result;
    }
    return result;
}
