#pragma once
// A one-pole low-pass (mode 0) or high-pass (mode 1) filter; any other mode passes samples unchanged.

#include "NAudioEffect.h"

class NFIRFilter : public NAudioEffect {
public:
    static constexpr int32_t kLowPass = 0;
    static constexpr int32_t kHighPass = 1;

    int32_t mode = kHighPass;
    float cutoff = 0.0f;  // Hz
    float rc = 0.0f;
    float alpha = 0.0f;
    float* inputs = nullptr;   // every input (the high-pass's), for as far as the preview may run ahead and one more
    float* outputs = nullptr;  // every output, as far

    // A cutoff of 0 or below passes samples unchanged.
    NFIRFilter(int32_t filterMode, float cutoffHz, uint32_t previewLead = kDefaultPreviewLead);
    ~NFIRFilter() override;

    void ProcessBlock(float* samples, uint32_t count, int32_t sampleMode) override;

    // One mode's state taken out for a run of samples, so that a caller can run several effects sample by
    // sample in one loop; Keep puts it back. Only for a low-pass or high-pass filter.
    struct Kernel {
        float* inputs;
        float* outputs;
        uint32_t write;
        uint32_t length;
        float alpha;
        float previousIn;
        float previousOut;
        float LowPass(float x) {
            float const y = (x - previousOut) * alpha + previousOut;
            outputs[write] = y;  // the low-pass needs no earlier input
            previousOut = y;
            if (++write == length) write = 0;
            return y;
        }
        float HighPass(float x) {
            float const y = (previousOut + x - previousIn) * alpha;
            inputs[write] = x;
            outputs[write] = y;
            previousIn = x;
            previousOut = y;
            if (++write == length) write = 0;
            return y;
        }
    };
    Kernel Take(int32_t sampleMode);
    void Keep(Kernel const& kernel, int32_t sampleMode) { Cursor(sampleMode) = kernel.write; }
};
