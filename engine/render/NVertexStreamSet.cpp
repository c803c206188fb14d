/*
 * Keeps a mesh's vertex attributes in GPU buffers, one per descriptor, and lets callers map them
 * again by index or by usage. The constructor checks all descriptors before it asks the renderer
 * for anything, then makes and fills the buffers and lastly the declaration; a failure on the way
 * undoes the whole set through ReleaseAll, which the destructor runs too. The usage forms turn a
 * usage into an index with FindStream and pass it on, and the index forms refuse an index outside
 * the set. A successful lock has to be followed by the matching unlock, as FlipSecondCoordinate
 * does.
 */
#include "NVertexStreamSet.h"

#include <cstdint>
#include <cstring>

#include "NGLObjectVertexBuffer.h"
#include "NGLObjectVertexDeclaration.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NStringMgr.h"
#include "NVertStr.h"

namespace {

// GL sizes buffers in signed words; a set larger than that is garbage, not geometry.
constexpr int64_t kMaxStreamBytes = INT32_MAX;

}  // namespace

NVertexStreamSet::NVertexStreamSet(NVertStr const* descriptors, int count, int vertices, bool)
    : streams(), vertexCount(0), streamCount(0), declaration(nullptr), dynamic(false) {
    for (Stream& s : streams) s = Stream{nullptr, 0, SU_NONE};
    // The upper bound on count protects the fixed streams array. Every refusal in the checks
    // returns while vertexCount and streamCount are still 0, so the destructor finds no buffers to
    // give back.
    if (count < 0 || count > kMaxStreams || vertices < 0 || (count > 0 && descriptors == nullptr)) {
        LogLine(FormatString("NVertexStreamSet: refused %d streams of %d vertices", count, vertices));
        return;
    }
    for (int i = 0; i < count; ++i) {
        NVertStr const& d = descriptors[i];
        // The product is taken in 64 bits because it can pass an int: 100,000,000 vertices of 32
        // bytes are 3,200,000,000 bytes. Once this loop has passed, the int product in the second
        // loop cannot overflow.
        int64_t const bytes = static_cast<int64_t>(vertices) * d.stride;
        // A dynamic stream may come without data: it is written before each draw, so its first contents
        // are never read, and a buffer left unfilled costs no memory until it is written.
        if (d.stride <= 0 || bytes > kMaxStreamBytes || (d.data == nullptr && vertices > 0 && !d.dynamic)) {
            LogLine(FormatString("NVertexStreamSet: refused stream %d (stride %d, %d vertices)", i, d.stride, vertices));
            return;
        }
    }
    NRenderer* const renderer = NRenderer::GetInstance();
    vertexCount = vertices;
    // ReleaseAll walks streamCount entries, so the count must be set before the first buffer is
    // made; otherwise a failure at stream 2 would leave the buffers of streams 0 and 1 behind.
    streamCount = count;
    for (int i = 0; i < count; ++i) {
        NVertStr const& d = descriptors[i];
        Stream& s = streams[i];
        s.stride = d.stride;
        s.usage = d.usage;
        int const bytes = vertices * d.stride;
        renderer->CreateVertexBuffer(bytes, d.dynamic, s.buffer);
        if (d.dynamic) dynamic = true;
        if (s.buffer == nullptr) {
            LogLine(FormatString("NVertexStreamSet: no GPU buffer for stream %d of %d bytes", i, bytes));
            ReleaseAll();
            return;
        }
        if (bytes == 0 || d.data == nullptr) continue;  // nothing to copy, and GL maps no empty buffer
        void* const mapping = renderer->LockVertexBuffer(s.buffer, 0, bytes, false);
        if (mapping == nullptr) {
            LogLine(FormatString("NVertexStreamSet: could not fill stream %d", i));
            ReleaseAll();
            return;
        }
        std::memcpy(mapping, d.data, static_cast<size_t>(bytes));
        renderer->UnlockVertexBuffer(s.buffer);
    }
    renderer->CreateVertexDeclaration(descriptors, count, declaration);
}

NVertexStreamSet::~NVertexStreamSet() { ReleaseAll(); }

void NVertexStreamSet::ReleaseAll() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr) {
        // The renderer must drop the set before its buffers go, or it could still hold a bound set
        // whose buffers no longer exist. With no renderer left, the buffer pointers are only
        // cleared.
        renderer->ForgetVertexStreams(this);
        for (int i = 0; i < streamCount; ++i) renderer->DestroyVertexBuffer(streams[i].buffer);
        renderer->DestroyVertexDeclaration(declaration);
    }
    for (Stream& s : streams) s = Stream{nullptr, 0, SU_NONE};
    vertexCount = 0;
    streamCount = 0;
    dynamic = false;
}

int NVertexStreamSet::FindStream(StreamUsage usage) const {
    for (int i = 0; i < streamCount; ++i) {
        if (streams[i].usage == usage) return i;
    }
    return -1;
}

void* NVertexStreamSet::LockStream(int stream, bool discard, bool) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    // The index -1 that FindStream gives for a missing usage is refused here, so the usage forms
    // need no test of their own.
    if (renderer == nullptr || stream < 0 || stream >= streamCount) return nullptr;
    Stream const& s = streams[stream];
    // A request to discard is honoured only for a dynamic set; on a static one it is dropped and
    // the old contents stay readable.
    return renderer->LockVertexBuffer(s.buffer, 0, vertexCount * s.stride, dynamic && discard);
}

void NVertexStreamSet::UnlockStream(int stream) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr || stream < 0 || stream >= streamCount) return;
    renderer->UnlockVertexBuffer(streams[stream].buffer);
}

void* NVertexStreamSet::LockStreamByUsage(StreamUsage usage, bool discard, bool noOverwrite) {
    return LockStream(FindStream(usage), discard, noOverwrite);
}

void NVertexStreamSet::UnlockStreamByUsage(StreamUsage usage) { UnlockStream(FindStream(usage)); }

bool NVertexStreamSet::FlipSecondCoordinate(StreamUsage usage) {
    int const stream = FindStream(usage);
    if (stream < 0) return false;
    int const stride = streams[stream].stride;
    // A vertex of one float has no second coordinate: its v would be the next vertex's, and the last one's
    // past the end of the buffer.
    if (stride < static_cast<int>(2 * sizeof(float)) || stride % static_cast<int>(sizeof(float)) != 0) return false;
    float* const values = static_cast<float*>(LockStream(stream, false, false));
    if (values == nullptr) return false;
    int const step = stride / static_cast<int>(sizeof(float));
    // The step counts floats, not bytes: a stride of 8 gives a step of 2, so elements 1, 3, 5 and
    // so on change, and a v of 0.25 becomes 0.75. A second call restores the values, apart from
    // rounding.
    for (int i = 0; i < vertexCount; ++i) values[i * step + 1] = 1.0f - values[i * step + 1];
    UnlockStream(stream);
    return true;
}
