#pragma once
// A GL buffer of 16-bit indices (GL_ELEMENT_ARRAY_BUFFER).

#include "NGLObject.h"

class NGLObjectIndexBuffer : public NGLObject {
public:
    bool dynamic;  // made for dynamic draw rather than static

    explicit NGLObjectIndexBuffer(unsigned int glName) : NGLObject(glName), dynamic(false) {}
};
