#include "NDCBias.h"

#include <cmath>
#include <cstring>

NDCBias::NDCBias(float windowSeconds, float biasStrength) : strength(biasStrength) {
    float const samples = std::floor(windowSeconds * 44100.0f);
    windowLength = samples >= 1.0f && samples < 1e7f ? static_cast<int32_t>(samples) : 0;
    if (windowLength > 0) {
        inverseLength = 1.0f / static_cast<float>(windowLength);
        history = new float[static_cast<size_t>(windowLength)]();
        previewHistory = new float[static_cast<size_t>(windowLength)]();
    }
}

NDCBias::~NDCBias() {
    delete[] history;
    delete[] previewHistory;
}

void NDCBias::SyncChannels() {
    if (windowLength > 0) memcpy(previewHistory, history, sizeof(float) * static_cast<size_t>(windowLength));
    previewIndex = index;
    previewSum = sum;
}

void NDCBias::ProcessSample(float* sample, int32_t mode) {
    if (windowLength <= 0) return;
    float* const values = mode == kCommit ? history : previewHistory;
    uint32_t& position = mode == kCommit ? index : previewIndex;
    float& total = mode == kCommit ? sum : previewSum;
    float const x = *sample;
    total = total - values[position] + x;
    values[position] = x;
    position = (position + 1) % static_cast<uint32_t>(windowLength);
    *sample = x - total * inverseLength * strength;
}
