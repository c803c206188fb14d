#pragma once
// A GL buffer of vertex data (GL_ARRAY_BUFFER).

#include "NGLObject.h"

class NGLObjectVertexBuffer : public NGLObject {
public:
    bool dynamic;  // made for dynamic draw rather than static

    explicit NGLObjectVertexBuffer(unsigned int glName) : NGLObject(glName), dynamic(false) {}
};
