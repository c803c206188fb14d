// Audio against its real-time budget. The multi-synth renders tunes through its effect chain (and, for
// comparison, without it), the music thread's refills and the mixer on a driven clock: "audio_s_per_s"
// is seconds of audio rendered per second of CPU (above 1 keeps up; the reference is real time). The
// mixer callback mixes 32 one-shot sounds and 3 streams: "period_share" is the CPU time of one callback
// as a share of the 1,024 frames (23.2 ms) it must fill in time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NAudioOfflineRenderer.h"
#include "NM2Tune.h"
#include "NSound.h"
#include "NSoundAsset.h"
#include "NStreamingAudio_NMS.h"
#include "ZLTMAudioBuffer.h"

namespace {

constexpr uint32_t kEffectWord = 0x06414a4au;  // 100 to 20 ms reverb: four delay links after the filters
constexpr double kCallbackSeconds = 1024.0 / 44100.0;

// A busy tune: every voice sounding, a new note each row.
NM2Tune BusyTune(int offset) {
    NM2Tune tune;
    tune.rows.setSize(0);
    for (int r = 0; r < 240; ++r) {
        NM2Datum row;
        uint32_t const note = static_cast<uint32_t>(48 + (r * 7 + offset) % 36);
        uint32_t const words[4] = {(note << 16) | (12u << 24) | (2u << 28), ((note + 4) << 16) | (9u << 24) | (1u << 28),
                                   0x80000000u | ((note - 12) << 16) | (15u << 24), 0xC0000000u | (1u << 28) | (90u << 16) | (6u << 24)};
        for (int v = 0; v < 4; ++v) row.voices[v] = NM2Tune::DecodeVoice(words[v]);
        tune.rows.push(row);
    }
    tune.loop = true;
    tune.loopPoint = 0.0f;
    return tune;
}

// Arguments: busy tunes, and whether the effect chain runs (1) or not (0).
void BM_MultiSynthTunes(benchmark::State& state) {
    int const tunes = static_cast<int>(state.range(0));
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    NAudioInterface* const sound = audio->LoadSound(nullptr, "MultiSynth", NHashedString(), true);
    NStreamingAudio_NMS* const synth = static_cast<NStreamingAudio_NMS*>(sound->GetStreamingSound());
    if (state.range(1) != 0) synth->PassMsg(kEffectWord);
    synth->Play(true);
    for (int t = 0; t < tunes; ++t) synth->PlayTune(BusyTune(t * 5), NHashedString(("Tune" + std::to_string(t)).c_str()), NStreamingAudio_NMS::kKindMusic);
    NAudioOfflineRenderer renderer;
    renderer.keepOutput = false;
    for (auto _ : state) renderer.StepUntil(renderer.framesMixed + 44100);  // one second of audio
    state.counters["audio_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    audio->ReleaseSound("MultiSynth");
    renderer.RunMusicPass();
    NAudioMgr::DestroyInstance();
}
BENCHMARK(BM_MultiSynthTunes)->Args({1, 1})->Args({4, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

void BM_MixerCallback32OneShots3Streams(benchmark::State& state) {
    NAudioMgr* const audio = NAudioMgr::GetInstance();
    // 32 one-shot instances: private copies of a second of mono 16-bit samples, looping so they last.
    ZLTMAudioFormat const mono{1, 16, 44100};
    std::vector<ZLTMAudioBuffer*> buffers;
    for (int i = 0; i < 32; ++i) {
        ZLTMAudioBuffer* const b = audio->CreateBuffer(ZLTMAudioBufferDesc{88200, &mono});
        for (uint32_t k = 0; k < b->size; ++k) b->data[k] = static_cast<uint8_t>(k * 31 + i);
        b->SetVolume(0.03f);
        b->SetPan(static_cast<float>(i % 5) * 0.2f - 0.4f);
        b->Play(true);
        buffers.push_back(b);
    }
    // 3 streams: the synthesizers and a stereo ring like a music file's.
    NAudioInterface* const synth = audio->LoadSound(nullptr, "MultiSynth", NHashedString(), true);
    NAudioInterface* const speaker = audio->LoadSound(nullptr, "PCSpeaker", NHashedString(), true);
    synth->Play(true);
    speaker->Play(true);
    ZLTMAudioFormat const stereo{2, 16, 44100};
    ZLTMAudioBuffer* const music = audio->CreateBuffer(ZLTMAudioBufferDesc{88200, &stereo});
    music->Play(true);
    NAudioOfflineRenderer renderer;
    renderer.RunMusicPass();  // the streams' play messages
    std::vector<int16_t> out(2048);
    for (auto _ : state) {
        MixAudio(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * 2));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["period_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCallbackSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (ZLTMAudioBuffer* b : buffers) DestroyAudioBuffer(b);
    DestroyAudioBuffer(music);
    NAudioMgr::DestroyInstance();
}
BENCHMARK(BM_MixerCallback32OneShots3Streams)->Unit(benchmark::kMicrosecond);

}  // namespace
