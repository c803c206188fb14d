#pragma once
// A mesh's vertex attributes on the GPU: one buffer per stream, each holding one attribute tightly packed,
// named by its StreamUsage. Made from CPU arrays the caller keeps; the renderer binds the streams to the
// attributes of the current technique pass by usage.

#include "StreamUsage.h"

struct NVertStr;
class NGLObjectVertexBuffer;
class NGLObjectVertexDeclaration;

class NVertexStreamSet {
public:
    static constexpr int kMaxStreams = 16;

    struct Stream {
        NGLObjectVertexBuffer* buffer;
        int stride;         // bytes per vertex
        StreamUsage usage;
    };

    Stream streams[kMaxStreams];
    int vertexCount;
    int streamCount;
    NGLObjectVertexDeclaration* declaration;  // the renderer's copy of the descriptors
    bool dynamic;                             // at least one stream was made dynamic

    // Copies vertexCount vertices of every descriptor into a new GPU buffer each (a dynamic descriptor
    // without data gets its buffer unfilled). The set is refused as a whole, with a log line, and ends empty
    // (no streams, no vertices) when a count is negative, there are more than kMaxStreams descriptors, a
    // static descriptor has no data, a descriptor has no stride, the sizes overflow, or a GPU
    // buffer cannot be made or filled (no GL context, for one). The trailing flag has no effect here.
    NVertexStreamSet(NVertStr const* descriptors, int count, int vertexCount, bool unused);
    ~NVertexStreamSet();  // every stream's buffer, then the declaration; the renderer forgets the set if bound

    int FindStream(StreamUsage usage) const;  // index of the first stream of that usage, or -1
    // Maps the stream's whole buffer: write-only when the set is dynamic and discard is asked, else
    // read-write. Null for a stream the set lacks or a buffer that cannot be mapped (locked already, say).
    void* LockStream(int stream, bool discard, bool noOverwrite);
    void UnlockStream(int stream);  // nothing for a stream the set lacks or one not locked
    void* LockStreamByUsage(StreamUsage usage, bool discard, bool noOverwrite);  // null when no stream has it
    void UnlockStreamByUsage(StreamUsage usage);
    // Turns the second coordinate of every vertex of the first stream of that usage upside down (v becomes
    // 1 - v), for coordinates made for pictures stored the other way up. False, and nothing changed, for a
    // stream the set lacks, one narrower than two floats a vertex, or one that cannot be mapped.
    bool FlipSecondCoordinate(StreamUsage usage);

    NVertexStreamSet(NVertexStreamSet const&) = delete;
    NVertexStreamSet& operator=(NVertexStreamSet const&) = delete;

private:
    void ReleaseAll();
};
