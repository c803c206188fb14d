#include "ZLTMAudioBuffer.h"

#include <cmath>
#include <cstring>

#include "NCore.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NUtilVector.h"

namespace {

// The device's rate: every buffer's read position is scaled from it.
constexpr uint32_t kOutputRate = 44100;
// No real source plays faster than this; a larger rate in a file is damage.
constexpr int32_t kMaxRate = 384000;

NMutex& BufferLock() {
    // Never destroyed: the device's thread may still take it while the program ends.
    static NMutex* const lock = new NMutex();
    return *lock;
}

NUtilVector<ZLTMAudioBuffer*>& Registered() {
    static NUtilVector<ZLTMAudioBuffer*>* const list = new NUtilVector<ZLTMAudioBuffer*>();
    return *list;
}

void Register(ZLTMAudioBuffer* buffer) {
    NScopedLock hold(BufferLock());
    Registered().push(buffer);
}

uint32_t FrameBytes(ZLTMAudioBuffer const& b) { return static_cast<uint32_t>(b.channels * (b.bits / 8)); }

// Output frames the mixer sums at a time, on the stack.
constexpr uint32_t kMixChunk = 256;

// Adds the next count frames of a playing buffer, with its volume and pan, into interleaved stereo sums;
// stops the buffer at the end of its data or of its source.
void MixInto(ZLTMAudioBuffer& b, float* sums, uint32_t count) {
    uint32_t const frameBytes = FrameBytes(b);
    uint32_t const rate = static_cast<uint32_t>(b.rate);
    uint32_t const wholeStep = rate / kOutputRate;
    uint32_t const fractionStep = rate % kOutputRate;
    // A pan towards one side quietens the other; the factor of the side kept is exactly 1.
    float const leftGain = b.pan > 0.0f ? 1.0f - b.pan : 1.0f;
    float const rightGain = b.pan < 0.0f ? 1.0f + b.pan : 1.0f;
    float const volume = b.volume;
    uint32_t mixFrames = b.mixFrames;
    uint32_t mixFraction = b.mixFraction;
    for (uint32_t j = 0; j < count; ++j) {
        // The source frame under this output frame: the rate's share of the frames past playPos, counted
        // exactly from the carried fraction.
        uint32_t const offset = mixFrames * frameBytes;
        mixFrames += wholeStep;
        mixFraction += fractionStep;
        if (mixFraction >= kOutputRate) {
            mixFraction -= kOutputRate;
            ++mixFrames;
        }
        if (offset >= b.readLimit) {
            // The end of a stream's source: the rest of the ring is not its sound.
            b.playing = false;
            break;
        }
        uint32_t position = offset + b.playPos;
        if (position >= b.size) {
            if (!b.looping) {
                b.playPos = 0;
                b.playing = false;
                break;
            }
            position %= b.size;
        }
        uint8_t const* const p = b.data + position;
        float l = 0.0f;
        float r = 0.0f;
        if (b.bits == 16) {
            int16_t s0;
            memcpy(&s0, p, 2);
            l = static_cast<float>(s0);
            if (b.channels == 2) {
                int16_t s1;
                memcpy(&s1, p + 2, 2);
                r = static_cast<float>(s1);
            } else {
                r = l;
            }
        } else {
            l = static_cast<float>(static_cast<int8_t>(p[0])) * 256.0f;
            r = b.channels == 2 ? static_cast<float>(static_cast<int8_t>(p[1])) * 256.0f : l;
        }
        sums[j * 2] += l * volume * leftGain;
        sums[j * 2 + 1] += r * volume * rightGain;
    }
    b.mixFrames = mixFrames;
    b.mixFraction = mixFraction;
}

}  // namespace

NMutex& GetAudioBufferLock() { return BufferLock(); }

uint32_t GetAudioBufferCount() {
    NScopedLock hold(BufferLock());
    return Registered().count;
}

uint64_t GetAudioBufferBytes() {
    NScopedLock hold(BufferLock());
    NUtilVector<ZLTMAudioBuffer*> const& list = Registered();
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < list.count; ++i) bytes += list[i]->size;
    return bytes;
}

