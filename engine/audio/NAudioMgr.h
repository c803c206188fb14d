#pragma once
// The audio manager: the engine's single entry point to sound. It opens one SDL audio device whose callback
// (MixAudio) mixes every registered buffer, keeps every loaded sound under a hashed name with a reference
// count, keeps named sound groups that share a volume, and owns the music thread that refills streams.
//
// Without a device (no sound card, or SDL's audio not running) sounds still load, play and mix: MixAudio
// and NMusicThread::RunPass can be driven by hand (see NAudioOfflineRenderer). A game whose OpenDevice found
// no device runs silent: UpdateSounds then drives them itself, by the real time passed, so that what only
// they end (a one-shot instance and its copy of the samples, a stream's queued messages, a released stream,
// a tune that has played) ends as it would with a device.

#include <atomic>
#include <cstdint>

#include "NHashedString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "ZLTMAudioBuffer.h"

class NAudioInterface;
class NAudioOfflineRenderer;
class NMusicThread;
class NSoundGroup;
struct MusicThreadStats;
struct SDL_Window;

// The audio library's build banner, listed with the other libraries' banners at start-up.
char const* GetAudioLibConfig();
char const* GetAudioBuildString();

class NAudioMgr {
public:
    // Names of start-up problems, keys of section "DSoundInitWarnings" of the string file "General".
    static char const* const kWarningNoDevice;  // no audio device could be opened
    // The device format: stereo at 44,100 Hz, 1,024 frames per callback.
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kDeviceBufferFrames = 1024;

    uint32_t device;                   // the SDL audio device, 0 while none is open
    float masterVolume;                // 1.0 at construction
    // Read by the music thread while the main thread's configuration may write them.
    std::atomic<float> streamLength;          // seconds a stream's ring holds (0.5 until configured)
    std::atomic<float> streamUpdatePercent;   // share of a ring that must be free before a refill (0.25)
    std::atomic<float> streamWriteDelay;      // seconds ahead of the mixer a new multi-synth tune starts (0.05)
    bool muteWhenUnfocused;
    bool multiSynthExclusiveChannels;
    std::atomic<float> musicVolume;           // factor on music tunes (1 until configured)
    std::atomic<float> soundVolume;           // factor on sound-effect tunes (1 until configured)
    NUtilMap<NSoundGroup*, NHashedString> soundGroups;  // owned
    NUtilMap<NAudioInterface*, NHashedString> sounds;   // owned
    NMusicThread* musicThread;         // created with the device, or on the first stream without one

    static NAudioMgr* GetInstance();   // created on first use
    static NAudioMgr* PeekInstance();  // the manager or null; never creates
    static void DestroyInstance();     // closes the device, deletes the groups and the manager

    // Opens the audio device and starts mixing; creates the music thread held back until StartMusicThread.
    // A machine without a device is no error: the problem's name goes into warnings, a log line is written,
    // and the game runs silent (see UpdateSounds). The window is not used by this back end. Returns whether
    // a device is open.
    bool OpenDevice(SDL_Window* window, NUtilVector<NHashedString>& warnings);
    void StartMusicThread();           // lets the music thread begin once the stream settings are in place
    void StopMusicThread();            // asks the music thread to quit and waits for it
    void CloseDevice();                // destroys the groups, stops the music thread, closes the device, ends running silent
    bool IsMusicThreadRunning() const;
    bool IsRunningSilent() const;      // OpenDevice found no device, and nothing has closed it since

    // The sound under the name, created when absent (other arguments are then not consulted); adds one
    // reference. A path ending in ".ogg" or ".wav" names a file; without a path "PCSpeaker" and
    // "MultiSynth" name the synthesizers. Null, with nothing registered, for any other request, a missing or
    // damaged file, or a sound that would get an empty buffer (Ogg and synthesizers need streamed set).
    NAudioInterface* LoadSound(char const* path, NHashedString const& name, NHashedString const& group, bool streamed);
    NAudioInterface* FindSound(NHashedString const& name);
    NAudioInterface* PlaySound(NHashedString const& name, bool loop);  // the playing sound, or null
    void PauseSound(NHashedString const& name);
    void StopSound(NHashedString const& name);
    void ReleaseSound(NHashedString const& name);  // drops a reference; destroys the sound at 0
    void ReleaseAllSounds();           // drops one reference from every sound, then empties the name map
    void StopAllSounds();
    // Once per frame. Running silent, it first mixes (into nothing) and runs the music thread's passes for
    // the real time passed since the last call, as the device's callback and the music thread would have.
    void UpdateSounds();

    void SetMasterVolume(float volume);                        // every sound re-applies its volume
    NSoundGroup* CreateSoundGroup(NHashedString const& name);  // a new group of volume 1.0 (replacing one of that name)
    NSoundGroup* FindSoundGroup(NHashedString const& name);    // the group of that name, or null
    void DestroySoundGroup(NHashedString const& name);
    void AddToSoundGroup(NAudioInterface* sound, NHashedString const& group);
    void RemoveFromSoundGroup(NAudioInterface* sound, NHashedString const& group);

    ZLTMAudioBuffer* CreateBuffer(ZLTMAudioBufferDesc const& description);
    ZLTMAudioBuffer* CopyBuffer(ZLTMAudioBuffer* buffer);
    void GetThreadStats(MusicThreadStats& out);  // untouched while no music thread exists

    NMusicThread* GetMusicThread();    // created (not started) on first use

private:
    NAudioMgr();
    ~NAudioMgr();
    NAudioMgr(NAudioMgr const&) = delete;
    NAudioMgr& operator=(NAudioMgr const&) = delete;

    void DestroySound(NAudioInterface* sound);
    void RunSilent();        // starts the silent clock at the counter's reading now
    void StopRunningSilent();
    void RunSilentClock();   // mixes and runs music passes up to the counter's reading now

    static NAudioMgr* instance;

    // Running silent: the mixer and the music passes on a clock of their own, driven by UpdateSounds.
    NAudioOfflineRenderer* silentRenderer;
    uint64_t silentCounter;  // the counter's reading the silent clock has run up to
    double silentFrames;     // frames of the device's format due since running silent began
};
