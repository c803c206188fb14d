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

// The red of one pixel of the back buffer, counted from the bottom left.
inline int ReadBackRed(int x, int y) { return ReadBackBuffer(x, y, 1, 1)[0]; }

}  // namespace test_support
