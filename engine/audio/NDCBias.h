#pragma once
// Removes the running mean of the last window of samples: the synthesizer's output is all positive, and
// this centres it on 0.

#include "NAudioEffect.h"

class NDCBias : public NAudioEffect {
public:
    float strength = 0.0f;
    int32_t windowLength = 0;  // samples; a window under one sample passes samples unchanged
    float inverseLength = 0.0f;
    float* history = nullptr;  // every input, windowLength plus the preview lead of them
    float* sums = nullptr;     // the running sum of the window after each of those inputs

    NDCBias(float windowSeconds, float biasStrength, uint32_t previewLead = kDefaultPreviewLead);
    ~NDCBias() override;

    void ProcessBlock(float* samples, uint32_t count, int32_t mode) override;

    // One mode's state taken out for a run of samples (see NFIRFilter::Kernel). Only with a window.
    struct Kernel {
        float* history;
        float* sums;
        uint32_t write;
        uint32_t leaving;  // the input that leaves the window
        uint32_t length;
        float total;
        float inverseLength;
        float strength;
        float Step(float x) {
            total = total - history[leaving] + x;
            history[write] = x;
            sums[write] = total;
            if (++write == length) write = 0;
            if (++leaving == length) leaving = 0;
            return x - total * inverseLength * strength;
        }
    };
    Kernel Take(int32_t mode);
    void Keep(Kernel const& kernel, int32_t mode) { Cursor(mode) = kernel.write; }
};
