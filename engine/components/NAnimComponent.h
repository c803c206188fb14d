#pragma once
// Plays its entity's animation sequences.
// Waits for the gameplay components: the sequences' frames, timing, events and saved state. Which
// sequences play, their positions and the default sequence are kept now, as the logic commands set them.

#include "NSerialComponent.h"

class NAnimComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAnimComponent, NSerialComponent)
public:
    struct Sequence {
        bool playing = false;
        float position = 0.0f;  // seconds into the sequence; 0 when rewound
        float rate = 1.0f;
    };
    NUtilMap<Sequence, NHashedString> sequences;  // by name; made when first named
    NHashedString defaultSeqName;                 // "DefaultSeqName"

    explicit NAnimComponent(EEnforcement enforcement = kEnforce);

    void Play(NHashedString name, float rate, bool rewind);  // a negative rate keeps the sequence's rate
    void Stop(NHashedString name, bool rewind);
    void StopAll(bool rewind);
    void PlayExclusive(NHashedString name, bool rewind);      // every other sequence stopped, this one played
    void SetDefaultSequence(NHashedString name);              // the old default stopped and rewound, the new one played
    bool IsPlaying(NHashedString name) const;
    ~NAnimComponent() override;

    NHashedString GetSerialDataTag() override;  // "Anim"
    void WriteSerialData(NDefFileNode& block) override;
};
