#pragma once
// Base64 with the standard alphabet (A-Z, a-z, 0-9, '+', '/') and '=' as the pad character, as HTTP basic
// authorisation uses it. Both directions hand back a new zero-terminated buffer that the caller releases
// with delete[].

#include <cstdint>

// Encodes length bytes into 4 x ceiling(length / 3) characters, the last group completed with '=' as
// standard base64 does. Stores the new buffer and its length (without the terminator). Returns false,
// touching neither output, when an output place is null, input is null while length is not 0, or the
// result would not fit in memory.
bool Base64Encode(uint8_t const* input, uint64_t length, char** outText, uint64_t* outLength);

// Decodes 3 bytes for every started group of four characters; a character outside the alphabet ('='
// included) counts as 0, so pad characters give zero bytes that stay in the output and its length. A last
// group of fewer than four characters is decoded as if completed with zero-valued characters. Stores the
// new buffer (with a terminating zero after the bytes) and its length. Fails as Base64Encode does.
bool Base64Decode(char const* input, uint64_t length, uint8_t** outBytes, uint64_t* outLength);
