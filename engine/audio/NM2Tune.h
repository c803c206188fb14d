#pragma once
// A multi-synth tune: rows of four voice records (pulse 1, pulse 2, triangle, noise), one row per 1/60 s.
//
// The ".nm2" file, little-endian, packed: uint32 (not read), int32 major and int32 minor version, uint32
// (not read), int32 record size, int32 record data size, from version 1.1 a uint8 loop flag, a float loop
// point in rows, then per row four uint32 voice words. A voice word: bits 0-15 fraction of a semitone in
// 1/65536, bits 16-23 note (69 is A at 440 Hz), bits 24-27 level, bits 28-29 duty selector (0.125, 0.25,
// 0.5, 0.75) when bit 31 is clear, or with bits 31 and 30 set the noise mode (0 long, else short period).

#include <cstddef>
#include <cstdint>

#include "NUtilVector.h"

struct NM2Voice {
    float phaseStep = 0.0f;  // cycles per sample
    float level = 0.0f;      // 0..15
    float duty = 0.5f;       // share of each cycle at 0 before the pulse switches to 1
    bool noiseMode = false;  // short-period noise tap
};

struct NM2Datum {
    NM2Voice voices[4];
};

class NM2Tune {
public:
    static constexpr uint32_t kRowBytes = 16;
    static constexpr float kTickSeconds = 0.0166667f;  // one row

    NUtilVector<NM2Datum> rows;
    bool loop = true;
    float loopPoint = 0.0f;  // in rows: integer part the row, fraction a part of a tick

    NM2Tune();                          // one silent row, looping: plays silence forever
    explicit NM2Tune(char const* path);  // reads the file through the stream sources; empty (no rows) when unreadable

    // Reads a ".nm2" file's bytes. A damaged header (short, a record size of 0 or below, a negative data
    // size) is refused with a log line and leaves the tune empty: no rows, not looping, which plays nothing
    // and finishes at once. A file cut short of the rows it names plays the rows it holds, with a log line;
    // complete, when given, receives whether it held them all. A loop point outside the rows becomes 0.
    bool Load(uint8_t const* data, size_t size, bool* complete = nullptr);
    float GetLength() const;            // seconds of one pass through the rows

    static NM2Voice DecodeVoice(uint32_t word);
};
