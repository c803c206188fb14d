/*
 * Loads a triangle mesh from an M3D file and offers it to sweeps by spheres and points. LoadM3D
 * fetches the bytes and LoadM3DFromMemory parses them into local arrays, filling vertices and
 * indices only when the whole file has been accepted. ComputeBounds then caches the box that
 * GetLocalBounds answers from, so it has to run again whenever the vertices change.
 * BuildExpandedCollisions reads the two arrays afresh at each call and places the triangles with
 * the controller's present position, rotation and scale.
 */
#include "NCollisionTriMesh.h"

#include <cmath>
#include <cstring>

#include "NCollisionSphere.h"
#include "NCollisionPoint.h"
#include "NLogger.h"
#include "NMessageBox.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "TestExpandedCollision.h"

namespace {

// Bounds start from this box inverted, so an empty mesh ends with it the right way round.
constexpr float kEmptyBoundsExtent = 10000.0f;

// A cursor over the file's bytes: every read is checked against what is left.
class ByteReader {
public:
    ByteReader(uint8_t const* data, size_t size) : data_(data), size_(size), at_(0) {}
    // Cannot wrap below zero: at_ starts at 0 and moves only after a check against what is left.
    size_t Left() const { return size_ - at_; }
    // Takes 64 bits so that a count times a stride is compared whole, before it is narrowed to
    // size_t.
    bool Skip(uint64_t n) {
        if (n > Left()) return false;
        at_ += static_cast<size_t>(n);
        return true;
    }
    bool ReadU32(uint32_t& v) { return ReadRaw(&v, 4); }
    bool ReadU16(uint16_t& v) { return ReadRaw(&v, 2); }
    bool ReadF32(float& v) { return ReadRaw(&v, 4); }

private:
    // The files are little-endian, like every machine this runs on.
    bool ReadRaw(void* out, size_t n) {
        if (n > Left()) return false;
        // Copied rather than read through a cast pointer, as fields may be unaligned: after the
        // 20-byte header and the optional extra byte, the index size starts at offset 21.
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }
    uint8_t const* data_;
    size_t size_;
    size_t at_;
};

// Bytes per vertex skipped for the streams the collision shape does not keep.
uint64_t SkippedBytesPerVertex(uint32_t usage) {
    if (usage >= 1 && usage <= 3) return 12;  // normals, tangents, binormals
    if (usage == 4) return 4;                 // colours
    if (usage >= 5 && usage <= 12) return 8;  // texture coordinates
    return 0;
}

// Always answers false, so a loader can log the reason and fail in one return statement.
bool Refuse(char const* name, char const* reason) {
    LogLine(FormatString("Collision mesh \"%s\" refused: %s", name != nullptr ? name : "", reason));
    return false;
}

}  // namespace

NCollisionTriMesh::NCollisionTriMesh(EEnforcement enforcement) : NCollisionInstance(enforcement), baked(false) { ComputeBounds(false); }

NCollisionTriMesh::~NCollisionTriMesh() {}

// Leaves localBounds as it was; the loaders call ComputeBounds(false) straight afterwards to bring
// it in line with the empty mesh.
void NCollisionTriMesh::Clear() {
    vertices.free();
    indices.free();
}

// The old mesh is dropped before anything is tried, so a failed load leaves an empty mesh, not the
// previous one. An empty path fails without a log line.
bool NCollisionTriMesh::LoadM3D(char const* path, float scale) {
    Clear();
    ComputeBounds(false);
    if (path == nullptr || path[0] == '\0') return false;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    if (!streams->FileExists(path, NStreamMgr::kLookInSources)) return Refuse(path, "no stream source holds it");
    char* bytes = nullptr;
    int size = 0;
    if (!streams->ReadFile(path, &bytes, &size, NStreamMgr::kLookInSources, false) || bytes == nullptr || size < 0) {
        // Reached with or without a buffer; delete[] on null does nothing.
        delete[] bytes;
        return Refuse(path, "it cannot be read");
    }
    // The parser copies what it keeps, so the buffer can be freed whatever the answer.
    bool const ok = LoadM3DFromMemory(reinterpret_cast<uint8_t const*>(bytes), static_cast<size_t>(size), scale, path);
    delete[] bytes;
    return ok;
}

