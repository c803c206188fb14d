/*
 * Drives the renderer's shader techniques from files on disk to pixels: description and pass files
 * are written to a folder, loaded into a list, linked on first use, made current, drawn with and
 * released. The first test runs without a window; the others use a fixture that opens one and asks
 * GL what changed. A pass is used in a fixed order: SetCurrentTechnique, BeginTechnique,
 * BeginTechniquePass, then EndTechniquePass. The state and sampler tests skip the files and parse
 * state text straight into a pass. GL state carries over from step to step within a test, so the
 * order of the steps matters.
 */
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "NCore.h"
#include "NGLObjMgr.h"
#include "NGLObjectShader.h"
#include "NGLObjectTechnique.h"
#include "NGLObjectTechniquePass.h"
#include "NLogger.h"
#include "NRenderer.h"
#include "NStreamMgr.h"
#include "NTechniqueParser.h"
#include "TechniqueFilesTest.h"
#include "support/TestFiles.h"

namespace {

// The first name has all its files in place, so only the absent context can stop it. The other
// three have no base name to build file names from.
TEST_F(TechniqueFilesTest, WithoutAContextOrAShaderNameNothingIsLoaded) {
    Write("sprites_GLSL.xml", "<technique name=\"SpriteTech\"><pass name=\"P0\"/></technique>");
    WritePass("sprites", "SpriteTech", "P0");
    NRenderer* const renderer = NRenderer::GetInstance();
    for (char const* name : {"sprites.fxo", ".fxo", "", static_cast<char const*>(nullptr)}) {
        // The pointer starts at a non-null value that is never dereferenced, so the check passes
        // only if LoadTechniques really writes null instead of leaving its output alone.
        NGLObjectShader* list = reinterpret_cast<NGLObjectShader*>(1);
        renderer->LoadTechniques(name, list);
        // Streaming a null char pointer is not allowed, so the failure message replaces it with
        // text.
        EXPECT_EQ(list, nullptr) << (name != nullptr ? name : "(null)");
    }
    EXPECT_EQ(NGLObjMgr::GetCount(), 0);
    NGLObjectShader* none = nullptr;
    renderer->ReleaseTechniques(none);  // nothing for a null list
}

// ---- With a real GL context (a virtual display under the test command) ------------------------

class TechniqueGLTest : public GLTestFixture<TechniqueFilesTest> {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    // The base set-up comes first and the window second; TearDown also calls the base before it
    // closes the window.
    void SetUp() override {
        TechniqueFilesTest::SetUp();
        OpenGLWindow("techniques test", kWidth, kHeight);
    }
    void TearDown() override {
        // The files' tear-down drops the renderer; closing then drops only the window.
        TechniqueFilesTest::TearDown();
        CloseGLWindow();
    }
    // Loads, capturing what went to standard output (log lines and message boxes of a headless run).
    NGLObjectShader* Load(char const* shaderFile, std::string* output = nullptr) {
        NGLObjectShader* list = nullptr;
        // Google Test allows one capture of standard output at a time, so Load must not be called
        // while a test has its own capture open.
        testing::internal::CaptureStdout();
        renderer->LoadTechniques(shaderFile, list);
        std::string const text = testing::internal::GetCapturedStdout();
        // The text is replaced, not appended, so a silent load leaves an empty string even when
        // the caller reuses the variable of an earlier load.
        if (output != nullptr) *output = text;
        return list;
    }
    static GLint Integer(GLenum name) {
        // Starts at -1 so that a query GL rejects, which writes nothing, does not look like a
        // valid 0.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }
    static GLfloat Float(GLenum name) {
        GLfloat value = -1.0f;
        glGetFloatv(name, &value);
        return value;
    }
    // A pass made from state text alone (program 0), current in a one-pass technique.
    void MakeStatePass(char const* stateText) {
        // The new text has to replace the tables of the previous call. A DestBlend left over from
        // an earlier pass would complete the pair for a later text that names only SrcBlend.
        NTechniqueParser::FillPassTables(pass, stateText, static_cast<int>(std::strlen(stateText)));
        // Emptying the list first keeps the pass at index 0 as the only entry; otherwise each call
        // would add the same pointer once more.
        technique.passes.setSize(0);
        technique.passes.push(&pass);
        renderer->SetCurrentTechnique(&technique);
        renderer->BeginTechnique();
        // This is the step that turns the parsed states into GL calls. Tests call MakeStatePass
        // repeatedly without ending the pass in between, and end it once when they are done.
        renderer->BeginTechniquePass(0);
    }

    // Both objects are fixture members because the renderer still refers to them after
    // MakeStatePass returns; locals there would leave it with dangling pointers.
    NGLObjectTechnique technique{0};
    NGLObjectTechniquePass pass{0};
};

TEST_F(TechniqueGLTest, ATrivialPassCompilesLinksAndDraws) {
    Write("sprites_GLSL.xml", "<technique name=\"SpriteTech\"><pass name=\"P0\"/></technique>");
    WritePass("sprites", "SpriteTech", "P0");
    // Taken before the load, so the count after the release shows whether each wrapper made in
    // between has gone.
    int const wrappersBefore = NGLObjMgr::GetCount();
    NGLObjectShader* list = Load("sprites.fxo");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->techniques.count, 1u);
    NGLObjectTechnique* const tech = list->techniques[0];
    EXPECT_STREQ(tech->name.text, "SpriteTech");
    ASSERT_EQ(tech->passes.count, 1u);
    NGLObjectTechniquePass* const p0 = tech->passes[0];
    EXPECT_STREQ(p0->name.text, "P0");
    // Nothing is compiled before the pass is first used.
    EXPECT_EQ(p0->glName, 0u);
    EXPECT_EQ(p0->linkState, NGLObjectTechniquePass::kLinkPending);
    // Attributes are looked up by semantic, and the value is the variable name used in the GLSL
    // source. The draw below relies on that same name to find the attribute location.
    ASSERT_NE(p0->attributes.find(SU_POSITION), nullptr);
    EXPECT_STREQ(p0->attributes.find(SU_POSITION)->value.GetString(), "inPos");
    // The lookup ignores letter case. An unknown name and a null list both give null, so callers
    // need no check of the list beforehand.
    EXPECT_EQ(renderer->FindGLTechnique(list, "spritetech"), tech);
    EXPECT_EQ(renderer->FindGLTechnique(list, "Other"), nullptr);
    EXPECT_EQ(renderer->FindGLTechnique(nullptr, "SpriteTech"), nullptr);

