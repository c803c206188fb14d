#pragma once
// The engine's reproducible random-number generator: the 32-bit Mersenne Twister (MT19937).
// Besides its words it keeps the seed and how many times the words were regenerated, so that
// (seed, regeneration count, index) rebuilds a generator exactly; saved games store those three.

#include <cstdio>

class NMersenne {
public:
    static constexpr unsigned int STATE_WORDS = 624;  // the MT19937 state size
    static constexpr unsigned int RECORD_BYTES = (STATE_WORDS + 1) * 4;  // SaveState record: the words, then the index

    NMersenne();                                       // seeds with the calendar time in seconds
    explicit NMersenne(unsigned int seed);
    NMersenne(unsigned int seed, unsigned int regenerationCount, unsigned int index);  // rebuilds a generator from GetState's numbers
    NMersenne(NMersenne const&) = default;
    NMersenne& operator=(NMersenne const&) = default;
    virtual ~NMersenne();                              // clears the words and the index

    void Seed(unsigned int newSeed);                   // index 0, regeneration count 0
    unsigned int GetUInt32();                          // the next MT19937 output

    int RandomInt(int count, int base);                // base .. base + count - 1 for a positive count
    float RandomFloat();                               // [0, 1)
    float RandomFloatInclusive();                      // [0, 1]
    float RandomFloatNonZero();                        // (0, 1]
    float RandomFloatOpen();                           // (0, 1)
    float RandomGaussian(bool clamp, float mean, float range);  // range spans six standard deviations; clamped to mean +- range / 2

    void GetState(unsigned int& outSeed, unsigned int& outRegenerations, unsigned int& outIndex) const;
    bool SaveState(FILE* file) const;                  // writes the words and the index (2,500 bytes); false when the write fails
    bool LoadState(FILE* file);                        // false and unchanged when the record is short or its index is out of range

private:
    void Regenerate();

    unsigned int state[STATE_WORDS];
    unsigned int index;              // next word to use; 0 means the words are regenerated before the next draw
    unsigned int seed;
    unsigned int regenerationCount;  // regenerations since the last seeding
};