// Refusals after this point return before the members are filled, so the mesh is either complete
// or empty. The name is used only in log lines.
bool NCollisionTriMesh::LoadM3DFromMemory(uint8_t const* data, size_t size, float scale, char const* name) {
    Clear();
    ComputeBounds(false);
    if (data == nullptr && size > 0) return Refuse(name, "no data");
    if (!std::isfinite(scale)) return Refuse(name, "the scale is not finite");
    ByteReader in(data, size);

    uint32_t leadingWord = 0;
    uint16_t version = 0;
    uint16_t wordAfterVersion = 0;
    uint32_t rawStreams = 0;
    uint32_t rawVertices = 0;
    uint32_t rawIndices = 0;
    if (!in.ReadU32(leadingWord) || !in.ReadU16(version) || !in.ReadU16(wordAfterVersion) || !in.ReadU32(rawStreams) || !in.ReadU32(rawVertices) || !in.ReadU32(rawIndices)) {
        return Refuse(name, "the header is cut short");
    }
    int32_t const streamCount = static_cast<int32_t>(rawStreams);
    int32_t const vertexCount = static_cast<int32_t>(rawVertices);
    int32_t const indexCount = static_cast<int32_t>(rawIndices);
    // The counts are judged as signed values: 0xffffffff reads as -1 and is refused here. The
    // widening casts below rely on them being zero or more.
    if (streamCount < 0 || vertexCount < 0 || indexCount < 0) return Refuse(name, "a count is negative");

    // The low byte is the major version. From major 2 on, a non-zero high byte means one more
    // header byte to step over: 0x0102 (258) has it, 0x0002 does not.
    int const major = version & 0xff;
    if (major < 2) {
        // Reported, then read anyway as the later versions are.
        ShowMessageBox("M3D versions below 2.0 are no longer supported.", "Error", kMessageBoxError);
    } else if (version >= 256 && !in.Skip(1)) {
        return Refuse(name, "the header is cut short");
    }

    uint32_t indexSize = 0;
    if (!in.ReadU32(indexSize)) return Refuse(name, "the index size is missing");
    if (indexSize != 2 && indexSize != 4) return Refuse(name, "indices are neither 16 nor 32 bits wide");
    // Multiplied in 64 bits, as 2,000,000,000 indices of 4 bytes would overflow 32. Passing this
    // check bounds the allocation below by the file's size, and means the reads in the loop cannot
    // fail, so their answers are not looked at.
    if (static_cast<uint64_t>(indexCount) * indexSize > in.Left()) return Refuse(name, "the indices run past the end of the file");
    NUtilVector<uint32_t> fileIndices;
    fileIndices.setMinAllocLength(static_cast<uint32_t>(indexCount));
    for (int32_t i = 0; i < indexCount; ++i) {
        uint32_t index = 0;
        if (indexSize == 2) {
            uint16_t small = 0;
            in.ReadU16(small);
            index = small;
        } else {
            in.ReadU32(index);
        }
        fileIndices.push(index);
    }

    // Each stream needs at least its two-word description.
    if (static_cast<uint64_t>(streamCount) * 8 > in.Left()) return Refuse(name, "the streams run past the end of the file");
    NUtilVector<NVec3> positions;
    for (int32_t s = 0; s < streamCount; ++s) {
        uint32_t usage = 0;
        uint32_t elementSize = 0;
        if (!in.ReadU32(usage) || !in.ReadU32(elementSize)) return Refuse(name, "a stream description is cut short");
        if (usage == static_cast<uint32_t>(kPositionUsage)) {
            // The same check as for the indices: three 4-byte floats per vertex must be there
            // before memory is set aside and the unchecked reads begin.
            if (static_cast<uint64_t>(vertexCount) * 12 > in.Left()) return Refuse(name, "the positions run past the end of the file");
            // A later position stream replaces an earlier one instead of adding to it.
            positions.free();
            positions.setMinAllocLength(static_cast<uint32_t>(vertexCount));
            for (int32_t v = 0; v < vertexCount; ++v) {
                NVec3 p;
                in.ReadF32(p.x);
                in.ReadF32(p.y);
                in.ReadF32(p.z);
                // Scaled before the finite test, so a finite coordinate that overflows through the
                // scale is refused too.
                p *= scale;
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return Refuse(name, "a position is not finite");
                positions.push(p);
            }
        } else if (!in.Skip(static_cast<uint64_t>(vertexCount) * SkippedBytesPerVertex(usage))) {
            return Refuse(name, "a vertex stream runs past the end of the file");
        }
    }

    // Indices are kept as 16 bits: one the positions cannot answer, or one too wide to keep, is damage.
    for (uint32_t i = 0; i < fileIndices.count; ++i) {
        // This has to wait until the streams are read, because the indices come before the
        // positions in the file. Without a position stream the count is 0 and any index is
        // refused. A mesh may hold more than 65536 vertices, but no triangle can name those past
        // index 65535.
        if (fileIndices[i] >= positions.count || fileIndices[i] > 0xffffu) return Refuse(name, "an index lies past the vertices");
    }

    vertices.copyFrom(positions);
    indices.setMinAllocLength(fileIndices.count);
    // The narrowing loses nothing, as values above 0xffff were refused above.
    for (uint32_t i = 0; i < fileIndices.count; ++i) indices.push(static_cast<uint16_t>(fileIndices[i]));
    ComputeBounds(false);
    return true;
}

