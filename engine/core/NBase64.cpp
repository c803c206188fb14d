/*
 * Converts between bytes and base64 text in one pass over a buffer sized up front. Both directions
 * check the arguments, bound the group count, allocate without throwing, fill the buffer and only
 * then store the results, so a failed call leaves the caller's variables as they were.
 */
#include "NBase64.h"

#include <cstddef>
#include <new>

namespace {

char const kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
char const kPad = '=';

// Larger results are refused: the size of the buffer (with its terminator) must not wrap around.
uint64_t const kMaxBufferSize = UINT64_MAX / 2;

// The six-bit value of a character; anything outside the alphabet counts as 0.
uint32_t SixBits(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
}

}  // namespace

bool Base64Encode(uint8_t const* input, uint64_t length, char** outText, uint64_t* outLength) {
    if (outText == nullptr || outLength == nullptr) return false;
    if (input == nullptr && length != 0) return false;
    uint64_t const groups = length / 3 + (length % 3 != 0 ? 1 : 0);
    // Dividing the limit instead of multiplying the count keeps the check itself from wrapping;
    // groups * 4 and the terminator's extra byte then fit in 64 bits.
    if (groups > kMaxBufferSize / 4) return false;
    uint64_t const size = groups * 4;
    // Matters where size_t is narrower than 64 bits: the cast below would cut the size short and
    // the loop would write past the buffer.
    if (size + 1 > SIZE_MAX) return false;
    char* const text = new (std::nothrow) char[static_cast<size_t>(size + 1)];
    if (text == nullptr) return false;

    uint64_t in = 0;
    uint64_t out = 0;
    for (; in + 3 <= length; in += 3) {
        // Three bytes become one 24-bit number, cut into four six-bit indices from the top: "Man"
        // is 0x4D616E, giving 19, 22, 5, 46 and so "TWFu".
        uint32_t const bits = (uint32_t(input[in]) << 16) | (uint32_t(input[in + 1]) << 8) | uint32_t(input[in + 2]);
        text[out++] = kAlphabet[(bits >> 18) & 63];
        text[out++] = kAlphabet[(bits >> 12) & 63];
        text[out++] = kAlphabet[(bits >> 6) & 63];
        text[out++] = kAlphabet[bits & 63];
    }
    uint64_t const rest = length - in;
    // One byte left fills two characters and two bytes fill three, the unused low bits being zero:
    // "M" gives "TQ==", "Ma" gives "TWE=".
    if (rest != 0) {
        uint32_t bits = uint32_t(input[in]) << 16;
        if (rest == 2) bits |= uint32_t(input[in + 1]) << 8;
        text[out++] = kAlphabet[(bits >> 18) & 63];
        text[out++] = kAlphabet[(bits >> 12) & 63];
        text[out++] = rest == 2 ? kAlphabet[(bits >> 6) & 63] : kPad;
        text[out++] = kPad;
    }
    text[out] = '\0';
    *outText = text;
    *outLength = size;
    return true;
}

bool Base64Decode(char const* input, uint64_t length, uint8_t** outBytes, uint64_t* outLength) {
    if (outBytes == nullptr || outLength == nullptr) return false;
    if (input == nullptr && length != 0) return false;
    uint64_t const groups = length / 4 + (length % 4 != 0 ? 1 : 0);
    if (groups > kMaxBufferSize / 3) return false;
    uint64_t const size = groups * 3;
    if (size + 1 > SIZE_MAX) return false;
    uint8_t* const bytes = new (std::nothrow) uint8_t[static_cast<size_t>(size + 1)];
    if (bytes == nullptr) return false;

    uint64_t out = 0;
    for (uint64_t in = 0; in < length; in += 4) {
        uint32_t bits = 0;
        // The shift runs even past the end of the input, so the characters present keep their high
        // positions: "TQ" decodes as "TQ==" does, to 4D 00 00.
        for (uint64_t k = 0; k < 4; ++k) {
            bits <<= 6;
            if (in + k < length) bits |= SixBits(input[in + k]);
        }
        bytes[out++] = static_cast<uint8_t>(bits >> 16);
        bytes[out++] = static_cast<uint8_t>(bits >> 8);
        bytes[out++] = static_cast<uint8_t>(bits);
    }
    // Uses the extra byte allocated above; empty input still yields a one-byte buffer to release.
    bytes[out] = 0;
    *outBytes = bytes;
    *outLength = size;
    return true;
}
