/*
 * Checks free text helpers: truth words, hex digits, case-insensitive search, Roman numerals, and
 * functions that return newly allocated C strings. Small tables of inputs and expected results
 * cover most of them. The Roman numeral writer is also run over its full range against a separate
 * reader defined here, which ties its text, its length function and the number together. Results
 * of the duplicate, concatenate and filter functions belong to the caller, so each non-null one is
 * released with delete[].
 */
#include "NTextUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// An independent reader of Roman numerals, to check the writer over its whole range.
int ReadRoman(char const* text) {
    // The large negative value for an unknown letter pulls the total far below any valid number,
    // so a wrong letter in a numeral cannot go unnoticed.
    auto value = [](char c) {
        switch (c) {
            case 'I': return 1;
            case 'V': return 5;
            case 'X': return 10;
            case 'L': return 50;
            case 'C': return 100;
            case 'D': return 500;
            case 'M': return 1000;
            default: return -100000;
        }
    };
    int total = 0;
    size_t const n = strlen(text);
    for (size_t i = 0; i < n; ++i) {
        int const v = value(text[i]);
        // A smaller value in front of a larger one is subtracted: XIV gives 10 - 1 + 5 = 14. The i
        // + 1 < n test keeps the last letter from being compared with the terminator.
        if (i + 1 < n && v < value(text[i + 1])) total -= v;
        else total += v;
    }
    return total;
}

}  // namespace

// Text that starts with a non-zero number is true even when letters follow, as in "12abc". Words
// must match completely and are not trimmed here, so "tru" and "yes " are false; NString's ToBool
// accepts surrounding white space.
TEST(NTextUtils, StringToBool) {
    struct Case { char const* text; bool expected; };
    Case const cases[] = {
        {"true", true},  {"T", true},      {"Yes", true},   {"y", true},    {"ON", true},   {"7", true},
        {"-1", true},    {"12abc", true},  {"false", false}, {"F", false},  {"no", false},  {"N", false},
        {"Off", false},  {"maybe", false}, {"", false},     {"0", false},   {"tru", false}, {"yes ", false},
    };
    for (Case const& c : cases) EXPECT_EQ(c.expected, StringToBool(c.text)) << "'" << c.text << "'";
    EXPECT_FALSE(StringToBool(nullptr));
}

TEST(NTextUtils, HexDigitValue) {
    struct Case { char c; int expected; };
    Case const cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'f', 15}, {'A', 10}, {'g', -1}, {'G', -1}, {' ', -1}, {'x', -1}};
    for (Case const& c : cases) EXPECT_EQ(c.expected, HexDigitValue(c.c)) << c.c;
}

TEST(NTextUtils, FindNoCase) {
    char const* const hay = "Hello World";
    EXPECT_EQ(hay + 6, FindNoCase(hay, "WORLD"));
    EXPECT_EQ(hay, FindNoCase(hay, "hello"));
    // An empty needle matches at the start, while a null argument on either side gives null.
    EXPECT_EQ(hay, FindNoCase(hay, ""));
    EXPECT_EQ(hay + 4, FindNoCase(hay, "O"));
    EXPECT_EQ(nullptr, FindNoCase(hay, "worlds"));
    EXPECT_EQ(nullptr, FindNoCase("ab", "abc"));
    EXPECT_EQ(nullptr, FindNoCase(nullptr, "a"));
    EXPECT_EQ(nullptr, FindNoCase("a", nullptr));
}

