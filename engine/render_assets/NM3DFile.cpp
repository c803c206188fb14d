/*
 * Turns mesh files into mesh buffers and mesh buffers back into files. Loading reads the bytes
 * from the stream sources, parses them into a plain NM3DMeshData and replaces the mesh's geometry
 * only once the whole file has passed. Saving goes the other way in two calls: BuildM3DFileRecord
 * copies the locked buffers into a record, and SaveM3DFile lays that record out in memory and
 * writes it in one go. Both directions spell out the byte order, so a file does not depend on the
 * machine that wrote it.
 */
#include "NM3DFile.h"

#include <cstdlib>
#include <cstring>

#include "NAtomicFile.h"
#include "NIndexBuffer.h"
#include "NLogger.h"
#include "NMesh.h"
#include "NMessageBox.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NVertStr.h"
#include "NVertexStreamSet.h"

namespace {

constexpr int kHeaderBytes = 20;
constexpr int kMaxVertices = 65536;     // 16-bit indices reach no further
constexpr int kMaxM3DFileBytes = 256 << 20;

// A cursor over bytes it does not own; the buffer must outlive it. What has been taken and what is
// left always add up to the starting size.
class Reader {
public:
    Reader(uint8_t const* bytes, int64_t size) : data(bytes), left(size), at(0) {}
    bool Take(void* out, int64_t n) {
        // A request that does not fit takes nothing and leaves the cursor where it was. With 3
        // bytes left, Take(out, 4) fails and Left() is still 3.
        if (n < 0 || n > left) return false;
        if (n > 0) std::memcpy(out, data + at, static_cast<size_t>(n));
        at += n;
        left -= n;
        return true;
    }
    bool I32(int32_t& v) {
        uint8_t b[4];
        if (!Take(b, 4)) return false;
        // Built from single bytes, lowest first: 01 02 00 00 gives 1 + 2 x 256 = 513. The bytes
        // are widened to unsigned first, so shifting the top one by 24 cannot overflow a signed
        // int.
        v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        return true;
    }
    int64_t Left() const { return left; }

private:
    uint8_t const* data;
    int64_t left;
    int64_t at;
};

// Returns false so that a caller can log the reason and give up in one return statement.
bool Refuse(char const* name, NString const& why) {
    LogLine(FormatString("LoadM3DFile: \"%s\" is refused: %s", name, why.text));
    return false;
}

void PutI32(std::vector<uint8_t>& out, int32_t v) {
    // The inverse of Reader::I32: 513 becomes 01 02 00 00. The value is shifted as unsigned, so -1
    // comes out as four FF bytes.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

}  // namespace

M3DFileHeader::M3DFileHeader() : magic{'.', 'm', '3', 'd'}, majorVersion(2), minorVersion(1), reserved(0), streamCount(0), vertexCount(0), indexCount(0) {}

// The copies come from malloc in BuildM3DFileRecord, so they go back through free. The stream
// entries have no destructor of their own, which is why each one's data is released here.
M3DFileRecord::~M3DFileRecord() {
    std::free(indexData);
    for (uint32_t i = 0; i < streams.count; ++i) std::free(streams[i].data);
}

namespace {

// Reads front to back and stops at the first thing that is wrong. Parts already read stay in out
// on failure; ParseM3DBytes clears them.
bool ParseInto(uint8_t const* bytes, int64_t size, char const* name, NM3DMeshData& out) {
    // Null bytes count as an empty file, which then fails as a header cut short.
    if (bytes == nullptr) size = 0;
    Reader r(bytes, size);
    uint8_t head[8];
    int32_t streamCount = 0, vertexCount = 0, indexCount = 0;
    if (!r.Take(head, 8) || !r.I32(streamCount) || !r.I32(vertexCount) || !r.I32(indexCount)) return Refuse(name, "the header is cut short");
    if (std::memcmp(head, ".m3d", 4) != 0) return Refuse(name, "it does not start with \".m3d\"");
    if (head[4] <= 1) {
        ShowMessageBox("M3D versions below 2.0 are no longer supported.", "Error", kMessageBoxError);
        return Refuse(name, FormatString("version %d.%d is below 2.0", head[4], head[5]));
    }
    bool tangents = false;
    // The flag byte exists only when the minor version is not 0. Reading it from a 2.0 file would
    // shift all that follows by one byte.
    if (head[5] != 0) {
        uint8_t flag = 0;
        if (!r.Take(&flag, 1)) return Refuse(name, "the tangent flag is missing");
        tangents = flag != 0;
    }
    // A generated tangent stream needs a slot of its own, so a file that asks for one may bring
    // one stream fewer.
    int const maxStreams = NVertexStreamSet::kMaxStreams - (tangents ? 1 : 0);
    if (streamCount < 0 || streamCount > maxStreams) return Refuse(name, FormatString("%d streams (at most %d)", streamCount, maxStreams));
    if (vertexCount < 0 || vertexCount > kMaxVertices) return Refuse(name, FormatString("%d vertices", vertexCount));
    if (indexCount < 0) return Refuse(name, FormatString("%d indices", indexCount));
    int32_t indexSize = 0;
    if (!r.I32(indexSize)) return Refuse(name, "the index size is missing");
    if (indexSize != 2) return Refuse(name, FormatString("indices of %d bytes (only 2 are read)", indexSize));
    // Checked in 64 bits and before the resize, so a false count in a short file cannot cause a
    // huge allocation. The product could overflow an int32 for counts above 1073741823.
    if (int64_t(indexCount) * 2 > r.Left()) return Refuse(name, FormatString("%d indices run past the end", indexCount));
    out.indices.resize(size_t(indexCount));
    for (int32_t i = 0; i < indexCount; ++i) {
        uint8_t b[2];
        r.Take(b, 2);
        out.indices[size_t(i)] = static_cast<uint16_t>(b[0] | b[1] << 8);
        // Valid indices run from 0 to vertexCount - 1. With 4 vertices, index 4 is refused; with
        // no vertices, any index is.
        if (out.indices[size_t(i)] >= vertexCount) return Refuse(name, FormatString("index %d names vertex %d of %d", i, out.indices[size_t(i)], vertexCount));
    }
    for (int32_t s = 0; s < streamCount; ++s) {
        int32_t usage = 0, elementSize = 0;
        if (!r.I32(usage) || !r.I32(elementSize)) return Refuse(name, FormatString("stream %d is cut short", s));
        // The usage fixes the stride, except for texture coordinates, where the stored element
        // size chooses between 4 and 8 bytes.
        int stride = 0;
        if (usage >= SU_POSITION && usage <= SU_BINORMAL) stride = 12;
        else if (usage == SU_COLOR) stride = 4;
        else if (usage >= SU_TEXCOORD0 && usage <= SU_TEXCOORD7 && (elementSize == 4 || elementSize == 8)) stride = elementSize;
        else return Refuse(name, FormatString("stream %d has usage %d with %d-byte elements, which cannot be read", s, usage, elementSize));
        NM3DMeshData::Stream stream;
        stream.usage = static_cast<StreamUsage>(usage);
        stream.stride = stride;
        int64_t const bytesOfStream = int64_t(vertexCount) * stride;
        if (bytesOfStream > r.Left()) return Refuse(name, FormatString("stream %d runs past the end", s));
        stream.bytes.resize(size_t(bytesOfStream));
        r.Take(stream.bytes.data(), bytesOfStream);
        out.streams.push_back(std::move(stream));
    }
    out.vertexCount = vertexCount;
    if (tangents) {
        // Positions, normals and texture coordinates by their place in the file, as the generator needs them.
        if (out.streams.size() < 3 || out.streams[0].stride != 12 || out.streams[1].stride != 12 || out.streams[2].stride != 8)
            return Refuse(name, "tangents are asked for, but the first three streams are not positions, normals and texture coordinates");
        // Added after the file's own streams, so their positions in the list stay the same. The
        // binormals are computed along with the tangents but not kept.
        NM3DMeshData::Stream tangent;
        tangent.usage = SU_TANGENT;
        tangent.stride = 12;
        tangent.bytes.assign(size_t(vertexCount) * 12, 0);
        std::vector<float> binormals(size_t(vertexCount) * 3, 0.0f);
        std::vector<float> positions(size_t(vertexCount) * 3), normals(size_t(vertexCount) * 3), uvs(size_t(vertexCount) * 2), tangentsOut(size_t(vertexCount) * 3, 0.0f);
        // The file's bytes are copied into real float arrays, since a byte vector cannot be read
        // as floats directly under the language's aliasing rules.
        std::memcpy(positions.data(), out.streams[0].bytes.data(), out.streams[0].bytes.size());
        std::memcpy(normals.data(), out.streams[1].bytes.data(), out.streams[1].bytes.size());
        std::memcpy(uvs.data(), out.streams[2].bytes.data(), out.streams[2].bytes.size());
        ComputeTangents(vertexCount, indexCount, out.indices.data(), positions.data(), normals.data(), uvs.data(), tangentsOut.data(), binormals.data());
        std::memcpy(tangent.bytes.data(), tangentsOut.data(), tangent.bytes.size());
        out.streams.push_back(std::move(tangent));
    }
    return true;
}

}  // namespace

bool ParseM3DBytes(uint8_t const* bytes, int64_t size, char const* name, NM3DMeshData& out) {
    // Cleared first as well, so that a reused object does not carry streams over from an earlier
    // parse.
    out = NM3DMeshData();
    if (ParseInto(bytes, size, name != nullptr ? name : "(memory)", out)) return true;
    out = NM3DMeshData();  // refused whole: nothing of it is kept
    return false;
}

void LoadM3DFile(char const* path, NMesh* mesh) {
    if (path == nullptr || mesh == nullptr) return;
    NStreamMgr* const sources = NStreamMgr::GetInstance();
    if (!sources->FileExists(path, NStreamMgr::kLookInSources)) return;
    int const size = sources->GetFileSize(path, NStreamMgr::kLookInSources);
    if (size < 0 || size > kMaxM3DFileBytes) {
        LogLine(FormatString("LoadM3DFile: \"%s\" is refused: %d bytes", path, size));
        return;
    }
    char* buffer = nullptr;
    int read = 0;
    if (!sources->ReadFile(path, &buffer, &read, NStreamMgr::kLookInSources, false) || buffer == nullptr) {
        LogLine(FormatString("LoadM3DFile: \"%s\" cannot be read", path));
        delete[] buffer;
        return;
    }
    NM3DMeshData data;
    // The parser copies what it needs into data, so the file buffer can go right after it,
    // whatever the result.
    bool const ok = ParseM3DBytes(reinterpret_cast<uint8_t const*>(buffer), read, path, data);
    delete[] buffer;
    if (!ok) return;
    std::vector<NVertStr> descriptors;
    // The descriptors point into data.streams, so data must stay alive and unchanged until the
    // vertex stream set has been built.
    for (NM3DMeshData::Stream const& s : data.streams) descriptors.push_back(NVertStr(s.bytes.data(), s.stride, s.usage, false));
    // The old geometry goes only now, after every early return, which is what leaves the mesh
    // untouched by a bad file.
    mesh->DeleteGeometry();
    mesh->vertexStreams = new NVertexStreamSet(descriptors.data(), static_cast<int>(descriptors.size()), data.vertexCount, false);
    mesh->indexBuffer = new NIndexBuffer(data.indices.data(), static_cast<int>(data.indices.size()), false);
}

bool BuildM3DFileRecord(NVertexStreamSet const* streams, NIndexBuffer const* indices, M3DFileRecord& record) {
    if (streams == nullptr || indices == nullptr) return false;
    NVertexStreamSet* const set = const_cast<NVertexStreamSet*>(streams);
    NIndexBuffer* const ib = const_cast<NIndexBuffer*>(indices);
    record.header = M3DFileHeader();
    record.tangentFlag = 0;
    // The buffers hold 16-bit indices. The tangent flag stays 0 because tangents already in the
    // mesh are saved as an ordinary stream, and a set flag would make a later load generate them
    // again.
    record.indexElementSize = 2;
    record.header.streamCount = set->streamCount;
    record.header.vertexCount = set->vertexCount;
    record.header.indexCount = ib->indexCount;
    uint16_t const* const source = ib->Lock();
    if (source == nullptr && ib->indexCount > 0) return false;
    // The extra byte keeps the request above zero, because malloc(0) may return null even when
    // nothing went wrong.
    record.indexData = static_cast<uint8_t*>(std::malloc(size_t(ib->indexCount) * 2 + 1));
    if (ib->indexCount > 0) std::memcpy(record.indexData, source, size_t(ib->indexCount) * 2);
    if (source != nullptr) ib->Unlock();
    for (int s = 0; s < set->streamCount; ++s) {
        NM3DVertexStreamInfo info;
        info.usage = set->streams[s].usage;
        info.elementSize = set->streams[s].stride;
        size_t const bytes = size_t(set->vertexCount) * size_t(info.elementSize);
        info.data = static_cast<uint8_t*>(std::malloc(bytes + 1));
        void const* const mapped = set->LockStream(s, false, false);
        if (mapped == nullptr) {
            // This copy is not in the record yet, so nobody else would free it. Streams pushed
            // earlier belong to the record and go with it.
            std::free(info.data);
            return false;
        }
        std::memcpy(info.data, mapped, bytes);
        set->UnlockStream(s);
        record.streams.push(info);
    }
    return true;
}

// Assembles the whole file in memory before touching the disk. One position stream with 4 vertices
// and 6 indices gives 20 header bytes, 1 flag, 4 for the index size, 12 of indices, 8 of stream
// header and 48 of positions: 93 bytes.
bool SaveM3DFile(char const* path, M3DFileRecord const& record) {
    if (path == nullptr) return false;
    std::vector<uint8_t> out;
    M3DFileHeader const& h = record.header;
    out.insert(out.end(), h.magic, h.magic + 4);
    out.push_back(h.majorVersion);
    out.push_back(h.minorVersion);
    out.push_back(0);
    out.push_back(0);
    PutI32(out, h.streamCount);
    PutI32(out, h.vertexCount);
    PutI32(out, h.indexCount);
    // Written whatever the minor version, while the parser expects it only when that is not 0; the
    // header must therefore keep a nonzero minor version, as its constructor sets.
    out.push_back(record.tangentFlag);
    PutI32(out, record.indexElementSize);
    if (record.indexData != nullptr && h.indexCount > 0)
        out.insert(out.end(), record.indexData, record.indexData + size_t(h.indexCount) * size_t(record.indexElementSize));
    for (uint32_t s = 0; s < record.streams.count; ++s) {
        NM3DVertexStreamInfo const& info = record.streams[s];
        PutI32(out, info.usage);
        PutI32(out, info.elementSize);
        if (info.data != nullptr) out.insert(out.end(), info.data, info.data + size_t(h.vertexCount) * size_t(info.elementSize));
    }
    if (!WriteFileAtomically(path, out.data(), out.size())) {
        LogLine(FormatString("SaveM3DFile: \"%s\" cannot be written", path));
        return false;
    }
    return true;
}
