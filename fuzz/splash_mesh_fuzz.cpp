// The logo splash's mesh-file reader on arbitrary bytes: every count, size and index is checked, and a
// file it accepts holds exactly the geometry its counts promise, every index naming a vertex.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "SplashMeshFile.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    SplashMeshData mesh;
    char const* why = nullptr;
    if (!ParseSplashMeshFile(data, size, mesh, &why)) {
        if (why == nullptr || !mesh.positions.empty() || !mesh.indices.empty()) std::abort();
        return 0;
    }
    size_t const vertices = mesh.positions.size() / 3;
    if (vertices == 0 || mesh.positions.size() % 3 != 0 || mesh.normals.size() != vertices * 3 || mesh.texCoords.size() != vertices * 2 ||
        mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
        std::abort();
    }
    for (uint16_t index : mesh.indices) {
        if (index >= vertices) std::abort();
    }
    return 0;
}
