/*
 * Produces audio without a device by calling the mixer and the music thread's passes in turn on
 * the caller's thread. NAudioOfflineRenderer::Step is the unit of time, and frames mixed serve as
 * the clock that decides when a pass is due. The two tune renderers load a synthesizer by name,
 * play one tune, step until a pass has rendered it, note the frame where it starts, mix on to the
 * wanted length and cut the mono result from the left channel. They work on the one shared
 * NAudioMgr, so they refuse a name already loaded and release their sound at the end.
 * WriteMonoWaveFile stores such samples.
 */
#include "NAudioOfflineRenderer.h"

#include <cmath>
#include <cstring>

#include "NAtomicFile.h"
#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NLogger.h"
#include "NM2Tune.h"
#include "NMusicThread.h"
#include "NStreamingAudio_NMS.h"
#include "NStreamingAudio_PCS.h"
#include "ZLTMAudioBuffer.h"

namespace {

constexpr uint32_t kBlockFrames = NAudioMgr::kDeviceBufferFrames;
constexpr char const kRenderTuneName[] = "__VORK_OfflineTune";

// Half a second gives 22,050 frames. The negated test also turns NaN into 0, and the cap keeps
// infinity or a huge length from reaching an integer conversion that could not hold it.
uint64_t SecondsToFrames(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    double const frames = std::round(static_cast<double>(seconds) * NAudioMgr::kSampleRate);
    return frames < 1e10 ? static_cast<uint64_t>(frames) : static_cast<uint64_t>(1e10);
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

// Replaces what mono held. Positions past the end of the recording read as silence, so the result
// has exactly count samples.
void Append(std::vector<int16_t> const& from, uint64_t start, uint64_t count, std::vector<int16_t>& mono) {
    mono.clear();
    mono.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t const at = start + i;
        mono.push_back(at < from.size() ? from[static_cast<size_t>(at)] : 0);
    }
}

}  // namespace

NAudioOfflineRenderer::NAudioOfflineRenderer() {}

void NAudioOfflineRenderer::RunMusicPass() { NAudioMgr::GetInstance()->GetMusicThread()->RunPass(); }

void NAudioOfflineRenderer::Step() {
    // At most one pass runs per step. The due time advances by the period from the last due time,
    // not from now, so rounding up to whole blocks does not add up: with a period of 0.05 s (2,205
    // frames), passes come at frames 0, 3,072 and 5,120 for due times 0, 2,205 and 4,410.
    if (static_cast<double>(framesMixed) >= nextPassFrame) {
        RunMusicPass();
        float const period = NMusicThread::GetPeriod();
        nextPassFrame += period > 0.0f ? static_cast<double>(period) * NAudioMgr::kSampleRate : kBlockFrames;
    }
    int16_t block[kBlockFrames * 2];
    MixAudio(nullptr, reinterpret_cast<uint8_t*>(block), static_cast<int>(sizeof(block)));
    for (uint32_t j = 0; keepOutput && j < kBlockFrames; ++j) {
        left.push_back(block[j * 2]);
        right.push_back(block[j * 2 + 1]);
    }
    framesMixed += kBlockFrames;
}

void NAudioOfflineRenderer::StepUntil(uint64_t frames) {
    while (framesMixed < frames) Step();
}

