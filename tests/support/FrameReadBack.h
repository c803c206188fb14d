#pragma once
// Reading back what the program drew: the back buffer of the window holds the last frame until the next
// one is presented ("DelayPresentation"), and a test reads it before presenting or in the pass after.

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace test_support {

// The red, green, blue and alpha bytes of a width by height block of the back buffer, its corner at (x, y)
// counted from the bottom left as GL counts, row after row from the bottom.
inline std::vector<uint8_t> ReadBackBuffer(int x, int y, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The whole width by height back buffer as 0xRRGGBB, row 0 at the top as a picture is read.
inline std::vector<uint32_t> ReadBackFrameTopDown(int width, int height) {
    std::vector<uint8_t> const rgba = ReadBackBuffer(0, 0, width, height);
    std::vector<uint32_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            uint8_t const* p = &rgba[((static_cast<size_t>(height) - 1 - y) * static_cast<size_t>(width) + x) * 4];
            frame[y * static_cast<size_t>(width) + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    return frame;
}

// The red of one pixel of the back buffer, counted from the bottom left.
inline int ReadBackRed(int x, int y) { return ReadBackBuffer(x, y, 1, 1)[0]; }

}  // namespace test_support
