#pragma once
// The renderer's copy of a stream set's descriptors, in order. Holds no GL object.

#include "NGLObject.h"
#include "NUtilVector.h"
#include "NVertStr.h"

class NGLObjectVertexDeclaration : public NGLObject {
public:
    NUtilVector<NVertStr> elements;

    explicit NGLObjectVertexDeclaration(unsigned int glName) : NGLObject(glName) {}
    ~NGLObjectVertexDeclaration() override { elements.free(); }
};
