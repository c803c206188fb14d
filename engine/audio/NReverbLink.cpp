#include "NReverbLink.h"

#include <cmath>

NReverbLink::NReverbLink(float delayMs, float dry, float wet, float attenuationSpeed, uint32_t previewLead)
    : attenuation(attenuationSpeed), dryMix(dry), wetMix(wet) {
    double const samples = static_cast<double>(delayMs) / 1000.0 * 44100.0;
    delayLength = samples >= 1.0 && samples < 1e7 ? static_cast<int32_t>(samples) : 0;
    if (delayLength > 0) {
        historyLength = static_cast<uint32_t>(delayLength) + (previewLead > 0 ? previewLead : 1);
        line = new float[historyLength]();
    }
}

NReverbLink::~NReverbLink() { delete[] line; }

void NReverbLink::ProcessBlock(float* samples, uint32_t count, int32_t mode) {
    if (delayLength <= 0) {
        for (uint32_t i = 0; i < count; ++i) samples[i] = samples[i] * dryMix;
        return;
    }
    uint32_t& position = Cursor(mode);
    uint32_t write = position;
    uint32_t read = Back(write, static_cast<uint32_t>(delayLength));  // the output delayLength samples ago
    for (uint32_t i = 0; i < count; ++i) {
        float const d = line[read];
        float const x = samples[i];
        float difference = std::fabs(d - x);
        if (std::isnan(difference)) difference = 0.0f;
        float const out = d * (1.0f / (difference * attenuation + 1.0f)) * wetMix + x * dryMix;
        samples[i] = out;
        line[write] = out;
        write = Next(write);
        read = Next(read);
    }
    position = write;
}
