/*
 * Opens an Ogg Vorbis sound, checks its format against the mixer, preloads its first samples and
 * creates the streams that play it. libvorbisfile reaches the bytes through three callbacks over
 * an NAudioFileRange. Open leaves decoder and file open for one ReadData, which decodes the
 * preload and releases both. decoderOpen tells whether vorbisFile holds state that ov_clear must
 * free; the static OpenDecoder and Decode take any decoder and leave that flag to their caller.
 */
#include "NOggVorbisFile.h"

#include <climits>
#include <cstring>

#include "NAudioMgr.h"
#include "NCore.h"
#include "NLogger.h"
#include "NMusicThread.h"
#include "NStreamingAudio_Ogg.h"
#include "NStringMgr.h"

namespace {

// A stream with more holes than this in one read is treated as damaged.
constexpr int kMaxHolesPerRead = 64;

// Follows fread in returning whole items, not bytes: with size 4 and count 10, 38 bytes read make
// 9 items. The early return also keeps the division off a size of 0.
size_t RangeRead(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0 || count == 0) return 0;
    size_t const bytes = static_cast<NAudioFileRange*>(source)->Read(ptr, size * count);
    return bytes / size;
}

// Turns each whence form into one position within the range: in a range of 5000 bytes, SEEK_END
// with offset -100 seeks to 4900.
int RangeSeek(void* source, ogg_int64_t offset, int whence) {
    NAudioFileRange* const range = static_cast<NAudioFileRange*>(source);
    if (range == nullptr || !range->IsOpen()) return -1;
    int64_t target = offset;
    if (whence == SEEK_CUR) target = range->Tell() + offset;
    else if (whence == SEEK_END) target = range->Size() + offset;
    else if (whence != SEEK_SET) return -1;
    return range->Seek(target) ? 0 : -1;
}

long RangeTell(void* source) { return static_cast<long>(static_cast<NAudioFileRange*>(source)->Tell()); }

void LogOgg(char const* text) { LogLine(text); }

}  // namespace

NOggVorbisFile::NOggVorbisFile() {
    memset(&vorbisFile, 0, sizeof(vorbisFile));
    memset(&info, 0, sizeof(info));
}

NOggVorbisFile::~NOggVorbisFile() {
    if (decoderOpen) ov_clear(&vorbisFile);
    decoderOpen = false;
}

bool NOggVorbisFile::OpenDecoder(OggVorbis_File* decoder, NAudioFileRange* range, vorbis_info* out, bool log) {
    ov_callbacks callbacks;
    callbacks.read_func = &RangeRead;
    callbacks.seek_func = &RangeSeek;
    callbacks.close_func = nullptr;  // the range closes its own file
    callbacks.tell_func = &RangeTell;
    if (ov_open_callbacks(range, decoder, nullptr, 0, callbacks) != 0) return false;
    vorbis_info const* const current = ov_info(decoder, -1);
    if (current == nullptr) {
        ov_clear(decoder);
        return false;
    }
    // A shallow copy: its codec_setup pointer still belongs to the decoder, so after ov_clear only
    // plain values such as channels and rate may be used.
    if (out != nullptr) *out = *current;
    if (log) {
        vorbis_comment const* const comment = ov_comment(decoder, -1);
        if (comment != nullptr) {
            for (int i = 0; i < comment->comments; ++i) {
                if (comment->user_comments[i] != nullptr) LogOgg(FormatTempString("%s\n", comment->user_comments[i]));
            }
        }
        LogOgg(FormatTempString("\nBitstream is %d channel, %ldHz\n", current->channels, current->rate));
        LogOgg(FormatTempString("\nDecoded length: %ld samples\n", static_cast<long>(ov_pcm_total(decoder, -1))));
        LogOgg(FormatTempString("Encoded by: %s\n\n", comment != nullptr && comment->vendor != nullptr ? comment->vendor : ""));
    }
    return true;
}

