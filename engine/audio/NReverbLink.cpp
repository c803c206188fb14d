/*
 * Runs a feedback delay in place over a block of samples: each output mixes the input with the
 * output delayLength samples earlier and is itself stored for later reads. ProcessBlock walks the
 * circular history in runs that do not wrap, using vectors where the delay allows and Filter for
 * the rest.
 */
#include "NReverbLink.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Samples a vector step filters at once.
constexpr uint32_t kLanes = 4;

}  // namespace

NReverbLink::NReverbLink(float delayMs, float dry, float wet, float attenuationSpeed, uint32_t previewLead)
    : attenuation(attenuationSpeed), dryMix(dry), wetMix(wet) {
    double const samples = static_cast<double>(delayMs) / 1000.0 * 44100.0;
    // Truncates to whole samples: 10 ms gives 441, while 0.02 ms (0.882 samples) gives 0. A NaN or
    // a delay of 1e7 samples or more also gives 0, which keeps the cast in range.
    delayLength = samples >= 1.0 && samples < 1e7 ? static_cast<int32_t>(samples) : 0;
    if (delayLength > 0) {
        line = NewHistory(static_cast<uint32_t>(delayLength), previewLead);
    }
}

NReverbLink::~NReverbLink() { delete[] line; }

// With attenuation 1, wet 0.5 and dry 1, a delayed 1 against input 1 keeps full gain and gives
// 1.5; against input 0 the gain halves and the result is 0.25.
float NReverbLink::Filter(float d, float x) const {
    float difference = std::fabs(d - x);
    if (std::isnan(difference)) difference = 0.0f;
    return d * (1.0f / (difference * attenuation + 1.0f)) * wetMix + x * dryMix;
}

void NReverbLink::ProcessBlock(float* samples, uint32_t count, int32_t mode) {
    if (delayLength <= 0) {
        for (uint32_t i = 0; i < count; ++i) samples[i] = samples[i] * dryMix;
        return;
    }
    uint32_t& position = Cursor(mode);
    uint32_t write = position;
    uint32_t read = Back(write, static_cast<uint32_t>(delayLength));  // the output delayLength samples ago
    uint32_t i = 0;
    while (i < count) {
        // A run in which neither position wraps.
        uint32_t run = count - i;
        // With a history of 1000, a delay of 441, write at 700 and read at 259, a block of 512
        // splits into runs of 300 and 212, leaving write at 212.
        if (run > historyLength - write) run = historyLength - write;
        if (run > historyLength - read) run = historyLength - read;
        float* const out = samples + i;
        float const* const delayed = line + read;
        float* const kept = line + write;
        uint32_t k = 0;
#if defined(__SSE2__)
        // An output depends on one delayLength samples before it: with a delay of a vector or more, the
        // samples of one vector are independent, and each lane does the scalar arithmetic exactly.
        if (static_cast<uint32_t>(delayLength) >= kLanes) {
            __m128 const absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
            __m128 const one = _mm_set1_ps(1.0f);
            __m128 const att = _mm_set1_ps(attenuation);
            __m128 const wet = _mm_set1_ps(wetMix);
            __m128 const dry = _mm_set1_ps(dryMix);
            for (; k + kLanes <= run; k += kLanes) {
                __m128 const d = _mm_loadu_ps(delayed + k);
                __m128 const x = _mm_loadu_ps(out + k);
                __m128 difference = _mm_and_ps(_mm_sub_ps(d, x), absMask);
                difference = _mm_andnot_ps(_mm_cmpunord_ps(difference, difference), difference);  // not a number: 0
                __m128 const gain = _mm_div_ps(one, _mm_add_ps(_mm_mul_ps(difference, att), one));
                __m128 const y = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(d, gain), wet), _mm_mul_ps(x, dry));
                _mm_storeu_ps(out + k, y);
                _mm_storeu_ps(kept + k, y);
            }
        }
#endif
        // Takes the remainder of a run and delays under four samples. The order must ascend: with
        // a delay of 1, delayed[1] is the slot kept[0] has just filled.
        for (; k < run; ++k) {
            float const y = Filter(delayed[k], out[k]);
            out[k] = y;
            kept[k] = y;
        }
        i += run;
        write = write + run == historyLength ? 0 : write + run;
        read = read + run == historyLength ? 0 : read + run;
    }
    position = write;
}
