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
    float lastIn = 0.0f;
    float lastOut = 0.0f;
    float previewLastIn = 0.0f;
    float previewLastOut = 0.0f;

    NFIRFilter() = default;
    NFIRFilter(int32_t filterMode, float cutoffHz);  // a cutoff of 0 or below passes samples unchanged

    void SyncChannels() override;
    void ProcessSample(float* sample, int32_t sampleMode) override;
};
