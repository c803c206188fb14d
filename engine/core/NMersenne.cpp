#include "NMersenne.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr unsigned int MIDDLE_WORD = 397;           // MT19937's shift between twisted words
constexpr unsigned int TWIST_MATRIX = 0x9908B0DFu;
constexpr unsigned int UPPER_MASK = 0x80000000u;
constexpr unsigned int LOWER_MASK = 0x7FFFFFFFu;
constexpr unsigned int SEED_MULTIPLIER = 1812433253u;

constexpr double TWO_POW_32 = 4294967296.0;
// u * (2^32 + 1) / 2^64 equals u / (2^32 - 1) to double precision, with a single rounding.
constexpr double INCLUSIVE_SCALE = 4294967297.0 / 18446744073709551616.0;
constexpr double PI = 3.14159265358979323846;
constexpr double GAUSSIAN_CLAMP = 3.0;              // clamped draws stay within three standard deviations
constexpr double GAUSSIAN_RANGE_DEVIATIONS = 6.0;   // the caller's range spans six standard deviations

// The largest float below 1: a draw documented as below 1 must not round up to 1 on conversion.
const float BELOW_ONE = std::nextafter(1.0f, 0.0f);

float BelowOne(double value)
{
    float const result = static_cast<float>(value);
    return result < 1.0f ? result : BELOW_ONE;
}

void PutLittleEndian(unsigned char* out, unsigned int value)
{
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}

unsigned int GetLittleEndian(unsigned char const* in)
{
    return static_cast<unsigned int>(in[0]) | (static_cast<unsigned int>(in[1]) << 8) |
           (static_cast<unsigned int>(in[2]) << 16) | (static_cast<unsigned int>(in[3]) << 24);
}

}  // namespace

NMersenne::NMersenne()
{
    Seed(static_cast<unsigned int>(std::time(nullptr)));
}

NMersenne::NMersenne(unsigned int newSeed)
{
    Seed(newSeed);
}

NMersenne::NMersenne(unsigned int newSeed, unsigned int regenerations, unsigned int newIndex)
{
    Seed(newSeed);
    for (unsigned int i = 0; i < regenerations; ++i)
        Regenerate();
    // An index past the last word can only mean "all words used": regenerate before the next draw.
    index = newIndex < STATE_WORDS ? newIndex : 0;
}

NMersenne::~NMersenne()
{
    std::memset(state, 0, sizeof(state));
    index = 0;
}

void NMersenne::Seed(unsigned int newSeed)
{
    state[0] = newSeed;
    for (unsigned int i = 1; i < STATE_WORDS; ++i)
        state[i] = SEED_MULTIPLIER * (state[i - 1] ^ (state[i - 1] >> 30)) + i;
    index = 0;
    regenerationCount = 0;
    seed = newSeed;
}

void NMersenne::Regenerate()
{
    ++regenerationCount;
    for (unsigned int i = 0; i < STATE_WORDS; ++i) {
        unsigned int const next = state[(i + 1) % STATE_WORDS];
        unsigned int const y = (state[i] & UPPER_MASK) | (next & LOWER_MASK);
        state[i] = state[(i + MIDDLE_WORD) % STATE_WORDS] ^ (y >> 1) ^ ((next & 1u) ? TWIST_MATRIX : 0u);
    }
}

unsigned int NMersenne::GetUInt32()
{
    if (index == 0)
        Regenerate();
    unsigned int y = state[index];
    index = (index + 1) % STATE_WORDS;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int NMersenne::RandomInt(int count, int base)
{
    double const u = GetUInt32();
    long long const x = static_cast<long long>(std::floor((u + 0.5) / TWO_POW_32 * count));
    // Summed in 64 bits so that extreme bases cannot overflow a signed int on the way.
    long long const result = static_cast<long long>(base) + x - (x == count ? 1 : 0);
    return static_cast<int>(result);
}

float NMersenne::RandomFloat()
{
    return BelowOne(GetUInt32() / TWO_POW_32);
}

float NMersenne::RandomFloatInclusive()
{
    return static_cast<float>(GetUInt32() * INCLUSIVE_SCALE);
}

float NMersenne::RandomFloatNonZero()
{
    return static_cast<float>((GetUInt32() + 1.0) / TWO_POW_32);
}

float NMersenne::RandomFloatOpen()
{
    return BelowOne((GetUInt32() + 0.5) / TWO_POW_32);
}

float NMersenne::RandomGaussian(bool clamp, float mean, float range)
{
    unsigned int a = GetUInt32();
    unsigned int const b = GetUInt32();
    // a = 2^32 - 1 would take the logarithm of 0; it gives the value of the next lower draw instead,
    // the largest finite one, so every other draw keeps its exact result.
    if (a == 0xFFFFFFFFu)
        a = 0xFFFFFFFEu;
    double z = std::sqrt(-2.0 * std::log(1.0 - (a + 1.0) / TWO_POW_32)) * std::cos(2.0 * PI * b / TWO_POW_32);
    if (clamp) {
        if (z < -GAUSSIAN_CLAMP)
            z = -GAUSSIAN_CLAMP;
        else if (z > GAUSSIAN_CLAMP)
            z = GAUSSIAN_CLAMP;
    }
    return static_cast<float>(mean + z * range / GAUSSIAN_RANGE_DEVIATIONS);
}

void NMersenne::GetState(unsigned int& outSeed, unsigned int& outRegenerations, unsigned int& outIndex) const
{
    outSeed = seed;
    outRegenerations = regenerationCount;
    outIndex = index;
}

bool NMersenne::SaveState(FILE* file) const
{
    if (file == nullptr)
        return false;
    unsigned char record[RECORD_BYTES];
    for (unsigned int i = 0; i < STATE_WORDS; ++i)
        PutLittleEndian(record + i * 4, state[i]);
    PutLittleEndian(record + STATE_WORDS * 4, index);
    return std::fwrite(record, 1, RECORD_BYTES, file) == RECORD_BYTES && !std::ferror(file);
}

bool NMersenne::LoadState(FILE* file)
{
    if (file == nullptr)
        return false;
    unsigned char record[RECORD_BYTES];
    if (std::fread(record, 1, RECORD_BYTES, file) != RECORD_BYTES)
        return false;
    unsigned int const newIndex = GetLittleEndian(record + STATE_WORDS * 4);
    if (newIndex >= STATE_WORDS)
        return false;  // a damaged record: drawing would read past the words
    for (unsigned int i = 0; i < STATE_WORDS; ++i)
        state[i] = GetLittleEndian(record + i * 4);
    index = newIndex;
    return true;
}
