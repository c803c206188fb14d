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
    float* line = nullptr;    // every output, delayLength plus the preview lead of them

    NReverbLink(float delayMs, float dry, float wet, float attenuationSpeed, uint32_t previewLead = kDefaultPreviewLead);
    ~NReverbLink() override;

    void ProcessBlock(float* samples, uint32_t count, int32_t mode) override;

private:
    float Filter(float delayed, float input) const;  // one output from the delayed output and the input
};