TEST(NTextUtils, RomanNumerals) {
    // The writer covers 1 to 3999 and returns an empty string for anything outside, including zero
    // and negative numbers.
    struct Case { int number; char const* roman; };
    Case const cases[] = {
        {1, "I"},     {4, "IV"},    {9, "IX"},     {14, "XIV"},        {40, "XL"},          {90, "XC"},
        {400, "CD"},  {900, "CM"},  {1994, "MCMXCIV"}, {2024, "MMXXIV"}, {3888, "MMMDCCCLXXXVIII"},
        {3999, "MMMCMXCIX"}, {0, ""}, {-5, ""},    {4000, ""},         {100000, ""},
    };
    for (Case const& c : cases) EXPECT_TRUE(ToRomanNumeral(c.number) == c.roman) << c.number;
    // The length is the sum over the decimal digits: 1994 is M, CM, XC and IV, so 1 + 2 + 2 + 2 =
    // 7.
    EXPECT_EQ(7, RomanNumeralLength(1994));
    EXPECT_EQ(0, RomanNumeralLength(0));
    EXPECT_EQ(0, RomanNumeralLength(-12));
    // Indexed by the digit: 4 and 9 need two letters, 8 needs four, and 0 is not written at all.
    // Values outside 0 to 9 give 0.
    int const digitLengths[] = {0, 1, 2, 3, 2, 1, 2, 3, 4, 2};
    for (int d = 0; d <= 9; ++d) EXPECT_EQ(digitLengths[d], RomanDigitLength(d));
    EXPECT_EQ(0, RomanDigitLength(10));
    EXPECT_EQ(0, RomanDigitLength(-1));
}

TEST(NTextUtils, RomanNumeralsOverTheWholeRange) {
    for (int n = 1; n <= 3999; ++n) {
        NString const roman = ToRomanNumeral(n);
        // ASSERT stops at the first wrong number, which avoids thousands of follow-up messages.
        ASSERT_EQ(n, ReadRoman(roman.text)) << roman.text;
        ASSERT_EQ(RomanNumeralLength(n), roman.length) << n;
    }
}

TEST(NTextUtils, DuplicateAndConcat) {
    char* copy = DuplicateString("abcdef");
    EXPECT_STREQ("abcdef", copy);
    delete[] copy;
    // The maximum cuts the copy to two characters, and the result is still terminated.
    copy = DuplicateString("abcdef", 2);
    EXPECT_STREQ("ab", copy);
    delete[] copy;
    copy = DuplicateString("abc", 10);
    EXPECT_STREQ("abc", copy);
    delete[] copy;
    EXPECT_EQ(nullptr, DuplicateString(nullptr));

    // An escape whose payload is all zeros is copied whole.
    char escaped[16] = {'a', static_cast<char>(kInlineImageMarker)};
    // Index 14 is the first byte after the escape: 1 for 'a', 1 for the marker and 12 for the
    // payload.
    escaped[14] = 'b';
    copy = DuplicateString(escaped);
    // All 16 bytes are compared, terminator included, because a string comparison would stop at
    // the zeros of the payload.
    EXPECT_EQ(0, memcmp(copy, escaped, 16));
    delete[] copy;

    char* joined = ConcatStrings("ab", "cd");
    EXPECT_STREQ("abcd", joined);
    delete[] joined;
    EXPECT_EQ(nullptr, ConcatStrings(nullptr, "x"));
    EXPECT_EQ(nullptr, ConcatStrings("x", nullptr));

    joined = ConcatBuffers("abc", 2, "xyz", 1);
    EXPECT_STREQ("abx", joined);
    delete[] joined;
    // A negative count is treated as 0. The result is an empty but allocated string, so it still
    // has to be deleted.
    joined = ConcatBuffers("abc", -4, "xyz", 0);
    EXPECT_STREQ("", joined);
    delete[] joined;
    // A null buffer gives null even when its count is 0, so callers can tell it from an empty
    // result.
    EXPECT_EQ(nullptr, ConcatBuffers(nullptr, 0, "x", 1));
}

TEST(NTextUtils, FilterIdentifierLower) {
    // Letters, digits and underscores are kept and letters lowered; everything else is dropped
    // without a replacement.
    char* filtered = FilterIdentifierLower("Player_01 (Copy)-X!");
    EXPECT_STREQ("player_01copyx", filtered);
    delete[] filtered;
    EXPECT_EQ(nullptr, FilterIdentifierLower(nullptr));
    // This has to be an array and not a pointer to a literal, because the function writes into it.
    // The filtered text cannot be longer than the input, so the array is large enough.
    char text[] = "Hello, World_2";
    FilterIdentifierLowerInPlace(text);
    EXPECT_STREQ("helloworld_2", text);
    FilterIdentifierLowerInPlace(nullptr);
}
