#pragma once
// A mesh's 16-bit indices on the GPU: the element buffer the renderer made for it and the number of indices.

#include <cstdint>

class NGLObjectIndexBuffer;

class NIndexBuffer {
public:
    NGLObjectIndexBuffer* buffer;  // made by NRenderer::CreateIndexBuffer; released by NRenderer::DestroyIndexBuffer
    int indexCount;
    // The largest index held, kept so a draw can refuse indices past the bound vertices; -1 when empty.
    int maxIndex;

    NIndexBuffer() : buffer(nullptr), indexCount(0), maxIndex(-1), locked(nullptr) {}
    // Copies count indices into a new element buffer. Refused, with a log line, and left empty (no buffer,
    // count 0) for a negative count, missing indices, or a buffer that cannot be made or filled.
    NIndexBuffer(unsigned short const* indices, int count, bool dynamic);
    ~NIndexBuffer();  // releases the buffer; the renderer forgets it if bound

    uint16_t* Lock();  // the whole buffer mapped read-write; null when empty or locked already
    void Unlock();     // unmaps after Lock; nothing otherwise

    NIndexBuffer(NIndexBuffer const&) = delete;
    NIndexBuffer& operator=(NIndexBuffer const&) = delete;

private:
    uint16_t* locked;  // the mapping between Lock and Unlock
};
