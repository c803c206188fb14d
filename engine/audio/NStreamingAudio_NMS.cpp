#include "NStreamingAudio_NMS.h"

#include <cmath>
#include <cstring>

#include "NAudioMgr.h"
#include "NDCBias.h"
#include "NFIRFilter.h"
#include "NReverbLink.h"
#include "NSoundAsset.h"
#include "NTimer.h"
#include "ZLTMAudioBuffer.h"

namespace {

constexpr float kNMSSampleTime = 2.2675737e-5f;  // one sample at 44,100 Hz
constexpr float kLevelSlew = 0.07256236f;     // level change per sample: 0 to 15 in 207 samples
constexpr float kGoldenRatio = 1.618034f;
// A chain never holds more delay links than this, whatever the message says.
constexpr uint32_t kMaxReverbLinks = 32;
constexpr uint32_t kIgnoredMessageBits = 0xC0000000u;
// Samples the chain filters at a time: small enough to stay in the nearest cache.
constexpr uint32_t kChainBlock = 512;

// The triangle's 16 steps, k / 15 for k = 0..15: the values the step number divided by 15 gives, without
// a division a sample.
constexpr float kTriangleSteps[16] = {0.0f / 15.0f, 1.0f / 15.0f, 2.0f / 15.0f, 3.0f / 15.0f, 4.0f / 15.0f, 5.0f / 15.0f, 6.0f / 15.0f, 7.0f / 15.0f,
                                      8.0f / 15.0f, 9.0f / 15.0f, 10.0f / 15.0f, 11.0f / 15.0f, 12.0f / 15.0f, 13.0f / 15.0f, 14.0f / 15.0f, 15.0f / 15.0f};

int16_t ToSample(float value) {
    float const scaled = std::trunc((value + 1.0f) * 0.5f * 65535.0f) - 32768.0f;
    if (!(scaled >= -32768.0f)) return -32768;  // also NaN
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

NM2Tune const& SilentTune() {
    static NM2Tune const* const tune = new NM2Tune();
    return *tune;
}

}  // namespace

NStreamingAudio_NMS::NStreamingAudio_NMS(NMultiSynth* owned) : NStreamingAudio(owned) {
    bufferBytes = owned != nullptr ? owned->bufferLength : 0;
    mixBuffer = new float[bufferBytes / 2 + 1]();
    samples = new int16_t[bufferBytes / 2 + 1]();
    StopAllTunes();
}

NStreamingAudio_NMS::~NStreamingAudio_NMS() {
    for (uint32_t i = 0; i < effects.count; ++i) delete effects[i];
    effects.setSize(0);
    delete[] mixBuffer;
    delete[] samples;
}

void NStreamingAudio_NMS::GetPlayingTunes(NUtilVector<NM2Tune_Playing>& out) {
    NScopedLock hold(GetStreamLock());
    out = tunes;
}

void NStreamingAudio_NMS::PlayTune(NM2Tune const& tune, NHashedString const& name, int32_t kind) {
    NScopedLock hold(GetStreamLock());
    if (!(name == NHashedString()) && IsTunePlaying(name)) return;
    NM2Tune_Playing playing;
    playing.rows = tune.rows;
    playing.loop = tune.loop;
    // A loop point outside the rows (a tune built in code) returns to the start.
    playing.loopPoint = tune.loopPoint >= 0.0f && tune.loopPoint < static_cast<float>(tune.rows.count) ? tune.loopPoint : 0.0f;
    playing.name = name;
    playing.kind = kind;
    playing.finished = tune.rows.count == 0;
    tunes.push(playing);
}

void NStreamingAudio_NMS::StopAllTunes() {
    NScopedLock hold(GetStreamLock());
    tunes.setSize(0);
    PlayTune(SilentTune(), NHashedString(), 0);
}

bool NStreamingAudio_NMS::IsTunePlaying(NHashedString const& name) {
    NScopedLock hold(GetStreamLock());
    for (uint32_t i = 0; i < tunes.count; ++i) {
        if (tunes[i].name == name) return true;
    }
    return false;
}

void NStreamingAudio_NMS::StopTune(NHashedString const& name) {
    NScopedLock hold(GetStreamLock());
    uint32_t i = 0;
    while (i < tunes.count) {
        if (tunes[i].name == name) tunes.erase(i, 1);
        else ++i;
    }
}

void NStreamingAudio_NMS::PrefillBuffer(void* destination, uint32_t length) {
    if (destination != nullptr) memset(destination, 0, length);
}

uint32_t NStreamingAudio_NMS::GetStartDelayBytes() {
    // The multi-synth's format: mono 16-bit at 44,100 Hz.
    constexpr uint32_t kBytesPerSecond = 88200;
    float const delay = NAudioMgr::GetInstance()->streamWriteDelay;
    if (!(delay > 0.0f)) return 0;
    float const bytes = static_cast<float>(kBytesPerSecond / 2) * (delay < 1.0f ? delay : 1.0f);
    return static_cast<uint32_t>(bytes) & ~1u;
}

// What rendering a tune changes: the tune's position and voices, and the stream's noise register. A run of samples works on a copy in locals, which the compiler
// keeps in registers (the mix buffer the run writes could otherwise alias the tune's fields).
struct NStreamingAudio_NMS::SynthState {
    float tickTime;
    float elapsed;
    int32_t row;
    bool finished;
    float phase[4];
    float currentLevel[4];
    uint16_t noiseRegister;
    bool noiseMode;
};

namespace {

constexpr int kTriangleVoice = 2;
constexpr int kNoiseVoice = 3;

// A row's voice records, taken out of the row for the samples it lasts.
struct RowVoices {
    float step[4];
    float duty[4];
    float target[4];
    bool noiseMode;
    bool quiet;  // every level's target is 0
};

RowVoices LoadRow(NM2Datum const& row) {
    RowVoices r;
    for (int v = 0; v < 4; ++v) {
        r.step[v] = row.voices[v].phaseStep;
        r.duty[v] = row.voices[v].duty;
        r.target[v] = row.voices[v].level;
    }
    r.noiseMode = row.voices[kNoiseVoice].noiseMode;
    r.quiet = r.target[0] == 0.0f && r.target[1] == 0.0f && r.target[2] == 0.0f && r.target[3] == 0.0f;
    return r;
}

void ClockNoise(NStreamingAudio_NMS::SynthState& s, uint32_t clocks) {
    for (uint32_t c = 0; c < clocks; ++c) {
        uint32_t const r = s.noiseRegister;
        uint32_t const feedback = (r & 1u) ^ ((s.noiseMode ? (r >> 6) : (r >> 1)) & 1u);
        s.noiseRegister = static_cast<uint16_t>(((r >> 1) & 0x3FFFu) | (feedback << 14));
    }
}

// Renders count samples of the tune, each times scale added into out.
void RenderRun(NStreamingAudio_NMS::SynthState& s, NStreamingAudio_NMS::MixMemo& memo, NM2Tune_Playing const& tune, float* out, uint32_t count, float scale) {
    uint32_t const rowCount = tune.rows.count;
    if (rowCount == 0) s.finished = true;
    RowVoices row = LoadRow(s.finished ? NM2Datum() : tune.rows.data[static_cast<uint32_t>(s.row)]);
    // Whether every level is at its target, which it keeps until the next row.
    bool settled = false;
    for (uint32_t i = 0; i < count; ++i) {
        s.tickTime += kNMSSampleTime;
        if (s.tickTime > NM2Tune::kTickSeconds && !s.finished) {
            while (s.tickTime > NM2Tune::kTickSeconds && !s.finished) {
                s.tickTime -= NM2Tune::kTickSeconds;
                s.elapsed += NM2Tune::kTickSeconds;
                s.row += 1;
                if (static_cast<uint32_t>(s.row) >= rowCount) {
                    if (tune.loop) {
                        float const whole = std::floor(tune.loopPoint);
                        s.row = static_cast<int32_t>(whole);
                        s.tickTime += (tune.loopPoint - whole) * NM2Tune::kTickSeconds;
                    } else {
                        s.finished = true;
                    }
                }
            }
            if (!s.finished) row = LoadRow(tune.rows.data[static_cast<uint32_t>(s.row)]);
            settled = false;
        }
        if (s.finished) {
            out[i] += 0.0f * scale;
            continue;
        }
        uint32_t noiseClocks = 0;
        for (int v = 0; v < 4; ++v) {
            float phase = s.phase[v] + row.step[v];
            if (phase >= 1.0f) {
                float const wraps = std::floor(phase);
                phase -= wraps;
                if (v == kNoiseVoice) noiseClocks += static_cast<uint32_t>(wraps);
            }
            s.phase[v] = phase;
        }
        if (settled && row.quiet) {
            // Every level rests at 0 (the silent tune, a rest on all voices): the mix is exactly 0, and
            // only the phases and the noise register move on.
            s.noiseMode = row.noiseMode;
            ClockNoise(s, noiseClocks);
            out[i] += 0.0f * scale;
            continue;
        }
        float voices[4];
        int triangleStep = 0;
        uint32_t high = 0;  // which waves are high: bit 0 and 1 the pulses, bit 2 the noise
        for (int v = 0; v < 4; ++v) {
            float const phase = s.phase[v];
            float wave;
            if (v < kTriangleVoice) {
                uint32_t const on = phase >= row.duty[v] ? 1u : 0u;
                high |= on << v;
                wave = static_cast<float>(on);
            } else if (v == kTriangleVoice) {
                wave = kTriangleSteps[triangleStep = static_cast<int>(std::fabs(phase - 0.5f) * 2.0f * 15.999f)];
            } else {
                uint32_t const on = (s.noiseRegister >> 14) & 1u;
                high |= on << 2;
                wave = static_cast<float>(on);
            }
            voices[v] = wave;
        }
        // A level at its target (most samples) stays: the slew would add 0 to it.
        if (!settled) {
            settled = true;
            for (int v = 0; v < 4; ++v) {
                if (s.currentLevel[v] == row.target[v]) continue;
                float delta = row.target[v] - s.currentLevel[v];
                if (delta > kLevelSlew) delta = kLevelSlew;
                if (delta < -kLevelSlew) delta = -kLevelSlew;
                float const level = s.currentLevel[v] + delta;
                s.currentLevel[v] = level < 0.0f ? 0.0f : (level > 15.0f ? 15.0f : level);
                settled = settled && s.currentLevel[v] == row.target[v];
            }
        }
        for (int v = 0; v < 4; ++v) voices[v] *= s.currentLevel[v];
        s.noiseMode = row.noiseMode;
        ClockNoise(s, noiseClocks);
        // The chip's mixing formulas; a silent pair of voices gives 0 rather than a division by 0. Their
        // results are kept by which waves are high (and the triangle's step), so a voice at a steady level
        // finds its result again without the divisions.
        float const pulses = voices[0] + voices[1];
        NStreamingAudio_NMS::MixMemo::Entry& pulseEntry = memo.pulse[high & 3u];
        if (pulses != pulseEntry.input) {
            pulseEntry.input = pulses;
            pulseEntry.result = pulses > 0.0f ? 95.88f / (8128.0f / pulses + 100.0f) : 0.0f;
        }
        float const tnd = voices[kTriangleVoice] * 0.00012155099f + voices[kNoiseVoice] * 8.169267e-5f;
        NStreamingAudio_NMS::MixMemo::Entry& tndEntry = memo.tnd[triangleStep * 2 + (high >> 2)];
        if (tnd != tndEntry.input) {
            tndEntry.input = tnd;
            tndEntry.result = tnd > 0.0f ? 159.79f / (1.0f / tnd + 100.0f) : 0.0f;
        }
        out[i] += 0.8f * (pulseEntry.result + tndEntry.result) * scale;
    }
}

}  // namespace

namespace {

// Copies a tune's changing fields between its record and a run's state, either way.
template <class From, class To>
void CopyTuneState(From const& from, To& to) {
    to.tickTime = from.tickTime;
    to.elapsed = from.elapsed;
    to.row = from.row;
    to.finished = from.finished;
    for (int v = 0; v < 4; ++v) {
        to.phase[v] = from.phase[v];
        to.currentLevel[v] = from.currentLevel[v];
    }
}

}  // namespace

NStreamingAudio_NMS::SynthState NStreamingAudio_NMS::TakeSynthState(NM2Tune_Playing const& tune) {
    SynthState s;
    CopyTuneState(tune, s);
    s.noiseRegister = noiseRegister;
    s.noiseMode = noiseMode;
    return s;
}

void NStreamingAudio_NMS::KeepSynthState(SynthState const& s, NM2Tune_Playing& tune) {
    CopyTuneState(s, tune);
    noiseRegister = s.noiseRegister;
    noiseMode = s.noiseMode;
}

float NStreamingAudio_NMS::RenderSample(NM2Tune_Playing& tune) {
    SynthState s = TakeSynthState(tune);
    float value = 0.0f;
    RenderRun(s, mixMemo, tune, &value, 1, 1.0f);
    KeepSynthState(s, tune);
    return value;
}

uint32_t NStreamingAudio_NMS::RenderTune(NM2Tune_Playing& tune, uint32_t playPos, uint32_t nextPos, uint32_t fill, uint32_t size, uint32_t* first) {
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    if (tune.writePos < 0) {
        // A tune started now sounds a little after the mixer's next position, never in committed audio.
        tune.writePos = static_cast<int32_t>((nextPos + GetStartDelayBytes()) % size);
    }
    float scale = 1.0f;
    if (tune.kind == kKindMusic) scale = manager->musicVolume;
    else if (tune.kind == kKindSound) scale = manager->soundVolume;
    uint32_t const half = size / 2;
    uint32_t const stopAt = playPos / 2;
    uint32_t const end = ((nextPos + fill) % size) / 2;
    uint32_t index = (static_cast<uint32_t>(tune.writePos) % size) / 2;
    *first = index;
    uint32_t rendered = 0;
    SynthState s = TakeSynthState(tune);
    while (index != stopAt && index != end) {
        // A run up to the ring's end, playPos or the region's end, whichever comes first.
        uint32_t limit = half;
        if (stopAt > index && stopAt < limit) limit = stopAt;
        if (end > index && end < limit) limit = end;
        float* const out = mixBuffer + index;
        uint32_t const count = limit - index;
        RenderRun(s, mixMemo, tune, out, count, scale);
        index = limit == half ? 0 : limit;
        rendered += count;
    }
    KeepSynthState(s, tune);
    tune.writePos = static_cast<int32_t>(index * 2);
    return rendered;
}

void NStreamingAudio_NMS::RunChain(uint32_t index, uint32_t count, int32_t mode) {
    uint32_t const half = bufferBytes / 2;
    float block[kChainBlock];
    while (count > 0) {
        // Up to the ring's end or a block's worth, whichever comes first.
        uint32_t n = half - index < count ? half - index : count;
        if (n > kChainBlock) n = kChainBlock;
        memcpy(block, mixBuffer + index, n * sizeof(float));
        uint32_t e = 0;
        if (filtersFirst) {
            // Each filter waits on its own previous sample; run side by side, they wait together.
            NDCBias* const bias = static_cast<NDCBias*>(effects[0]);
            NFIRFilter* const low = static_cast<NFIRFilter*>(effects[1]);
            NFIRFilter* const high = static_cast<NFIRFilter*>(effects[2]);
            NDCBias::Kernel b = bias->Take(mode);
            NFIRFilter::Kernel l = low->Take(mode);
            NFIRFilter::Kernel h = high->Take(mode);
            for (uint32_t i = 0; i < n; ++i) block[i] = h.HighPass(l.LowPass(b.Step(block[i])));
            bias->Keep(b, mode);
            low->Keep(l, mode);
            high->Keep(h, mode);
            e = 3;
        }
        for (; e < effects.count; ++e) effects[e]->ProcessBlock(block, n, mode);
        if (mode == NAudioEffect::kPreview) {
            for (uint32_t i = 0; i < n; ++i) samples[index + i] = ToSample(block[i]);
        }
        index = index + n == half ? 0 : index + n;
        count -= n;
    }
}

void NStreamingAudio_NMS::UpdateStream(StreamFillStats* stats) {
    NTimer timer;
    timer.Reset();
    NStreamingAudio::UpdateStream(stats);
    {
        NScopedLock hold(GetStreamLock());
        ZLTMAudioBuffer* const buffer = GetBuffer();
        uint32_t const size = buffer != nullptr ? buffer->size : 0;
        if (!IsStopped() && size >= 2 && size <= bufferBytes) {
            uint32_t playPos = 0;
            uint32_t nextPos = 0;
            buffer->GetPositions(&playPos, &nextPos);
            nextPos %= size;
            uint32_t const free = ForwardDistance(writePos, playPos, size);
            uint32_t const gap = ForwardDistance(playPos, nextPos, size);
            if (stats != nullptr) stats->cursorGap = gap;
            uint32_t fill = size - gap < 2 * free ? size - gap : 2 * free;
            fill &= ~1u;
            if (stats != nullptr) stats->stepLockRatio = lastFill != 0 ? static_cast<float>(free) / static_cast<float>(lastFill) : 0.0f;
            lastFill = fill;
            if (fill >= static_cast<uint32_t>(static_cast<float>(size) * NAudioMgr::GetInstance()->streamUpdatePercent) && fill > 0) {
                if (stats != nullptr) stats->bytesWritten = fill;
                uint32_t i = 0;
                while (i < tunes.count) {
                    if (tunes[i].finished) tunes.erase(i, 1);
                    else ++i;
                }
                uint32_t const half = size / 2;
                uint32_t const next = nextPos / 2;
                // Samples the mixer has taken are final: they advance the effects' committed state and
                // are cleared for the ring's next round. Where the preview passed them as they are, the
                // committed state takes the preview's state there.
                uint32_t const commitFrom = mixCommitPos % half;
                uint32_t const commitCount = ForwardDistance(commitFrom, next, half);
                if (previewCurrent && commitCount <= ForwardDistance(commitFrom, convertedTo, half)) {
                    for (uint32_t e = 0; e < effects.count; ++e) effects[e]->CommitPreview(commitCount);
                } else {
                    RunChain(commitFrom, commitCount, NAudioEffect::kCommit);
                    previewCurrent = false;
                }
                if (commitCount <= half - commitFrom) {
                    memset(mixBuffer + commitFrom, 0, commitCount * sizeof(float));
                } else {
                    memset(mixBuffer + commitFrom, 0, (half - commitFrom) * sizeof(float));
                    memset(mixBuffer, 0, (commitCount - (half - commitFrom)) * sizeof(float));
                }
                // A tune that adds into samples the preview converted makes its state stale from there.
                uint32_t const converted = previewCurrent ? ForwardDistance(next, convertedTo, half) : 0;
                for (i = 0; i < tunes.count; ++i) {
                    uint32_t first = 0;
                    uint32_t const rendered = RenderTune(tunes[i], playPos, nextPos, fill, size, &first);
                    // The rendered run meets the converted samples when it starts among them or wraps round to them.
                    uint32_t const start = ForwardDistance(next, first, half);
                    if (rendered > 0 && (start < converted || rendered > half - start)) previewCurrent = false;
                }
                uint32_t const count = fill / 2;
                if (!previewCurrent) {
                    for (uint32_t e = 0; e < effects.count; ++e) effects[e]->SyncChannels();
                    RunChain(next, count, NAudioEffect::kPreview);
                    convertedTo = (next + count) % half;
                    previewCurrent = true;
                } else if (converted < count) {
                    RunChain(convertedTo, count - converted, NAudioEffect::kPreview);
                    convertedTo = (next + count) % half;
                }
                mixCommitPos = next;
                void* part1 = nullptr;
                void* part2 = nullptr;
                uint32_t length1 = 0;
                uint32_t length2 = 0;
                // The copy runs under the buffer lock: the region starts where the next callback reads,
                // and a callback starting meanwhile must not see half-written samples.
                NScopedLock mixing(GetAudioBufferLock());
                if (buffer->Lock(nextPos, fill, &part1, &length1, &part2, &length2, 0)) {
                    uint8_t const* const image = reinterpret_cast<uint8_t const*>(samples);
                    if (part1 != nullptr) memcpy(part1, image + (nextPos & ~1u), length1);
                    if (part2 != nullptr) memcpy(part2, image, length2);
                    buffer->GetPositions(&playPos, nullptr);
                    buffer->Unlock(part1, part2);
                }
                writePos = playPos;
            }
        }
    }
    timer.Update();
    if (stats != nullptr) stats->writeDuration = static_cast<float>(timer.Delta);
}

uint32_t NStreamingAudio_NMS::MakeEffectWord(uint32_t highDelayMs, uint32_t lowDelayMs, uint32_t dry15, uint32_t wet15, uint32_t attenuation) {
    return ((highDelayMs & 0x3FFu) << 20) | ((lowDelayMs & 0xFFu) << 12) | ((dry15 & 0xFu) << 8) | ((wet15 & 0xFu) << 4) | (attenuation & 0xFu);
}

void NStreamingAudio_NMS::BuildEffectChain(uint32_t word, NUtilVector<NAudioEffect*>& chain, uint32_t previewLead) {
    for (uint32_t i = 0; i < chain.count; ++i) delete chain[i];
    chain.setSize(0);
    float const high = static_cast<float>((word >> 20) & 0x3FFu);
    float const low = static_cast<float>((word >> 12) & 0xFFu);
    float const dry = static_cast<float>((word >> 8) & 0xFu) / 15.0f;
    float const wet = static_cast<float>((word >> 4) & 0xFu) / 15.0f;
    float const attenuation = static_cast<float>(word & 0xFu);
    chain.push(new NDCBias(0.005f, 1.0f, previewLead));
    chain.push(new NFIRFilter(NFIRFilter::kLowPass, 14000.0f, previewLead));
    chain.push(new NFIRFilter(NFIRFilter::kHighPass, 90.0f, previewLead));
    if (high >= low && high > 0.0f && wet > 0.0f) {
        // A low delay of 0 would never be passed: links stop once shorter than one sample.
        float const oneSampleMs = 1000.0f / 44100.0f;
        float delay = high;
        uint32_t links = 0;
        do {
            chain.push(new NReverbLink(delay, dry, wet, attenuation, previewLead));
            delay /= kGoldenRatio;
            ++links;
        } while (delay >= low && delay >= oneSampleMs && links < kMaxReverbLinks);
    }
}

void NStreamingAudio_NMS::DoPassMsg(uint32_t word) {
    if (word & kIgnoredMessageBits) return;
    NScopedLock hold(GetStreamLock());
    // The preview runs at most a ring ahead of the committed state.
    BuildEffectChain(word, effects, bufferBytes / 2);
    previewCurrent = false;
    NDCBias const* const bias = effects.count >= 3 ? dynamic_cast<NDCBias const*>(effects[0]) : nullptr;
    NFIRFilter const* const low = effects.count >= 3 ? dynamic_cast<NFIRFilter const*>(effects[1]) : nullptr;
    NFIRFilter const* const high = effects.count >= 3 ? dynamic_cast<NFIRFilter const*>(effects[2]) : nullptr;
    filtersFirst = bias != nullptr && bias->windowLength > 0 && low != nullptr && low->mode == NFIRFilter::kLowPass && high != nullptr &&
                   high->mode == NFIRFilter::kHighPass;
}
