#pragma once
// Two-dimensional gradient noise on an integer lattice, with plain and ridged fractal octave sums.
// The lattice is symmetric about both axes (the hash uses absolute lattice coordinates).

#include "NPerlinInterface.h"
#include "NVec2.h"

class NPerlin2D : public NPerlinInterface {
public:
    explicit NPerlin2D(NPerlinSettings const& settings);  // builds the permutation and the gradients from the settings' seed

    void Init() override;  // rebuilds the permutation, then the gradients, continuing the same rand() sequence

    float GetNoise(NVec2 position, int period) const;         // period 1..256 repeats the lattice; any other value means 256; 0 at lattice points
    float GetFractalNoise(NVec2 position, int period) const;  // octave sum as the settings' fractal mode and shaping say

    NVec2 const& GetGradient(int i) const { return gradients[i & (TABLE_SIZE - 1)]; }  // index taken modulo 256

private:
    NVec2 const& LatticeGradient(double i, double j, int period) const;

    NVec2 gradients[TABLE_SIZE];
};
