#pragma once
// A GL renderbuffer (a render target's depth and stencil).

#include "NGLObject.h"

class NGLObjectRenderBuffer : public NGLObject {
public:
    explicit NGLObjectRenderBuffer(unsigned int glName) : NGLObject(glName) {}
};