bool RenderNM2TuneOffline(NM2Tune const& tune, float seconds, uint32_t effectWord, std::vector<int16_t>& mono) {
    mono.clear();
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    NHashedString const name("MultiSynth");
    // LoadSound would hand back a stream already loaded under this name with one more reference,
    // and whatever else it plays would be mixed into the render.
    if (manager->FindSound(name) != nullptr) return false;
    NAudioInterface* const sound = manager->LoadSound(nullptr, name, NHashedString(), true);
    if (sound == nullptr) return false;
    NStreamingAudio_NMS* const synth = static_cast<NStreamingAudio_NMS*>(sound->GetStreamingSound());
    if (effectWord != 0) synth->PassMsg(effectWord);
    synth->Play(true);
    NAudioOfflineRenderer renderer;
    NHashedString const tuneName(kRenderTuneName);
    synth->PlayTune(tune, tuneName, 0);
    // The tune's first sample lies a write delay after the mixer's next position at the pass that first
    // renders it; that pass is found by watching its write position.
    int64_t startFrame = -1;
    uint64_t const wanted = SecondsToFrames(seconds);
    uint64_t guard = 0;
    // Bounded, so a tune that never starts cannot hang the caller: 1,000 steps are about 23
    // seconds of audio.
    while (startFrame < 0 && guard++ < 1000) {
        uint64_t const before = renderer.framesMixed;
        NUtilVector<NM2Tune_Playing> playing;
        synth->GetPlayingTunes(playing);
        bool unrendered = false;
        for (uint32_t i = 0; i < playing.count; ++i) {
            // A negative writePos means no pass has rendered the tune yet. It is read before the
            // step, so that a change seen afterwards dates the first render to this step, which
            // began at frame "before".
            if (playing[i].name == tuneName && playing[i].writePos < 0) unrendered = true;
        }
        renderer.Step();
        if (!unrendered) {
            startFrame = 0;  // finished before any render (an empty tune)
            break;
        }
        synth->GetPlayingTunes(playing);
        for (uint32_t i = 0; i < playing.count; ++i) {
            // The delay counts bytes of 16-bit mono, so half of it is frames: 4,410 bytes would be
            // 2,205 frames.
            if (playing[i].name == tuneName && playing[i].writePos >= 0) startFrame = static_cast<int64_t>(before + NStreamingAudio_NMS::GetStartDelayBytes() / 2);
        }
        // A tune that finished within its first render leaves the list before it can be seen.
        if (startFrame < 0 && !synth->IsTunePlaying(tuneName)) startFrame = static_cast<int64_t>(before + NStreamingAudio_NMS::GetStartDelayBytes() / 2);
    }
    if (startFrame < 0) startFrame = 0;
    renderer.StepUntil(static_cast<uint64_t>(startFrame) + wanted);
    Append(renderer.left, static_cast<uint64_t>(startFrame), wanted, mono);
    manager->ReleaseSound(name);
    renderer.RunMusicPass();  // deletes the stream
    return true;
}

bool RenderPCSTuneOffline(NPCSTune const& tune, float seconds, std::vector<int16_t>& mono) {
    mono.clear();
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    NHashedString const name("PCSpeaker");
    if (manager->FindSound(name) != nullptr) return false;
    NAudioInterface* const sound = manager->LoadSound(nullptr, name, NHashedString(), true);
    if (sound == nullptr) return false;
    NStreamingAudio_PCS* const speaker = static_cast<NStreamingAudio_PCS*>(sound->GetStreamingSound());
    speaker->Play(true);
    speaker->PlayTune(tune);
    NAudioOfflineRenderer renderer;
    // The tune begins at the mixer's next position of the pass that first renders it.
    int64_t startFrame = -1;
    uint64_t const wanted = SecondsToFrames(seconds);
    uint64_t guard = 0;
    // The same bounded search as in RenderNM2TuneOffline, without a start delay to add.
    while (startFrame < 0 && guard++ < 1000) {
        uint64_t const before = renderer.framesMixed;
        renderer.Step();
        // Held while the speaker's own tune list is read, and let go at the end of each round,
        // before the next step runs a pass.
        NScopedLock hold(NStreamingAudio::GetStreamLock());
        bool rendered = true;
        for (uint32_t i = 0; i < speaker->tunes.count; ++i) {
            // Tunes are told apart by priority here. One that has already left the list also
            // counts as rendered.
            if (speaker->tunes[i].priority == tune.priority && speaker->tunes[i].writePos < 0) rendered = false;
        }
        if (rendered) startFrame = static_cast<int64_t>(before);
    }
    if (startFrame < 0) startFrame = 0;
    renderer.StepUntil(static_cast<uint64_t>(startFrame) + wanted);
    Append(renderer.left, static_cast<uint64_t>(startFrame), wanted, mono);
    manager->ReleaseSound(name);
    renderer.RunMusicPass();
    return true;
}

bool WriteMonoWaveFile(char const* path, std::vector<int16_t> const& samples) {
    if (path == nullptr) return false;
    uint64_t const dataBytes = static_cast<uint64_t>(samples.size()) * 2;
    // The RIFF size field is 32 bits wide and holds the data size plus the 36 header bytes that
    // follow that field. 1,000 samples make 2,000 data bytes, a size field of 2,036 and a file of
    // 2,044 bytes.
    if (dataBytes > 0xFFFFFFFFull - 36) {
        LogLine("Audio: a render is too long for one WAVE file");
        return false;
    }
    std::vector<uint8_t> out;
    out.reserve(44 + static_cast<size_t>(dataBytes));
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, static_cast<uint32_t>(36 + dataBytes));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, NAudioMgr::kSampleRate);
    PutU32(out, NAudioMgr::kSampleRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, static_cast<uint32_t>(dataBytes));
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return WriteFileAtomically(path, out.data(), out.size());
}