bool IsMixableFormat(ZLTMAudioFormat const& format) {
    return (format.channels == 1 || format.channels == 2) && (format.bits == 8 || format.bits == 16) && format.rate > 0 &&
           format.rate <= kMaxRate;
}

ZLTMAudioBuffer* CreateAudioBuffer(ZLTMAudioBufferDesc const& description) {
    if (description.format == nullptr || !IsMixableFormat(*description.format)) {
        ZLTMAudioFormat const f = description.format != nullptr ? *description.format : ZLTMAudioFormat();
        LogLine(FormatTempString("Audio: refused a buffer of %d channels, %d bits, %d Hz: the mixer plays 1 or 2 channels of 8 or 16 bits",
                                 f.channels, f.bits, f.rate));
        return nullptr;
    }
    ZLTMAudioBuffer* const buffer = new ZLTMAudioBuffer();
    buffer->channels = description.format->channels;
    buffer->bits = description.format->bits;
    buffer->rate = description.format->rate;
    // A partial last frame could never be read whole: it is dropped.
    uint32_t const frame = FrameBytes(*buffer);
    buffer->size = description.length - description.length % frame;
    buffer->data = new uint8_t[buffer->size > 0 ? buffer->size : 1]();
    Register(buffer);
    return buffer;
}

ZLTMAudioBuffer* CopyAudioBuffer(ZLTMAudioBuffer* source) {
    if (source == nullptr) return nullptr;
    ZLTMAudioBuffer* const buffer = new ZLTMAudioBuffer();
    {
        NScopedLock hold(BufferLock());
        buffer->size = source->size;
        buffer->channels = source->channels;
        buffer->bits = source->bits;
        buffer->rate = source->rate;
    }
    buffer->data = new uint8_t[buffer->size > 0 ? buffer->size : 1]();
    if (buffer->size > 0) memcpy(buffer->data, source->data, buffer->size);
    Register(buffer);
    return buffer;
}

void DestroyAudioBuffer(ZLTMAudioBuffer* buffer) {
    if (buffer == nullptr) return;
    {
        NScopedLock hold(BufferLock());
        Registered().eraseElement(buffer);
    }
    delete[] buffer->data;
    delete buffer;
}

void ZLTMAudioBuffer::GetPositions(uint32_t* play, uint32_t* next) {
    NScopedLock hold(BufferLock());
    if (play != nullptr) *play = playPos;
    if (next != nullptr) *next = nextPos;
}

void ZLTMAudioBuffer::SetPositions(uint32_t position) {
    NScopedLock hold(BufferLock());
    playPos = position;
    nextPos = position;
    playFraction = 0;
    nextFraction = 0;
    bytesToEnd = -1;
}

void ZLTMAudioBuffer::EndAt(uint32_t position) {
    NScopedLock hold(BufferLock());
    if (size == 0) return;
    uint32_t const from = nextPos % size;
    position %= size;
    bytesToEnd = position >= from ? position - from : size - from + position;
}

bool ZLTMAudioBuffer::Lock(uint32_t start, uint32_t length, void** part1, uint32_t* length1, void** part2, uint32_t* length2, uint32_t flags) {
    NScopedLock hold(BufferLock());
    if (locked || size == 0) return false;
    if (flags & kLockWholeBuffer) length = size;
    if (flags & kLockFromNextPos) start = nextPos;
    // A start at the very end (nextPos may rest there) is the beginning of the ring; a longer request than
    // the ring would write one region twice.
    start %= size;
    if (length > size) length = size;
    locked = true;
    if (part1 != nullptr) *part1 = data + start;
    if (start + length > size) {
        if (length1 != nullptr) *length1 = size - start;
        if (part2 != nullptr) *part2 = data;
        if (length2 != nullptr) *length2 = length - (size - start);
    } else {
        if (length1 != nullptr) *length1 = length;
        if (part2 != nullptr) *part2 = nullptr;
        if (length2 != nullptr) *length2 = 0;
    }
    return true;
}

bool ZLTMAudioBuffer::HasPlayedToEnd() {
    NScopedLock hold(BufferLock());
    return bytesToEnd == 0 && !playing;
}

void ZLTMAudioBuffer::Unlock(void*, void*) {
    NScopedLock hold(BufferLock());
    locked = false;
}

