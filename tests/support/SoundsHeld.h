#pragma once
// What the audio manager holds for the sounds played (one-shot instances, and the mixer's registered
// buffers with the bytes of their samples), and the walk's footstep player counted: for the tests that walk
// without a sound device and check that nothing played is kept.

#include <cstdint>

#include "NAudioMgr.h"
#include "NSound.h"
#include "NWalkComponent.h"
#include "ZLTMAudioBuffer.h"

namespace test_support {

struct SoundsHeld {
    uint32_t instances = 0;
    uint32_t buffers = 0;
    uint64_t bytes = 0;
};

inline SoundsHeld WhatTheAudioHolds() {
    SoundsHeld held;
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    for (NUtilMapIter<NAudioInterface*, NHashedString> it(manager->sounds); it.valid(); it.next()) {
        if (NSound* const sound = dynamic_cast<NSound*>(it.node->value)) held.instances += sound->instances.count;
    }
    held.buffers = GetAudioBufferCount();
    held.bytes = GetAudioBufferBytes();
    return held;
}

// The footsteps played through CountedFootstep since the count was last set.
inline int& FootstepsPlayed() {
    static int played = 0;
    return played;
}

// The walk's own player, counted: put in NWalkComponent::footstepPlayer (and put the walk's own back after).
inline bool CountedFootstep(char const* name, float volume) {
    bool const played = NWalkComponent::PlayFootstepThroughAudio(name, volume);
    if (played) ++FootstepsPlayed();
    return played;
}

}  // namespace test_support
