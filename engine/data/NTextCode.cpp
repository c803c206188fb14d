#include "NTextCode.h"

#include <climits>
#include <cstdint>
#include <cstring>

char const kTextCodeAlphabet[33] = "0123456789BCDFGHJKLMNPQRSTVWXYZ-";

namespace {

constexpr int SYMBOL_BITS = 5;
constexpr int CHAR_BITS = 8;  // textBits counts 8 bits per character of the text

// Bit index within the bytes, most significant bit of byte 0 first; bits past the last whole byte are 0.
int BitAt(unsigned char const* bytes, int64_t byteCount, int64_t bit)
{
    int64_t const byteIndex = bit / 8;
    if (bytes == nullptr || byteIndex >= byteCount)
        return 0;
    return (bytes[byteIndex] >> (7 - bit % 8)) & 1;
}

}  // namespace

void EncodeTextCode(unsigned char const* bytes, int bitLength, char** text, int* textBits)
{
    if (text == nullptr)
        return;
    int64_t const symbols = bitLength > 0 ? (static_cast<int64_t>(bitLength) + SYMBOL_BITS - 1) / SYMBOL_BITS : 0;
    if (symbols * CHAR_BITS > INT_MAX) {
        // The length in bits of such a text does not fit the int that reports it.
        *text = new char[1]();
        if (textBits != nullptr)
            *textBits = 0;
        return;
    }
    char* out = new char[symbols + 1];
    int64_t const byteCount = bitLength / 8;
    for (int64_t s = 0; s < symbols; ++s) {
        int value = 0;
        for (int b = 0; b < SYMBOL_BITS; ++b)
            value = (value << 1) | BitAt(bytes, byteCount, s * SYMBOL_BITS + b);
        out[s] = kTextCodeAlphabet[value];
    }
    out[symbols] = '\0';
    *text = out;
    if (textBits != nullptr)
        *textBits = static_cast<int>(symbols * CHAR_BITS);
}

void DecodeTextCode(char const* text, int textBits, unsigned char** bytes, int* bitLength)
{
    if (bytes == nullptr)
        return;
    int const symbols = textBits > 0 ? textBits / CHAR_BITS : 0;
    // Stop at the terminator: a caller's count may claim more characters than the text holds.
    int present = 0;
    while (text != nullptr && present < symbols && text[present] != '\0')
        ++present;
    int64_t const bits = static_cast<int64_t>(symbols) * SYMBOL_BITS;
    int64_t const byteCount = (bits + 7) / 8;
    unsigned char* out = new unsigned char[byteCount > 0 ? byteCount : 1]();
    for (int s = 0; s < present; ++s) {
        unsigned char symbol = static_cast<unsigned char>(text[s]);
        DecodeTextSymbol(symbol);
        for (int b = 0; b < SYMBOL_BITS; ++b) {
            if ((symbol >> (SYMBOL_BITS - 1 - b)) & 1) {
                int64_t const bit = static_cast<int64_t>(s) * SYMBOL_BITS + b;
                out[bit / 8] |= static_cast<unsigned char>(0x80u >> (bit % 8));
            }
        }
    }
    *bytes = out;
    if (bitLength != nullptr)
        *bitLength = static_cast<int>(byteCount * 8);
}

void DecodeTextSymbol(unsigned char& symbol)
{
    unsigned char upper = symbol;
    if (upper >= 'a' && upper <= 'z')
        upper = static_cast<unsigned char>(upper - 'a' + 'A');
    // The terminator is not a symbol, though strchr would find it.
    char const* found = upper != 0 ? std::strchr(kTextCodeAlphabet, upper) : nullptr;
    symbol = found != nullptr ? static_cast<unsigned char>(found - kTextCodeAlphabet) : 0;
}
