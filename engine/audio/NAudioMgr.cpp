#include "NAudioMgr.h"

#include <SDL.h>

#include <cstring>

#include "NAudioInterface.h"
#include "NAudioOfflineRenderer.h"
#include "NCore.h"
#include "NLogger.h"
#include "NMusicThread.h"
#include "NOggVorbisFile.h"
#include "NSoundAsset.h"
#include "NSoundGroup.h"
#include "NStreamingAudio.h"
#include "NStringMgr.h"
#include "NTimer.h"
#include "NWaveFile.h"

namespace {

// The "Audio" configuration's defaults, in force until the application writes its settings.
constexpr float kDefaultStreamLength = 0.5f;
constexpr float kDefaultStreamUpdatePercent = 0.25f;
constexpr float kDefaultStreamWriteDelay = 0.05f;
// Running silent, the most real time one frame's update catches up: after a longer stall (a load, a stop in
// a debugger) the rest is skipped, since nobody hears it; a one-shot longer than that ends a few frames later
// instead of at once, and the frame's update never mixes minutes of sound.
constexpr double kSilentCatchUpSeconds = 1.0;

void LogAudio(char const* text) {
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->DoLogging()) LogLine(text);
}

bool EndsWith(char const* text, char const* ending) {
    size_t const length = strlen(text);
    size_t const endingLength = strlen(ending);
    return length >= endingLength && memcmp(text + length - endingLength, ending, endingLength) == 0;
}

}  // namespace

char const* GetAudioLibConfig() { return "VORK Audio:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n"; }
char const* GetAudioBuildString() { return GetAudioLibConfig(); }

NAudioMgr* NAudioMgr::instance = nullptr;
char const* const NAudioMgr::kWarningNoDevice = "NoAudioDevice";

NAudioMgr::NAudioMgr()
    : device(0), masterVolume(1.0f), streamLength(kDefaultStreamLength), streamUpdatePercent(kDefaultStreamUpdatePercent),
      streamWriteDelay(kDefaultStreamWriteDelay), muteWhenUnfocused(false), multiSynthExclusiveChannels(false), musicVolume(1.0f),
      soundVolume(1.0f), musicThread(nullptr), silentRenderer(nullptr), silentCounter(0), silentFrames(0.0) {}

NAudioMgr::~NAudioMgr() {
    CloseDevice();
    // Sounds still registered go with the manager: one-shot sounds at once, streams with the music thread,
    // which has ended.
    for (NUtilMapIter<NAudioInterface*, NHashedString> it(sounds); it.valid(); it.next()) DestroySound(it.node->value);
    sounds.clear();
    delete musicThread;
    musicThread = nullptr;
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

NMusicThread* NAudioMgr::GetMusicThread() {
    if (musicThread == nullptr) musicThread = new NMusicThread();
    return musicThread;
}

bool NAudioMgr::OpenDevice(SDL_Window*, NUtilVector<NHashedString>& warnings) {
    if (device != 0) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        LogAudio("NAudioMgr: SDL audio is not running; the game runs silent");
        warnings.push(NHashedString(kWarningNoDevice));
        RunSilent();
        return false;
    }
    SDL_AudioSpec wanted;
    memset(&wanted, 0, sizeof(wanted));
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = kChannels;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &MixAudio;
    SDL_AudioSpec obtained;
    memset(&obtained, 0, sizeof(obtained));
    // No format changes allowed: SDL converts if the hardware differs.
    SDL_AudioDeviceID const opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (opened == 0) {
        LogAudio(FormatTempString("NAudioMgr: no audio device could be opened (%s); the game runs silent", SDL_GetError()));
        warnings.push(NHashedString(kWarningNoDevice));
        RunSilent();
        return false;
    }
    StopRunningSilent();
    GetAudioBufferLock();  // exists before the first callback
    device = opened;
    LogAudio(FormatTempString("NAudioMgr: audio device %s opened, %d Hz, %d channels", SDL_GetCurrentAudioDriver() != nullptr ? SDL_GetCurrentAudioDriver() : "?",
                              obtained.freq, static_cast<int>(obtained.channels)));
    SDL_PauseAudioDevice(device, 0);
    GetMusicThread()->Start();
    return true;
}

void NAudioMgr::StartMusicThread() {
    if (musicThread != nullptr) musicThread->Release();
}

void NAudioMgr::StopMusicThread() {
    if (musicThread != nullptr) musicThread->StopAndWait();
}

