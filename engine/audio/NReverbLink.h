#pragma once
// One feedback delay link of the reverb. The feedback weakens where the delayed signal differs strongly
// from the input; links in series compound.

#include "NAudioEffect.h"

class NReverbLink : public NAudioEffect {
public:
    float attenuation = 0.0f;
    float dryMix = 1.0f;
    float wetMix = 0.0f;
    int32_t delayLength = 0;  // samples; a link shorter than one sample passes the dry signal only
    float* line = nullptr;
    float* previewLine = nullptr;
    uint32_t index = 0;
    uint32_t previewIndex = 0;

    NReverbLink() = default;
    NReverbLink(float delayMs, float dry, float wet, float attenuationSpeed);
    ~NReverbLink() override;
    NReverbLink(NReverbLink const&) = delete;
    NReverbLink& operator=(NReverbLink const&) = delete;

    void SyncChannels() override;
    void ProcessSample(float* sample, int32_t mode) override;
};
