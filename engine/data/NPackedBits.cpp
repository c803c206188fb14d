/*
 * Appends and reads bit fields that may straddle two 32-bit words. AppendField adds a zero word
 * when the field needs one and ORs the value in; ReadField reverses this at a position the caller
 * keeps, so reading leaves the string unchanged. The constructor and AppendField both hold exactly
 * as many words as the bit count needs, and AppendField relies on that to find its target at the
 * end of the array.
 */
#include "NPackedBits.h"

#include <climits>
#include <cstring>

namespace {

// Width 32 is handled apart because shifting a 32-bit value by 32 is undefined.
unsigned int LowBitsMask(int width)
{
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
}

unsigned int SwapBytes(unsigned int word)
{
    return (word >> 24) | ((word >> 8) & 0x0000FF00u) | ((word << 8) & 0x00FF0000u) | (word << 24);
}

}  // namespace

NPackedBits::NPackedBits() : bitCount(0)
{
}

NPackedBits::NPackedBits(void const* bytes, int bitLength) : bitCount(0)
{
    if (bitLength < 1)
        return;
    // The sum is made in 64 bits because adding 31 to a length near the largest int would
    // overflow.
    int64_t const wordCount = (static_cast<int64_t>(bitLength) + WORD_BITS - 1) / WORD_BITS;
    words.setSize(static_cast<uint32_t>(wordCount));
    std::memset(words.data, 0, static_cast<size_t>(wordCount) * sizeof(unsigned int));
    if (bytes != nullptr)
        std::memcpy(words.data, bytes, static_cast<size_t>(bitLength / 8));
    bitCount = bitLength;
}

NPackedBits::~NPackedBits()
{
}

unsigned int* NPackedBits::GetWords()
{
    return words.count > 0 ? words.data : nullptr;
}

unsigned int const* NPackedBits::GetWords() const
{
    return words.count > 0 ? words.data : nullptr;
}

int NPackedBits::GetWordCount() const
{
    return static_cast<int>(words.count);
}

int NPackedBits::GetBitCount() const
{
    return bitCount;
}

int NPackedBits::GetBitsInLastWord() const
{
    return bitCount % WORD_BITS;
}

int NPackedBits::GetCapacityBits() const
{
    // A full-length string's last word reaches one bit past the largest int.
    int64_t const capacity = static_cast<int64_t>(words.count) * WORD_BITS;
    return capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
}

void NPackedBits::Clear()
{
    words.free();
    bitCount = 0;
}

bool NPackedBits::AppendField(NBitPackerField const& field)
{
    int const width = field.width;
    if (width < 1 || width > MAX_FIELD_WIDTH || bitCount > INT_MAX - width)
        return false;
    while (static_cast<int64_t>(words.count) * WORD_BITS < static_cast<int64_t>(bitCount) + width)
        words.push(0u);

    // Only the field's own bits go in: higher bits would overwrite the fields before it.
    unsigned int const value = field.value & LowBitsMask(width);
    // With 30 bits in use and a width of 5, end is 35: the value's top two bits go into the low
    // end of the first word (value >> 3) and its low three into the top of the next (value << 29).
    int const offset = bitCount % WORD_BITS;
    int const end = offset + width;
    uint32_t const last = words.count - 1;
    if (end > WORD_BITS) {
        words[last - 1] |= value >> (end - WORD_BITS);
        words[last] |= value << (2 * WORD_BITS - end);
    } else {
        words[last] |= end == WORD_BITS ? value : value << (WORD_BITS - end);
    }
    bitCount += width;
    return true;
}

bool NPackedBits::ReadField(NBitPackerField& field, int& position) const
{
    int const width = field.width;
    if (width < 1 || width > MAX_FIELD_WIDTH || position < 0 || position > INT_MAX - width) {
        field.value = 0;
        return false;
    }
    int const offset = position % WORD_BITS;
    int const end = offset + width;
    int64_t const index = position / WORD_BITS;
    unsigned int const word = WordAt(index);
    unsigned int result;
    if (end > WORD_BITS)
        result = (word << (end - WORD_BITS)) | (WordAt(index + 1) >> (2 * WORD_BITS - end));
    else
        result = end == WORD_BITS ? word : word >> (WORD_BITS - end);
    // The shifts leave bits of the preceding fields above the result, so they are masked off.
    field.value = result & LowBitsMask(width);
    position += width;
    return true;
}

void NPackedBits::SwapWordBytes()
{
    for (uint32_t i = 0; i < words.count; ++i)
        words[i] = SwapBytes(words[i]);
}

unsigned int NPackedBits::WordAt(int64_t index) const
{
    return index >= 0 && index < static_cast<int64_t>(words.count) ? words[static_cast<uint32_t>(index)] : 0u;
}