    // Draw one triangle over the whole viewport with the pass's program.
    renderer->SetCurrentShader(list);
    EXPECT_TRUE(renderer->IsCurrentShader(list));
    renderer->SetCurrentTechnique(tech);
    renderer->BeginTechnique();
    EXPECT_EQ(renderer->techniquePassCount, 1);
    // Read just before the first begin, because that is where linking happens. The two later
    // comparisons with this value plus one show one link for two uses.
    int const linkedBefore = renderer->linkedPrograms;
    renderer->BeginTechniquePass(0);
    EXPECT_EQ(renderer->currentPass, p0);
    ASSERT_TRUE(glIsProgram(p0->glName));
    GLint linked = 0;
    glGetProgramiv(p0->glName, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // The program is all that is kept: the shader objects went once it was linked.
    EXPECT_EQ(p0->vertexShader, 0u);
    EXPECT_EQ(p0->fragmentShader, 0u);
    EXPECT_EQ(renderer->linkedPrograms, linkedBefore + 1);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(p0->glName));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));  // the pass's render states
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // The clear colour has no green, so a green of 255 at the centre can come only from the
    // triangle.
    renderer->ClearColor(NColor32(255, 0, 0, 255));
    GLint const location = glGetAttribLocation(p0->glName, "inPos");
    ASSERT_GE(location, 0);
    // One oversized triangle covers the whole square from -1 to 1: its long edge runs from (3, -1)
    // to (-1, 3), the line x + y = 2, which just touches the corner (1, 1).
    float const corners[] = {-1.0f, -1.0f, 0.0f, 3.0f, -1.0f, 0.0f, -1.0f, 3.0f, 0.0f};
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    // The data is read from client memory at draw time, so the array must live until glDrawArrays
    // and no array buffer may be bound, or the pointer would be taken as an offset into it.
    glVertexAttribPointer(static_cast<GLuint>(location), 3, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(static_cast<GLuint>(location));
    std::vector<uint8_t> const rgba = BackBufferPixel(kWidth / 2, kHeight / 2);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[1], 255);
    renderer->EndTechniquePass();
    EXPECT_EQ(renderer->currentPass, nullptr);
    // Beginning the pass again uses the same program: it is linked once.
    GLuint const program = p0->glName;
    // The program name was copied first because p0 belongs to the list and cannot be read once the
    // list is released.
    renderer->BeginTechniquePass(0);
    EXPECT_EQ(p0->glName, program);
    EXPECT_EQ(renderer->linkedPrograms, linkedBefore + 1);
    renderer->EndTechniquePass();
    // GL only marks a program for deletion while it is in use, and glIsProgram would go on
    // answering true. Unbinding it first lets the check after the release see it gone.
    glUseProgram(0);

    // The release takes the techniques and passes with it and sets the caller's pointer to null,
    // so tech and p0 must not be used from here on.
    renderer->ReleaseTechniques(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore);
    // The released list is no longer current.
    EXPECT_EQ(renderer->currentTechniqueList, nullptr);
    EXPECT_EQ(renderer->currentTechnique, nullptr);
}

