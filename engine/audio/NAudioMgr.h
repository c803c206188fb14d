#pragma once
// The audio manager: the engine's single entry point to sound. So far it holds the settings that the
// application's configuration writes into it and the named sound groups; the device, the mixer, the
// sounds and the music thread join it later.

#include "NHashedString.h"
#include "NUtilMap.h"

class NSoundGroup;

class NAudioMgr {
public:
    float masterVolume;                // 1.0 at construction
    float streamLength;                // seconds of audio a stream's ring buffer holds
    float streamUpdatePercent;         // share of a ring buffer that must be free before a stream refills
    float streamWriteDelay;            // seconds ahead of the mixer at which a new multi-synth tune starts
    bool muteWhenUnfocused;
    bool multiSynthExclusiveChannels;
    float musicVolume;                 // factor on music tunes
    float soundVolume;                 // factor on sound-effect tunes
    NUtilMap<NSoundGroup*, NHashedString> soundGroups;  // owned

    static NAudioMgr* GetInstance();   // created on first use
    static void DestroyInstance();     // deletes the groups and the manager

    void SetMasterVolume(float volume);                    // stores the master volume
    NSoundGroup* CreateSoundGroup(NHashedString const& name);  // a new group of volume 1.0, registered under the name (replacing one of that name)
    NSoundGroup* FindSoundGroup(NHashedString const& name);    // the group of that name, or null

private:
    NAudioMgr();
    ~NAudioMgr();
    NAudioMgr(NAudioMgr const&) = delete;
    NAudioMgr& operator=(NAudioMgr const&) = delete;

    static NAudioMgr* instance;
};
