#pragma once
// A texture sampler of a pass program: the texture unit given to it and the sampler uniform's name.

#include "NGLObject.h"
#include "NHashedString.h"

class NGLObjectSampler : public NGLObject {
public:
    int textureUnit;           // -1 until assigned
    NHashedString samplerName;

    explicit NGLObjectSampler(unsigned int glName) : NGLObject(glName), textureUnit(-1), samplerName() {}
};
