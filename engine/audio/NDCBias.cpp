#include "NDCBias.h"

#include <cmath>

NDCBias::NDCBias(float windowSeconds, float biasStrength, uint32_t previewLead) : strength(biasStrength) {
    float const samples = std::floor(windowSeconds * 44100.0f);
    windowLength = samples >= 1.0f && samples < 1e7f ? static_cast<int32_t>(samples) : 0;
    if (windowLength > 0) {
        inverseLength = 1.0f / static_cast<float>(windowLength);
        historyLength = static_cast<uint32_t>(windowLength) + (previewLead > 0 ? previewLead : 1);
        history = new float[historyLength]();
        sums = new float[historyLength]();
    }
}

NDCBias::~NDCBias() {
    delete[] history;
    delete[] sums;
}

void NDCBias::ProcessBlock(float* samples, uint32_t count, int32_t mode) {
    if (windowLength <= 0) return;
    uint32_t& position = Cursor(mode);
    uint32_t write = position;
    uint32_t leaving = Back(write, static_cast<uint32_t>(windowLength));  // the input that leaves the window
    float total = sums[Back(write, 1)];
    for (uint32_t i = 0; i < count; ++i) {
        float const x = samples[i];
        total = total - history[leaving] + x;
        history[write] = x;
        sums[write] = total;
        samples[i] = x - total * inverseLength * strength;
        write = Next(write);
        leaving = Next(leaving);
    }
    position = write;
}
