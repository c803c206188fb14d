/*
 * Parses tune texts into timed notes and renders them as square waves into samples, an image of
 * the ring from which each refill copies the region ahead of the mixer. Tunes render in ascending
 * priority over the same image, so the last one written wins. Each tune keeps its own phase, note
 * time and ring position and resumes there at the next refill. PlayTune, ResetTunes and
 * UpdateStream share the tune list under the stream lock.
 */
#include "NStreamingAudio_PCS.h"

#include <cmath>
#include <cstring>

#include "NAudioMgr.h"
#include "NSoundAsset.h"
#include "ZLTMAudioBuffer.h"

namespace {

constexpr double kSemitone = 1.0594630943592953;  // 2 to the power 1/12
constexpr int kNoteA440 = 57;
constexpr float kPCSTwoPi = 6.2831855f;
constexpr float kPCSSampleTime = 2.2675737e-5f;     // one sample at 44,100 Hz
constexpr float kAmplitude = 0.25f;              // a quarter of full scale
// Numbers in a tune text beyond this are damage; they are held here so durations stay finite.
constexpr int kMaxNumber = 100000;

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits at p (advancing it); -1 when there is none.
int ReadNumber(char const*& p) {
    if (!IsDigit(*p)) return -1;
    int value = 0;
    while (IsDigit(*p)) {
        // Adding digits stops at the cap, so the value cannot pass 999,999 or overflow, while the
        // remaining digits are still consumed: 123456 comes back as 100000.
        if (value < kMaxNumber) value = value * 10 + (*p - '0');
        ++p;
    }
    return value > kMaxNumber ? kMaxNumber : value;
}

float Gate(int percent) {
    float const g = static_cast<float>(percent) / 100.0f;
    return g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
}

int16_t PCSToSample(float value) {
    // 0.25 gives 40959 - 32768 = 8191, and -0.25 gives 24575 - 32768 = -8193.
    float const scaled = std::trunc((value + 1.0f) * 0.5f * 65535.0f) - 32768.0f;
    if (scaled < -32768.0f) return -32768;
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

int CompareByPriority(NPCSTune_Playing const* a, NPCSTune_Playing const* b, void*) {
    return a->priority < b->priority ? -1 : (a->priority > b->priority ? 1 : 0);
}

}  // namespace

void ParsePCSTune(char const* text, NUtilVector<NPCSDatum>& notes) {
    notes.setSize(0);
    if (text == nullptr) return;
    int octave = 4;
    int length = 4;
    int tempo = 120;
    int percent = 100;
    int shift = 0;
    char const* p = text;
    while (*p != '\0') {
        char const c = *p;
        if (IsBlank(c)) {
            ++p;
        } else if (IsDigit(c)) {
            int const n = ReadNumber(p);
            if (n > 0) length = n;  // a length of 0 would give a note without end
        } else if (c == 'O' || c == 'T' || c == 'P') {
            ++p;
            int const n = ReadNumber(p);
            if (n < 0) continue;
            if (c == 'O') octave = n;
            else if (c == 'T') { if (n > 0) tempo = n; }  // a tempo of 0 would too
            else percent = n;
        } else if (c == '<') {
            // The shift adds up over the rest of the text and an explicit octave does not clear
            // it: after O4, one shift down makes A 9 + 3 * 12 = 45, which is 220 Hz.
            --shift;
            ++p;
        } else if (c == '>') {
            ++shift;
            ++p;
        } else if (c == 'R') {
            ++p;
            NPCSDatum rest;
            rest.note = -1;
            // A whole note is four beats, or 240 seconds divided by the tempo: tempo 120 and
            // length 4 give 0.5 seconds.
            rest.duration = 240.0f / static_cast<float>(tempo) / static_cast<float>(length);
            rest.gate = Gate(percent);
            notes.push(rest);
        } else if (c >= 'A' && c <= 'G') {
            static int const kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
            int semitone = kSemitones[c - 'A'];
            ++p;
            if (*p == 'b') { --semitone; ++p; }
            else if (*p == '#') { ++semitone; ++p; }
            // Digits right after a note are its octave, not a length, so "C5 8D" needs the blank
            // to make D an eighth.
            int const newOctave = ReadNumber(p);
            if (newOctave >= 0) octave = newOctave;
            float duration = 240.0f / static_cast<float>(tempo) / static_cast<float>(length);
            if (*p == '.') duration *= 1.5f;  // the "." itself is skipped as an unknown character
            long note = semitone + static_cast<long>(octave + shift) * 12;
            // The clamp also keeps a low flat from turning into a rest: Cb in octave 0 comes to
            // -1, the mark of a rest, and is raised to 0.
            if (note < 0) note = 0;
            if (note > NStreamingAudio_PCS::kNoteCount - 1) note = NStreamingAudio_PCS::kNoteCount - 1;
            NPCSDatum datum;
            datum.note = static_cast<int32_t>(note);
            datum.duration = duration;
            datum.gate = Gate(percent);
            notes.push(datum);
        } else {
            ++p;
        }
    }
}

float GetPCSTuneLength(NUtilVector<NPCSDatum> const& notes) {
    double total = 0.0;
    for (uint32_t i = 0; i < notes.count; ++i) total += notes[i].duration;
    return static_cast<float>(total);
}

NStreamingAudio_PCS::NStreamingAudio_PCS(NPCSpeaker* owned) : NStreamingAudio(owned) {
    for (int n = 0; n < kNoteCount; ++n) noteStep[n] = static_cast<float>(440.0 * std::pow(kSemitone, n - kNoteA440) / 44100.0);
    uint32_t const bytes = owned != nullptr ? owned->bufferLength : 0;
    samples = new int16_t[bytes / 2 + 1]();
    ResetTunes();
}

NStreamingAudio_PCS::~NStreamingAudio_PCS() { delete[] samples; }

void NStreamingAudio_PCS::ResetTunes() {
    NScopedLock hold(GetStreamLock());
    tunes.setSize(0);
    NPCSTune silent;
    ParsePCSTune("1R", silent.notes);
    silent.loop = true;
    silent.priority = 0;
    // PlayTune takes the stream lock again while it is held here, so the lock must let the same
    // thread re-enter.
    PlayTune(silent);
}

void NStreamingAudio_PCS::PlayTune(NPCSTune const& tune) {
    NScopedLock hold(GetStreamLock());
    NPCSTune_Playing playing;
    playing.notes = tune.notes;
    playing.loop = tune.loop;
    playing.priority = tune.priority;
    // A tune started behind a louder one that has rendered ahead stays silent until that point.
    ZLTMAudioBuffer* const buffer = GetBuffer();
    uint32_t const size = buffer != nullptr ? buffer->size : 0;
    int32_t holdPosition = -1;
    for (uint32_t i = 0; i < tunes.count; ++i) {
        NPCSTune_Playing const& other = tunes[i];
        if (other.priority <= tune.priority || other.writePos < 0) continue;
        int32_t position = other.writePos;
        // A position below writePos, the play position of the last refill, has wrapped; adding
        // size puts it back in ring order. With size 1000 and writePos 800, 100 becomes 1100 and
        // beats 900. RenderTune reduces it modulo size again.
        if (static_cast<uint32_t>(position) < writePos) position += static_cast<int32_t>(size);
        if (position > holdPosition) holdPosition = position;
    }
    playing.holdUntil = holdPosition;
    if (playing.notes.count == 0) playing.finished = true;  // an empty tune has nothing to play
    tunes.push(playing);
    tunes.sort(&CompareByPriority, nullptr, false);
}

void NStreamingAudio_PCS::PrefillBuffer(void* destination, uint32_t length) {
    if (destination != nullptr) memset(destination, 0, length);
}

void NStreamingAudio_PCS::RenderTune(NPCSTune_Playing& tune, uint32_t playPos, uint32_t start, uint32_t fill, uint32_t size) {
    if (tune.finished || tune.notes.count == 0) {
        tune.finished = true;
        return;
    }
    // A new tune begins at the mixer's next position; an older one goes on where it stopped.
    if (tune.writePos < 0) tune.writePos = static_cast<int32_t>(start);
    uint32_t const half = size / 2;
    uint32_t const end = ((start + fill) % size) / 2;
    uint32_t const stopAt = playPos / 2;
    bool silent = tune.holdUntil >= 0;
    uint32_t const holdIndex = silent ? (static_cast<uint32_t>(tune.holdUntil) % size) / 2 : 0;
    uint32_t index = (static_cast<uint32_t>(tune.writePos) % size) / 2;
    while (index != stopAt && index != end) {
        // While held, the tune still advances its phase and notes, so it comes in partway through
        // at the hold point instead of starting late.
        if (silent && index == holdIndex) {
            silent = false;
            tune.holdUntil = -1;
        }
        NPCSDatum const& note = tune.notes[static_cast<uint32_t>(tune.noteIndex)];
        float value = 0.0f;
        // A 0.5 second note at gate 0.8 sounds for 0.4 seconds. Its tail, like a rest, still
        // writes zeros and so silences lower-priority tunes there.
        bool const sounding = note.note >= 0 && tune.noteTime < note.duration * note.gate;
        // Silence is a literal 0 because PCSToSample(0.0f) truncates 32767.5 and would give -1.
        int16_t sample = 0;
        if (sounding) {
            value = std::cos(static_cast<double>(tune.phase)) > 0.0 ? kAmplitude : -kAmplitude;
            sample = PCSToSample(value);
        }
        if (!silent) samples[index] = sample;
        if (note.note >= 0 && note.note < kNoteCount) {
            tune.phase += noteStep[note.note] * kPCSTwoPi;
            while (tune.phase > kPCSTwoPi) tune.phase -= kPCSTwoPi;
        }
        index = (index + 1) % half;
        tune.noteTime += kPCSSampleTime;
        // Notes shorter than one sample are passed over; a whole round of the tune without any time in it
        // (every note of zero length) ends the tune instead of spinning here.
        uint32_t skipped = 0;
        while (!tune.finished && tune.noteTime > tune.notes[static_cast<uint32_t>(tune.noteIndex)].duration) {
            float const duration = tune.notes[static_cast<uint32_t>(tune.noteIndex)].duration;
            // The remainder carries into the next note, so note ends falling between samples do
            // not add up to a drift.
            tune.noteTime -= std::isfinite(duration) ? duration : tune.noteTime;
            ++tune.noteIndex;
            if (static_cast<uint32_t>(tune.noteIndex) >= tune.notes.count) {
                tune.noteIndex = 0;
                if (!tune.loop) tune.finished = true;
            }
            if (++skipped > tune.notes.count) tune.finished = true;
        }
        if (tune.finished) break;
    }
    tune.writePos = static_cast<int32_t>(index * 2);
}

void NStreamingAudio_PCS::UpdateStream(StreamFillStats* stats) {
    NStreamingAudio::UpdateStream(stats);
    NScopedLock hold(GetStreamLock());
    if (IsStopped()) return;
    ZLTMAudioBuffer* const buffer = GetBuffer();
    uint32_t const size = buffer->size;
    if (size < 2) return;
    uint32_t playPos = 0;
    uint32_t nextPos = 0;
    buffer->GetPositions(&playPos, &nextPos);
    // What has played since the last completed refill. The region is twice that, limited to the
    // ring less the gap: with size 44,100, 4,000 bytes played and a gap of 1,000, fill is the
    // smaller of 43,100 and 8,000.
    uint32_t const free = ForwardDistance(writePos, playPos, size);
    uint32_t const gap = ForwardDistance(playPos, nextPos, size);
    uint32_t const start = nextPos % size;
    uint32_t fill = size - gap < 2 * free ? size - gap : 2 * free;
    fill &= ~1u;
    // Returning here leaves writePos alone, so the played bytes keep adding up until the share is
    // exceeded.
    if (fill <= static_cast<uint32_t>(static_cast<float>(size) * NAudioMgr::GetInstance()->streamUpdatePercent)) return;
    // A tune that finishes in the rendering below stays listed until a later refill gets here, and
    // until then its writePos still counts in PlayTune's hold.
    uint32_t i = 0;
    while (i < tunes.count) {
        if (tunes[i].finished) tunes.erase(i, 1);
        else ++i;
    }
    for (i = 0; i < tunes.count; ++i) RenderTune(tunes[i], playPos, start, fill, size);
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t length1 = 0;
    uint32_t length2 = 0;
    // The copy runs under the buffer lock: the region starts where the next callback reads, and a
    // callback starting meanwhile must not see half-written samples.
    NScopedLock mixing(GetAudioBufferLock());
    if (buffer->Lock(start, fill, &part1, &length1, &part2, &length2, 0)) {
        uint8_t const* const image = reinterpret_cast<uint8_t const*>(samples);
        // The image has the ring's layout: the first part copies from its own offset and the
        // second, after the wrap, from the start.
        if (part1 != nullptr) memcpy(part1, image + (start & ~1u), length1);
        if (part2 != nullptr) memcpy(part2, image, length2);
        buffer->GetPositions(&playPos, nullptr);
        buffer->Unlock(part1, part2);
    }
    // This is the play position, not the end of what was written; the next refill measures from
    // it.
    writePos = playPos;
}
