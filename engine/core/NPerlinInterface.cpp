/*
 * Shuffles the values 0..255 from the settings' seed into the table that lattice hashing reads, so
 * equal seeds repeat the table under one C library.
 */
#include "NPerlinInterface.h"

#include <cstdlib>
#include <cstring>

NPerlinInterface::NPerlinInterface()
{
    std::memset(permutation, 0, sizeof(permutation));
}

NPerlinInterface::NPerlinInterface(NPerlinSettings const& newSettings) : settings(newSettings)
{
    // A constructor runs this class's own Init, never a derived override.
    Init();
}

void NPerlinInterface::Init()
{
    std::srand(settings.seed);
    for (int i = 0; i < TABLE_SIZE; ++i)
        permutation[i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < TABLE_SIZE; ++i) {
        // rand() / (RAND_MAX + 1) lies in [0, 1), so j lies in 0..255.
        double const r = std::rand();
        int const j = static_cast<int>((r + 0.5) / (RAND_MAX + 1.0) * TABLE_SIZE);
        std::uint8_t const swap = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = swap;
    }
}
