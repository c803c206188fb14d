#pragma once
// Base of the gradient-noise generators: the settings record and the seeded permutation table.
// The tables are seeded through the C library generator, so building a generator reseeds it and
// other users of rand() continue from that seed.

#include <cstdint>

// Settings shared by the noise generators; the constructor gives the defaults.
struct NPerlinSettings {
    unsigned int seed = 0;      // seeds the permutation and the gradients
    int fractalMode = 1;        // 0 plain octave sum, 1 ridged multifractal
    int shaping = 0;            // 0 signed noise, 1 one minus the absolute value, 2 the absolute value
    float gain = 2.0f;          // ridged: how strongly an octave's value weights the next
    float offset = 0.75f;       // ridged: added to each octave's shaped value
    float exponent = 2.0f;      // ridged: power applied to each octave's signal
    float persistence = 0.5f;   // ratio of successive octave weights
    float lacunarity = 2.0f;    // ratio of successive octave frequencies
    int octaveCount = 8;
    int startOctave = 0;        // the first octave's frequency is lacunarity to this power
    float scale = 1.0f;         // carried for the callers; the noise functions do not read it

    NPerlinSettings() = default;
};

class NPerlinInterface {
public:
    static constexpr int TABLE_SIZE = 256;  // lattice hash table size, and the longest period

    NPerlinInterface();                                          // default settings, tables not built
    explicit NPerlinInterface(NPerlinSettings const& settings);  // copies the settings and builds the tables
    virtual ~NPerlinInterface() = default;

    virtual void Init();  // rebuilds the permutation from the seed; reseeds the C library generator

    NPerlinSettings const& GetSettings() const { return settings; }
    int GetPermutation(int i) const { return permutation[i & (TABLE_SIZE - 1)]; }  // index taken modulo 256

protected:
    NPerlinSettings settings;
    std::uint8_t permutation[TABLE_SIZE];
};
