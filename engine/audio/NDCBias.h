#pragma once
// Removes the running mean of the last window of samples: the synthesizer's output is all positive, and
// this centres it on 0.

#include "NAudioEffect.h"

class NDCBias : public NAudioEffect {
public:
    float strength = 0.0f;
    int32_t windowLength = 0;  // samples; a window under one sample passes samples unchanged
    float inverseLength = 0.0f;
    float* history = nullptr;
    uint32_t index = 0;
    float sum = 0.0f;
    float* previewHistory = nullptr;
    uint32_t previewIndex = 0;
    float previewSum = 0.0f;

    NDCBias() = default;
    NDCBias(float windowSeconds, float biasStrength);
    ~NDCBias() override;
    NDCBias(NDCBias const&) = delete;
    NDCBias& operator=(NDCBias const&) = delete;

    void SyncChannels() override;
    void ProcessSample(float* sample, int32_t mode) override;
};
