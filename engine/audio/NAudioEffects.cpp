// The three effects of the multi-synth's chain: delay link, one-pole filter and DC-bias remover.
#include <cmath>
#include <cstring>

#include "NDCBias.h"
#include "NFIRFilter.h"
#include "NReverbLink.h"

namespace {

constexpr float kSampleTime = 2.2675737e-5f;  // one sample at 44,100 Hz
constexpr float kTwoPi = 6.2831855f;

}  // namespace

// ---- NReverbLink ----

NReverbLink::NReverbLink(float delayMs, float dry, float wet, float attenuationSpeed)
    : attenuation(attenuationSpeed), dryMix(dry), wetMix(wet) {
    // A delay of 250 ms becomes 11025 samples. A length under one sample, from 1e7 up, or NaN
    // fails the range test and leaves delayLength 0: no lines are allocated and ProcessSample only
    // scales by dryMix.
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
    // The preview overwrites its own line as it runs, so contents and position must both be taken
    // back from the committed state.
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
    // The further the delayed sample is from the incoming one, the quieter it is mixed: with
    // attenuation 1, d 0.5 and x -0.5, the difference is 1 and d is halved to 0.25 before wetMix.
    float const out = d * (1.0f / (difference * attenuation + 1.0f)) * wetMix + x * dryMix;
    *sample = out;
    // Storing the output rather than the input feeds the echo back into later passes.
    buffer[position] = out;
    position = (position + 1) % static_cast<uint32_t>(delayLength);
}

// ---- NFIRFilter ----

NFIRFilter::NFIRFilter(int32_t filterMode, float cutoffHz) : mode(filterMode), cutoff(cutoffHz) {
    // The negated test turns NaN away too; mode -1 makes ProcessSample leave samples untouched.
    if (!(cutoffHz > 0.0f)) {
        mode = -1;  // no frequency to filter at
        return;
    }
    rc = 1.0f / (kTwoPi * cutoff);
    // At 1000 Hz the low-pass alpha is about 0.125 and the high-pass one about 0.875.
    alpha = mode == kHighPass ? rc / (rc + kSampleTime) : kSampleTime / (rc + kSampleTime);
}

void NFIRFilter::SyncChannels() {
    previewLastIn = lastIn;
    previewLastOut = lastOut;
}

void NFIRFilter::ProcessSample(float* sample, int32_t sampleMode) {
    if (mode != kHighPass && mode != kLowPass) return;
    float& previousIn = sampleMode == kCommit ? lastIn : previewLastIn;
    float& previousOut = sampleMode == kCommit ? lastOut : previewLastOut;
    float const x = *sample;
    // With a steady input the high-pass output decays by alpha each sample, while the low-pass
    // closes the fraction alpha of its gap to the input.
    float const y = mode == kHighPass ? (previousOut + x - previousIn) * alpha : (x - previousOut) * alpha + previousOut;
    previousIn = x;
    previousOut = y;
    *sample = y;
}

// ---- NDCBias ----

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
    // The oldest value leaves the sum before its slot is overwritten. The window starts zeroed, so
    // with 4 samples, strength 1 and a steady 1.0, the outputs run 0.75, 0.5, 0.25, 0.
    total = total - values[position] + x;
    values[position] = x;
    position = (position + 1) % static_cast<uint32_t>(windowLength);
    *sample = x - total * inverseLength * strength;
}
