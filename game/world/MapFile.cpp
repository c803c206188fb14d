/*
 * Reads and writes the binary map file, whose first two bytes, the version, decide which fields
 * each record has. Read goes through the bytes once in file order and, before it resizes a list,
 * compares the claimed size with the bytes left, using the smallest record that version allows.
 * Write visits the same fields in the same order under the same AtLeast conditions. The two must
 * be changed together, edge helpers and legacy block included, or what follows the first
 * difference is misread.
 */
#include "MapFile.h"

#include "WorldFileReader.h"

namespace {

// The kind and flags bytes, which even an edge without optional fields has.
constexpr uint64_t kMinEdgeBytes = 2;

bool Fail(std::string* why, char const* text) {
    if (why != nullptr) *why = text;
    return false;
}

// The low four bits of the flags say which fields follow, in the order room, map, checkpoint,
// point. With flags 5 and checkpoint "A" an edge takes 2 + 8 + 4 + 1 = 15 bytes. A field whose bit
// is clear takes no bytes and keeps what the edge held.
bool ReadEdge(WorldFileReader& r, MapFileEdge& edge) {
    if (!r.U8(edge.kind) || !r.U8(edge.flags)) return false;
    if ((edge.flags & MapFileEdge::kHasRoom) && (!r.I32(edge.roomX) || !r.I32(edge.roomY))) return false;
    if ((edge.flags & MapFileEdge::kHasMap) && !r.Text(edge.map)) return false;
    if ((edge.flags & MapFileEdge::kHasCheckpoint) && !r.Text(edge.checkpoint)) return false;
    if ((edge.flags & MapFileEdge::kHasPoint) && (!r.I32(edge.pointX) || !r.I32(edge.pointY))) return false;
    return true;
}

// The flags alone decide what goes out: a map name without kHasMap is dropped, and a set bit
// writes the field even when it is empty, since ReadEdge will expect it.
void WriteEdge(std::string& out, MapFileEdge const& edge) {
    WorldFileWriter::U8(out, edge.kind);
    WorldFileWriter::U8(out, edge.flags);
    if (edge.flags & MapFileEdge::kHasRoom) {
        WorldFileWriter::I32(out, edge.roomX);
        WorldFileWriter::I32(out, edge.roomY);
    }
    if (edge.flags & MapFileEdge::kHasMap) WorldFileWriter::Text(out, edge.map);
    if (edge.flags & MapFileEdge::kHasCheckpoint) WorldFileWriter::Text(out, edge.checkpoint);
    if (edge.flags & MapFileEdge::kHasPoint) {
        WorldFileWriter::I32(out, edge.pointX);
        WorldFileWriter::I32(out, edge.pointY);
    }
}

}  // namespace

