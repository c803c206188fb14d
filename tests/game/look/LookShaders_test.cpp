// The look's shaders on the virtual display: every technique the game ships compiles and links, a
// material whose shader failed draws nothing, says so once, and leaves the frame to go on, and the shared
// files a shader includes stand in their include lines (a broken include refuses the file, with a log line).

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LookShaders.h"
#include "NGLObjectShader.h"
#include "NMaterial.h"
#include "NShaderMgr.h"
#include "NShaderSourceFilter.h"
#include "NStreamMgr.h"
#include "engine/render/GLTestFixture.h"
#include "engine/render/ShippedTechniques.h"
#include "engine/render/TechniqueFilesTest.h"
#include "support/TestFiles.h"

namespace {

// The game's data lies beside the engine's, whose path the build passes in as a macro.
std::string GameDataFolder() { return std::string(VORK_ENGINE_DATA_DIR) + "/../game"; }

// Adds a GL window to the technique files fixture, so that files a test writes can be compiled and
// linked by a real renderer.
class LookShaderTest : public GLTestFixture<TechniqueFilesTest> {
protected:
    void SetUp() override {
        TechniqueFilesTest::SetUp();
        // Keep this last: whatever is added below it runs only when the window has opened.
        if (!OpenGLWindow("look shaders", 64, 48)) return;
    }
    void TearDown() override {
        // The source filter is cleared so that no later test inherits it. The shader manager goes
        // while the window is still open, because freeing GL objects needs a current context, and
        // the files go last.
        NSetShaderSourceFilter(nullptr);
        NShaderMgr::DestroyInstance();
        CloseGLWindow();
        TechniqueFilesTest::TearDown();
    }
};

TEST_F(LookShaderTest, EveryShippedTechniqueOfTheGameCompilesAndLinks) {
    NStreamMgr::GetInstance()->AddFolder(GameDataFolder().c_str());
    // Has to come before the techniques are built, so that include lines in their sources are
    // replaced when they are read.
    InstallLookShaderIncludes();
    // The lower bound keeps the test from passing on an empty or wrong folder, where there would
    // be nothing to fail. Further techniques can be added without touching it; removing some may
    // need a lower number.
    EXPECT_GE(ExpectEveryShippedTechniqueLinks(renderer, GameDataFolder()), 23u);
    // Removed by its name with a closing slash, though it was added without one. Keep the two
    // spellings as they are unless the stream manager's handling of names changes.
    NStreamMgr::GetInstance()->RemoveFolder((GameDataFolder() + "/").c_str());
}

TEST_F(LookShaderTest, AMaterialWhoseShaderFailedDrawsNothingAndSaysSoOnce) {
    // A pass whose fragment shader file is missing: the technique is left out of its shader. (One that does
    // not compile is found at its first draw, and the renderer reports it then.)
    WritePass("broken", "Tech", "P0", kVertexShader, nullptr);
    Write("broken_GLSL.xml", "<technique name=\"Tech\">\n\t<pass name=\"P0\" />\n</technique>\n");
    // Two materials ask for the same shader and technique, which is what shows that the complaint
    // is made once for both and not once for each.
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
    // Searches on from just behind the first hit. If there was no hit, npos + 1 wraps to 0 and the
    // search again finds nothing, so only the check above fails.
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "said more than once";
    // One release for each of the two loads above.
    ReleaseLookShader(NHashedString("Broken Shader"));
    ReleaseLookShader(NHashedString("Broken Shader"));
}

TEST_F(LookShaderTest, SharedFilesStandInTheirIncludeLines) {
    // The first case goes through both files: the root includes a.glsli, which includes b.glsli,
    // so B's line must appear after A's and before main().
    Write("a.glsli", "float A;\n#include \"b.glsli\"\n");
    Write("b.glsli", "float B;");  // no newline at its end: the line after it still starts a line
    struct Case {
        char const* text;
        char const* expected;
        char const* what;
    };
    Case const cases[] = {
        {"#version 120\n#include \"a.glsli\"\nvoid main() {}\n", "#version 120\nfloat A;\nfloat B;\nvoid main() {}\n", "nested"},
        {" #  include\t\"b.glsli\"  // the shared lines\r\nx\n", "float B;\nx\n", "blanks, a comment, a carriage return"},
        {"#include \"b.glsli\"\n#include \"b.glsli\"", "float B;\nfloat B;\n", "the same file twice is no loop"},
        {"#includes \"a.glsli\"\n#define include 1\n// #include \"a.glsli\"\n", "#includes \"a.glsli\"\n#define include 1\n// #include \"a.glsli\"\n",
         "other lines stay as they are"},
    };
    for (Case const& c : cases) {
        std::string text = c.text;
        // The text is replaced in place, so each case works on its own copy. In the second case
        // the whole include line goes, with its trailing comment and carriage return, and "x"
        // stays on a line of its own.
        EXPECT_TRUE(ResolveLookShaderIncludes("root_PS.glsl", text)) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
    }
}

TEST_F(LookShaderTest, ABrokenIncludeRefusesTheFileWithALogLine) {
    Write("self.glsli", "#include \"self.glsli\"\n");
    Write("ping.glsli", "#include \"pong.glsli\"\n");
    Write("pong.glsli", "float P;\n#include \"ping.glsli\"\n");
    // Includes the file being resolved, which shows that the name handed to
    // ResolveLookShaderIncludes takes part in the loop check like any included file.
    Write("back.glsli", "#include \"root_PS.glsl\"\n");
    // A chain of files ten deep, each including the next.
    for (int i = 0; i < 10; ++i) Write("deep" + std::to_string(i) + ".glsli", "#include \"deep" + std::to_string(i + 1) + ".glsli\"\n");
    // Ends the chain properly, so depth is its only fault. The root takes in deep0 as the first
    // file and deep7 as the eighth; deep8 would be the ninth and is refused.
    Write("deep10.glsli", "float D;\n");
    struct Case {
        char const* text;
        // Any part of the log will do. For the loops it names the file holding the line that
        // closes the circle: root, ping, pong, then ping again is reported against pong.glsli.
        char const* logged;
    };
    Case const cases[] = {
        {"#include \"gone.glsli\"\n", "The shader file root_PS.glsl includes gone.glsli, which is missing or unreadable"},
        {"#include \"self.glsli\"\n", "The shader file self.glsli includes self.glsli, which includes it again"},
        {"#include \"ping.glsli\"\n", "The shader file pong.glsli includes ping.glsli, which includes it again"},
        {"#include \"back.glsli\"\n", "The shader file back.glsli includes root_PS.glsl, which includes it again"},
        {"#include \"deep0.glsli\"\n", "includes deep8.glsli more than 8 files deep"},
        {"#include a.glsli\n", "The shader file root_PS.glsl has an include line without a file name in quotes"},
        {"#include \"\"\n", "without a file name in quotes"},
        {"#include \"b.glsli\" float x;\n", "without a file name in quotes"},
        {"#include \"b.glsli\n", "without a file name in quotes"},
    };
    for (Case const& c : cases) {
        std::string text = c.text;
        // Capturing starts anew for every case, so a message from an earlier one cannot satisfy
        // the search below.
        testing::internal::CaptureStdout();
        bool const resolved = ResolveLookShaderIncludes("root_PS.glsl", text);
        std::string const log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(resolved) << c.text;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.text << "\n" << log;
    }
}

TEST_F(LookShaderTest, ATechniqueBuildsFromItsSharedLinesAndOneWhoseIncludeIsMissingDrawsNothing) {
    Write("green.glsli", "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    WritePass("shared", "Tech", "P0", kVertexShader, "#version 120\n#include \"green.glsli\"\n");
    Write("shared_GLSL.xml", "<technique name=\"Tech\">\n\t<pass name=\"P0\" />\n</technique>\n");
    WritePass("lost", "Tech", "P0", kVertexShader, "#version 120\n#include \"red.glsli\"\n");
    Write("lost_GLSL.xml", "<technique name=\"Tech\">\n\t<pass name=\"P0\" />\n</technique>\n");
    // Without this the include lines would reach the GLSL compiler as they stand.
    InstallLookShaderIncludes();
    struct Case {
        char const* file;
        int usable;
    };
    Case const cases[] = {{"shared.fxo", 1}, {"lost.fxo", 0}};
    for (Case const& c : cases) {
        NGLObjectShader* list = nullptr;
        renderer->LoadTechniques(c.file, list);
        // The list must exist even for the technique with the missing include: loading succeeds,
        // and the fault shows only in the count of usable techniques after linking.
        ASSERT_NE(list, nullptr) << c.file;
        // Begins after the loading, so the message looked for must be written while the techniques
        // are linked.
        testing::internal::CaptureStdout();
        EXPECT_EQ(renderer->LinkTechniques(list), c.usable) << c.file;
        std::string const log = testing::internal::GetCapturedStdout();
        if (c.usable == 0) EXPECT_NE(log.find("includes red.glsli, which is missing"), std::string::npos) << log;
        renderer->ReleaseTechniques(list);
    }
}

}  // namespace
