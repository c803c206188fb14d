/*
 * Runs a first-order recursive filter over blocks of samples, with the previous input and output
 * kept in ring buffers so that each sample mode can resume from its own cursor.
 */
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
    // At 1,000 Hz rc is about 0.000159, giving an alpha of about 0.125 for the low-pass and 0.875
    // for the high-pass.
    alpha = mode == kHighPass ? rc / (rc + kSampleTime) : kSampleTime / (rc + kSampleTime);
    if (mode != kHighPass && mode != kLowPass) return;
    inputs = NewHistory(1, previewLead);
    outputs = NewHistory(1, previewLead);
}

NFIRFilter::~NFIRFilter() {
    delete[] inputs;
    delete[] outputs;
}

NFIRFilter::Kernel NFIRFilter::Take(int32_t sampleMode) {
    uint32_t const position = Cursor(sampleMode);
    // The newest entries lie one before the cursor, and the recursion continues from them.
    uint32_t const last = Back(position, 1);
    return Kernel{inputs, outputs, position, historyLength, alpha, inputs[last], outputs[last]};
}

void NFIRFilter::ProcessBlock(float* samples, uint32_t count, int32_t sampleMode) {
    if (mode != kHighPass && mode != kLowPass) return;
    Kernel kernel = Take(sampleMode);
    if (mode == kHighPass) {
        for (uint32_t i = 0; i < count; ++i) samples[i] = kernel.HighPass(samples[i]);
    } else {
        for (uint32_t i = 0; i < count; ++i) samples[i] = kernel.LowPass(samples[i]);
    }
    Keep(kernel, sampleMode);
}
