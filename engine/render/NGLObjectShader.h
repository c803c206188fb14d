#pragma once
// The technique list of one shader file. Holds no GL object; refers to its techniques, which the renderer
// releases one by one.

#include "NGLObject.h"
#include "NUtilVector.h"

class NGLObjectTechnique;

class NGLObjectShader : public NGLObject {
public:
    NUtilVector<NGLObjectTechnique*> techniques;  // not owned

    explicit NGLObjectShader(unsigned int glName) : NGLObject(glName) {}
    ~NGLObjectShader() override { techniques.free(); }
};
