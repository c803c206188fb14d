#pragma once
// A GL framebuffer (a render target).

#include "NGLObject.h"

class NGLObjectRenderTarget : public NGLObject {
public:
    explicit NGLObjectRenderTarget(unsigned int glName) : NGLObject(glName) {}
};
