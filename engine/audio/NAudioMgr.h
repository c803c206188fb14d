#pragma once
// The audio manager: the engine's single entry point to sound. So far it holds the settings that the
// application's configuration writes into it, the named sound groups and the audio device (opened on
// SDL's audio thread with a callback that plays silence); the mixer, the sounds and the music thread
// join it later.

#include <cstdint>

#include "NHashedString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NSoundGroup;
struct SDL_Window;

// The audio library's build banner, listed with the other libraries' banners at start-up.
char const* GetAudioLibConfig();

class NAudioMgr {
public:
    // Names of start-up problems, keys of section "DSoundInitWarnings" of the string file "General".
    static char const* const kWarningNoDevice;  // no audio device could be opened
    // The device format: stereo at 44,100 Hz.
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    float masterVolume;                // 1.0 at construction
    float streamLength;                // seconds of audio a stream's ring buffer holds
    float streamUpdatePercent;         // share of a ring buffer that must be free before a stream refills
    float streamWriteDelay;            // seconds ahead of the mixer at which a new multi-synth tune starts
    bool muteWhenUnfocused;
    bool multiSynthExclusiveChannels;
    float musicVolume;                 // factor on music tunes
    float soundVolume;                 // factor on sound-effect tunes
    NUtilMap<NSoundGroup*, NHashedString> soundGroups;  // owned
    uint32_t device;                   // the SDL audio device, 0 while none is open
    bool started;                      // Start ran on an open device

    static NAudioMgr* GetInstance();   // created on first use
    static NAudioMgr* PeekInstance();  // the manager or null; never creates
    static void DestroyInstance();     // closes the device, deletes the groups and the manager

    // Opens the audio device. A machine without one (or without SDL's audio subsystem) is no error:
    // the problem's name goes into warnings, a log line is written, and the game runs silent.
    // The window is not used by this back end. Returns whether a device is open.
    bool OpenDevice(SDL_Window* window, NUtilVector<NHashedString>& warnings);
    void Start();                      // starts streaming on an open device; nothing without one
    void CloseDevice();                // stops the device and closes it; nothing when none is open
    void UpdateSounds();               // the per-frame update of the playing sounds (none play yet)
    void StopAllSounds();              // every playing sound stops (none play yet)
    void ReleaseAllSounds();           // every sound is released (none are held yet)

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
