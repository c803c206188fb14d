/*
 * Finds a sound's bytes, works out how large its mixer buffer must be, and hands out the locked
 * buffer for filling. Open records where the file lies or, in the synthesizers, the format;
 * SetStreaming derives bufferLength from that format, so it has to come after Open. The
 * synthesizers skip the file lookup, fill their buffers with silence and create streams that go to
 * the music thread.
 */
#include "NSoundAsset.h"

#include <cstdint>
#include <cstring>

#include "NAudioMgr.h"
#include "NLogger.h"
#include "NMusicThread.h"
#include "NStreamMgr.h"
#include "NStreamingAudio_NMS.h"
#include "NStreamingAudio_PCS.h"
#include "NStringMgr.h"

namespace {

// The synthesizers' fixed format.
ZLTMAudioFormat const kSynthFormat = {1, 16, 44100};

}  // namespace

NSoundAsset::~NSoundAsset() {
    DestroyAudioBuffer(buffer);
    buffer = nullptr;
}

bool NSoundAsset::Open(char const* path) {
    // No path means nothing to look up: the call succeeds and leaves the file fields as they were.
    if (path == nullptr) return true;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    int size = -1;
    int offset = -1;
    char* container = nullptr;
    if (!streams->GetFileLocation(path, &size, &offset, &container, NStreamMgr::kLookInSources)) {
        fileSize = -1;
        fileOffset = -1;
        LogLine(FormatTempString("Audio: sound file \"%s\" was not found", path));
        return false;
    }
    fileSize = size;
    fileOffset = offset;
    if (container != nullptr) {
        filePath = container;
        return true;
    }
    // A loose file: the stream sources name no holding file, so the folder that served it supplies the path.
    int const index = streams->FindSource(path, NStreamMgr::kLookInFolders);
    NStreamMgr::StreamSource const* const source = streams->GetSource(index);
    NString candidate(source != nullptr ? source->folder.text : "");
    candidate += path;
    // Opening the file tests whether the joined path works; if it fails, filePath falls back to
    // the path as given.
    FILE* const probe = std::fopen(candidate.text, "rb");
    if (probe != nullptr) {
        std::fclose(probe);
        filePath = candidate;
    } else {
        filePath = path;
    }
    return true;
}

void NSoundAsset::SetStreaming(bool streamed) {
    streaming = streamed;
    bufferLength = GetBufferSize();
}

bool NSoundAsset::LockBuffer(void** part1, uint32_t* length1, void** part2, uint32_t* length2) {
    if (buffer == nullptr) return false;
    return buffer->Lock(0, 0, part1, length1, part2, length2, ZLTMAudioBuffer::kLockWholeBuffer);
}

void NSoundAsset::ReadData(void*, uint32_t) {}

void NSoundAsset::UnlockBuffer(void* part1, void* part2) {
    if (buffer == nullptr) return;
    buffer->Unlock(part1, part2);
    // The data was written from byte 0, so playback has to start there too.
    buffer->SetPositions(0);
}

NAudioInterface* NSoundAsset::CreateInterface() { return nullptr; }

uint32_t NSoundAsset::GetBufferSize() { return streaming ? GetStreamBufferSize() : GetDataSize(); }

uint32_t NSoundAsset::GetStreamBufferSize() {
    NAudioMgr* const manager = NAudioMgr::GetInstance();
    float const seconds = manager->streamLength;
    // Written as a negated comparison so that a NaN length also gives 0.
    if (!(seconds > 0.0f)) return 0;
    // A ring of more bytes than a 32-bit size holds is no ring (the settings keep it to seconds).
    float const bytes = static_cast<float>(GetBytesPerSecond()) * seconds;
    return bytes < static_cast<float>(INT32_MAX) ? static_cast<uint32_t>(bytes) : 0;
}

uint32_t NSoundAsset::GetDataSize() { return 0; }

uint32_t NSoundAsset::GetBytesPerSecond() const {
    if (format.channels <= 0 || format.bits <= 0 || format.rate <= 0) return 0;
    // Mono, 16 bits, 44,100 Hz: 1 * 16 / 8 * 44100 = 88200 bytes a second, so half a second of
    // stream takes 44100 bytes.
    return static_cast<uint32_t>(format.channels * format.bits / 8 * format.rate);
}

float NSoundAsset::GetBufferDuration() const {
    uint32_t const perSecond = GetBytesPerSecond();
    return perSecond > 0 ? static_cast<float>(bufferLength) / static_cast<float>(perSecond) : 0.0f;
}

uint32_t NSoundAsset::GetBufferFrames() const {
    int32_t const frame = format.bits / 8 * format.channels;
    // A mono 16-bit frame is 2 bytes, so 44100 bytes make 22050 frames; an incomplete last frame
    // is not counted.
    return frame > 0 ? bufferLength / static_cast<uint32_t>(frame) : 0;
}

// ---- Synthesizers ----

bool NPCSpeaker::Open(char const*) {
    format = kSynthFormat;
    return true;
}

void NPCSpeaker::ReadData(void* destination, uint32_t length) {
    if (destination != nullptr) memset(destination, 0, length);
}

NAudioInterface* NPCSpeaker::CreateInterface() {
    NStreamingAudio_PCS* const stream = new NStreamingAudio_PCS(this);
    NAudioMgr::GetInstance()->GetMusicThread()->AddStream(stream);
    return stream;
}

bool NMultiSynth::Open(char const*) {
    format = kSynthFormat;
    return true;
}

void NMultiSynth::ReadData(void* destination, uint32_t length) {
    if (destination != nullptr) memset(destination, 0, length);
}

NAudioInterface* NMultiSynth::CreateInterface() {
    // The stream's constructor sizes its mix and sample arrays from bufferLength, so SetStreaming
    // must have run before this.
    NStreamingAudio_NMS* const stream = new NStreamingAudio_NMS(this);
    NAudioMgr::GetInstance()->GetMusicThread()->AddStream(stream);
    return stream;
}