bool NAudioMgr::IsMusicThreadRunning() const { return musicThread != nullptr && musicThread->IsRunning(); }

bool NAudioMgr::IsRunningSilent() const { return silentRenderer != nullptr; }

void NAudioMgr::RunSilent() {
    // Without a device nothing would ever reach the end of a one-shot's samples or take a stream's messages:
    // this clock does what the device's callback and the music thread would have done, and drops the sound.
    if (silentRenderer == nullptr) {
        silentRenderer = new NAudioOfflineRenderer();
        silentRenderer->keepOutput = false;
    }
    silentCounter = NTimer::ReadCounter();
    silentFrames = static_cast<double>(silentRenderer->framesMixed);
}

void NAudioMgr::StopRunningSilent() {
    delete silentRenderer;
    silentRenderer = nullptr;
}

void NAudioMgr::RunSilentClock() {
    uint64_t const now = NTimer::ReadCounter();
    // A counter that went back (a test's own source put in) gives no time rather than years of it.
    uint64_t const ticks = now > silentCounter ? now - silentCounter : 0;
    silentCounter = now;
    double seconds = static_cast<double>(ticks) / static_cast<double>(NTimer::ReadCounterFrequency());
    if (!(seconds <= kSilentCatchUpSeconds)) seconds = kSilentCatchUpSeconds;
    silentFrames += seconds * kSampleRate;
    // Whole device periods, as the callback mixes them, with a music pass whenever one is due.
    silentRenderer->StepUntil(static_cast<uint64_t>(silentFrames));
}

void NAudioMgr::CloseDevice() {
    for (NUtilMapIter<NSoundGroup*, NHashedString> it(soundGroups); it.valid(); it.next()) delete it.node->value;
    soundGroups.clear();
    StopRunningSilent();
    StopMusicThread();
    if (device == 0) return;
    // SDL_CloseAudioDevice waits for the callback to return before it closes.
    SDL_CloseAudioDevice(device);
    device = 0;
}

