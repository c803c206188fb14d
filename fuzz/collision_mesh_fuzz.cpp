// The collision mesh reader on arbitrary bytes: a damaged file is refused whole and leaves the shape
// empty; an accepted one holds only finite positions and indices that name them, so expanding it
// against a moving sphere and a moving point reads nothing out of bounds.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NCollisionPoint.h"
#include "NCollisionSpace.h"
#include "NCollisionSphere.h"
#include "NCollisionTriMesh.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    setenv("VORK_HEADLESS", "1", 0);  // an old version's message box goes to the log
    {
        NCollisionTriMesh mesh;
        bool const ok = mesh.LoadM3DFromMemory(data, size, 1.5f, "fuzz.m3d");
        if (!ok && (mesh.GetVertexCount() != 0 || mesh.GetIndexCount() != 0)) abort();  // refused, yet not emptied
        for (int i = 0; i < mesh.GetVertexCount(); ++i) {
            NVec3 const& v = mesh.vertices[static_cast<uint32_t>(i)];
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) abort();
        }
        for (int i = 0; i < mesh.GetIndexCount(); ++i) {
            if (mesh.indices[static_cast<uint32_t>(i)] >= mesh.GetVertexCount()) abort();
        }
        NCollisionSphere sphere(2.0f);
        NCollisionPoint point;
        NUtilVector<NCollisionResult> none;
        NUtilVector<NExpandedCollision> out;
        mesh.BuildExpandedCollisions(none, out, &sphere, &sphere, NAABB());
        if (out.count != static_cast<uint32_t>(mesh.GetIndexCount() / 3) * 7) abort();
        out.count = 0;
        mesh.BuildExpandedCollisions(none, out, &point, &point, NAABB());
        if (out.count != static_cast<uint32_t>(mesh.GetIndexCount() / 3)) abort();
    }
    NCollisionSpace::DestroyInstance();
    return 0;
}
