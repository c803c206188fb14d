// What the benchmarks' hand-written GL references share: one shader stage compiled from its source.
#pragma once

#include <GL/glew.h>

// The compiled stage, or 0 when it does not compile.
inline GLuint CompileStage(GLenum stage, char const* source) {
    GLuint const shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

#include <SDL.h>

// The least frame a program can show: the events taken, the window cleared and swapped, GL finished.
inline void ClearAndSwapFrame(SDL_Window* window) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
}