NAudioInterface* NAudioMgr::LoadSound(char const* path, NHashedString const& name, NHashedString const& group, bool streamed) {
    if (NUtilMapNode<NAudioInterface*, NHashedString>* const found = sounds.find(name)) {
        if (found->value->asset != nullptr) found->value->asset->refCount += 1;
        return found->value;
    }
    NSoundAsset* asset = nullptr;
    if (path != nullptr) {
        if (EndsWith(path, ".ogg")) asset = new NOggVorbisFile();
        else if (EndsWith(path, ".wav")) asset = new NWaveFile();
    } else if (name == NHashedString("PCSpeaker")) {
        asset = new NPCSpeaker();
    } else if (name == NHashedString("MultiSynth")) {
        asset = new NMultiSynth();
    }
    char const* const label = path != nullptr ? path : (name.GetString() != nullptr ? name.GetString() : "?");
    if (asset == nullptr) {
        LogLine(FormatTempString("Audio: no kind of sound is known for \"%s\"", label));
        return nullptr;
    }
    if (!asset->Open(path)) {
        delete asset;
        return nullptr;
    }
    asset->SetStreaming(streamed);
    if (asset->bufferLength == 0) {
        // An Ogg file or a synthesizer loaded without the streaming flag, or a WAV file without samples.
        LogLine(FormatTempString("Audio: \"%s\" would play from an empty buffer and is not loaded%s", label, streamed ? "" : " (load it streamed)"));
        delete asset;
        return nullptr;
    }
    asset->buffer = CreateBuffer(asset->GetBufferDesc());
    if (asset->buffer == nullptr) {
        delete asset;
        return nullptr;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0;
    uint32_t length2 = 0;
    asset->LockBuffer(&part1, &length1, &part2, &length2);
    asset->ReadData(part1, length1);
    asset->UnlockBuffer(part1, part2);
    NAudioInterface* const sound = asset->CreateInterface();
    if (sound == nullptr) {
        delete asset;
        return nullptr;
    }
    sound->asset = asset;
    sound->SetVolume(1.0f);
    sound->SetPan(0.0f);
    sounds.insert(sound, name);
    if (!(group == NHashedString())) {
        NSoundGroup* target = FindSoundGroup(group);
        if (target == nullptr) target = CreateSoundGroup(group);
        target->AddSound(sound);
    }
    asset->refCount += 1;
    return sound;
}

NAudioInterface* NAudioMgr::FindSound(NHashedString const& name) {
    NUtilMapNode<NAudioInterface*, NHashedString>* const found = sounds.find(name);
    return found != nullptr ? found->value : nullptr;
}

NAudioInterface* NAudioMgr::PlaySound(NHashedString const& name, bool loop) {
    NAudioInterface* const sound = FindSound(name);
    return sound != nullptr ? sound->Play(loop) : nullptr;
}

void NAudioMgr::PauseSound(NHashedString const& name) {
    if (NAudioInterface* const sound = FindSound(name)) sound->Pause();
}

void NAudioMgr::StopSound(NHashedString const& name) {
    if (NAudioInterface* const sound = FindSound(name)) sound->Stop();
}

void NAudioMgr::DestroySound(NAudioInterface* sound) {
    // The main thread owns the groups: the sound leaves its group here, so the music thread's deletion of a
    // stream never touches one.
    if (sound->group != nullptr) sound->group->RemoveSound(sound);
    NStreamingAudio* const stream = sound->GetStreamingSound();
    if (stream != nullptr) {
        GetMusicThread()->RemoveStream(stream);
    } else {
        delete sound;
    }
}

void NAudioMgr::ReleaseSound(NHashedString const& name) {
    NAudioInterface* const sound = FindSound(name);
    if (sound == nullptr) return;
    NSoundAsset* const asset = sound->asset;
    if (asset != nullptr && --asset->refCount > 0) return;
    sounds.remove(name);
    DestroySound(sound);
}

void NAudioMgr::ReleaseAllSounds() {
    NUtilVector<NAudioInterface*> doomed;
    for (NUtilMapIter<NAudioInterface*, NHashedString> it(sounds); it.valid(); it.next()) {
        NAudioInterface* const sound = it.node->value;
        if (sound->asset == nullptr || --sound->asset->refCount <= 0) doomed.push(sound);
    }
    sounds.clear();
    for (uint32_t i = 0; i < doomed.count; ++i) DestroySound(doomed[i]);
}

void NAudioMgr::StopAllSounds() {
    for (NUtilMapIter<NAudioInterface*, NHashedString> it(sounds); it.valid(); it.next()) it.node->value->Stop();
}

void NAudioMgr::UpdateSounds() {
    // First the mixing that ends what has played, so the updates below reap it in the same frame.
    if (silentRenderer != nullptr) RunSilentClock();
    for (NUtilMapIter<NAudioInterface*, NHashedString> it(sounds); it.valid(); it.next()) it.node->value->Update();
}

void NAudioMgr::SetMasterVolume(float volume) {
    masterVolume = volume;
    for (NUtilMapIter<NAudioInterface*, NHashedString> it(sounds); it.valid(); it.next()) it.node->value->TouchVolume();
}

NSoundGroup* NAudioMgr::CreateSoundGroup(NHashedString const& name) {
    // A second group of the same name replaces the first rather than leaking it.
    if (auto* const existing = soundGroups.find(name)) delete existing->value;
    NSoundGroup* const group = new NSoundGroup(name);
    soundGroups.insert(group, name);
    return group;
}

NSoundGroup* NAudioMgr::FindSoundGroup(NHashedString const& name) {
    auto* const node = soundGroups.find(name);
    return node != nullptr ? node->value : nullptr;
}

void NAudioMgr::DestroySoundGroup(NHashedString const& name) {
    auto* const node = soundGroups.find(name);
    if (node == nullptr) return;
    delete node->value;
    soundGroups.remove(name);
}

void NAudioMgr::AddToSoundGroup(NAudioInterface* sound, NHashedString const& group) {
    if (NSoundGroup* const target = FindSoundGroup(group)) target->AddSound(sound);
}

void NAudioMgr::RemoveFromSoundGroup(NAudioInterface* sound, NHashedString const& group) {
    if (NSoundGroup* const target = FindSoundGroup(group)) target->RemoveSound(sound);
}

ZLTMAudioBuffer* NAudioMgr::CreateBuffer(ZLTMAudioBufferDesc const& description) { return CreateAudioBuffer(description); }

ZLTMAudioBuffer* NAudioMgr::CopyBuffer(ZLTMAudioBuffer* buffer) { return CopyAudioBuffer(buffer); }

void NAudioMgr::GetThreadStats(MusicThreadStats& out) {
    if (musicThread != nullptr) musicThread->GetStats(out);
}
