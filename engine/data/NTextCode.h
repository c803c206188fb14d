#pragma once
// Text codes: a bit string written as symbols of a 32-letter alphabet, 5 bits per symbol, so that a
// person can read a value out and type it back. The alphabet is the ten digits, the 21 upper-case
// consonants B..Z (no vowels: no words form by chance, and O and I cannot be taken for 0 and 1) and '-'.
// Codes are read back without regard to case; a character outside the alphabet reads as 0.

// The symbols in value order: symbol k stands for the 5-bit value k.
extern char const kTextCodeAlphabet[33];

// A new zero-terminated text (free with delete[]) with one symbol per 5 bits of the bytes, most
// significant bit of byte 0 first; bits from bytes at or past bitLength / 8 count as 0. *textBits is
// 8 times the symbol count. A length of 0 or less, or one too long for textBits, gives the empty text
// and 0; null bytes read as zeros.
void EncodeTextCode(unsigned char const* bytes, int bitLength, char** text, int* textBits);

// Decodes textBits / 8 characters into a new zeroed buffer (free with delete[]) of (5n + 7) / 8 bytes
// holding their 5-bit values most significant first; *bitLength is those bytes times 8. Characters at
// or after the text's terminator, or of a null text, read as 0 (the text is never read past it).
void DecodeTextCode(char const* text, int textBits, unsigned char** bytes, int* bitLength);

// Replaces the character by its value 0 to 31 (lower-case letters as upper-case; others 0).
void DecodeTextSymbol(unsigned char& symbol);
