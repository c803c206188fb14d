#pragma once
// A named group of sounds that share a volume (the engine's effects and music groups, say). The group does
// not own its members; a sound belongs to at most one group and points back to it.

#include "NHashedString.h"
#include "NUtilVector.h"

class NAudioInterface;

class NSoundGroup {
public:
    float volume;                          // 1.0 at construction
    NUtilVector<NAudioInterface*> members;  // not owned
    NHashedString name;

    explicit NSoundGroup(NHashedString const& groupName);
    ~NSoundGroup();                        // members leave the group (their pointer back is cleared)

    void SetVolume(float newVolume);       // stores the volume; every member re-applies its own
    void AddSound(NAudioInterface* sound);     // the sound leaves any other group first
    void RemoveSound(NAudioInterface* sound);  // clears the sound's group; removes the first matching member
};