// Without bake the box is that of the raw vertices, and GetLocalBounds applies the controller to
// it at each call. With bake the controller's scale and rotation, but not its position, are worked
// into the stored box.
void NCollisionTriMesh::ComputeBounds(bool bake) {
    baked = bake;
    NVec3 lo(kEmptyBoundsExtent, kEmptyBoundsExtent, kEmptyBoundsExtent);
    NVec3 hi(-kEmptyBoundsExtent, -kEmptyBoundsExtent, -kEmptyBoundsExtent);
    bool const transform = bake && controller != nullptr;
    NVec3 scale(1.0f, 1.0f, 1.0f);
    NMatrix rotation;
    if (transform) {
        scale = controller->GetScale();
        NQuaternion q = controller->GetRotation();
        rotation = q.GetMatrix();
    }
    for (uint32_t i = 0; i < vertices.count; ++i) {
        NVec3 x = vertices[i];
        // Scale goes first, along the mesh's own axes: (1, 0, 0) at scale (2, 1, 1) under a half
        // turn about z ends at (-2, 0, 0).
        if (transform) x = rotation * (x * scale);
        lo = NVec3(std::fmin(lo.x, x.x), std::fmin(lo.y, x.y), std::fmin(lo.z, x.z));
        hi = NVec3(std::fmax(hi.x, x.x), std::fmax(hi.y, x.y), std::fmax(hi.z, x.z));
    }
    localBounds = NAABB(lo, hi);
}

