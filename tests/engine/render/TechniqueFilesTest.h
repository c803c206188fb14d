#pragma once
// A temporary folder of technique files added as a stream source, and a user folder for the log, for the
// tests that load techniques. Message boxes go to the log: a modal box would wait for nobody.

#include <gtest/gtest.h>

#include <string>

#include "NCore.h"
#include "NGLObjMgr.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

// A core whose logging can be switched, so log lines reach standard output when asked for.
class SwitchableLoggingCore : public NCore {
public:
    bool logging = true;
    bool DoLogging() const override { return logging; }
};

// The files of a pass that draws everything green at the attribute's position.
inline constexpr char const* kVertexShader =
    "#version 120\n"
    "attribute vec3 inPos;\n"
    "void main() { gl_Position = vec4(inPos, 1.0); }\n";
inline constexpr char const* kFragmentShader =
    "#version 120\n"
    "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
inline constexpr char const* kStateFile =
    "[Attributes]\n"
    "inPos = POSITION\n"
    "[RenderStates]\n"
    "ZEnable = False\n"
    "CullMode = None\n";

class TechniqueFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(userDir.IsValid());
        NLogger::DestroyInstance();
        previousCore = NCore::PeekInstance();
        NCore::SetInstance(&core);
        NStreamMgr::GetInstance()->AddFolder(folder.Path().c_str());
    }
    void TearDown() override {
        NStreamMgr::GetInstance()->RemoveFolder((folder.Path() + "/").c_str());
        NRenderer::DestroyInstance();
        NGLObjMgr::DestroyInstance();
        NCore::SetInstance(previousCore);
        NLogger::DestroyInstance();
    }
    void Write(std::string const& name, std::string const& text) { ASSERT_TRUE(WriteFileBytes(folder.Join(name), text)); }
    // The three files of a pass of shader base "base".
    void WritePass(std::string const& base, std::string const& technique, std::string const& pass, char const* vertex = kVertexShader,
                   char const* fragment = kFragmentShader, char const* state = kStateFile) {
        std::string const stem = base + "_" + technique + "_" + pass;
        if (vertex != nullptr) Write(stem + "_VS.glsl", vertex);
        if (fragment != nullptr) Write(stem + "_PS.glsl", fragment);
        if (state != nullptr) Write(stem + "_State.ini", state);
    }

    TempFolder folder{"vork_techniques"};
    ScopedUserDir userDir{"vork_techniques_user"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
    SwitchableLoggingCore core;
    NCore* previousCore = nullptr;
};