bool MapFile::Read(uint8_t const* bytes, size_t size, std::string* why) {
    WorldFileReader r(bytes, size);
    // Emptying the lists first makes the later resizes create fresh entries, so fields the file's
    // version lacks hold their defaults.
    chunks.clear();
    regions.clear();
    pairs.clear();
    if (!r.U8(major) || !r.U8(minor) || !r.U32(width) || !r.U32(height) || !r.U32(layers) || !r.Bytes(reserved, sizeof reserved)) {
        return Fail(why, "the header is cut short");
    }
    // Column, row and kind, then the swatch and sub-palette bytes if present: 3 bytes in 3.1, 4 in
    // 4.2, 5 in 5.1.
    uint64_t const tileBytes = 3 + (AtLeast(3, 2) ? 1 : 0) + (AtLeast(4, 3) ? 1 : 0);
    int32_t chunkCount = 0;
    // Read as a plain number because the smallest chunk size depends on the sides and is worked
    // out below. A negative count must stop here, as the unsigned cast would make it huge.
    if (!r.I32(chunkCount) || chunkCount < 0) return Fail(why, "its chunk count is cut short or negative");
    // Tiles per chunk, checked before the multiplication can overflow: with any chunk, each tile must fit
    // in the bytes left.
    uint64_t const sides = uint64_t(width) * height;
    // 16 x 14 = 224 cells in 3 layers of 5-byte tiles pass with 3360 bytes left (3360 / 5 / 3 =
    // 224) and fail with 3359.
    if (chunkCount > 0 && layers != 0 && sides > r.Left() / tileBytes / layers) return Fail(why, "its chunk size holds more tiles than the file has bytes");
    // Without chunks the sides were not checked, so their product with the layers is not formed.
    uint64_t const tilesPerChunk = chunkCount > 0 ? sides * layers : 0;
    // The smallest instance, its blobs empty: a 4-byte length per blob, id and two values, then
    // the extra bytes; 8 + 4 + 12 + 8 = 32 from 3.4 on.
    uint64_t const instanceBytes = 8 + (AtLeast(3, 4) ? 4 : 0) + 12 + (AtLeast(3, 3) ? 8 : 0);
    // The smallest chunk has no instances and four bare edges. At 5.1 with 16 x 14 x 3 tiles it
    // takes 12 + 3360 + 8 + 9 + 1 = 3390 bytes.
    uint64_t const chunkBytes = 12 + tilesPerChunk * tileBytes + 4 * kMinEdgeBytes + (AtLeast(5, 0) ? 9 : 0) + (AtLeast(5, 1) ? 1 : 0);
    if (static_cast<uint64_t>(chunkCount) * chunkBytes > r.Left()) return Fail(why, "its chunk count does not fit the file");
    chunks.resize(static_cast<size_t>(chunkCount));
    for (MapFileChunk& chunk : chunks) {
        int32_t instanceCount = 0;
        if (!r.I32(chunk.x) || !r.I32(chunk.y) || !r.Count(instanceCount, instanceBytes)) return Fail(why, "a chunk's instance count does not fit the file");
        chunk.instances.resize(static_cast<size_t>(instanceCount));
        for (MapFileInstance& instance : chunk.instances) {
            if (!r.Text(instance.blobs[0]) || !r.Text(instance.blobs[1]) || (AtLeast(3, 4) && !r.Text(instance.blobs[2]))) {
                return Fail(why, "an entity instance's data runs past the end of the file");
            }
            if (!r.U32(instance.id) || !r.U32(instance.values[0]) || !r.U32(instance.values[1]) ||
                (AtLeast(3, 3) && !r.Bytes(instance.extra, sizeof instance.extra))) {
                return Fail(why, "an entity instance is cut short");
            }
        }
        // The test on the chunk count assumed empty instance lists and bare edges, so the room for
        // this chunk's tiles is tested again. Passing it lets the loop below ignore what U8
        // returns.
        if (tilesPerChunk * tileBytes > r.Left()) return Fail(why, "a chunk's tiles are cut short");
        chunk.tiles.resize(static_cast<size_t>(tilesPerChunk));
        for (MapFileTile& tile : chunk.tiles) {
            uint8_t column = 0, row = 0;
            r.U8(column);
            r.U8(row);
            r.U8(tile.kind);
            tile.column = static_cast<int8_t>(column);
            tile.row = static_cast<int8_t>(row);
            if (AtLeast(3, 2)) r.U8(tile.swatch);
            if (AtLeast(4, 3)) r.U8(tile.subpalette);
        }
        for (MapFileEdge& edge : chunk.edges) {
            if (!ReadEdge(r, edge)) return Fail(why, "a chunk's edges are cut short");
        }
        if (AtLeast(5, 0) && !r.Bytes(chunk.bytes, sizeof chunk.bytes)) return Fail(why, "a chunk's bytes are cut short");
        if (AtLeast(5, 1) && !r.U8(chunk.extra)) return Fail(why, "a chunk is cut short");
    }
    // Only major version 2 has this block, between chunks and regions; its content is not kept,
    // and Write puts zeros in its place.
    if (major == 2 && !r.Skip(kLegacyBytes)) return Fail(why, "the legacy block is cut short");

    // Four 32-bit numbers, and from 3.1 the colour flag, the colour and the length of the
    // properties text: 16 + 1 + 4 + 4 = 25.
    uint64_t const regionBytes = 16 + (AtLeast(3, 1) ? 9 : 0);
    int32_t regionCount = 0;
    if (!r.Count(regionCount, regionBytes)) return Fail(why, "its region count does not fit the file");
    regions.resize(static_cast<size_t>(regionCount));
    for (MapFileRegion& region : regions) {
        if (!r.I32(region.x) || !r.I32(region.y) || !r.I32(region.width) || !r.I32(region.height)) return Fail(why, "a region is cut short");
        if (AtLeast(3, 1) && (!r.U8(region.hasColor) || !r.U32(region.color) || !r.Text(region.properties))) {
            return Fail(why, "a region's colour or properties run past the end of the file");
        }
    }
    if (AtLeast(4, 4)) {
        int32_t pairCount = 0;
        // Pairs have a fixed size, so this one test covers the list and the reads below go
        // unchecked.
        if (!r.Count(pairCount, 8)) return Fail(why, "its pair count does not fit the file");
        pairs.resize(static_cast<size_t>(pairCount));
        for (auto& pair : pairs) {
            r.I32(pair.first);
            r.I32(pair.second);
        }
    }
    return true;
}

