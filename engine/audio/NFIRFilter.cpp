#include "NFIRFilter.h"

namespace {

constexpr float kSampleTime = 2.2675737e-5f;  // one sample at 44,100 Hz
constexpr float kTwoPi = 6.2831855f;

}  // namespace

NFIRFilter::NFIRFilter(int32_t filterMode, float cutoffHz) : mode(filterMode), cutoff(cutoffHz) {
    if (!(cutoffHz > 0.0f)) {
        mode = -1;  // no frequency to filter at
        return;
    }
    rc = 1.0f / (kTwoPi * cutoff);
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
    float const y = mode == kHighPass ? (previousOut + x - previousIn) * alpha : (x - previousOut) * alpha + previousOut;
    previousIn = x;
    previousOut = y;
    *sample = y;
}
