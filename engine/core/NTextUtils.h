#pragma once
// Small text utilities over C strings, used across the engine. Lengths of texts that may hold
// inline-image escapes are measured escape-aware (StringLength). Buffers returned by the functions
// that allocate are owned by the caller and freed with delete[].

#include "NString.h"

char* DuplicateString(char const* text, int maximum = -1);  // copy of at most maximum bytes (negative: all); null for null
char* ConcatStrings(char const* a, char const* b);           // a then b; null when either is null
char* ConcatBuffers(char const* a, int aLength, char const* b, int bLength);  // the given bytes and a terminator; null when either is null
char* FilterIdentifierLower(char const* text);                // keeps '0'-'9', 'a'-'z', '_' and 'A'-'Z' lowered; null for null
void FilterIdentifierLowerInPlace(char* text);                // the same, written back into the text
bool StringToBool(char const* text);  // "true" "t" "yes" "y" "on" / "false" "f" "no" "n" "off" ignoring case, else atoi != 0
int HexDigitValue(char c);            // 0-15 for a hex digit of either case, else -1
char const* FindNoCase(char const* haystack, char const* needle);  // first match ignoring case of 'A'-'Z', or null
int RomanDigitLength(int digit);      // letters in the Roman form of a decimal digit (0 outside 0-9)
int RomanNumeralLength(int number);   // letters in the Roman numeral of number; 0 below 1
NString ToRomanNumeral(int number);   // upper-case Roman numeral of 1-3999; empty otherwise
