// The look's shaders on the virtual display: every technique the game ships compiles and links, and a
// material whose shader failed draws nothing, says so once, and leaves the frame to go on.

#include <gtest/gtest.h>

#include <string>

#include "LookShaders.h"
#include "NGLObjectShader.h"
#include "NMaterial.h"
#include "NShaderMgr.h"
#include "NStreamMgr.h"
#include "engine/render/GLTestFixture.h"
#include "engine/render/ShippedTechniques.h"
#include "engine/render/TechniqueFilesTest.h"
#include "support/TestFiles.h"

namespace {

std::string GameDataFolder() { return std::string(VORK_ENGINE_DATA_DIR) + "/../game"; }

class LookShaderTest : public GLTestFixture<TechniqueFilesTest> {
protected:
    void SetUp() override {
        TechniqueFilesTest::SetUp();
        if (!OpenGLWindow("look shaders", 64, 48)) return;
    }
    void TearDown() override {
        NShaderMgr::DestroyInstance();
        CloseGLWindow();
        TechniqueFilesTest::TearDown();
    }
};

TEST_F(LookShaderTest, EveryShippedTechniqueOfTheGameCompilesAndLinks) {
    NStreamMgr::GetInstance()->AddFolder(GameDataFolder().c_str());
    EXPECT_GE(ExpectEveryShippedTechniqueLinks(renderer, GameDataFolder()), 23u);
    NStreamMgr::GetInstance()->RemoveFolder((GameDataFolder() + "/").c_str());
}

TEST_F(LookShaderTest, AMaterialWhoseShaderFailedDrawsNothingAndSaysSoOnce) {
    // A pass whose fragment shader file is missing: the technique is left out of its shader. (One that does
    // not compile is found at its first draw, and the renderer reports it then.)
    WritePass("broken", "Tech", "P0", kVertexShader, nullptr);
    Write("broken_GLSL.xml", "<technique name=\"Tech\">\n\t<pass name=\"P0\" />\n</technique>\n");
    NMaterial first(kEnforce);
    NMaterial second(kEnforce);
    testing::internal::CaptureStdout();
    LoadLookShader(&first, "broken.fxo", NHashedString("Broken Shader"), NHashedString("Tech"));
    LoadLookShader(&second, "broken.fxo", NHashedString("Broken Shader"), NHashedString("Tech"));
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first.defaultTechnique, nullptr);
    EXPECT_EQ(second.defaultTechnique, nullptr);
    std::string const line = "The shader \"Broken Shader\" has no usable technique \"Tech\"";
    size_t const at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "said more than once";
    ReleaseLookShader(NHashedString("Broken Shader"));
    ReleaseLookShader(NHashedString("Broken Shader"));
}

}  // namespace
