/*
 * Turns the bytes of a mesh file into vertex and index arrays and hands them to a mesh in one
 * call. The loader checks the size, reads the file into a buffer and passes it to the parser,
 * which walks it front to back with a bounded cursor: header, indices, then streams. The layout is
 * read without offsets, so a field is found just by consuming exactly what precedes it. The mesh
 * is touched only after the whole parse has succeeded.
 */
#include "SplashMeshFile.h"

#include <cmath>
#include <cstring>

#include "NLogger.h"
#include "NMesh.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"

namespace {

// The geometry of one mesh must fit 16-bit indices; index lists are bounded to match.
constexpr int32_t kMaxVertices = 65536;
constexpr int32_t kMaxIndices = 3 * 65536 * 4;
constexpr int32_t kMaxStreams = 32;
// A mesh file is never larger than its counts allow; this keeps a hostile size from being read whole.
constexpr int kMaxFileBytes = 16 << 20;

// The stream loop tests these values as ranges, so their order matters: 0 to 3 take three floats a
// vertex, and 5 to 12 are texture coordinates, where 6 to 11 pass without a name.
enum Usage : int32_t { kPosition = 0, kNormal = 1, kTangent = 2, kBinormal = 3, kColor = 4, kTexCoord0 = 5, kTexCoord7 = 12 };

class Reader {
public:
    Reader(uint8_t const* b, size_t n) : bytes(b), size(n), at(0) {}
    // The cursor never passes size, so this subtraction cannot wrap, whereas at + n could for a
    // huge n.
    bool Has(size_t n) const { return n <= size - at; }
    bool U8(uint8_t& v) {
        if (!Has(1)) return false;
        v = bytes[at++];
        return true;
    }
    bool I32(int32_t& v) {
        if (!Has(4)) return false;
        // Assembled low byte first, so the host's byte order does not matter. FF FF FF FF becomes
        // -1, which the parser's range checks refuse.
        uint32_t u = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
        std::memcpy(&v, &u, sizeof(v));
        at += 4;
        return true;
    }
    bool Floats(std::vector<float>& out, size_t count) {
        // Dividing the remainder avoids an overflow in count * 4 and refuses before anything is
        // allocated: with 10 bytes left, 2 floats pass and 3 do not. It also means I32 cannot fail
        // in the loop.
        if (count > (size - at) / 4) return false;
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            int32_t bits = 0;
            I32(bits);
            std::memcpy(&out[i], &bits, sizeof(float));
            if (!std::isfinite(out[i])) out[i] = 0.0f;  // a non-number would poison every frame drawn
        }
        return true;
    }
    bool Skip(size_t n) {
        if (!Has(n)) return false;
        at += n;
        return true;
    }
    uint8_t const* bytes;
    size_t size;
    size_t at;
};

// Callers pass string literals as the reason, so *why stays valid after the file's buffer is
// deleted.
bool Refuse(SplashMeshData& out, char const** why, char const* reason) {
    out = SplashMeshData();
    if (why != nullptr) *why = reason;
    return false;
}

}  // namespace