NAABB NCollisionTriMesh::GetLocalBounds() {
    // A baked box is returned as stored, so a later change of the controller's rotation or scale
    // shows only after another ComputeBounds(true).
    if (baked || controller == nullptr) return localBounds;
    NVec3 const scale = controller->GetScale();
    NQuaternion q = controller->GetRotation();
    NMatrix const rotation = q.GetMatrix();
    NVec3 const lo = localBounds.min * scale;
    NVec3 const hi = localBounds.max * scale;
    // Starts from the scaled box before rotation, so the answer encloses both that box and the
    // turned one: a centred 4 by 2 box under a quarter turn about z gives 4 by 4.
    NAABB result(lo, hi);
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the corner number choose the ends on x, y and z: corner 5 (binary
        // 101) takes hi.x, lo.y and hi.z.
        NVec3 const c((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        NVec3 const r = rotation * c;
        result.min = NVec3(std::fmin(result.min.x, r.x), std::fmin(result.min.y, r.y), std::fmin(result.min.z, r.z));
        result.max = NVec3(std::fmax(result.max.x, r.x), std::fmax(result.max.y, r.y), std::fmax(result.max.z, r.z));
    }
    return result;
}

bool NCollisionTriMesh::BuildExpandedCollisions(NUtilVector<NCollisionResult> const&, NUtilVector<NExpandedCollision>& out, NCollisionInterface* counterpart,
                                                NCollisionInterface*, NAABB const&) {
    NCollisionSphere const* const sphere = Cast<NCollisionSphere>(counterpart);
    bool const point = Cast<NCollisionPoint>(counterpart) != nullptr;
    // Other kinds of shape get no elements from a mesh; the answer is still true.
    if (sphere == nullptr && !point) return true;

    NVec3 position;
    NVec3 scale(1.0f, 1.0f, 1.0f);
    NMatrix rotation;
    if (controller != nullptr) {
        position = controller->GetPosition();
        scale = controller->GetScale();
        NQuaternion q = controller->GetRotation();
        rotation = q.GetMatrix();
    }
    // Rotation first, then scale: the opposite order of the baked bounds.
    auto toWorld = [&](uint16_t index) { return (rotation * vertices[index]) * scale + position; };
    // A mover is traced as a point, so its radius is moved into the mesh's elements. A point has
    // none and meets the bare triangles.
    float const r = sphere != nullptr ? sphere->radius * sphere->GetMinControllerScale() : 0.0f;

    // Seven indices make two triangles.
    uint32_t const triangles = indices.count / 3;  // a trailing partial triangle is ignored
    for (uint32_t i = 0; i < triangles; ++i) {
        uint16_t const ia = indices[3 * i];
        uint16_t const ib = indices[3 * i + 1];
        uint16_t const ic = indices[3 * i + 2];
        if (ia >= vertices.count || ib >= vertices.count || ic >= vertices.count) continue;  // checked at load; kept for edited meshes
        NVec3 const a = toWorld(ia);
        NVec3 const b = toWorld(ib);
        NVec3 const c = toWorld(ic);
        if (point) {
            out.push(NExpandedCollision::MakeTriangle(a, b, c));
            continue;
        }
        // Offset of the face by r along its normal, on the side its winding gives: a = (0, 0, 0),
        // b = (1, 0, 0), c = (0, 1, 0) with r = 0.5 gives m = (0, 0, 0.5). The outer normalise is
        // needed because the cross product of two unit edges is shorter than 1 unless they are at
        // right angles.
        NVec3 const m = NormalizeOrZero(NormalizeOrZero(b - a).Cross(NormalizeOrZero(c - a))) * r;
        out.push(NExpandedCollision::MakeTriangle(a + m, b + m, c + m));
        // Spheres at the corners and capsules along the edges round off the rim that the shifted
        // face leaves open. With the face that makes seven elements per triangle, and edges shared
        // by neighbours are offered once by each of them.
        out.push(NExpandedCollision::MakeSphere(a, r));
        out.push(NExpandedCollision::MakeSphere(b, r));
        out.push(NExpandedCollision::MakeSphere(c, r));
        out.push(NExpandedCollision::MakeCapsule(a, b, r));
        out.push(NExpandedCollision::MakeCapsule(b, c, r));
        out.push(NExpandedCollision::MakeCapsule(c, a, r));
    }
    return true;
}

// Reports no contacts, so a static overlap test does not find a mesh; it is met only through the
// elements built for sweeps.
bool NCollisionTriMesh::TestOverlapAt(NCollisionInterface*, NVec3 const&, NCollisionInterface*, NUtilVector<NCollisionResult>&) { return false; }