// Loops because ov_read may return fewer bytes than asked. With length 4096, stopAtEnd set and
// 1000 bytes left, it decodes 1000, reads 0, rewinds, zeroes the other 3096 and returns true with
// sourceBytes 1000. A stream that ends exactly at length returns false; its end shows only on the
// next call.
bool NOggVorbisFile::Decode(OggVorbis_File* decoder, void* destination, uint32_t length, bool stopAtEnd, uint32_t* sourceBytes) {
    char* out = static_cast<char*>(destination);
    if (sourceBytes != nullptr) *sourceBytes = 0;
    if (out == nullptr) return false;
    char* const first = out;
    bool emptySinceRewind = false;
    int holes = 0;
    while (length > 0) {
        int bitstream = 0;
        int const want = length > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
        long const got = ov_read(decoder, out, want, 0, 2, 1, &bitstream);
        if (got > 0) {
            out += got;
            length -= static_cast<uint32_t>(got);
            emptySinceRewind = false;
            continue;
        }
        if (got == OV_HOLE && ++holes <= kMaxHolesPerRead) continue;  // a gap in the data: decoding resumes after it
        bool const damaged = got < 0;
        // The rewind comes before the decision to stop, so after a normal end the next call starts
        // at the first sample.
        bool const rewound = ov_raw_seek(decoder, 0) == 0;
        if (damaged || !rewound || stopAtEnd || emptySinceRewind) {
            if (damaged) LogLine("Audio: an Ogg Vorbis stream is damaged; the sound ends here");
            memset(out, 0, length);
            if (sourceBytes != nullptr) *sourceBytes = static_cast<uint32_t>(out - first);
            return true;
        }
        // A second end with no samples since this rewind means an empty stream; without the flag a
        // looping read would never finish.
        emptySinceRewind = true;
    }
    if (sourceBytes != nullptr) *sourceBytes = static_cast<uint32_t>(out - first);
    return false;
}

bool NOggVorbisFile::Open(char const* path) {
    if (path == nullptr || !NSoundAsset::Open(path)) return false;
    if (!file.Open(filePath.text, fileOffset, fileSize)) {
        LogLine(FormatTempString("Audio: sound file \"%s\" could not be opened", path));
        return false;
    }
    // Decided here, on the main thread, for the stream's own opening on the music thread too: the logging
    // switch lives in the configuration, which only the main thread reads.
    NCore* const core = NCore::GetInstance();
    logInfo = core != nullptr && core->DoLogging();
    if (!OpenDecoder(&vorbisFile, &file, &info, logInfo)) {
        LogLine(FormatTempString("Audio: \"%s\" is not an Ogg Vorbis stream", path));
        file.Close();
        return false;
    }
    decoderOpen = true;
    format.channels = info.channels;
    format.bits = 16;
    format.rate = static_cast<int32_t>(info.rate);
    if (!IsMixableFormat(format)) {
        LogLine(FormatTempString("Audio: \"%s\" has %d channels at %d Hz, which the mixer cannot play", path, format.channels, format.rate));
        // The decoder is cleared before its file closes, and the flag drops so that the destructor
        // does not clear it again.
        ov_clear(&vorbisFile);
        decoderOpen = false;
        file.Close();
        return false;
    }
    return true;
}

void NOggVorbisFile::ReadData(void* destination, uint32_t length) {
    if (decoderOpen) {
        Decode(&vorbisFile, destination, length, true);
        ov_clear(&vorbisFile);
        decoderOpen = false;
    } else if (destination != nullptr) {
        memset(destination, 0, length);
    }
    file.Close();
}

NAudioInterface* NOggVorbisFile::CreateInterface() {
    NStreamingAudio_Ogg* const stream = new NStreamingAudio_Ogg(this);
    // The music thread keeps this pointer, opens the stream on its next pass and deletes it after
    // RemoveStream, so the caller must not delete it.
    NAudioMgr::GetInstance()->GetMusicThread()->AddStream(stream);
    return stream;
}