TEST_F(TechniqueGLTest, PassFilesAreNamedAfterBaseTechniqueAndPassAndKeepTheirOrder) {
    // The description's name is the shader file's name with its extension replaced by _GLSL.xml,
    // and a folder in front is kept: fx/glow.fxo leads to fx/glow_GLSL.xml.
    Write("fx/glow_GLSL.xml",
          "<technique name=\"A\"><pass name=\"First\"/><pass name=\"Second\"/></technique><technique name=\"B\"><pass name=\"Only\"/></technique>");
    WritePass("fx/glow", "A", "First");
    WritePass("fx/glow", "A", "Second");
    WritePass("fx/glow", "B", "Only");
    NGLObjectShader* list = Load("fx/glow.fxo");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->techniques.count, 2u);
    ASSERT_EQ(list->techniques[0]->passes.count, 2u);
    EXPECT_STREQ(list->techniques[0]->passes[0]->name.text, "First");
    EXPECT_STREQ(list->techniques[0]->passes[1]->name.text, "Second");
    EXPECT_STREQ(list->techniques[1]->passes[0]->name.text, "Only");
    // An index outside the technique makes no pass current.
    renderer->SetCurrentTechnique(list->techniques[1]);
    renderer->BeginTechnique();
    // Whatever the two refused calls print is captured and dropped; only the missing current pass
    // matters here.
    testing::internal::CaptureStdout();
    // Technique B has one pass, so 0 is the only valid index: 1 is the first past the end and -1
    // the first below the start.
    renderer->BeginTechniquePass(1);
    renderer->BeginTechniquePass(-1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(renderer->currentPass, nullptr);
    renderer->ReleaseTechniques(list);
}

