#pragma once
// A per-sample effect of the multi-synth's chain. Each effect has two states: a committed one that advances
// only over samples that are final, and a preview one, reset from the committed one by SyncChannels, that
// absorbs provisional samples (tunes started later still add into samples that were converted once already).
//
// Both states live in one history of the effect's recent samples, kept per sample for as far as the
// preview may run ahead: a state is a position in that history. Resetting the preview copies nothing, and
// when the preview has passed samples that turned out final, the committed state moves on to where the
// preview stood without processing them again (CommitPreview). The preview may run at most the lead given
// at construction ahead of the committed state.

#include <cstdint>

class NAudioEffect {
public:
    static constexpr int32_t kCommit = 0;
    static constexpr int32_t kPreview = 1;
    // The preview lead when none is given: a second, twice the multi-synth's default ring.
    static constexpr uint32_t kDefaultPreviewLead = 44100;

    NAudioEffect() = default;
    virtual ~NAudioEffect() = default;
    NAudioEffect(NAudioEffect const&) = delete;  // an effect owns its history
    NAudioEffect& operator=(NAudioEffect const&) = delete;
    void SyncChannels() { previewIndex = index; }  // preview state = committed state
    // Filters the samples in place in order, advancing that mode's state, as one call per sample would.
    virtual void ProcessBlock(float* samples, uint32_t count, int32_t mode) = 0;
    void ProcessSample(float* sample, int32_t mode) { ProcessBlock(sample, 1, mode); }
    // The committed state moves count samples on, to the state the preview had there: valid when the
    // preview processed those samples from the committed state with the values they have kept since.
    void CommitPreview(uint32_t count) { index = Forward(index, count % historyLength); }

protected:
    uint32_t historyLength = 1;  // samples of history: the effect's own window plus the preview lead
    uint32_t index = 0;          // the committed state's position in the history
    uint32_t previewIndex = 0;   // the preview state's position

    // A zeroed history of the effect's own window of samples plus the preview lead (at least one).
    float* NewHistory(uint32_t window, uint32_t previewLead) {
        historyLength = window + (previewLead > 0 ? previewLead : 1);
        return new float[historyLength]();
    }
    uint32_t& Cursor(int32_t mode) { return mode == kCommit ? index : previewIndex; }
    uint32_t Forward(uint32_t position, uint32_t distance) const {
        return distance < historyLength - position ? position + distance : position + distance - historyLength;
    }
    uint32_t Back(uint32_t position, uint32_t distance) const { return position >= distance ? position - distance : position + historyLength - distance; }
    // One more step on the history, wrapping at its end.
    uint32_t Next(uint32_t position) const { return position + 1 == historyLength ? 0 : position + 1; }
};
