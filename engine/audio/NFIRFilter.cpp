#include "NFIRFilter.h"

namespace {

constexpr float kSampleTime = 2.2675737e-5f;  // one sample at 44,100 Hz
constexpr float kTwoPi = 6.2831855f;

}  // namespace

NFIRFilter::NFIRFilter(int32_t filterMode, float cutoffHz, uint32_t previewLead) : mode(filterMode), cutoff(cutoffHz) {
    if (!(cutoffHz > 0.0f)) {
        mode = -1;  // no frequency to filter at
        return;
    }
    rc = 1.0f / (kTwoPi * cutoff);
    alpha = mode == kHighPass ? rc / (rc + kSampleTime) : kSampleTime / (rc + kSampleTime);
    if (mode != kHighPass && mode != kLowPass) return;
    historyLength = 1 + (previewLead > 0 ? previewLead : 1);
    inputs = new float[historyLength]();
    outputs = new float[historyLength]();
}

NFIRFilter::~NFIRFilter() {
    delete[] inputs;
    delete[] outputs;
}

void NFIRFilter::ProcessBlock(float* samples, uint32_t count, int32_t sampleMode) {
    if (mode != kHighPass && mode != kLowPass) return;
    uint32_t& position = Cursor(sampleMode);
    uint32_t write = position;
    uint32_t const last = Back(write, 1);
    float previousIn = inputs[last];
    float previousOut = outputs[last];
    if (mode == kHighPass) {
        for (uint32_t i = 0; i < count; ++i) {
            float const x = samples[i];
            float const y = (previousOut + x - previousIn) * alpha;
            inputs[write] = x;
            outputs[write] = y;
            previousIn = x;
            previousOut = y;
            samples[i] = y;
            write = Next(write);
        }
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            float const x = samples[i];
            float const y = (x - previousOut) * alpha + previousOut;
            outputs[write] = y;  // the low-pass needs no earlier input
            previousOut = y;
            samples[i] = y;
            write = Next(write);
        }
    }
    position = write;
}
