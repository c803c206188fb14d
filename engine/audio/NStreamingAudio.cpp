/*
 * Carries control calls from the main thread to the music thread and keeps a looping ring buffer
 * supplied from a source. Play, Stop, SetVolume and the like push messages; UpdateStream runs them
 * in order through the Do methods, which act on the mixer buffer. RefillRing writes from writePos
 * up to the play position, and once the source ends, the ending flag blocks further reads until
 * DoStop clears it. The message list is guarded by one lock common to all streams.
 */
#include "NStreamingAudio.h"

#include <cstring>

#include "NAudioMgr.h"
#include "NSoundAsset.h"
#include "ZLTMAudioBuffer.h"

NMutex& NStreamingAudio::GetStreamLock() {
    // Never destroyed: a stream may be deleted by the music thread while the program ends.
    static NMutex* const lock = new NMutex();
    return *lock;
}

NStreamingAudio::NStreamingAudio(NSoundAsset* owned) { asset = owned; }

NStreamingAudio::~NStreamingAudio() {}

ZLTMAudioBuffer* NStreamingAudio::GetBuffer() const { return asset != nullptr ? asset->buffer : nullptr; }

uint32_t NStreamingAudio::ForwardDistance(uint32_t from, uint32_t to, uint32_t size) {
    if (to > from) return to - from;
    // Wrapped case: in a ring of 1000 bytes, from 900 to 100 is 1000 - 900 + 100 = 200.
    if (to < from) return size > from ? size - from + to : to;
    return 0;
}

void NStreamingAudio::RefillRing(bool (*read)(void* reader, void* part, uint32_t length, uint32_t* sourceBytes), void* reader) {
    ZLTMAudioBuffer* const buffer = GetBuffer();
    // After its end a source is not read again (a read would start it over): the ring plays out what it holds.
    if (buffer == nullptr || ending || IsStopped()) return;
    uint32_t playPos = 0;
    uint32_t nextPos = 0;
    buffer->GetPositions(&playPos, &nextPos);
    uint32_t const size = buffer->size;
    uint32_t const free = ForwardDistance(writePos, playPos, size);
    float const percent = NAudioMgr::GetInstance()->streamUpdatePercent;
    // Small gaps wait for a later pass: with a size of 88200 and a percent of 0.25, nothing is
    // read until more than 22050 bytes are free.
    if (free <= static_cast<uint32_t>(static_cast<float>(size) * percent)) return;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0;
    uint32_t length2 = 0;
    if (!buffer->Lock(writePos, free, &part1, &length1, &part2, &length2, 0)) return;
    void* const parts[2] = {part1, part2};
    uint32_t const lengths[2] = {length1, length2};
    void* endPart = nullptr;
    uint32_t endBytes = 0;
    for (int i = 0; i < 2; ++i) {
        if (parts[i] == nullptr || lengths[i] == 0) continue;
        // The source ended in the first part, so the second gets silence instead of another read.
        if (endPart != nullptr) {
            memset(parts[i], 0, lengths[i]);
            continue;
        }
        uint32_t sourceBytes = lengths[i];
        if (read(reader, parts[i], lengths[i], &sourceBytes)) {
            endPart = parts[i];
            endBytes = sourceBytes;
        }
    }
    buffer->Unlock(part1, part2);
    // The locked span ran from writePos for free bytes, so it ends at the playPos read above,
    // however far the mixer has moved since.
    writePos = playPos;
    if (endPart != nullptr) SourceEnded(endPart, endBytes);
}

void NStreamingAudio::SourceEnded(void* part, uint32_t sourceBytes) {
    NScopedLock hold(GetStreamLock());
    ZLTMAudioBuffer* const buffer = GetBuffer();
    if (buffer == nullptr || part == nullptr) return;
    ending = true;
    uint32_t const offset = static_cast<uint32_t>(static_cast<uint8_t*>(part) - buffer->data);
    buffer->EndAt(offset + sourceBytes);
}

void NStreamingAudio::StartAfterPreload(uint32_t preloadedBytes) {
    ZLTMAudioBuffer* const buffer = GetBuffer();
    uint32_t const size = buffer != nullptr ? buffer->size : 0;
    // A 20000-byte source in an 88200-byte ring sets writePos to 20000, leaving 68200 bytes to
    // refill while playPos is 0; a full ring gives 0, which counts as no room.
    writePos = preloadedBytes < size ? preloadedBytes : 0;
}

void NStreamingAudio::Queue(int32_t kind, MusicMsgWrapper message) {
    message.kind = kind;
    NScopedLock hold(GetStreamLock());
    messages.push(message);
}

