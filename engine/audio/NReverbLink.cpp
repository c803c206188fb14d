#include "NReverbLink.h"

#include <cmath>
#include <cstring>

NReverbLink::NReverbLink(float delayMs, float dry, float wet, float attenuationSpeed)
    : attenuation(attenuationSpeed), dryMix(dry), wetMix(wet) {
    double const samples = static_cast<double>(delayMs) / 1000.0 * 44100.0;
    delayLength = samples >= 1.0 && samples < 1e7 ? static_cast<int32_t>(samples) : 0;
    if (delayLength > 0) {
        line = new float[static_cast<size_t>(delayLength)]();
        previewLine = new float[static_cast<size_t>(delayLength)]();
    }
}

NReverbLink::~NReverbLink() {
    delete[] line;
    delete[] previewLine;
}

void NReverbLink::SyncChannels() {
    if (delayLength > 0) memcpy(previewLine, line, sizeof(float) * static_cast<size_t>(delayLength));
    previewIndex = index;
}

void NReverbLink::ProcessSample(float* sample, int32_t mode) {
    float const x = *sample;
    if (delayLength <= 0) {
        *sample = x * dryMix;
        return;
    }
    float* const buffer = mode == kCommit ? line : previewLine;
    uint32_t& position = mode == kCommit ? index : previewIndex;
    float const d = buffer[position];
    float difference = std::fabs(d - x);
    if (std::isnan(difference)) difference = 0.0f;
    float const out = d * (1.0f / (difference * attenuation + 1.0f)) * wetMix + x * dryMix;
    *sample = out;
    buffer[position] = out;
    position = (position + 1) % static_cast<uint32_t>(delayLength);
}
