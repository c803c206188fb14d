#include "NAudioMgr.h"

#include <SDL.h>

#include <cstring>

#include "NCore.h"
#include "NLogger.h"
#include "NSoundGroup.h"
#include "NStringMgr.h"

namespace {

// Sample frames per device callback: about 23 ms at 44,100 Hz.
constexpr Uint16 kDeviceBufferFrames = 1024;

// SDL's audio thread: nothing is mixed yet, so every buffer is silence. The thread touches nothing but
// the buffer it is given.
void SDLCALL FillSilence(void*, Uint8* stream, int length) {
    if (stream != nullptr && length > 0) memset(stream, 0, static_cast<size_t>(length));
}

void LogAudio(char const* text) {
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->DoLogging()) LogLine(text);
}

}  // namespace

char const* GetAudioLibConfig() { return "VORK Audio:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n"; }

NAudioMgr* NAudioMgr::instance = nullptr;
char const* const NAudioMgr::kWarningNoDevice = "NoAudioDevice";

NAudioMgr::NAudioMgr()
    : masterVolume(1.0f), streamLength(0.0f), streamUpdatePercent(0.0f), streamWriteDelay(0.0f), muteWhenUnfocused(false),
      multiSynthExclusiveChannels(false), musicVolume(0.0f), soundVolume(0.0f), device(0), started(false) {}

NAudioMgr::~NAudioMgr() {
    CloseDevice();
    for (NUtilMapIter<NSoundGroup*, NHashedString> it(soundGroups); it.valid(); it.next()) delete it.node->value;
    soundGroups.clear();
}

NAudioMgr* NAudioMgr::GetInstance() {
    if (instance == nullptr) instance = new NAudioMgr();
    return instance;
}

NAudioMgr* NAudioMgr::PeekInstance() { return instance; }

void NAudioMgr::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

void NAudioMgr::SetMasterVolume(float volume) { masterVolume = volume; }

NSoundGroup* NAudioMgr::CreateSoundGroup(NHashedString const& name) {
    // A second group of the same name replaces the first rather than leaking it.
    auto* const existing = soundGroups.find(name);
    if (existing != nullptr) delete existing->value;
    NSoundGroup* const group = new NSoundGroup(name);
    soundGroups.insert(group, name);
    return group;
}

NSoundGroup* NAudioMgr::FindSoundGroup(NHashedString const& name) {
    auto* const node = soundGroups.find(name);
    return node != nullptr ? node->value : nullptr;
}

bool NAudioMgr::OpenDevice(SDL_Window*, NUtilVector<NHashedString>& warnings) {
    if (device != 0) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        LogAudio("NAudioMgr: SDL audio is not running; the game runs silent");
        warnings.push(NHashedString(kWarningNoDevice));
        return false;
    }
    SDL_AudioSpec wanted;
    memset(&wanted, 0, sizeof(wanted));
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &FillSilence;
    SDL_AudioSpec obtained;
    memset(&obtained, 0, sizeof(obtained));
    SDL_AudioDeviceID const opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (opened == 0) {
        LogAudio(FormatTempString("NAudioMgr: no audio device could be opened (%s); the game runs silent", SDL_GetError()));
        warnings.push(NHashedString(kWarningNoDevice));
        return false;
    }
    device = opened;
    LogAudio(FormatTempString("NAudioMgr: audio device %s opened, %d Hz, %d channels", SDL_GetCurrentAudioDriver() != nullptr ? SDL_GetCurrentAudioDriver() : "?",
                              obtained.freq, static_cast<int>(obtained.channels)));
    return true;
}

void NAudioMgr::Start() {
    if (device == 0 || started) return;
    SDL_PauseAudioDevice(device, 0);
    started = true;
}

void NAudioMgr::CloseDevice() {
    if (device == 0) return;
    // SDL_CloseAudioDevice waits for the audio thread's callback to return before it closes.
    SDL_CloseAudioDevice(device);
    device = 0;
    started = false;
}

void NAudioMgr::UpdateSounds() {}

void NAudioMgr::StopAllSounds() {}

void NAudioMgr::ReleaseAllSounds() {}