NAudioInterface* NStreamingAudio::Play(bool loop) {
    MusicMsgWrapper message;
    message.argument.flag = loop;
    Queue(MusicMsgWrapper::kPlay, message);
    TouchVolume();
    TouchPan();
    return this;
}

void NStreamingAudio::Pause() { Queue(MusicMsgWrapper::kPause, MusicMsgWrapper()); }

void NStreamingAudio::Stop() { Queue(MusicMsgWrapper::kStop, MusicMsgWrapper()); }

void NStreamingAudio::SetVolume(float v) {
    volume = v;
    TouchVolume();
}

void NStreamingAudio::TouchVolume() {
    MusicMsgWrapper message;
    // An own volume of 0.5 under a mix volume of 0.8 queues 0.4; the volume field keeps the 0.5.
    message.argument.value = GetMixVolume() * volume;
    Queue(MusicMsgWrapper::kSetVolume, message);
}

void NStreamingAudio::SetPan(float p) {
    pan = p;
    TouchPan();
}

void NStreamingAudio::TouchPan() {
    MusicMsgWrapper message;
    message.argument.value = pan;
    Queue(MusicMsgWrapper::kSetPan, message);
}

void NStreamingAudio::PassMsg(uint32_t word) {
    MusicMsgWrapper message;
    message.argument.word = word;
    Queue(MusicMsgWrapper::kPassMsg, message);
}

// Each call needs a matching OptReleaseMutex; until then the music thread waits in UpdateStream.
void NStreamingAudio::OptGetMutex() { GetStreamLock().Lock(); }

void NStreamingAudio::OptReleaseMutex() { GetStreamLock().Unlock(); }

void NStreamingAudio::UpdateStream(StreamFillStats*) {
    NScopedLock hold(GetStreamLock());
    // A message may queue another (none does today); the count is read on every step.
    for (uint32_t i = 0; i < messages.count; ++i) {
        // A copy, since a push during handling could move the list's storage.
        MusicMsgWrapper const message = messages[i];
        switch (message.kind) {
            case MusicMsgWrapper::kPlay: DoPlay(message.argument.flag, false); break;
            case MusicMsgWrapper::kPause: DoPause(); break;
            case MusicMsgWrapper::kStop: DoStop(); break;
            case MusicMsgWrapper::kSetVolume: DoSetVolume(message.argument.value); break;
            case MusicMsgWrapper::kSetPan: DoSetPan(message.argument.value); break;
            case MusicMsgWrapper::kPassMsg: DoPassMsg(message.argument.word); break;
            default: break;
        }
    }
    messages.setSize(0);
}

bool NStreamingAudio::IsStopped() {
    NScopedLock hold(GetStreamLock());
    ZLTMAudioBuffer* const buffer = GetBuffer();
    return buffer == nullptr || !buffer->IsPlaying();
}

void NStreamingAudio::DoPlay(bool loop, bool stopAtBufferEnd) {
    oneShot = !loop;
    NScopedLock hold(GetStreamLock());
    ZLTMAudioBuffer* const buffer = GetBuffer();
    if (buffer == nullptr) return;
    // A source that ended and has played out is not read any more: playing it again starts it over (one
    // paused before its end goes on).
    if (ending && buffer->HasPlayedToEnd()) DoStop();
    buffer->Play(!stopAtBufferEnd);
}

void NStreamingAudio::DoPause() {
    NScopedLock hold(GetStreamLock());
    // writePos and ending stay as they are, so a later play goes on from here.
    if (ZLTMAudioBuffer* const buffer = GetBuffer()) buffer->Stop();
}

void NStreamingAudio::DoStop() {
    ending = false;
    NScopedLock hold(GetStreamLock());
    ZLTMAudioBuffer* const buffer = GetBuffer();
    if (buffer == nullptr) return;
    buffer->SetPositions(0);
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0;
    uint32_t length2 = 0;
    if (buffer->Lock(0, 0, &part1, &length1, &part2, &length2, ZLTMAudioBuffer::kLockWholeBuffer)) {
        PrefillBuffer(part1, length1);
        buffer->Unlock(part1, part2);
    }
    // Matches the play position of 0: the distance between them is then 0, and the prefilled ring
    // is not refilled until playback moves on.
    writePos = 0;
}

void NStreamingAudio::DoSetVolume(float v) {
    NScopedLock hold(GetStreamLock());
    if (ZLTMAudioBuffer* const buffer = GetBuffer()) buffer->SetVolume(v);
}

void NStreamingAudio::DoSetPan(float p) {
    NScopedLock hold(GetStreamLock());
    if (ZLTMAudioBuffer* const buffer = GetBuffer()) buffer->SetPan(p);
}
