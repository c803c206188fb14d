#include "NTextCode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "NPackedBits.h"

namespace {

std::string Encode(std::vector<unsigned char> const& bytes, int bitLength, int* textBits)
{
    char* text = nullptr;
    EncodeTextCode(bytes.empty() ? nullptr : bytes.data(), bitLength, &text, textBits);
    std::string const result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

std::vector<unsigned char> Decode(char const* text, int textBits, int* bitLength)
{
    unsigned char* bytes = nullptr;
    DecodeTextCode(text, textBits, &bytes, bitLength);
    std::vector<unsigned char> const result(bytes, bytes + *bitLength / 8);
    delete[] bytes;
    return result;
}

}  // namespace

TEST(NTextCode, AlphabetIsDigitsConsonantsAndDash)
{
    EXPECT_STREQ(kTextCodeAlphabet, "0123456789BCDFGHJKLMNPQRSTVWXYZ-");
    for (int value = 0; value < 32; ++value) {
        unsigned char symbol = static_cast<unsigned char>(kTextCodeAlphabet[value]);
        DecodeTextSymbol(symbol);
        EXPECT_EQ(symbol, value) << kTextCodeAlphabet[value];
    }
}

TEST(NTextCode, DeadBeefEncodesToSevenSymbols)
{
    int textBits = 0;
    EXPECT_EQ(Encode({0xDE, 0xAD, 0xBE, 0xEF}, 32, &textBits), "WVQWYWS");
    EXPECT_EQ(textBits, 56);
}

TEST(NTextCode, LowerCaseCodeDecodesToDeadBeefAndAZeroByte)
{
    int bitLength = 0;
    std::vector<unsigned char> const bytes = Decode("wvqwyws", 56, &bitLength);
    EXPECT_EQ(bitLength, 40);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0xDE, 0xAD, 0xBE, 0xEF, 0x00}));
}

TEST(NTextCode, PackedFieldsSurviveTheTextCode)
{
    // The console's path: pack fields, swap the words to reading order, encode; decode, swap back, unpack.
    NPackedBits packed;
    packed.AppendField(NBitPackerField(0x2Bu, 7));
    packed.AppendField(NBitPackerField(0x1234u, 16));
    packed.AppendField(NBitPackerField(1u, 1));
    packed.SwapWordBytes();
    char* text = nullptr;
    int textBits = 0;
    EncodeTextCode(reinterpret_cast<unsigned char const*>(packed.GetWords()), packed.GetBitCount(), &text, &textBits);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(static_cast<int>(std::strlen(text)), (24 + 4) / 5);

    unsigned char* bytes = nullptr;
    int bitLength = 0;
    DecodeTextCode(text, textBits, &bytes, &bitLength);
    NPackedBits restored(bytes, bitLength);
    restored.SwapWordBytes();
    int position = 0;
    NBitPackerField a(0, 7), b(0, 16), c(0, 1);
    restored.ReadField(a, position);
    restored.ReadField(b, position);
    restored.ReadField(c, position);
    EXPECT_EQ(a.value, 0x2Bu);
    EXPECT_EQ(b.value, 0x1234u);
    EXPECT_EQ(c.value, 1u);
    delete[] text;
    delete[] bytes;
}

TEST(NTextCode, SymbolsOutsideTheAlphabetDecodeAsZero)
{
    char const* const outside[] = {"A", "U", "a", "e", "O", "!", " ", "\x80", "\xFF"};
    for (char const* c : outside) {
        unsigned char symbol = static_cast<unsigned char>(c[0]);
        DecodeTextSymbol(symbol);
        EXPECT_EQ(symbol, 0) << static_cast<int>(static_cast<unsigned char>(c[0]));
    }
    unsigned char terminator = 0;
    DecodeTextSymbol(terminator);
    EXPECT_EQ(terminator, 0);
    unsigned char lower = 'z';
    DecodeTextSymbol(lower);
    EXPECT_EQ(lower, 30);
}

TEST(NTextCode, EncodeLengthsAndPadding)
{
    struct Case { std::vector<unsigned char> bytes; int bitLength; char const* text; int textBits; };
    Case const cases[] = {
        {{0xFF}, 0, "", 0},
        {{0xFF}, -8, "", 0},
        {{0xFF}, 5, "0", 8},           // 5 bits hold no whole byte: the byte counts as 0
        {{0xFF}, 8, "-X", 16},         // 11111, then 111 padded with two zero bits
        {{0xFF, 0xFF}, 10, "-X", 16},  // the second byte lies past bitLength / 8
        {{}, 16, "0000", 32},      // null bytes read as zeros
    };
    for (Case const& c : cases) {
        int textBits = -1;
        EXPECT_EQ(Encode(c.bytes, c.bitLength, &textBits), c.text) << c.bitLength;
        EXPECT_EQ(textBits, c.textBits) << c.bitLength;
    }
}

TEST(NTextCode, DecodeNeverReadsPastTheTerminator)
{
    // The caller claims 10 characters; the text holds 2. The rest decode as 0, as a terminator would.
    char const text[] = {'-', '-', '\0'};  // 11111 11111
    int bitLength = 0;
    std::vector<unsigned char> const bytes = Decode(text, 80, &bitLength);
    EXPECT_EQ(bitLength, 56);  // 50 bits in 7 bytes
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0xFF, 0xC0, 0, 0, 0, 0, 0}));

    std::vector<unsigned char> const fromNull = Decode(nullptr, 16, &bitLength);
    EXPECT_EQ(bitLength, 16);
    EXPECT_EQ(fromNull, (std::vector<unsigned char>{0, 0}));
}

TEST(NTextCode, DecodeLengths)
{
    struct Case { int textBits; int bitLength; };
    // textBits / 8 symbols of 5 bits, rounded up to whole bytes.
    Case const cases[] = {{0, 0}, {-16, 0}, {7, 0}, {8, 8}, {15, 8}, {16, 16}, {24, 16}, {64, 40}};
    char const text[] = "ZZZZZZZZ";
    for (Case const& c : cases) {
        int bitLength = -1;
        Decode(text, c.textBits, &bitLength);
        EXPECT_EQ(bitLength, c.bitLength) << c.textBits;
    }
}

TEST(NTextCode, OversizedLengthGivesTheEmptyText)
{
    // INT_MAX bits would be 429,496,730 symbols, whose length in bits does not fit an int. The length
    // check comes before any byte is read, so the one-byte buffer is never read past.
    unsigned char const byte = 0;
    char* text = nullptr;
    int textBits = -1;
    EncodeTextCode(&byte, INT_MAX, &text, &textBits);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(textBits, 0);
    delete[] text;
}
