#pragma once
// The PC-speaker player: one square-wave voice at a quarter of full scale, playing tunes written as short
// music-macro texts (notes A to G with sharps and flats, octaves, lengths, tempo, articulation, rests).
// Several tunes may play at once; they overwrite each other by priority rather than add up, and a silent
// looping tune at priority 0 keeps writing zeros wherever no other tune writes.
//
// Tune text: blanks are skipped; digits set the length (1 whole, 2 half, 4 quarter...); "O" + digits the
// octave (4 at the start); "T" + digits the tempo in beats per minute (120); "P" + digits the articulation in
// percent (100); "<" and ">" shift the octave down or up; "R" is a rest; "A" to "G" are notes, followed by
// "b" (flat) or "#" (sharp), optional octave digits (which stay set) and an optional "." (one and a half
// times as long). Anything else is skipped. A tempo or length of 0 is ignored (the previous one stays).

#include <cstdint>

#include "NStreamingAudio.h"
#include "NUtilVector.h"

class NPCSpeaker;

struct NPCSDatum {
    int32_t note = -1;       // 0..107 (57 is A at 440 Hz), or -1 for a rest
    float duration = 0.0f;   // seconds
    float gate = 1.0f;       // share of the duration during which the tone sounds
};

struct NPCSTune {
    NUtilVector<NPCSDatum> notes;
    bool loop = false;
    int32_t priority = 0;    // higher overwrites lower
};

struct NPCSTune_Playing {
    NUtilVector<NPCSDatum> notes;
    bool loop = false;
    int32_t priority = 0;
    float phase = 0.0f;       // radians
    int32_t noteIndex = 0;
    float noteTime = 0.0f;    // seconds into the current note
    int32_t writePos = -1;    // ring position up to which the tune has rendered; -1 before its first render
    int32_t holdUntil = -1;   // position before which the tune renders without writing; -1 for none
    bool finished = false;
};

// Turns a tune text into notes (emptying the vector first).
void ParsePCSTune(char const* text, NUtilVector<NPCSDatum>& notes);
// Seconds the notes last in all; 0 for none.
float GetPCSTuneLength(NUtilVector<NPCSDatum> const& notes);

class NStreamingAudio_PCS : public NStreamingAudio {
public:
    static constexpr int kNoteCount = 108;

    NUtilVector<NPCSTune_Playing> tunes;  // sorted by ascending priority
    float noteStep[kNoteCount];           // cycles per sample of each note
    int16_t* samples = nullptr;           // the ring image, bufferLength bytes

    explicit NStreamingAudio_PCS(NPCSpeaker* asset);
    ~NStreamingAudio_PCS() override;

    virtual void PlayTune(NPCSTune const& tune);  // under the stream lock
    virtual void ResetTunes();                    // only the silent "1R" tune at priority 0 stays

    void UpdateStream(StreamFillStats* stats) override;
    void PrefillBuffer(void* destination, uint32_t length) override;  // silence

private:
    void RenderTune(NPCSTune_Playing& tune, uint32_t playPos, uint32_t start, uint32_t fill, uint32_t size);
};
