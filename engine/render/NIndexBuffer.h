#pragma once
// A mesh's 16-bit indices on the GPU. So far only what the renderer's index-buffer operations fill in:
// the element buffer the renderer made for it and the number of indices.

class NGLObjectIndexBuffer;

class NIndexBuffer {
public:
    NGLObjectIndexBuffer* buffer;  // made by NRenderer::CreateIndexBuffer; released by NRenderer::DestroyIndexBuffer
    int indexCount;

    NIndexBuffer() : buffer(nullptr), indexCount(0) {}
};
