#include "NAnimComponent.h"

NAnimComponent::NAnimComponent(EEnforcement enforcement) : NSerialComponent(enforcement), sequences(), defaultSeqName() {}

void NAnimComponent::Play(NHashedString name, float rate, bool rewind) {
    Sequence& sequence = sequences[name];
    if (rate >= 0.0f) sequence.rate = rate;
    if (rewind) sequence.position = 0.0f;
    sequence.playing = true;
}

void NAnimComponent::Stop(NHashedString name, bool rewind) {
    Sequence& sequence = sequences[name];
    sequence.playing = false;
    if (rewind) sequence.position = 0.0f;
}

void NAnimComponent::StopAll(bool rewind) {
    for (NUtilMap<Sequence, NHashedString>::Iter it(sequences); it.valid(); it.next()) {
        it.node->value.playing = false;
        if (rewind) it.node->value.position = 0.0f;
    }
}

void NAnimComponent::PlayExclusive(NHashedString name, bool rewind) {
    StopAll(rewind);
    Play(name, -1.0f, rewind);
}

void NAnimComponent::SetDefaultSequence(NHashedString name) {
    if (defaultSeqName != NHashedString()) Stop(defaultSeqName, true);
    defaultSeqName = name;
    Play(name, -1.0f, false);
}

bool NAnimComponent::IsPlaying(NHashedString name) const {
    NUtilMap<Sequence, NHashedString>::Node const* const found = sequences.find(name);
    return found != nullptr && found->value.playing;
}

NAnimComponent::~NAnimComponent() {}

NHashedString NAnimComponent::GetSerialDataTag() {
    static NHashedString const StdTagAnim("Anim");
    return StdTagAnim;
}

void NAnimComponent::WriteSerialData(NDefFileNode&) {}
