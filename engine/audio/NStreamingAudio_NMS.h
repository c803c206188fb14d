#pragma once
// The multi-synth: a four-voice synthesizer in the manner of an eight-bit console's sound chip (two pulse
// voices with selectable duty, a 16-step triangle, noise from a 15-bit shift register) mixed by the chip's
// non-linear formulas. Any number of named tunes play at once into one mono ring; the mix runs through the
// effect chain and each tune is scaled by the music or sound-effect volume.
//
// PlayTune, StopTune, StopAllTunes, IsTunePlaying and GetPlayingTunes are called on the main thread and
// take the stream lock, so a change of the tune list falls between two refills.

#include <cstdint>

#include "NAudioEffect.h"
#include "NHashedString.h"
#include "NM2Tune.h"
#include "NStreamingAudio.h"

class NMultiSynth;

struct NM2Tune_Playing {
    NUtilVector<NM2Datum> rows;
    bool loop = true;
    float loopPoint = 0.0f;
    float elapsed = 0.0f;     // ticks played times the tick length
    float tickTime = 0.0f;    // seconds into the current row
    int32_t row = 0;
    int32_t writePos = -1;    // ring position rendered up to; -1 before the first render
    bool finished = false;
    NHashedString name;       // the null name for anonymous tunes
    int32_t kind = 0;         // 1 music, 2 sound effect, else neither
    float phase[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float currentLevel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class NStreamingAudio_NMS : public NStreamingAudio {
public:
    static constexpr int32_t kKindMusic = 1;
    static constexpr int32_t kKindSound = 2;

    NUtilVector<NM2Tune_Playing> tunes;   // in start order
    uint32_t lastFill = 0;                // bytes of the previous refill
    uint16_t noiseRegister = 1;           // shared by all tunes
    bool noiseMode = false;
    float* mixBuffer = nullptr;           // one float per ring sample; tunes add into it
    int16_t* samples = nullptr;           // the converted ring image
    uint32_t mixCommitPos = 0;            // samples committed through the effects and cleared
    NUtilVector<NAudioEffect*> effects;   // owned

    explicit NStreamingAudio_NMS(NMultiSynth* asset);
    ~NStreamingAudio_NMS() override;

    virtual void GetPlayingTunes(NUtilVector<NM2Tune_Playing>& out);
    // Starts the tune unless one of that (non-null) name is playing.
    virtual void PlayTune(NM2Tune const& tune, NHashedString const& name, int32_t kind);
    virtual void StopAllTunes();  // only the silent default tune stays
    virtual bool IsTunePlaying(NHashedString const& name);
    virtual void StopTune(NHashedString const& name);  // every tune of the name

    void UpdateStream(StreamFillStats* stats) override;
    void DoPassMsg(uint32_t word) override;  // rebuilds the effect chain
    void PrefillBuffer(void* destination, uint32_t length) override;  // silence

    // The chain a message word asks for: DC-bias remover, 14 kHz low-pass, 90 Hz high-pass, then delay links
    // from the high delay down by the golden ratio while at least the low delay (and one sample).
    // previewLead: how far the chain's preview may run ahead of its committed state, in samples.
    static void BuildEffectChain(uint32_t word, NUtilVector<NAudioEffect*>& chain, uint32_t previewLead = NAudioEffect::kDefaultPreviewLead);
    static uint32_t MakeEffectWord(uint32_t highDelayMs, uint32_t lowDelayMs, uint32_t dry15, uint32_t wet15, uint32_t attenuation);

    // Bytes after the mixer's next position at which a new tune starts: the even number at or below half
    // a second's bytes times the write delay (2,204 with the defaults).
    static uint32_t GetStartDelayBytes();
    // One output sample of one tune (the chip mix, before volume); advances the tune and the noise register.
    float RenderSample(NM2Tune_Playing& tune);

    struct SynthState;  // what rendering a tune changes, held in locals for a run of samples
    // The chip's mixing formulas' last result for each combination of waves: voices hold their levels for
    // many samples, and the same input gives the same result without its divisions.
    struct MixMemo {
        struct Entry {
            float input = 0.0f;  // 0 gives 0
            float result = 0.0f;
        };
        Entry pulse[4];  // by which pulse voices are high
        Entry tnd[32];   // by the triangle's step and whether the noise is high
    };

private:
    // A copy of what rendering the tune changes, and its return.
    SynthState TakeSynthState(NM2Tune_Playing const& tune);
    void KeepSynthState(SynthState const& state, NM2Tune_Playing& tune);
    // Renders the tune forward into mixBuffer; returns the samples rendered and the index of the first.
    uint32_t RenderTune(NM2Tune_Playing& tune, uint32_t playPos, uint32_t nextPos, uint32_t fill, uint32_t size, uint32_t* first);
    // Passes count mixBuffer samples from index through the chain in the mode; the preview's results
    // become the ring image in samples, the commit's are dropped.
    void RunChain(uint32_t index, uint32_t count, int32_t mode);
    uint32_t bufferBytes = 0;
    // Each sample is converted once: a refill converts only past where the last one ended (convertedTo),
    // going on from the preview state left there, as long as that state is current: nothing added into
    // the samples it converted since and the chain not rebuilt. Samples the mixer has taken are then
    // committed by moving the committed state to where the preview passed, without processing them again.
    uint32_t convertedTo = 0;
    bool previewCurrent = false;
    bool filtersFirst = false;  // the chain starts with the DC remover, the low-pass and the high-pass
    MixMemo mixMemo;
};
