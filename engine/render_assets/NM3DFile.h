#pragma once
// Mesh files (".m3d"): a header, 16-bit indices and vertex streams each tagged with its StreamUsage.
// LoadM3DFile reads one through the stream sources into an NMesh (optionally generating tangents);
// BuildM3DFileRecord and SaveM3DFile write a mesh's buffers back. Mesh files are outside data: every
// count and size is checked against the file and against what a mesh can hold (at most 16 streams, no
// index past the vertices), and a damaged file is refused whole with one log line.
//
// Layout (little-endian): ".m3d", major 2, minor, 2 reserved bytes, stream count, vertex count, index
// count (int32 each); when the minor version is not 0 a tangent-flag byte; the index element size (2); the
// indices; then per stream its usage, element size and vertex count x element size bytes.

#include <cstdint>
#include <vector>

#include "NUtilVector.h"
#include "StreamUsage.h"

class NIndexBuffer;
class NMesh;
class NVertexStreamSet;

struct M3DFileHeader {
    char magic[4];
    uint8_t majorVersion;
    uint8_t minorVersion;
    uint16_t reserved;
    int32_t streamCount;
    int32_t vertexCount;
    int32_t indexCount;

    M3DFileHeader();  // ".m3d", version 2.1, zero counts
};

struct NM3DVertexStreamInfo {
    StreamUsage usage;  // SU_NONE at construction
    int elementSize;    // bytes per vertex
    uint8_t* data;      // vertexCount x elementSize bytes; owned by the record

    NM3DVertexStreamInfo() : usage(SU_NONE), elementSize(0), data(nullptr) {}
};

struct M3DFileRecord {
    M3DFileHeader header;
    uint8_t tangentFlag;
    int indexElementSize;
    uint8_t* indexData;  // indexCount x indexElementSize bytes; owned
    NUtilVector<NM3DVertexStreamInfo> streams;

    M3DFileRecord() : tangentFlag(0), indexElementSize(0), indexData(nullptr) {}
    ~M3DFileRecord();  // frees the index and stream copies
    M3DFileRecord(M3DFileRecord const&) = delete;
    M3DFileRecord& operator=(M3DFileRecord const&) = delete;
};

// A mesh file read from memory, every part checked: the streams as the reader takes them (colour 4 bytes,
// positions and directions 12, texture coordinates 4 or 8 a vertex) and, when asked, a generated tangent
// stream after them.
struct NM3DMeshData {
    int vertexCount = 0;
    std::vector<uint16_t> indices;
    struct Stream {
        StreamUsage usage;
        int stride;
        std::vector<uint8_t> bytes;
    };
    std::vector<Stream> streams;
};

// False, with one log line naming the file, when the bytes are not a mesh file this engine can draw.
// A version below 2.0 also shows the error box "M3D versions below 2.0 are no longer supported.".
bool ParseM3DBytes(uint8_t const* bytes, int64_t size, char const* name, NM3DMeshData& out);

// Loads the file into the mesh (replacing and deleting its streams and indices); a null path, a file the
// sources lack or a refused file leave the mesh untouched.
void LoadM3DFile(char const* path, NMesh* mesh);
// The record of a mesh's buffers for saving (version 2.1, no tangent flag); false when the buffers cannot
// be read back (no GL, a buffer locked already), the record then empty.
bool BuildM3DFileRecord(NVertexStreamSet const* streams, NIndexBuffer const* indices, M3DFileRecord& record);
// Writes the record at the plain path, whole or not at all; false when it could not be written.
bool SaveM3DFile(char const* path, M3DFileRecord const& record);
