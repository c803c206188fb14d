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