// Appends to out without clearing it. A map whose version is lowered loses what that version has
// no place for: at 4.2 the sub-palette bytes and the pairs are not written.
void MapFile::Write(std::string& out) const {
    WorldFileWriter::U8(out, major);
    WorldFileWriter::U8(out, minor);
    WorldFileWriter::U32(out, width);
    WorldFileWriter::U32(out, height);
    WorldFileWriter::U32(out, layers);
    out.append(reinterpret_cast<char const*>(reserved), sizeof reserved);
    WorldFileWriter::I32(out, static_cast<int32_t>(chunks.size()));
    uint64_t const tilesPerChunk = TileCount();
    for (MapFileChunk const& chunk : chunks) {
        WorldFileWriter::I32(out, chunk.x);
        WorldFileWriter::I32(out, chunk.y);
        WorldFileWriter::I32(out, static_cast<int32_t>(chunk.instances.size()));
        for (MapFileInstance const& instance : chunk.instances) {
            WorldFileWriter::Text(out, instance.blobs[0]);
            WorldFileWriter::Text(out, instance.blobs[1]);
            if (AtLeast(3, 4)) WorldFileWriter::Text(out, instance.blobs[2]);
            WorldFileWriter::U32(out, instance.id);
            WorldFileWriter::U32(out, instance.values[0]);
            WorldFileWriter::U32(out, instance.values[1]);
            if (AtLeast(3, 3)) out.append(reinterpret_cast<char const*>(instance.extra), sizeof instance.extra);
        }
        // Runs to TileCount, not to the chunk's own size, because Read takes exactly that many;
        // surplus tiles are left out.
        for (uint64_t i = 0; i < tilesPerChunk; ++i) {
            MapFileTile const tile = i < chunk.tiles.size() ? chunk.tiles[static_cast<size_t>(i)] : MapFileTile();
            WorldFileWriter::U8(out, static_cast<uint8_t>(tile.column));
            WorldFileWriter::U8(out, static_cast<uint8_t>(tile.row));
            WorldFileWriter::U8(out, tile.kind);
            if (AtLeast(3, 2)) WorldFileWriter::U8(out, tile.swatch);
            if (AtLeast(4, 3)) WorldFileWriter::U8(out, tile.subpalette);
        }
        for (MapFileEdge const& edge : chunk.edges) WriteEdge(out, edge);
        if (AtLeast(5, 0)) out.append(reinterpret_cast<char const*>(chunk.bytes), sizeof chunk.bytes);
        if (AtLeast(5, 1)) WorldFileWriter::U8(out, chunk.extra);
    }
    if (major == 2) out.append(size_t(kLegacyBytes), '\0');
    WorldFileWriter::I32(out, static_cast<int32_t>(regions.size()));
    for (MapFileRegion const& region : regions) {
        WorldFileWriter::I32(out, region.x);
        WorldFileWriter::I32(out, region.y);
        WorldFileWriter::I32(out, region.width);
        WorldFileWriter::I32(out, region.height);
        if (AtLeast(3, 1)) {
            WorldFileWriter::U8(out, region.hasColor);
            WorldFileWriter::U32(out, region.color);
            WorldFileWriter::Text(out, region.properties);
        }
    }
    if (AtLeast(4, 4)) {
        WorldFileWriter::I32(out, static_cast<int32_t>(pairs.size()));
        for (auto const& pair : pairs) {
            WorldFileWriter::I32(out, pair.first);
            WorldFileWriter::I32(out, pair.second);
        }
    }
}
