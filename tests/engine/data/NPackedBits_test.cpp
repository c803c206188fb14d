/*
 * These tests fix how a bit string lies in 32-bit words and how fields go in and come out. Bit 0
 * is the top bit of word 0, and a field that does not fit continues at the top of the next word.
 * There are two ways in: the constructor copies raw bytes as they lie in memory, so the words need
 * SwapWordBytes before fields read in byte order, while AppendField already fills from the top.
 * ReadField takes the position by reference and moves it on by the field's width, so consecutive
 * reads walk the string.
 */
#include "NPackedBits.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The string's bits as '0'/'1' text, bit 0 first, for the first count bits.
std::string BitsAsText(NPackedBits const& bits, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Bit i sits in word i / 32 at shift 31 - i % 32, so bit 0 needs a shift of 31 and bit 4 a
        // shift of 27.
        unsigned int const word = bits.GetWords()[i / 32];
        out += ((word >> (31 - i % 32)) & 1u) ? '1' : '0';
    }
    return out;
}

}  // namespace

TEST(NPackedBits, ConstructorCopiesOnlyWholeBytesInMemoryOrder)
{
    unsigned char const bytes[5] = {0x11, 0x22, 0x33, 0x44, 0xFF};
    // 36 bits are four whole bytes and 4 bits over. Storage rounds up to two words (64 bits), of
    // which the last uses 4.
    NPackedBits bits(bytes, 36);
    ASSERT_EQ(bits.GetWordCount(), 2);
    EXPECT_EQ(bits.GetBitCount(), 36);
    EXPECT_EQ(bits.GetBitsInLastWord(), 4);
    EXPECT_EQ(bits.GetCapacityBits(), 64);
    // Byte 0 lands in the lowest-addressed byte of word 0; the fifth byte is not whole, so it stays out.
    unsigned char const* memory = reinterpret_cast<unsigned char const*>(bits.GetWords());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(memory[i], bytes[i]) << i;
    EXPECT_EQ(bits.GetWords()[1], 0u);
}

TEST(NPackedBits, ConstructorEdgeLengths)
{
    unsigned char const bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    struct Case { int bitLength; int words; int bitCount; };
    // Lengths round up to whole words, so 33 bits need a second one. A negative length counts as
    // empty and leaves no word storage.
    Case const cases[] = {{0, 0, 0}, {-5, 0, 0}, {1, 1, 1}, {7, 1, 7}, {32, 1, 32}, {33, 2, 33}};
    for (Case const& c : cases) {
        NPackedBits bits(bytes, c.bitLength);
        EXPECT_EQ(bits.GetWordCount(), c.words) << c.bitLength;
        EXPECT_EQ(bits.GetBitCount(), c.bitCount) << c.bitLength;
        if (c.words == 0) {
            EXPECT_EQ(bits.GetWords(), nullptr);
        }
    }
    // Fewer than 8 bits hold no whole byte: nothing is copied.
    NPackedBits partial(bytes, 7);
    EXPECT_EQ(partial.GetWords()[0], 0u);
    // Null bytes give zeroed words instead of a read through null.
    NPackedBits fromNull(nullptr, 40);
    EXPECT_EQ(fromNull.GetWordCount(), 2);
    EXPECT_EQ(fromNull.GetWords()[0], 0u);
}

