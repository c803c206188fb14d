#pragma once
// One named technique of a shader: its passes in drawing order. Holds no GL object; refers to its passes.

#include "NGLObject.h"
#include "NString.h"
#include "NUtilVector.h"

class NGLObjectTechniquePass;

class NGLObjectTechnique : public NGLObject {
public:
    NString name;
    NUtilVector<NGLObjectTechniquePass*> passes;  // not owned

    explicit NGLObjectTechnique(unsigned int glName) : NGLObject(glName), name() {}
    ~NGLObjectTechnique() override { passes.free(); }
};