TEST_F(TechniqueGLTest, BadOrMissingFilesAreRefusedWithALogLineNamingTheFile) {
    // No description: no list and nothing said.
    std::string output;
    EXPECT_EQ(Load("missing.fxo", &output), nullptr);
    EXPECT_EQ(output, "");

    // A description that says nothing usable gives an empty list.
    Write("junk_GLSL.xml", "\x01\x02<<<>>> not xml at all </technique>");
    // A list without techniques is still an object, unlike the null of a missing description, and
    // has to be released like any other.
    NGLObjectShader* junk = Load("junk.fxo");
    ASSERT_NE(junk, nullptr);
    EXPECT_EQ(junk->techniques.count, 0u);
    renderer->ReleaseTechniques(junk);

    // A description far beyond any technique file is not read.
    Write("huge_GLSL.xml", std::string(NTechniqueParser::kMaxFileBytes + 1, ' '));
    // One byte over the parser's limit is enough for a refusal, and unlike a missing description
    // it is reported with the file's name.
    EXPECT_EQ(Load("huge.fxo", &output), nullptr);
    EXPECT_NE(output.find("huge_GLSL.xml"), std::string::npos) << output;

    // A technique with a missing file is left out whole at load; one whose GLSL does not compile or link
    // is found out when it is first used, says so then and only then, and is not usable; the good one
    // next to them stays.
    Write("mixed_GLSL.xml",
          "<technique name=\"NoPixel\"><pass name=\"P\"/></technique>"
          "<technique name=\"NoState\"><pass name=\"P\"/></technique>"
          "<technique name=\"BadVertex\"><pass name=\"Good\"/><pass name=\"P\"/></technique>"
          "<technique name=\"BadLink\"><pass name=\"P\"/></technique>"
          "<technique name=\"Fine\"><pass name=\"P\"/></technique>");
    // Passing null for a source leaves that file unwritten: here the pixel shader, in the next
    // call the state file.
    WritePass("mixed", "NoPixel", "P", kVertexShader, nullptr);
    WritePass("mixed", "NoState", "P", kVertexShader, kFragmentShader, nullptr);
    WritePass("mixed", "BadVertex", "Good");
    // The undeclared name makes the vertex shader fail to compile, while the other pass of the
    // same technique is left intact.
    WritePass("mixed", "BadVertex", "P", "#version 120\nvoid main() { gl_Position = undeclared; }\n");
    // Calling a function that is declared but never defined is legal when the shader is compiled
    // and fails only when the program is linked, so this reaches the link error and not the
    // compile error.
    WritePass("mixed", "BadLink", "P", kVertexShader,
              "#version 120\nvarying vec4 vColor;\nvoid helper();\nvoid main() { helper(); gl_FragColor = vColor; }\n");
    WritePass("mixed", "Fine", "P");
    int const wrappersBefore = NGLObjMgr::GetCount();
    NGLObjectShader* list = Load("mixed.fxo", &output);
    ASSERT_NE(list, nullptr);
    // Five techniques are described and two lack a file, which leaves three. They close up in file
    // order, so BadVertex, third in the description, is now at index 0.
    ASSERT_EQ(list->techniques.count, 3u);
    EXPECT_STREQ(list->techniques[0]->name.text, "BadVertex");
    EXPECT_STREQ(list->techniques[1]->name.text, "BadLink");
    EXPECT_STREQ(list->techniques[2]->name.text, "Fine");
    EXPECT_NE(output.find("mixed_NoPixel_P_PS.glsl"), std::string::npos) << output;
    EXPECT_NE(output.find("mixed_NoState_P_State.ini"), std::string::npos) << output;
    // The search is for capital letters, as in the compile and link messages. The lines about
    // missing files end in lower-case .glsl and do not match.
    EXPECT_EQ(output.find("GLSL"), std::string::npos) << "nothing is compiled at load: " << output;

    testing::internal::CaptureStdout();
    // The result is the number of usable techniques. Of the three, BadVertex fails to compile and
    // BadLink fails to link, so only Fine counts.
    EXPECT_EQ(renderer->LinkTechniques(list), 1);
    output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("GLSL Shader Compile Error"), std::string::npos) << output;
    EXPECT_NE(output.find("mixed_BadVertex_P_VS.glsl"), std::string::npos) << output;
    EXPECT_NE(output.find("GLSL Program Link Error"), std::string::npos) << output;
    EXPECT_NE(output.find("mixed_BadLink_P_PS.glsl"), std::string::npos) << output;
    EXPECT_NE(output.find("the technique BadVertex draws nothing"), std::string::npos) << output;
    EXPECT_EQ(list->techniques[0]->passes[0]->linkState, NGLObjectTechniquePass::kLinked);  // the good pass of a bad technique
    // Each pass keeps its own link state. One failed pass does not undo the good one before it,
    // yet it is enough to make the whole technique unusable.
    EXPECT_EQ(list->techniques[0]->passes[1]->linkState, NGLObjectTechniquePass::kLinkFailed);
    EXPECT_EQ(list->techniques[0]->passes[1]->glName, 0u);
    // Used again, the broken ones say nothing more and stay unusable; beginning one makes no pass current.
    testing::internal::CaptureStdout();
    // The failure is remembered in the pass, so a second attempt neither compiles nor logs again;
    // a broken technique used in each frame would otherwise fill the log.
    EXPECT_EQ(renderer->LinkTechniques(list), 1);
    renderer->SetCurrentTechnique(list->techniques[1]);
    renderer->BeginTechnique();
    renderer->BeginTechniquePass(0);
    EXPECT_EQ(renderer->currentPass, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    renderer->ReleaseTechniques(list);
    EXPECT_EQ(NGLObjMgr::GetCount(), wrappersBefore);
    // GL holds an error until it is read, so this one check covers the GL calls made before it in
    // the test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TechniqueGLTest, RenderStatesBecomeGLStateWhenThePassBegins) {
    MakeStatePass("[RenderStates]\nAlphaBlendEnable = TRUE\nSrcBlend = SrcAlpha\nDestBlend = InvSrcAlpha\n");
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // One blend key alone sets no blend function; an unnamed state stays as it was.
    glBlendFunc(GL_ONE, GL_ZERO);
    // Blending is still on from the previous pass, so this shows that a value such as "no"
    // actively switches it off. The factors set by hand just before differ from DestColor, so a
    // stray blend call would show.
    MakeStatePass("[RenderStates]\nSrcBlend = DestColor\nAlphaBlendEnable = no\n");
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ZERO);

    // The reference is given in 0 to 255 and GL takes 0 to 1: 128 / 255 is about 0.502, compared
    // with a tolerance because of float rounding.
    MakeStatePass("[RenderStates]\nAlphaTestEnable = True\nAlphaFunc = Greater\nAlphaRef = 128\n");
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_NEAR(Float(GL_ALPHA_TEST_REF), 128.0f / 255.0f, 1e-6f);
    // The reference was about 0.502 after the previous pass, so reading 0 shows that a function
    // without AlphaRef sets 0 and does not keep the old value.
    MakeStatePass("[RenderStates]\nAlphaFunc = Less\n");
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_LESS);
    EXPECT_EQ(Float(GL_ALPHA_TEST_REF), 0.0f);
    // 300 / 255 would be about 1.18; the reference ends at the top of the range, 1.
    MakeStatePass("[RenderStates]\nAlphaFunc = Equal\nAlphaRef = 300\n");
    EXPECT_EQ(Float(GL_ALPHA_TEST_REF), 1.0f);
    // Sets a function and reference that no earlier pass used, so a call made for AlphaRef alone
    // would be noticed.
    glAlphaFunc(GL_NEVER, 0.5f);
    MakeStatePass("[RenderStates]\nAlphaRef = 10\nAlphaTestEnable = False\n");  // a reference without a function: no call
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_NEVER);

    // Culling CCW faces is expressed by declaring CW the front and culling the back, so the cull
    // face stays GL_BACK for either direction and only the front face changes.
    MakeStatePass("[RenderStates]\nZEnable = True\nZWriteEnable = False\nZFunc = LessEqual\nFillMode = Wireframe\nCullMode = CCW\nStencilEnable = True\n");
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    // GL_POLYGON_MODE can return two values, front and back, so it needs an array; the
    // single-value helper would be overrun.
    GLint polygonModes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    EXPECT_EQ(polygonModes[0], GL_LINE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);

    // Unknown fill modes and depth functions fall back to fill and always. The previous pass left
    // line mode and less-or-equal, so both fallbacks are real changes and not leftovers.
    MakeStatePass("[RenderStates]\nCullMode = CW\nFillMode = Dotted\nZFunc = Sometimes\nZWriteEnable = True\n");
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CCW);
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    EXPECT_EQ(polygonModes[0], GL_FILL);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);

    MakeStatePass("[RenderStates]\nCullMode = None\n");
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CCW);
    // Set by hand to the opposite of what the last pass left, so that an unknown cull mode
    // resetting the front face would be seen.
    glFrontFace(GL_CW);
    MakeStatePass("[RenderStates]\nCullMode = Both\n");  // unknown: culling stays as it was
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer->EndTechniquePass();
}

