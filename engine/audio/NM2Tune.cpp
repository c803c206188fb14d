/*
 * Reads tune files into rows of four voices for the synthesizer to play. The path constructor
 * fetches the bytes and hands them to Load, which checks the header, finds the loop settings, and
 * passes each 32-bit voice word to DecodeVoice. Load refuses a broken header but accepts a file
 * with missing rows, reporting that through complete, and the constructor turns the two cases into
 * different warnings.
 */
#include "NM2Tune.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "NLogger.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"

namespace {

constexpr size_t kHeaderBytes = 24;
// No tune runs longer than an hour of rows; a larger count is damage.
constexpr uint32_t kMaxRows = 60u * 60u * 60u;

// Assembled byte by byte, so neither the alignment of the data nor the machine's byte order
// matters.
uint32_t U32(uint8_t const* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(uint8_t const* p) {
    uint32_t const u = U32(p);
    int32_t v;
    memcpy(&v, &u, 4);
    return v;
}

}  // namespace

// A default tune is one silent row, not an empty list.
NM2Tune::NM2Tune() { rows.push(NM2Datum{{NM2Voice{0.0f, 0.0f, 0.0f, false}, NM2Voice{0.0f, 0.0f, 0.0f, false}, NM2Voice{0.0f, 0.0f, 0.0f, false}, NM2Voice{0.0f, 0.0f, 0.0f, false}}}); }

namespace {

// A tune file that is damaged is shipped data refused: said on standard error, once per file (tunes are read
// again on every play).
void WarnOfTuneOnce(char const* path, char const* what) {
    static std::mutex lock;
    static std::set<std::string> warned;
    {
        std::lock_guard<std::mutex> hold(lock);
        // insert reports false for a path already in the set. The lock covers the set alone and is
        // released before the logging.
        if (!warned.insert(path).second) return;
    }
    LogWarning(FormatString("Audio: tune \"%s\" %s", path, what));
}

}  // namespace

NM2Tune::NM2Tune(char const* path) {
    loop = false;
    char* bytes = nullptr;
    int size = -1;
    if (path == nullptr || !NStreamMgr::GetInstance()->ReadFile(path, &bytes, &size, NStreamMgr::kLookInSources, false)) {
        LogLine(FormatTempString("Audio: tune \"%s\" was not found", path != nullptr ? path : ""));
        return;
    }
    bool complete = false;
    if (!Load(reinterpret_cast<uint8_t const*>(bytes), size > 0 ? static_cast<size_t>(size) : 0, &complete)) {
        WarnOfTuneOnce(path, "is damaged and plays nothing");
    } else if (!complete) {
        WarnOfTuneOnce(path, "is cut short: it plays only the rows it still holds");
    }
    delete[] bytes;
}

// Bits 0-15 are the fraction of a semitone, 16-23 the note, 24-27 the level, 28-29 a selector, 30
// noise and 31 "no duty". 0x2F450000 is note 69 at level 15 with selector 2: a duty of 0.5 and a
// phase step of 440 / 44,100, about 0.00998 cycles per sample.
NM2Voice NM2Tune::DecodeVoice(uint32_t word) {
    NM2Voice voice;
    double const fraction = static_cast<double>(word & 0xFFFFu) / 65536.0;
    double const note = static_cast<double>((word >> 16) & 0xFFu);
    voice.phaseStep = static_cast<float>(440.0 * std::pow(1.0594630943592953, note + fraction - 69.0) / 44100.0);
    voice.level = static_cast<float>((word >> 24) & 0xFu);
    uint32_t const selector = (word >> 28) & 0x3u;
    bool const noDuty = (word & 0x80000000u) != 0;
    bool const noise = (word & 0x40000000u) != 0;
    voice.duty = 0.5f;
    voice.noiseMode = false;
    if (!noDuty) {
        static float const kDuties[4] = {0.125f, 0.25f, 0.5f, 0.75f};
        voice.duty = kDuties[selector];
    } else if (noise) {
        // Bit 30 counts just when bit 31 is set; the selector then picks the noise mode instead of
        // a duty.
        voice.noiseMode = selector != 0;
    }
    return voice;
}

bool NM2Tune::Load(uint8_t const* data, size_t size, bool* complete) {
    if (complete != nullptr) *complete = false;
    // Cleared before any check, so a refused file leaves an empty tune that does not loop, even if
    // this object held rows before.
    rows.setSize(0);
    loop = false;
    loopPoint = 0.0f;
    if (data == nullptr || size < kHeaderBytes) {
        LogLine("Audio: a tune file is shorter than its header");
        return false;
    }
    int32_t const major = I32(data + 4);
    int32_t const minor = I32(data + 8);
    int32_t const recordSize = I32(data + 16);
    int32_t const dataSize = I32(data + 20);
    if (recordSize <= 0 || dataSize < 0) {
        LogLine(FormatTempString("Audio: a tune file has a record size of %d and a data size of %d", recordSize, dataSize));
        return false;
    }
    // Files before version 1.1 carry no flag byte and count as looping. The flag moves the loop
    // point from offset 24 to 25, which is why it is copied with memcpy.
    bool const hasLoopFlag = major > 1 || (major == 1 && minor >= 1);
    size_t position = kHeaderBytes;
    bool fileLoop = true;
    if (hasLoopFlag) {
        if (position + 1 > size) return false;
        fileLoop = data[position] != 0;
        position += 1;
    }
    if (position + 4 > size) {
        LogLine("Audio: a tune file ends before its loop point");
        return false;
    }
    float point;
    memcpy(&point, data + position, 4);
    position += 4;
    // Every row is 16 bytes whatever the record size says; the count is cut to the rows the file holds.
    uint32_t count = static_cast<uint32_t>(dataSize / recordSize);
    // A partial last row is not counted: a 100-byte file with the flag has 71 bytes after offset
    // 29, which is 4 rows.
    size_t const available = (size - position) / kRowBytes;
    if (count > available) {
        LogLine(FormatTempString("Audio: a tune file names %u rows and holds %u; the rest is dropped", count, static_cast<uint32_t>(available)));
        count = static_cast<uint32_t>(available);
    } else if (complete != nullptr) {
        *complete = true;
    }
    if (count > kMaxRows) count = kMaxRows;
    for (uint32_t r = 0; r < count; ++r) {
        NM2Datum row;
        for (int v = 0; v < 4; ++v) row.voices[v] = DecodeVoice(U32(data + position + r * kRowBytes + static_cast<size_t>(v) * 4));
        rows.push(row);
    }
    loop = fileLoop && count > 0;  // nothing to return to in an empty tune
    // The loop point is a position in rows and must lie inside the tune; any other value returns
    // to the start.
    if (!(point >= 0.0f && point < static_cast<float>(count))) point = 0.0f;  // also NaN
    loopPoint = point;
    return true;
}

float NM2Tune::GetLength() const { return static_cast<float>(rows.count) * kTickSeconds; }
