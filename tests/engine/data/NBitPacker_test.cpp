/*
 * Packs lists of value and width pairs into a string of 32-bit words, compares the words with
 * values worked out by hand, then unpacks them again. Unpacking needs a second signature with the
 * same widths in the same order, because the widths steer the reading and the values are
 * overwritten.
 */
#include "NBitPacker.h"

#include <gtest/gtest.h>

TEST(NBitPacker, PacksFieldsInListOrderAndUnpacksThem)
{
    NBitPackerSignature signature;
    signature.AddField(5u, 3);
    signature.AddField(1u, 1);
    NPackedBits bits;
    NBitPacker packer;
    packer.Pack(bits, signature);
    ASSERT_EQ(bits.GetWordCount(), 1);
    // Bits fill a word from the top down: 5 in three bits is 101, then 1, giving 1011 or 0xB in
    // the highest four bits.
    EXPECT_EQ(bits.GetWords()[0], 0xB0000000u);
    EXPECT_EQ(bits.GetBitCount(), 4);

    NBitPackerSignature read;
    read.AddField(0u, 3);
    read.AddField(0u, 1);
    packer.Unpack(bits, read);
    EXPECT_EQ(read.GetValue(0), 5u);
    EXPECT_EQ(read.GetValue(1), 1u);
    // An index past the last field, or a negative one, reads as 0.
    EXPECT_EQ(read.GetValue(2), 0u);
    EXPECT_EQ(read.GetValue(-1), 0u);
}

TEST(NBitPacker, TwoFullWordsAndAFieldSplitAcrossWords)
{
    NBitPacker packer;
    NBitPackerSignature full;
    full.AddField(0xDEADBEEFu, 32);
    full.AddField(0x01234567u, 32);
    NPackedBits bits;
    packer.Pack(bits, full);
    ASSERT_EQ(bits.GetWordCount(), 2);
    EXPECT_EQ(bits.GetBitCount(), 64);
    EXPECT_EQ(bits.GetWords()[0], 0xDEADBEEFu);
    EXPECT_EQ(bits.GetWords()[1], 0x01234567u);

    NBitPackerSignature split;
    split.AddField(0u, 31);
    split.AddField(7u, 3);
    packer.Pack(bits, split);  // Pack starts from an empty string, whatever it held
    ASSERT_EQ(bits.GetWordCount(), 2);
    EXPECT_EQ(bits.GetBitCount(), 34);
    // The 31 zeros leave one free bit in the first word, so 7 (111) puts its top bit there and its
    // other two at the head of the next.
    EXPECT_EQ(bits.GetWords()[0], 0x00000001u);
    EXPECT_EQ(bits.GetWords()[1], 0xC0000000u);

    NBitPackerSignature back;
    // Starting from 99 shows that Unpack replaces the old value even where the packed field is 0.
    back.AddField(99u, 31);
    back.AddField(99u, 3);
    packer.Unpack(bits, back);
    EXPECT_EQ(back.GetValue(0), 0u);
    EXPECT_EQ(back.GetValue(1), 7u);
}

TEST(NBitPacker, MixedSignatureRoundTrips)
{
    struct Field { unsigned int value; int width; };
    // The widths add up to 90 bits. The 32-bit field starts at bit 30 and so straddles two words,
    // and the 2-bit field after it ends exactly at bit 64.
    Field const fields[] = {{1, 1}, {0x1F, 5}, {0, 7}, {0x12345, 17}, {0xFFFFFFFF, 32}, {3, 2}, {0x2AAAAAA, 26}};
    NBitPackerSignature in, out;
    int total = 0;
    for (Field const& f : fields) {
        in.AddField(f.value, f.width);
        out.AddField(0u, f.width);
        total += f.width;
    }
    NBitPacker packer;
    NPackedBits bits;
    packer.Pack(bits, in);
    EXPECT_EQ(bits.GetBitCount(), total);
    packer.Unpack(bits, out);
    for (int i = 0; i < static_cast<int>(sizeof(fields) / sizeof(fields[0])); ++i)
        EXPECT_EQ(out.GetValue(i), fields[i].value) << i;
}
