#pragma once
// A named group of sounds that share a volume (the engine's effects and music groups, say).

#include "NHashedString.h"

class NSoundGroup {
public:
    float volume;         // 1.0 at construction
    NHashedString name;

    explicit NSoundGroup(NHashedString const& groupName);

    void SetVolume(float newVolume);  // stores the group volume (members re-apply theirs once sounds exist)
};
