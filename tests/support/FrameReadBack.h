#pragma once
// Reading back what the program drew: the back buffer of the window holds the last frame until the next
// one is presented ("DelayPresentation"), and a test reads it before presenting or in the pass after.

#include <GL/glew.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "NRenderPassInterface.h"
#include "NRenderTarget.h"
#include "NRenderer.h"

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

// The render target of that name, or null.
inline NRenderTarget* FindRenderTarget(char const* name) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer == nullptr) return nullptr;
    NHashedString const wanted(name);
    for (uint32_t i = 0; i < renderer->renderTargets.count; ++i) {
        if (renderer->renderTargets[i]->name == wanted) return renderer->renderTargets[i];
    }
    return nullptr;
}

// A render target's last picture as 0xRRGGBB, row 0 at the top; empty without the target. GL keeps a
// texture's first row at the bottom.
inline std::vector<uint32_t> ReadRenderTargetTopDown(NRenderTarget* target) {
    std::vector<uint32_t> frame;
    if (target == nullptr || target->width < 1 || target->height < 1) return frame;
    size_t const w = static_cast<size_t>(target->width);
    size_t const h = static_cast<size_t>(target->height);
    std::vector<uint8_t> rgba(w * h * 4, 0);
    target->ReadPixels(rgba.data(), rgba.size());
    frame.resize(w * h);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            uint8_t const* p = &rgba[((h - 1 - y) * w + x) * 4];
            frame[y * w + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    return frame;
}

// The game's console picture, which every window size scales: its size in pixels, and the HUD band above the
// room view, whose camera maps one unit of the room to one pixel about the view's middle.
constexpr int kConsolePictureWidth = 256;
constexpr int kConsolePictureHeight = 240;
constexpr int kConsoleHUDBand = 32;
constexpr float kRoomViewHalfWidth = 128.0f;
constexpr float kRoomViewHalfHeight = 104.0f;

// The game's console picture (256 by 240) of the last frame as the player sees it, through the palette's
// fade: the television fades it in its NTSC pass and leaves the fade pass out. Empty without the target.
inline std::vector<uint32_t> ReadSeenConsolePicture() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    auto const* const fadePass = renderer != nullptr ? renderer->GetRenderPass<NRenderPassInterface>(NHashedString("Fade Setter")) : nullptr;
    return ReadRenderTargetTopDown(FindRenderTarget(fadePass != nullptr && fadePass->visible ? "Fade Frame" : "NTSC Frame"));
}

// A top-down 0xRRGGBB picture written as a binary PPM file, to be looked at; false when it cannot be.
inline bool WritePPM(std::string const& path, std::vector<uint32_t> const& frame, int width, int height) {
    if (width < 1 || height < 1 || frame.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : frame) {
        char const rgb[3] = {static_cast<char>(p >> 16), static_cast<char>((p >> 8) & 0xFF), static_cast<char>(p & 0xFF)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

// For a person to look at what a test saw: with VORK_TEST_SCREENSHOTS naming a folder, the whole width by
// height back buffer is written there as "<name>.png"; without it nothing is written. Whether it was.
inline bool SaveFrameForViewing(char const* name, int width, int height) {
    char const* const folder = std::getenv("VORK_TEST_SCREENSHOTS");
    if (folder == nullptr || *folder == 0) return false;
    std::vector<uint8_t> const rgba = ReadBackBuffer(0, 0, width, height);
    std::vector<uint8_t> rgb(rgba.size() / 4 * 3);  // the window's alpha means nothing on screen
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::string const path = std::string(folder) + "/" + name + ".png";
    // A negative row stride writes the rows bottom first, as GL read them, so the picture stands upright.
    bool const written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), -width * 3, nullptr) != 0;
    png_image_free(&image);
    return written;
}

}  // namespace test_support
