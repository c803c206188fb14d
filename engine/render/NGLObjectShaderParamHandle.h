#pragma once
// One active uniform of a pass program; the GL name is the uniform's location.

#include "NGLObject.h"

class NGLObjectSampler;

class NGLObjectShaderParamHandle : public NGLObject {
public:
    NGLObjectSampler* sampler;  // not owned; null unless a sampler section of the state file describes the uniform
    int index;                  // position in the program's active-uniform list
    int arraySize;
    unsigned int glType;        // GL enum of the uniform's type
    bool isTextureParam;        // an NGLObjectShaderTextureParamHandle
    bool mismatchLogged;        // a value of the wrong kind was refused and reported once

    explicit NGLObjectShaderParamHandle(unsigned int location)
        : NGLObject(location), sampler(nullptr), index(0), arraySize(0), glType(0), isTextureParam(false), mismatchLogged(false) {}
};
