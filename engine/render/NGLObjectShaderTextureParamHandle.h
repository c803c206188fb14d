#pragma once
// A texture parameter of a pass: the sampler uniforms it feeds. Its inherited location and type stay 0.

#include "NGLObjectShaderParamHandle.h"
#include "NUtilVector.h"

class NGLObjectShaderTextureParamHandle : public NGLObjectShaderParamHandle {
public:
    NUtilVector<NGLObjectShaderParamHandle*> samplers;  // not owned

    explicit NGLObjectShaderTextureParamHandle(unsigned int glName) : NGLObjectShaderParamHandle(glName) { isTextureParam = true; }
    ~NGLObjectShaderTextureParamHandle() override { samplers.free(); }
};