bool ZLTMAudioBuffer::IsPlaying() {
    NScopedLock hold(BufferLock());
    return playing;
}

void ZLTMAudioBuffer::Play(bool loop) {
    NScopedLock hold(BufferLock());
    playing = true;
    looping = loop;
}

void ZLTMAudioBuffer::Stop() {
    NScopedLock hold(BufferLock());
    playing = false;
}

void ZLTMAudioBuffer::SetVolume(float v) {
    NScopedLock hold(BufferLock());
    volume = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    if (std::isnan(v)) volume = 0.0f;
}

void ZLTMAudioBuffer::SetPan(float p) {
    NScopedLock hold(BufferLock());
    pan = p < -1.0f ? -1.0f : (p > 1.0f ? 1.0f : p);
    if (std::isnan(p)) pan = 0.0f;
}

void MixAudio(void*, uint8_t* stream, int length) {
    if (stream == nullptr || length <= 0) return;
    int16_t* const out = reinterpret_cast<int16_t*>(stream);
    uint32_t const frames = static_cast<uint32_t>(length) / 4;
    NScopedLock hold(BufferLock());
    NUtilVector<ZLTMAudioBuffer*>& list = Registered();

    // Advance pass: where this callback reads each buffer, and where the next one will.
    for (uint32_t i = 0; i < list.count; ++i) {
        ZLTMAudioBuffer& b = *list[i];
        if (!b.playing) continue;
        if (b.size == 0) {
            // Nothing to read; a wrap would divide by the size.
            b.playing = false;
            continue;
        }
        if (b.nextPos >= b.playPos || b.looping) {
            b.playPos = b.nextPos;
            b.playFraction = b.nextFraction;
        } else {
            b.playPos = 0;
            b.playing = false;
            continue;
        }
        b.readLimit = UINT32_MAX;
        if (b.bytesToEnd == 0) {
            b.playing = false;
            continue;
        }
        // The bytes this callback consumes in the buffer's own format: its rate's share of the frames, the
        // fraction of a source frame left over carried to the next callback, so a 22,050 Hz source advances
        // by half as many frames and an 8,000 Hz one neither drifts nor loses pitch.
        uint64_t const passed = static_cast<uint64_t>(b.playFraction) + static_cast<uint64_t>(frames) * static_cast<uint32_t>(b.rate);
        uint32_t const count = static_cast<uint32_t>(passed / kOutputRate) * FrameBytes(b);
        b.nextFraction = static_cast<uint32_t>(passed % kOutputRate);
        if (b.bytesToEnd > 0) {
            b.readLimit = b.bytesToEnd < UINT32_MAX ? static_cast<uint32_t>(b.bytesToEnd) : UINT32_MAX;
            b.bytesToEnd -= b.bytesToEnd < count ? b.bytesToEnd : count;
        }
        if (count < b.size) {
            b.nextPos = (b.playPos + count) % b.size;
        } else {
            b.nextPos = b.playPos != 0 ? b.playPos : b.size;
        }
        b.mixFrames = 0;
        b.mixFraction = b.playFraction;
    }

    // Mix pass: buffer by buffer over a chunk of frames, each frame's sums taking the buffers in list
    // order as they are registered.
    float sums[kMixChunk * 2];
    for (uint32_t first = 0; first < frames; first += kMixChunk) {
        uint32_t const n = frames - first < kMixChunk ? frames - first : kMixChunk;
        for (uint32_t k = 0; k < n * 2; ++k) sums[k] = 0.0f;
        for (uint32_t i = 0; i < list.count; ++i) {
            ZLTMAudioBuffer& b = *list[i];
            if (b.playing) MixInto(b, sums, n);
        }
        for (uint32_t k = 0; k < n * 2; ++k) {
            float s = sums[k];
            if (s < -32768.0f) s = -32768.0f;
            out[first * 2 + k] = s < 32767.0f ? static_cast<int16_t>(s) : static_cast<int16_t>(32767);
        }
    }
    // A length that is not a whole number of frames: the odd bytes are silence.
    for (uint32_t k = frames * 4; k < static_cast<uint32_t>(length); ++k) stream[k] = 0;
}
