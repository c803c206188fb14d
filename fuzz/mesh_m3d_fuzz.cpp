// The mesh-file reader (".m3d") on arbitrary bytes: a file is read whole or refused whole, never read
// past its end; an accepted mesh holds at most the streams a stream set takes, every stream holds its
// vertices' bytes and no index names a vertex past them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NM3DFile.h"
#include "NVertexStreamSet.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    NM3DMeshData mesh;
    if (!ParseM3DBytes(data, static_cast<int64_t>(size), "fuzz.m3d", mesh)) return 0;
    if (mesh.streams.size() > size_t(NVertexStreamSet::kMaxStreams)) abort();
    for (NM3DMeshData::Stream const& s : mesh.streams) {
        if (s.bytes.size() != size_t(mesh.vertexCount) * size_t(s.stride)) abort();
    }
    for (uint16_t const index : mesh.indices) {
        if (index >= mesh.vertexCount) abort();
    }
    return 0;
}
