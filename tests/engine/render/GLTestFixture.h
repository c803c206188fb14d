#pragma once
// A fixture that brings the renderer up on a small hidden GL window of the virtual display the test command
// runs under, and skips its tests where there is no display. It derives from the fixture given, so a GL test
// can share the set-up of its plain (context-free) sibling.

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NGLObjMgr.h"
#include "NRenderPathLoader.h"
#include "NRenderer.h"
#include "NShaderMgr.h"
#include "NTexMgr.h"
#include "support/FrameReadBack.h"
#include "support/LoadedLibraries.h"

template <typename Base = ::testing::Test>
class GLTestFixture : public Base {
protected:
    using Base::Base;  // a base fixture that takes arguments keeps its constructor

    // Starts video, opens the window and initialises the renderer on it; the warnings of the start are kept in
    // glWarnings. Returns false when the test is skipped or has failed, so the caller's SetUp stops there.
    bool OpenGLWindow(char const* title, int width, int height) {
        OpenGLWindowSteps(title, width, height);
        return !this->IsSkipped() && !this->HasFatalFailure();
    }
    // Drops the renderer (and with it the context), then the window. Safe when the window never opened.
    void CloseGLWindow() {
        NRenderer::DestroyInstance();
        if (window != nullptr) SDL_DestroyWindow(window);
        window = nullptr;
        renderer = nullptr;
    }
    // The end of a test that drew through a render path: every asset, the shader and texture managers, the
    // window, the GL objects' manager and the render path's asset makers go, in that order.
    void CloseRenderPathWindow() {
        if (renderer != nullptr) renderer->DestroyAllAssets();
        NShaderMgr::DestroyInstance();
        NTexMgr::DestroyInstance();
        CloseGLWindow();
        NGLObjMgr::DestroyInstance();
        ClearRenderPathAssetCreators();
    }
    // One frame through the render path.
    void Frame() {
        renderer->BeginScene();
        renderer->RenderFrame();
        renderer->EndScene();
    }
    // The back buffer's pixel as red, green, blue, alpha bytes, counted from the bottom left as GL counts. Read
    // before presenting, with the default framebuffer bound for reading.
    static std::vector<uint8_t> BackBufferPixel(int x, int y) { return test_support::ReadBackBuffer(x, y, 1, 1); }
    // A parameter of the GL buffer of that name, leaving nothing bound to the target; -1 when GL sets none.
    static GLint BufferParameter(GLenum target, GLuint name, GLenum parameter) {
        GLint value = -1;
        glBindBuffer(target, name);
        glGetBufferParameteriv(target, parameter, &value);
        glBindBuffer(target, 0);
        return value;
    }

    SDL_Window* window = nullptr;
    NRenderer* renderer = nullptr;
    NUtilVector<NHashedString> glWarnings;

private:
    // The steps themselves: a skip or fatal assertion here leaves only this function.
    void OpenGLWindowSteps(char const* title, int width, int height) {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
        // Video starts once for the whole program and stays up: stopping it unloads the GL driver, whose own
        // allocations would then show up as leaks.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video cannot start: " << SDL_GetError();
        NRenderer::SetWindowAttributes();
        window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = NRenderer::GetInstance();
        int w = width;
        int h = height;
        bool vsync = false;
        ASSERT_TRUE(renderer->Init(window, w, h, vsync, glWarnings));
        // The driver may still let go of a library it opened for the context (seen under load: its strings
        // then reported as leaks from a module no longer there); pinned, what it keeps stays in sight.
        test_support::KeepLoadedLibraries();
    }
};
