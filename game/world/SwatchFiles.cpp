/*
 * Reads and writes three small binary files: a collision grid, custom tiles with their entries,
 * and animations with their frames. Each Read empties its list, tests a count against the bytes
 * left before resizing for it, and returns false with a reason at the first thing that does not
 * fit, leaving what was read so far. Each Write appends the same fields in the same order, so the
 * two must change together. The version bytes are carried along but choose no fields here.
 */
#include "SwatchFiles.h"

#include "WorldFileReader.h"

namespace {

bool SwatchFail(std::string* why, char const* text) {
    if (why != nullptr) *why = text;
    return false;
}

}  // namespace

bool SwatchCollisionFile::Read(uint8_t const* bytes, size_t size, std::string* why) {
    WorldFileReader r(bytes, size);
    grid.clear();
    if (!r.U8(major) || !r.U8(minor) || !r.U32(countA) || !r.U32(countB)) return SwatchFail(why, "the header is cut short");
    uint64_t const cells = uint64_t(countA) * countB;  // both 32-bit: no overflow
    // A cell is one byte, so a 4 x 8 grid needs 32 bytes left. Once this passes, the Bytes call
    // below has what it asks for and its result is not tested.
    if (cells > r.Left()) return SwatchFail(why, "its grid holds more cells than the file has bytes");
    grid.resize(static_cast<size_t>(cells));
    r.Bytes(grid.data(), cells);
    return true;
}

// The grid goes out as it is, so its size must be countA x countB; with fewer cells Read refuses
// the file.
void SwatchCollisionFile::Write(std::string& out) const {
    WorldFileWriter::U8(out, major);
    WorldFileWriter::U8(out, minor);
    WorldFileWriter::U32(out, countA);
    WorldFileWriter::U32(out, countB);
    out.append(reinterpret_cast<char const*>(grid.data()), grid.size());
}

bool SwatchCustomFile::Read(uint8_t const* bytes, size_t size, std::string* why) {
    // Sizes with empty texts: a tile has two text lengths and an entry count (4 + 4 + 4), an entry
    // two text lengths, column and row (4 x 4). They limit a count before memory is taken for it;
    // texts that are too long are caught as they are read.
    constexpr uint64_t kMinTileBytes = 12, kMinEntryBytes = 16;
    WorldFileReader r(bytes, size);
    tiles.clear();
    int32_t count = 0;
    if (!r.U8(major) || !r.U8(minor) || !r.Count(count, kMinTileBytes)) return SwatchFail(why, "its custom tile count does not fit the file");
    tiles.resize(static_cast<size_t>(count));
    for (Tile& tile : tiles) {
        int32_t entryCount = 0;
        if (!r.Text(tile.name) || !r.Text(tile.definition)) return SwatchFail(why, "a custom tile's texts run past the end of the file");
        if (!r.Count(entryCount, kMinEntryBytes)) return SwatchFail(why, "a custom tile's entry count does not fit the file");
        tile.entries.resize(static_cast<size_t>(entryCount));
        for (Entry& entry : tile.entries) {
            if (!r.Text(entry.name) || !r.Text(entry.definition) || !r.I32(entry.column) || !r.I32(entry.row)) {
                return SwatchFail(why, "a custom tile's entry runs past the end of the file");
            }
        }
    }
    return true;
}

void SwatchCustomFile::Write(std::string& out) const {
    WorldFileWriter::U8(out, major);
    WorldFileWriter::U8(out, minor);
    WorldFileWriter::I32(out, static_cast<int32_t>(tiles.size()));
    for (Tile const& tile : tiles) {
        WorldFileWriter::Text(out, tile.name);
        WorldFileWriter::Text(out, tile.definition);
        WorldFileWriter::I32(out, static_cast<int32_t>(tile.entries.size()));
        for (Entry const& entry : tile.entries) {
            WorldFileWriter::Text(out, entry.name);
            WorldFileWriter::Text(out, entry.definition);
            WorldFileWriter::I32(out, entry.column);
            WorldFileWriter::I32(out, entry.row);
        }
    }
}

bool SwatchAnimationFile::Read(uint8_t const* bytes, size_t size, std::string* why) {
    // An animation without name or frames still takes 13 bytes: name length 4, frame count 4,
    // duration 4, random phase 1.
    constexpr uint64_t kMinAnimationBytes = 13, kFrameBytes = 8;
    WorldFileReader r(bytes, size);
    animations.clear();
    int32_t count = 0;
    if (!r.U8(major) || !r.U8(minor) || !r.Count(count, kMinAnimationBytes)) return SwatchFail(why, "its animation count does not fit the file");
    animations.resize(static_cast<size_t>(count));
    for (Animation& animation : animations) {
        int32_t frameCount = 0;
        if (!r.Text(animation.name)) return SwatchFail(why, "an animation's name runs past the end of the file");
        if (!r.Count(frameCount, kFrameBytes)) return SwatchFail(why, "an animation's frame count does not fit the file");
        animation.frames.resize(static_cast<size_t>(frameCount));
        for (auto& frame : animation.frames) {
            // Frames have a fixed size, so the Count test has already made sure of these bytes.
            r.I32(frame.first);
            r.I32(frame.second);
        }
        if (!r.F32(animation.duration) || !r.U8(animation.randomPhase)) return SwatchFail(why, "an animation is cut short");
    }
    return true;
}

void SwatchAnimationFile::Write(std::string& out) const {
    WorldFileWriter::U8(out, major);
    WorldFileWriter::U8(out, minor);
    WorldFileWriter::I32(out, static_cast<int32_t>(animations.size()));
    for (Animation const& animation : animations) {
        WorldFileWriter::Text(out, animation.name);
        WorldFileWriter::I32(out, static_cast<int32_t>(animation.frames.size()));
        for (auto const& frame : animation.frames) {
            WorldFileWriter::I32(out, frame.first);
            WorldFileWriter::I32(out, frame.second);
        }
        WorldFileWriter::F32(out, animation.duration);
        WorldFileWriter::U8(out, animation.randomPhase);
    }
}
