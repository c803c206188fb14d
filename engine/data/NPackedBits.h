#pragma once
// A bit string held in 32-bit words, filled from the most significant bit down: bit i of the string is
// bit 31 - (i mod 32) of word i / 32. Words beyond the bit count stay zero. Fields of 1 to 32 bits are
// appended one after another and read back by position (NBitPacker does both for a list of fields).

#include <cstdint>

#include "NUtilVector.h"

// One field of a bit string: a value and the number of bits it takes. Eight bytes, as a signature lists them.
struct NBitPackerField {
    unsigned int value;  // the value to write, or the value read
    int width;           // bits the value takes, 1 to 32

    NBitPackerField() : value(0), width(0) {}
    NBitPackerField(unsigned int fieldValue, int fieldWidth) : value(fieldValue), width(fieldWidth) {}
};
static_assert(sizeof(NBitPackerField) == 8, "a field is a 32-bit value and a 32-bit width");

class NPackedBits {
public:
    static constexpr int WORD_BITS = 32;
    static constexpr int MAX_FIELD_WIDTH = 32;

    NPackedBits();                                 // no words, bit count 0
    // (bitLength + 31) / 32 zeroed words; the first bitLength / 8 whole bytes are copied in memory order
    // (byte 0 into the lowest-addressed byte of word 0). A length below 1 gives no words and bit count 0;
    // null bytes give zeroed words.
    NPackedBits(void const* bytes, int bitLength);
    virtual ~NPackedBits();

    unsigned int* GetWords();                      // the first word, or null when there are none
    unsigned int const* GetWords() const;
    int GetWordCount() const;
    int GetBitCount() const;                       // bits in use
    int GetBitsInLastWord() const;                 // bit count modulo 32
    int GetCapacityBits() const;                   // 32 times the number of words (at most the largest int)
    void Clear();                                  // no words, bit count 0

    // Appends the value's low width bits after the last bit in use. A width outside 1..32, or one that
    // would take the bit count past the largest int, appends nothing and returns false.
    bool AppendField(NBitPackerField const& field);
    // Reads field.width bits from position into field.value and advances position by the width. Bits past
    // the stored words read as zero; a width outside 1..32 or a negative position gives 0 and leaves the
    // position as it was (returns false).
    bool ReadField(NBitPackerField& field, int& position) const;
    void SwapWordBytes();                          // reverses the byte order of every word

private:
    unsigned int WordAt(int64_t index) const;      // the word at the index, 0 past the end

    NUtilVector<unsigned int> words;
    int bitCount;
};
