/*
 * Subtracts a moving average from a signal, keeping past inputs and running totals in ring buffers
 * so that each sample costs the same whatever the window length.
 */
#include "NDCBias.h"

#include <cmath>

NDCBias::NDCBias(float windowSeconds, float biasStrength, uint32_t previewLead) : strength(biasStrength) {
    float const samples = std::floor(windowSeconds * 44100.0f);
    // A window of 0.01 s is 441 samples. NaN fails both tests and gives 0, which leaves the
    // buffers null.
    windowLength = samples >= 1.0f && samples < 1e7f ? static_cast<int32_t>(samples) : 0;
    if (windowLength > 0) {
        inverseLength = 1.0f / static_cast<float>(windowLength);
        history = NewHistory(static_cast<uint32_t>(windowLength), previewLead);
        sums = NewHistory(static_cast<uint32_t>(windowLength), previewLead);
    }
}

NDCBias::~NDCBias() {
    delete[] history;
    delete[] sums;
}

NDCBias::Kernel NDCBias::Take(int32_t mode) {
    uint32_t const position = Cursor(mode);
    // The total is picked up from the entry before the cursor, so Keep need store nothing but the
    // cursor.
    return Kernel{history, sums, position, Back(position, static_cast<uint32_t>(windowLength)), historyLength, sums[Back(position, 1)], inverseLength, strength};
}

void NDCBias::ProcessBlock(float* samples, uint32_t count, int32_t mode) {
    if (windowLength <= 0) return;
    Kernel kernel = Take(mode);
    for (uint32_t i = 0; i < count; ++i) samples[i] = kernel.Step(samples[i]);
    Keep(kernel, mode);
}