TEST_F(TechniqueGLTest, SamplerStatesSetTheBoundTextureAndMipFiltersNeedMipLevels) {
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    // The contents do not matter, only which levels exist. A 4 x 4 texture needs three levels, 4,
    // 2 and 1, for a full chain, and the first texture gets just one.
    uint8_t pixels[4 * 4 * 4] = {};
    glBindTexture(GL_TEXTURE_2D, textures[0]);  // one level
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, textures[1]);  // the whole chain
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexImage2D(GL_TEXTURE_2D, 2, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Reads from whichever texture is bound at the time of the call, so each check depends on the
    // bind before it.
    auto parameter = [](GLenum name) {
        GLint value = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    };
    MakeStatePass("[Diffuse]\nTexture = diffuseTex\nAddressU = Clamp\nAddressV = clamp\nMagFilter = Point\nMinFilter = Linear\nMipFilter = Linear\n"
                  "BorderColor = 0x80FF0000\n"
                  "[Mirrored]\nAddressU = Mirror\nAddressV = Border\nMagFilter = None\nMinFilter = Point\n");
    struct Case {
        GLuint texture;
        int minFilter;
    };
    // The same sampler text gives different results: with Linear for both filters, the one-level
    // texture gets plain GL_LINEAR and the full chain gets the mipmap filter. A mipmap filter on a
    // texture without its levels would make it incomplete, and it would not sample properly.
    for (Case const c : {Case{textures[0], GL_LINEAR}, Case{textures[1], GL_LINEAR_MIPMAP_LINEAR}}) {
        SCOPED_TRACE(c.texture);
        glBindTexture(GL_TEXTURE_2D, c.texture);
        // The states go to the texture bound at this moment, so the bind has to come first.
        renderer->ApplySamplerStates(NHashedString("Diffuse", true), NHashedString("diffuseTex"));
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);  // sampler values keep their letter case
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
        GLfloat border[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        // The colour is written as alpha, red, green, blue: 0x80FF0000 has alpha 0x80, or 128 /
        // 255, and red 0xFF, or 1.
        EXPECT_FLOAT_EQ(border[0], 1.0f);
        EXPECT_FLOAT_EQ(border[1], 0.0f);
        EXPECT_FLOAT_EQ(border[2], 0.0f);
        EXPECT_NEAR(border[3], 128.0f / 255.0f, 1e-6f);
    }
    // MinFilter without MipFilter sets no minification filter; "None" leaves the magnification filter.
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    // This texture still carries the Diffuse settings, nearest for magnification and linear for
    // minification. The two filter checks expect exactly these, while both wrap modes must change.
    renderer->ApplySamplerStates(NHashedString("Mirrored", true), NHashedString("other"));
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    // A sampler the pass does not describe changes nothing.
    renderer->ApplySamplerStates(NHashedString("Unknown", true), NHashedString("other"));
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer->EndTechniquePass();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(2, textures);
}

}  // namespace