TEST(NPackedBits, ReadingOrderBytesAfterSwapAreMostSignificantFirst)
{
    unsigned char const bytes[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    NPackedBits bits(bytes, 32);
    // On a little-endian machine the copied bytes read as 0xEFBEADDE until the swap makes the word
    // 0xDEADBEEF. Only then does position 8 give the second byte, 0xAD.
    bits.SwapWordBytes();
    EXPECT_EQ(bits.GetWords()[0], 0xDEADBEEFu);
    NBitPackerField field(0, 8);
    int position = 8;
    ASSERT_TRUE(bits.ReadField(field, position));
    EXPECT_EQ(field.value, 0xADu);
    EXPECT_EQ(position, 16);
}

TEST(NPackedBits, AppendFillsFromTheTopAndSplitsAcrossWords)
{
    NPackedBits bits;
    ASSERT_TRUE(bits.AppendField(NBitPackerField(0x7FFFFFFFu, 31)));
    // The 31 ones fill bits 0 to 30. The leading 1 of 101 completes word 0, and the remaining 01
    // becomes the top of word 1, which gives 0x40000000.
    ASSERT_TRUE(bits.AppendField(NBitPackerField(0x5u, 3)));  // 101: one bit ends word 0, two start word 1
    EXPECT_EQ(bits.GetBitCount(), 34);
    ASSERT_EQ(bits.GetWordCount(), 2);
    EXPECT_EQ(bits.GetWords()[0], 0xFFFFFFFFu);
    EXPECT_EQ(bits.GetWords()[1], 0x40000000u);

    int position = 0;
    NBitPackerField first(0, 31), second(0, 3);
    bits.ReadField(first, position);
    bits.ReadField(second, position);
    EXPECT_EQ(first.value, 0x7FFFFFFFu);
    EXPECT_EQ(second.value, 5u);
    EXPECT_EQ(position, 34);
}

TEST(NPackedBits, FieldsOfEveryWidthRoundTripAtEveryOffset)
{
    // Each width after each possible lead-in, so every split point across a word boundary is met.
    for (int lead = 0; lead < 32; ++lead) {
        for (int width = 1; width <= 32; ++width) {
            // Shifting a 32-bit value by 32 is undefined, so the full width has its own mask.
            // Width 4 keeps 0xF of the pattern.
            unsigned int const value = 0xA5C3F00Fu & (width == 32 ? 0xFFFFFFFFu : (1u << width) - 1u);
            NPackedBits bits;
            // The lead-in is all ones, so a bit cleared by the next append shows when it is read
            // back. A width of 0 would be refused, hence the test for lead.
            if (lead > 0) bits.AppendField(NBitPackerField((1u << lead) - 1u, lead));
            bits.AppendField(NBitPackerField(value, width));
            // The single 1 straight after the field shows that it took exactly its width: one bit
            // more or less and the marker is read from the wrong place.
            bits.AppendField(NBitPackerField(1u, 1));
            int position = lead;
            NBitPackerField read(0, width), marker(0, 1);
            bits.ReadField(read, position);
            bits.ReadField(marker, position);
            ASSERT_EQ(read.value, value) << "lead " << lead << " width " << width;
            ASSERT_EQ(marker.value, 1u) << "lead " << lead << " width " << width;
            if (lead > 0) {
                NBitPackerField leadRead(0, lead);
                int start = 0;
                bits.ReadField(leadRead, start);
                ASSERT_EQ(leadRead.value, (1u << lead) - 1u) << "lead " << lead << " width " << width;
            }
        }
    }
}

TEST(NPackedBits, ValueWiderThanItsFieldDoesNotSpoilEarlierFields)
{
    NPackedBits bits;
    bits.AppendField(NBitPackerField(0u, 4));
    // Without masking, the upper four ones of 0xFF would spill onto bits 0 to 3, which the first
    // field set to zero.
    bits.AppendField(NBitPackerField(0xFFu, 4));  // only the low 4 bits belong to the field
    EXPECT_EQ(BitsAsText(bits, 8), "00001111");
}

TEST(NPackedBits, InvalidWidthsAndPositionsAreRefused)
{
    NPackedBits bits;
    EXPECT_FALSE(bits.AppendField(NBitPackerField(1u, 0)));
    EXPECT_FALSE(bits.AppendField(NBitPackerField(1u, 33)));
    EXPECT_FALSE(bits.AppendField(NBitPackerField(1u, -1)));
    EXPECT_EQ(bits.GetBitCount(), 0);
    EXPECT_EQ(bits.GetWordCount(), 0);

    bits.AppendField(NBitPackerField(0xFFFFFFFFu, 32));
    // INT_MAX is here because adding the width of 8 to it would overflow an int. A refused read
    // sets the value to 0 but leaves the position alone.
    int const badPositions[] = {-1, INT_MIN, INT_MAX};
    for (int start : badPositions) {
        int position = start;
        NBitPackerField field(7u, 8);
        EXPECT_FALSE(bits.ReadField(field, position)) << start;
        EXPECT_EQ(field.value, 0u);
        EXPECT_EQ(position, start);
    }
    int position = 0;
    NBitPackerField zeroWidth(7u, 0);
    EXPECT_FALSE(bits.ReadField(zeroWidth, position));
    EXPECT_EQ(position, 0);
}

TEST(NPackedBits, ReadingPastTheStoredWordsGivesZeroBits)
{
    NPackedBits bits;
    bits.AppendField(NBitPackerField(0xFFFFFFFFu, 32));
    int position = 24;
    // Bits 24 to 39: the eight stored ones come first and so form the high half, giving 0xFF00.
    NBitPackerField straddle(0, 16);  // 8 stored bits, then 8 past the last word
    bits.ReadField(straddle, position);
    EXPECT_EQ(straddle.value, 0xFF00u);
    NBitPackerField beyond(0, 32);
    // The position still moves on by the width where nothing is stored, from 1000 to 1032.
    position = 1000;
    bits.ReadField(beyond, position);
    EXPECT_EQ(beyond.value, 0u);
    EXPECT_EQ(position, 1032);

    NPackedBits empty;
    position = 0;
    empty.ReadField(beyond, position);
    EXPECT_EQ(beyond.value, 0u);
}

TEST(NPackedBits, SwapWordBytesReversesEachWord)
{
    NPackedBits bits;
    bits.AppendField(NBitPackerField(0x01020304u, 32));
    // Two words show that bytes are reversed within each word while the words keep their order.
    bits.AppendField(NBitPackerField(0xA0B0C0D0u, 32));
    bits.SwapWordBytes();
    EXPECT_EQ(bits.GetWords()[0], 0x04030201u);
    EXPECT_EQ(bits.GetWords()[1], 0xD0C0B0A0u);
}

TEST(NPackedBits, ClearEmptiesAndAppendStartsAgainAtBitZero)
{
    NPackedBits bits;
    bits.AppendField(NBitPackerField(0xFFFFFFFFu, 32));
    bits.AppendField(NBitPackerField(0xFu, 4));
    bits.Clear();
    EXPECT_EQ(bits.GetBitCount(), 0);
    EXPECT_EQ(bits.GetWordCount(), 0);
    // If the ones from before the clear were still in the word, it would not read 0x80000000 after
    // a single bit.
    bits.AppendField(NBitPackerField(1u, 1));
    ASSERT_EQ(bits.GetWordCount(), 1);
    EXPECT_EQ(bits.GetWords()[0], 0x80000000u);  // no stale bits from before the clear
}
