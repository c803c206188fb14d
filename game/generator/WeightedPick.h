#pragma once
// The roulette-wheel choice two generator stages share: the side-room kinds and the template of an
// opportunity role. Each entry carries a payload, a weight and a slot for the running sum, which the pick
// fills; one random fraction is drawn per pick, whatever the list holds, so the draw order never depends
// on the weights.

#include "NMersenne.h"
#include "NUtilVector.h"

template <class Payload>
struct WeightedEntry {
    Payload payload;
    float weight = 0.0f;
    float cumulative = -1.0f;  // filled by the pick

    WeightedEntry() : payload() {}
    WeightedEntry(Payload const& p, float w) : payload(p), weight(w) {}
};

// The entry a fraction in [0, 1] lands on: the first whose running sum exceeds total x fraction. Null
// when the total is not above 0 (an empty list, zero or non-finite weights). A fraction that reaches
// 1.0 (or a product rounded up to the total) lands on the last entry of positive weight rather than
// past the end.
template <class Payload>
WeightedEntry<Payload>* PickWeightedAt(NUtilVector<WeightedEntry<Payload> >& list, float fraction) {
    float total = 0.0f;
    for (uint32_t i = 0; i < list.count; ++i) {
        total += list[i].weight;
        list[i].cumulative = total;
    }
    if (!(total > 0.0f)) return nullptr;
    float const target = total * fraction;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list[i].cumulative > target) return &list[i];
    }
    for (uint32_t i = list.count; i > 0; --i) {
        if (list[i - 1].weight > 0.0f) return &list[i - 1];
    }
    return nullptr;
}

// Draws one fraction from the generator (also for an empty list) and picks with it; null as above.
template <class Payload>
WeightedEntry<Payload>* PickWeighted(NUtilVector<WeightedEntry<Payload> >& list, NMersenne& generator) {
    float const fraction = generator.RandomFloat();
    return PickWeightedAt(list, fraction);
}
