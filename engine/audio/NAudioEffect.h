#pragma once
// A per-sample effect of the multi-synth's chain. Each effect keeps two copies of its state: a committed
// one that advances only over samples that are final, and a preview one, reset from the committed one by
// SyncChannels before each conversion pass, that absorbs provisional samples (tunes started later still
// add into samples that were converted once already).

#include <cstdint>

class NAudioEffect {
public:
    static constexpr int32_t kCommit = 0;
    static constexpr int32_t kPreview = 1;

    virtual ~NAudioEffect() = default;
    virtual void SyncChannels() = 0;                           // preview state = committed state
    virtual void ProcessSample(float* sample, int32_t mode) = 0;  // filters in place, advancing that mode's state
};