bool ParseSplashMeshFile(uint8_t const* bytes, size_t size, SplashMeshData& out, char const** why) {
    out = SplashMeshData();
    if (bytes == nullptr) return Refuse(out, why, "no data");
    Reader r(bytes, size);
    if (!r.Has(8) || std::memcmp(bytes, ".m3d", 4) != 0) return Refuse(out, why, "not a mesh file");
    uint8_t const major = bytes[4];
    uint8_t const minor = bytes[5];
    r.Skip(8);
    if (major < 2) return Refuse(out, why, "M3D versions below 2.0 are no longer supported.");
    int32_t streams = 0, vertices = 0, indexCount = 0, indexSize = 0;
    if (!r.I32(streams) || !r.I32(vertices) || !r.I32(indexCount)) return Refuse(out, why, "truncated header");
    // Must precede the arithmetic below: a negative count would turn into a huge size_t. At the
    // upper limit of 786,432 indices the list takes 1,572,864 bytes.
    if (streams < 1 || streams > kMaxStreams || vertices < 1 || vertices > kMaxVertices || indexCount < 3 || indexCount > kMaxIndices ||
        indexCount % 3 != 0) {
        return Refuse(out, why, "counts out of range");
    }
    uint8_t tangentFlag = 0;
    // With minor version 0 the index size sits at offset 20; otherwise the flag byte is there and
    // the size starts at 21. The flag has to be consumed even though its value is not used, or all
    // later fields would be read one byte off.
    if (minor != 0 && !r.U8(tangentFlag)) return Refuse(out, why, "truncated header");
    if (!r.I32(indexSize) || indexSize != 2) return Refuse(out, why, "indices are not 16-bit");
    if (!r.Has(size_t(indexCount) * 2)) return Refuse(out, why, "truncated indices");
    out.indices.resize(size_t(indexCount));
    for (int32_t i = 0; i < indexCount; ++i) {
        // The whole list was checked above, so the bytes are read without a test for each index.
        uint16_t const index = uint16_t(bytes[r.at] | bytes[r.at + 1] << 8);
        r.at += 2;
        if (index >= vertices) return Refuse(out, why, "an index names no vertex");
        out.indices[size_t(i)] = index;
    }
    bool havePositions = false;
    std::vector<float> skipped;
    for (int32_t s = 0; s < streams; ++s) {
        int32_t usage = 0, elementSize = 0;
        if (!r.I32(usage) || !r.I32(elementSize)) return Refuse(out, why, "truncated stream");
        size_t perVertex = 0;
        if (usage >= kPosition && usage <= kBinormal) perVertex = 12;
        else if (usage == kColor) perVertex = 4;
        else if (usage >= kTexCoord0 && usage <= kTexCoord7 && (elementSize == 4 || elementSize == 8)) perVertex = size_t(elementSize);
        else return Refuse(out, why, "a stream of an unreadable kind");
        size_t const floats = perVertex / 4 * size_t(vertices);
        // The first usable stream of a kind is kept. A repeated one, or a first texture coordinate
        // of one float, falls through to Skip, which still moves the cursor to the next stream.
        // There is at least one vertex, so an empty array means not read yet.
        if (usage == kPosition && !havePositions) {
            if (!r.Floats(out.positions, floats)) return Refuse(out, why, "truncated positions");
            havePositions = true;
        } else if (usage == kNormal && out.normals.empty()) {
            if (!r.Floats(out.normals, floats)) return Refuse(out, why, "truncated normals");
        } else if (usage == kTexCoord0 && elementSize == 8 && out.texCoords.empty()) {
            if (!r.Floats(out.texCoords, floats)) return Refuse(out, why, "truncated texture coordinates");
        } else if (!r.Skip(perVertex * size_t(vertices))) {
            return Refuse(out, why, "truncated stream");
        }
    }
    if (!havePositions) return Refuse(out, why, "no positions");
    // Keeps all three arrays at the same vertex count, since the mesh is given one count for them.
    if (out.normals.empty()) out.normals.assign(size_t(vertices) * 3, 0.0f);
    if (out.texCoords.empty()) out.texCoords.assign(size_t(vertices) * 2, 0.0f);
    (void)tangentFlag;  // the splash's shaders take no tangents
    return true;
}

bool LoadSplashMeshFile(char const* fileName, NMesh* mesh) {
    if (fileName == nullptr || mesh == nullptr) return false;
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    int const size = streams->GetFileSize(fileName, 3);
    if (size < 0) {
        LogWarning(FormatTempString("The mesh \"%s\" is missing", fileName));
        return false;
    }
    if (size > kMaxFileBytes) {
        LogWarning(FormatTempString("The mesh \"%s\" is too large to be a mesh (%d bytes)", fileName, size));
        return false;
    }
    char* buffer = nullptr;
    int read = 0;
    if (!streams->ReadFile(fileName, &buffer, &read, 3, false) || buffer == nullptr || read < 0) {
        delete[] buffer;
        LogWarning(FormatTempString("The mesh \"%s\" cannot be read", fileName));
        return false;
    }
    SplashMeshData data;
    char const* why = nullptr;
    bool const parsed = ParseSplashMeshFile(reinterpret_cast<uint8_t const*>(buffer), size_t(read), data, &why);
    // The parsed arrays are copies, so the buffer can go before the result is looked at, which
    // covers both outcomes with one delete.
    delete[] buffer;
    if (!parsed) {
        LogWarning(FormatTempString("The mesh \"%s\" is refused: %s", fileName, why != nullptr ? why : "damaged"));
        return false;
    }
    return mesh->SetGeometry(int(data.positions.size() / 3), data.positions.data(), data.normals.data(), nullptr, data.texCoords.data(),
                             int(data.indices.size()), data.indices.data());
}
