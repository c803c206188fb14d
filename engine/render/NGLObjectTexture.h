#pragma once
// A GL texture with the size and format it was made with, and the CPU copy a lock makes.

#include <cstdint>

#include "NGLObject.h"

class NGLObjectTexture : public NGLObject {
public:
    int width, height;          // of level 0
    unsigned int internalFormat;  // GL enum
    unsigned int pixelType;       // GL enum; GL_UNSIGNED_BYTE
    uint8_t* cpuCopy;           // owned; null unless the texture is locked
    int64_t byteSize;           // width x height x 4, the size of the CPU copy whatever the format

    explicit NGLObjectTexture(unsigned int glName)
        : NGLObject(glName), width(0), height(0), internalFormat(0), pixelType(kUnsignedByte), cpuCopy(nullptr), byteSize(0) {}
    // A texture released while locked takes its copy with it.
    ~NGLObjectTexture() override { delete[] cpuCopy; }

private:
    static constexpr unsigned int kUnsignedByte = 0x1401;  // GL_UNSIGNED_BYTE, without pulling GL into this header
};
