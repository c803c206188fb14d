#pragma once
// A small hidden window with a GL context (the virtual display of the test command) and a temporary folder
// of technique files as a stream source, for the tests of vertex streams, index buffers and meshes.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "NGLObjMgr.h"
#include "NGLObjectShader.h"
#include "NGLObjectTechnique.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "TechniqueFilesTest.h"

class MeshGLTest : public GLTestFixture<TechniqueFilesTest> {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        TechniqueFilesTest::SetUp();
        if (HasFatalFailure()) return;
        if (!OpenGLWindow("mesh test", kWidth, kHeight)) return;
        wrappersAtStart = NGLObjMgr::GetCount();
    }
    void TearDown() override {
        if (shader != nullptr && renderer != nullptr) renderer->ReleaseTechniques(shader);
        TechniqueFilesTest::TearDown();
        CloseGLWindow();  // the renderer is gone already; this drops the window
    }

    // Shader "flat.fxo": technique "Colour" draws each vertex's COLOR at its POSITION; technique "Tinted"
    // declares its attributes the other way round and paints the colour's green as blue, so a mesh bound under
    // "Colour" must be bound again to draw right under it.
    void LoadFlatShader() {
        Write("flat_GLSL.xml",
              "<technique name=\"Colour\"><pass name=\"P0\"/></technique><technique name=\"Tinted\"><pass name=\"P0\"/></technique>");
        Write("flat_Colour_P0_VS.glsl",
              "#version 120\nattribute vec3 inPos;\nattribute vec4 inColor;\nvarying vec4 colour;\n"
              "void main() { colour = inColor; gl_Position = vec4(inPos, 1.0); }\n");
        Write("flat_Colour_P0_PS.glsl", "#version 120\nvarying vec4 colour;\nvoid main() { gl_FragColor = colour; }\n");
        Write("flat_Colour_P0_State.ini", "[Attributes]\ninPos = POSITION\ninColor = COLOR\n[RenderStates]\nZEnable = False\nCullMode = None\n");
        Write("flat_Tinted_P0_VS.glsl",
              "#version 120\nattribute vec4 aaColour;\nattribute vec3 zzPosition;\nvarying vec4 colour;\n"
              "void main() { colour = aaColour; gl_Position = vec4(zzPosition, 1.0); }\n");
        Write("flat_Tinted_P0_PS.glsl", "#version 120\nvarying vec4 colour;\nvoid main() { gl_FragColor = vec4(colour.r, 0.0, colour.g, 1.0); }\n");
        Write("flat_Tinted_P0_State.ini",
              "[Attributes]\naaColour = COLOR0\nzzPosition = POSITION\n[RenderStates]\nZEnable = False\nCullMode = None\n");
        testing::internal::CaptureStdout();
        renderer->LoadTechniques("flat.fxo", shader);
        std::string const output = testing::internal::GetCapturedStdout();
        ASSERT_NE(shader, nullptr) << output;
        ASSERT_EQ(shader->techniques.count, 2u) << output;
        wrappersAtStart = NGLObjMgr::GetCount();
    }
    // Makes pass 0 of the technique of that index current.
    void UseTechnique(uint32_t index) {
        renderer->SetCurrentShader(shader);
        renderer->SetCurrentTechnique(shader->techniques[index]);
        renderer->BeginTechnique();
        renderer->BeginTechniquePass(0);
        ASSERT_NE(renderer->currentPass, nullptr);
    }
    // The back buffer's pixel at the window's centre, as RGBA.
    static uint32_t CentrePixel() {
        std::vector<uint8_t> const rgba = BackBufferPixel(kWidth / 2, kHeight / 2);
        return static_cast<uint32_t>(rgba[0]) | static_cast<uint32_t>(rgba[1]) << 8 | static_cast<uint32_t>(rgba[2]) << 16 |
               static_cast<uint32_t>(rgba[3]) << 24;
    }
    static GLint BufferSize(GLenum target, GLuint name) { return BufferParameter(target, name, GL_BUFFER_SIZE); }
    static GLint AttributeEnabled(GLuint location) {
        GLint value = -1;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        return value;
    }

    NGLObjectShader* shader = nullptr;
    int wrappersAtStart = 0;
};
