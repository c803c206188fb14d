#pragma once
// A GL buffer of vertex data (GL_ARRAY_BUFFER).

#include "NGLObject.h"

class NGLObjectVertexBuffer : public NGLObject {
public:
    bool dynamic;  // made for dynamic draw rather than static
    // Bytes GL is still to set aside for it, 0 once it has them: a dynamic buffer gets its storage when it
    // is first locked or drawn from. Many are made for text or sprites a screen never shows, and the
    // driver allocates the whole size at once.
    int pendingBytes;

    explicit NGLObjectVertexBuffer(unsigned int glName) : NGLObject(glName), dynamic(false), pendingBytes(0) {}
};
