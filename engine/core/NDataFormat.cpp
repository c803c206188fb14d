#include "NDataFormat.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from text[at] on, stopping at length; the value stops growing past the cap (the cap is what is used).
int ReadCappedNumber(char const* text, int length, int& at, int cap) {
    int value = 0;
    for (; at < length && IsDigit(text[at]); ++at) {
        if (value <= cap) value = value * 10 + (text[at] - '0');
    }
    return value < cap ? value : cap;
}

bool ConversionFits(char conversion, char wanted) {
    if (conversion == wanted) return true;
    if (wanted == 'd') return conversion == 'i';
    if (wanted == 'f') return conversion == 'F' || conversion == 'e' || conversion == 'E' || conversion == 'g' || conversion == 'G';
    return false;
}

}  // namespace

bool BuildDataFormat(char const* format, int length, char const* expected, NString& out) {
    out = NString();
    if (format == nullptr || expected == nullptr || length < 0) return false;
    size_t const expectedCount = std::strlen(expected);
    size_t next = 0;
    NString rebuilt;
    int plainStart = 0;  // the text since the last conversion, copied as it is
    int i = 0;
    while (i < length) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        rebuilt += NString::FromBytes(format + plainStart, i - plainStart);
        if (i + 1 < length && format[i + 1] == '%') {
            rebuilt += "%%";
            i += 2;
            plainStart = i;
            continue;
        }
        int at = i + 1;
        // Each flag once, in a fixed order: repeats mean nothing and would only lengthen the conversion.
        char const kFlags[] = "-+ #0";
        bool seen[sizeof(kFlags) - 1] = {};
        for (char const* flag; at < length && format[at] != '\0' && (flag = std::strchr(kFlags, format[at])) != nullptr; ++at) seen[flag - kFlags] = true;
        int const width = ReadCappedNumber(format, length, at, kMaxDataFormatWidth);
        int precision = -1;
        if (at < length && format[at] == '.') {
            ++at;
            precision = ReadCappedNumber(format, length, at, kMaxDataFormatPrecision);
        }
        // A width or precision from the arguments ('*'), a length modifier or a position ('$') is a letter
        // that fits no expected conversion.
        char const conversion = at < length ? format[at] : '\0';
        if (conversion == '\0' || next >= expectedCount || !ConversionFits(conversion, expected[next])) return false;
        ++next;
        char piece[32];
        int n = 0;
        piece[n++] = '%';
        for (size_t f = 0; f < sizeof(seen); ++f) {
            if (seen[f]) piece[n++] = kFlags[f];
        }
        if (width > 0) n += std::snprintf(piece + n, sizeof(piece) - static_cast<size_t>(n), "%d", width);
        if (precision >= 0) n += std::snprintf(piece + n, sizeof(piece) - static_cast<size_t>(n), ".%d", precision);
        piece[n++] = conversion;
        rebuilt += NString::FromBytes(piece, n);
        i = at + 1;
        plainStart = i;
    }
    if (next != expectedCount) return false;
    rebuilt += NString::FromBytes(format + plainStart, length - plainStart);
    out = rebuilt;
    return true;
}
