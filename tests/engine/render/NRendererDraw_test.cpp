// The frame as a player sees it: render-path files with targets, post quads and post materials drawn
// through the engine's own shaders on the virtual display, read back from the window; group order; every
// shipped technique compiling; and render-path elements that name missing things or loop.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "FlatColourQuads.h"
#include "GLTestFixture.h"
#include "NDefFileNode.h"
#include "NGLObjMgr.h"
#include "NGLObjectShader.h"
#include "NGLObjectShaderParamHandle.h"
#include "NGLObjectTechnique.h"
#include "NGLObjectTechniquePass.h"
#include "NMatrix.h"
#include "NMaterial.h"
#include "NMaterialInst.h"
#include "NMesh.h"
#include "NPostMaterial.h"
#include "NPostMaterialCreators.h"
#include "NRenderGroup.h"
#include "NRenderPass_DrawGroups.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderPathLoader.h"
#include "NRenderableInst.h"
#include "NShader.h"
#include "NShaderMgr.h"
#include "NShaderParamMapping.h"
#include "NStreamMgr.h"
#include "NTechniqueParser.h"
#include "NTexMgr.h"
#include "NVec4.h"
#include "ShippedTechniques.h"
#include "support/TestFiles.h"

namespace {

// The engine's data sources in the source tree.
std::string EngineDataFolder() {
    return VORK_ENGINE_DATA_DIR;
}

// A post material drawing its source target as it is, through the engine's copy shader.
class CopyMaterial : public NPostMaterial {
public:
    CopyMaterial() : NPostMaterial(kEnforce) {
        sourceParam = NHashedString("SourceTexture", true);
        SetTechnique(NRenderer::GetInstance()->LoadShader("__VORK_PostCopy.fxo", NHashedString("Copy Shader")), NHashedString("PostCopy"));
    }
    ~CopyMaterial() override { NRenderer::GetInstance()->ReleaseShader(NHashedString("Copy Shader")); }
};

NPostMaterial* CreateCopy(NHashedString const& className, NDefFileNode const&) {
    return className == NHashedString("TestCopy") ? new CopyMaterial() : nullptr;
}

class RendererDrawTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        if (!OpenGLWindow("draw", kWidth, kHeight)) return;
        NStreamMgr::GetInstance()->AddFolder(EngineDataFolder().c_str());
        ClearRenderPathAssetCreators();
        ClearPostMaterialCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        RegisterPostMaterialCreator(&CreateCopy);
    }
    void TearDown() override {
        CloseRenderPathWindow();
        ClearPostMaterialCreators();
        NStreamMgr::GetInstance()->RemoveFolder((EngineDataFolder() + "/").c_str());
    }
    void Build(char const* xml) {
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);
    }
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    ScopedUserDir userDir{"vork_draw_user"};
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
};

TEST_F(RendererDrawTest, TwoTargetsAndPostQuadsCarryAColourToTheWindow) {
    // A is cleared red; B is cleared blue and then covered by a copy of A; the window shows a copy of B.
    Build("<rendertarget Name=\"A\" Format=\"ARGB8\" Width=\"32\" Height=\"32\" />"
          "<rendertarget Name=\"B\" Format=\"ARGB8\" Width=\"16\" Height=\"16\" />"
          "<settarget Target=\"A\"><clear Color=\"#FF0000\" Depth=\"1\" /></settarget>"
          "<settarget Target=\"B\"><clear Color=\"#0000FF\" />"
          "  <draw><group Name=\"IntoB\"><postquad><postmaterial Class=\"TestCopy\" Source=\"A\" /></postquad></group></draw>"
          "</settarget>"
          "<settarget><clear Color=\"#00FF00\" /><setviewport X=\"0.5\" W=\"0.5\">"
          "  <draw><group Name=\"IntoWindow\"><postquad Width=\"64\" Height=\"48\"><postmaterial Class=\"TestCopy\" Source=\"B\" /></postquad></group></draw>"
          "</setviewport></settarget>");
    ASSERT_EQ(renderer->postMaterials.count, 2u);
    ASSERT_EQ(renderer->meshes.count, 2u);
    Frame();
    std::vector<uint8_t> const left = BackBufferPixel(10, 24);   // outside the viewport: the window's clear
    std::vector<uint8_t> const right = BackBufferPixel(50, 24);  // the copy of B, itself a copy of A
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[1], 255);
    EXPECT_EQ(right[0], 255);
    EXPECT_EQ(right[1], 0);
    EXPECT_EQ(right[2], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererDrawTest, ASortedGroupDrawsByTechniqueThenMaterialAndAnUnsortedOneInAddOrder) {
    Build("<settarget><clear Color=\"#000000\" /><draw Name=\"Draw\"><group Name=\"G\" /></draw></settarget>");
    NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("G"));
    ASSERT_NE(group, nullptr);
    // Two opaque materials of one shader's two techniques over the same pixels: the later draw shows.
    ColorMaterial red(NVec4(1, 0, 0, 1), "Colored");
    ColorMaterial green(NVec4(0, 1, 0, 1), "Colored");
    PlacedQuad a;
    PlacedQuad b;
    a.material = &red;
    b.material = &green;
    // Sorted: same shader and technique, so the material templates' addresses decide.
    ColorMaterial* const first = &red < &green ? &red : &green;
    ColorMaterial* const last = first == &red ? &green : &red;
    group->Add(first == &red ? &b : &a);  // added in the opposite order of the sort
    group->Add(first == &red ? &a : &b);
    Frame();
    std::vector<uint8_t> const sorted = BackBufferPixel(32, 24);
    EXPECT_EQ(sorted[0], static_cast<uint8_t>(last->color.x * 255));
    EXPECT_EQ(sorted[1], static_cast<uint8_t>(last->color.y * 255));
    EXPECT_EQ(group->renderables[0]->material, first);

    // Unsorted: the order of adding stands, so the member added last shows.
    group->sorted = false;
    group->renderables.setSize(0);
    group->Add(first == &red ? &b : &a);
    group->Add(first == &red ? &a : &b);
    Frame();
    std::vector<uint8_t> const unsorted = BackBufferPixel(32, 24);
    EXPECT_EQ(unsorted[0], static_cast<uint8_t>(first->color.x * 255));
    EXPECT_EQ(unsorted[1], static_cast<uint8_t>(first->color.y * 255));
    group->renderables.setSize(0);
}

// A material that says its draw would change nothing is left out, directly or through an instance of it,
// while the members around it in the same run still draw.
class SilentColorMaterial : public ColorMaterial {
public:
    bool silent = true;
    using ColorMaterial::ColorMaterial;
    bool DrawsNothing() override { return silent; }
};

TEST_F(RendererDrawTest, AMaterialThatDrawsNothingIsLeftOutAndTheRestOfItsRunDraws) {
    Build("<settarget><clear Color=\"#000000\" /><draw><group Name=\"G\" /></draw></settarget>");
    NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("G"));
    ASSERT_NE(group, nullptr);
    group->sorted = false;
    // Red over the left half, the silent one (opaque white if it drew) over the whole window, blue over
    // the right half after it: one run of the same technique.
    ColorMaterial red(NVec4(1, 0, 0, 1));
    SilentColorMaterial white(NVec4(1, 1, 1, 1));
    ColorMaterial blue(NVec4(0, 0, 1, 1));
    NMaterialInst whiteInstance(kEnforce, &white);
    PlacedQuad left(NMatrix(NVec4(0.5f, 0, 0, 0), NVec4(0, 1, 0, 0), NVec4(0, 0, 1, 0), NVec4(-0.5f, 0, 0, 1)));
    PlacedQuad whole;
    PlacedQuad right(NMatrix(NVec4(0.5f, 0, 0, 0), NVec4(0, 1, 0, 0), NVec4(0, 0, 1, 0), NVec4(0.5f, 0, 0, 1)));
    left.material = &red;
    right.material = &blue;
    group->Add(&left);
    group->Add(&whole);
    group->Add(&right);
    struct Case {
        NMaterialInterface* material;
        bool silent;
        std::vector<uint8_t> leftPixel, rightPixel;
    };
    std::vector<uint8_t> const redPixel{255, 0, 0, 255}, bluePixel{0, 0, 255, 255}, whitePixel{255, 255, 255, 255};
    Case const cases[] = {{&white, true, redPixel, bluePixel},
                          {&whiteInstance, true, redPixel, bluePixel},
                          {&white, false, whitePixel, bluePixel}};
    for (Case const& c : cases) {
        whole.material = c.material;
        white.silent = c.silent;
        Frame();
        EXPECT_EQ(BackBufferPixel(10, 24), c.leftPixel) << c.silent;
        EXPECT_EQ(BackBufferPixel(54, 24), c.rightPixel) << c.silent;
    }
    group->renderables.setSize(0);
}

TEST_F(RendererDrawTest, AProgramIsCompiledAndLinkedWhenFirstDrawnAndOnlyOnce) {
    Build("<settarget><clear Color=\"#000000\" /><draw><group Name=\"G\" /></draw></settarget>");
    NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("G"));
    ASSERT_NE(group, nullptr);
    ColorMaterial red(NVec4(1, 0, 0, 1), "Colored");
    ColorMaterial unused(NVec4(0, 0, 1, 1), "Textured");  // loaded, never drawn
    ASSERT_NE(red.defaultTechnique, nullptr);
    ASSERT_NE(unused.defaultTechnique, nullptr);
    NGLObjectTechniquePass* const drawn = red.defaultTechnique->glTechnique->passes[0];
    NGLObjectTechniquePass* const notDrawn = unused.defaultTechnique->glTechnique->passes[0];
    EXPECT_EQ(drawn->glName, 0u);
    EXPECT_EQ(notDrawn->glName, 0u);
    PlacedQuad quad;
    quad.material = &red;
    group->Add(&quad);
    int const linkedBefore = renderer->linkedPrograms;
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_EQ(BackBufferPixel(32, 24), (std::vector<uint8_t>{255, 0, 0, 255})) << frame;
        EXPECT_EQ(renderer->linkedPrograms, linkedBefore + 1) << frame;
    }
    EXPECT_NE(drawn->glName, 0u);
    EXPECT_EQ(notDrawn->glName, 0u);
    EXPECT_EQ(notDrawn->linkState, NGLObjectTechniquePass::kLinkPending);
    group->renderables.setSize(0);
}

// A quad that may have nothing queued, as a text with no strings this frame: its draw then issues nothing.
class QueueingQuad : public PlacedQuad {
public:
    bool empty = true;
    int draws = 0;
    bool QueuesNothing() override { return empty; }
    void RenderWith(NRenderer* r, NRenderableInst* instance) override {
        ++draws;
        if (!empty) PlacedQuad::RenderWith(r, instance);
    }
};

// Hidden, fully transparent or with nothing queued, every member of a run leaves the run's programs unbuilt
// (a frame builds only what it shows); a member with nothing queued still has its draw called.
TEST_F(RendererDrawTest, ARunWhoseMembersAllDrawNothingBuildsNoProgramUntilOneDraws) {
    Build("<settarget><clear Color=\"#000000\" /><draw><group Name=\"G\" /></draw></settarget>");
    NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("G"));
    ASSERT_NE(group, nullptr);
    SilentColorMaterial green(NVec4(0, 1, 0, 1));
    ASSERT_NE(green.defaultTechnique, nullptr);
    NGLObjectTechniquePass* const pass = green.defaultTechnique->glTechnique->passes[0];
    QueueingQuad quad;
    quad.material = &green;
    group->Add(&quad);
    std::vector<uint8_t> const black{0, 0, 0, 255}, greenPixel{0, 255, 0, 255};
    struct Case {
        char const* what;
        bool visible, silent, empty;
        int drawsCalled;
        bool builds;
    };
    Case const cases[] = {{"hidden", false, false, false, 0, false},
                          {"transparent", true, true, false, 0, false},
                          {"nothing queued", true, false, true, 1, false},
                          {"drawn", true, false, false, 1, true}};
    int const linkedBefore = renderer->linkedPrograms;
    for (Case const& c : cases) {
        quad.visible = c.visible;
        green.silent = c.silent;
        quad.empty = c.empty;
        quad.draws = 0;
        Frame();
        EXPECT_EQ(quad.draws, c.drawsCalled) << c.what;
        EXPECT_EQ(renderer->linkedPrograms, linkedBefore + (c.builds ? 1 : 0)) << c.what;
        EXPECT_EQ(pass->linkState, c.builds ? NGLObjectTechniquePass::kLinked : NGLObjectTechniquePass::kLinkPending) << c.what;
        EXPECT_EQ(BackBufferPixel(32, 24), c.builds ? greenPixel : black) << c.what;
    }
    group->renderables.setSize(0);
}

TEST_F(RendererDrawTest, AProgramWhoseShaderFailsIsReportedOnceAtItsFirstDrawAndDrawsNothing) {
    TempFolder broken{"vork_broken_shader"};
    ASSERT_TRUE(broken.IsValid());
    ASSERT_TRUE(WriteFileBytes(broken.Join("broken_GLSL.xml"), "<technique name=\"Tech\"><pass name=\"P0\"/></technique>"));
    ASSERT_TRUE(WriteFileBytes(broken.Join("broken_Tech_P0_VS.glsl"),
                               "#version 120\nattribute vec3 inPos;\nuniform mat4 wvpMat;\nvoid main() { gl_Position = vec4(inPos, 1.0) * wvpMat; }\n"));
    ASSERT_TRUE(WriteFileBytes(broken.Join("broken_Tech_P0_PS.glsl"), "#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n"));
    ASSERT_TRUE(WriteFileBytes(broken.Join("broken_Tech_P0_State.ini"), "[Attributes]\ninPos = POSITION\n"));
    NStreamMgr::GetInstance()->AddFolder(broken.Path().c_str());
    Build("<settarget><clear Color=\"#00FF00\" /><draw><group Name=\"G\" /></draw></settarget>");
    NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("G"));
    ASSERT_NE(group, nullptr);
    group->sorted = false;
    // The broken material over the whole window between two halves that draw: its run is skipped, the
    // rest of the group draws.
    NMaterial brokenMaterial(kEnforce);
    testing::internal::CaptureStdout();
    brokenMaterial.SetTechnique(renderer->LoadShader("broken.fxo", NHashedString("Broken Shader")), NHashedString("Tech"));
    std::string const atLoad = testing::internal::GetCapturedStdout();
    EXPECT_EQ(atLoad.find("GLSL"), std::string::npos) << "nothing is compiled at load: " << atLoad;
    ColorMaterial red(NVec4(1, 0, 0, 1));
    PlacedQuad left(NMatrix(NVec4(0.5f, 0, 0, 0), NVec4(0, 1, 0, 0), NVec4(0, 0, 1, 0), NVec4(-0.5f, 0, 0, 1)));
    PlacedQuad whole;
    left.material = &red;
    whole.material = &brokenMaterial;
    group->Add(&whole);
    group->Add(&left);
    std::string const line = "Error in pixel shader compilation";
    for (int frame = 0; frame < 3; ++frame) {
        testing::internal::CaptureStdout();
        Frame();
        std::string const output = testing::internal::GetCapturedStdout();
        size_t const at = output.find(line);
        if (frame == 0) {
            ASSERT_NE(at, std::string::npos) << output;
            EXPECT_NE(output.find("broken_Tech_P0_PS.glsl"), std::string::npos) << output;
            EXPECT_NE(output.find("GLSL Shader Compile Error"), std::string::npos) << output;
            EXPECT_EQ(output.find(line, at + 1), std::string::npos) << "said twice in one frame: " << output;
        } else {
            EXPECT_EQ(output, "") << "said again at frame " << frame;
        }
        EXPECT_EQ(BackBufferPixel(10, 24), (std::vector<uint8_t>{255, 0, 0, 255})) << frame;
        EXPECT_EQ(BackBufferPixel(54, 24), (std::vector<uint8_t>{0, 255, 0, 255})) << frame;  // the clear: nothing drawn over it
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    group->renderables.setSize(0);
    whole.material = nullptr;
    renderer->ReleaseShader(NHashedString("Broken Shader"));
    NStreamMgr::GetInstance()->RemoveFolder((broken.Path() + "/").c_str());
}

TEST_F(RendererDrawTest, AMaterialOrRenderableThatIsDestroyedLeavesNothingBehindInTheGroups) {
    Build("<settarget><draw><group Name=\"G\" /></draw></settarget>");
    NRenderGroup* const group = renderer->GetRenderGroup(NHashedString("G"));
    PlacedQuad quad;
    {
        ColorMaterial material(NVec4(1, 1, 1, 1));
        quad.material = &material;
        group->Add(&quad);
    }
    EXPECT_EQ(quad.material, nullptr);  // the material took itself off the renderable
    {
        PlacedQuad other;
        group->Add(&other);
        EXPECT_EQ(group->renderables.count, 2u);
    }
    EXPECT_EQ(group->renderables.count, 1u);  // the renderable took itself out of the group
    Frame();                                   // draws nothing, reaches nothing freed
}

TEST_F(RendererDrawTest, AValueOfTheWrongKindWritesNothingAndIsReportedOnce) {
    NShader* const shader = renderer->LoadShader("__VORK_Final_Pass.fxo", NHashedString("Final"));
    ASSERT_NE(shader, nullptr);
    NTechnique* const technique = shader->FindTechnique(NHashedString("FinalPassTechnique"));
    ASSERT_NE(technique, nullptr);
    ASSERT_TRUE(renderer->LinkTechnique(technique->glTechnique));
    NGLObjectTechniquePass* const pass = technique->glTechnique->passes[0];
    glUseProgram(pass->glName);
    NShaderParamMapping brightness("Brightness", pass, kShaderParamFloat, 1);
    ASSERT_NE(brightness.handle, nullptr);
    brightness.SetFloat(0.5f);
    brightness.SetVector(NVec4(1, 2, 3, 4));   // a float uniform: refused
    brightness.SetMatrix(NMatrix());           // refused again, without a second log line
    EXPECT_TRUE(brightness.handle->mismatchLogged);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLfloat value = 0.0f;
    glGetUniformfv(pass->glName, static_cast<GLint>(brightness.handle->glName), &value);
    EXPECT_FLOAT_EQ(value, 0.5f);
    glUseProgram(0);
    renderer->ReleaseShader(NHashedString("Final"));
}

TEST_F(RendererDrawTest, TheRenderTargetDumpWritesOneBitmapPerTargetSwitchOfTheNextFrameOnly) {
    Build("<rendertarget Name=\"A\" Format=\"ARGB8\" Width=\"8\" Height=\"4\" />"
          "<rendertarget Name=\"B\" Format=\"ARGB8\" Width=\"3\" Height=\"2\" />"
          "<settarget Target=\"A\"><clear Color=\"#FF0000\" /></settarget>"
          "<settarget Target=\"B\"><clear Color=\"#0000FF\" /></settarget>"
          "<settarget><clear Color=\"#00FF00\" /></settarget>");
    TempFolder folder("vork_dump");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    Frame();  // fills both targets; nothing written
    renderer->dumpRequested = true;
    Frame();  // each target as the switch to it finds it: last frame's picture
    Frame();  // the request was for one frame
    renderer->dumpRequested = true;
    Frame();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_FALSE(renderer->dumpRequested);

    struct Dump {
        char const* file;
        int width;
        int height;
        uint8_t blue, green, red;
    };
    Dump const dumps[] = {{"RENDER_TARGET_OUTPUT_0000.bmp", 8, 4, 0, 0, 255},
                          {"RENDER_TARGET_OUTPUT_0001.bmp", 3, 2, 255, 0, 0},
                          {"RENDER_TARGET_OUTPUT_0002.bmp", 8, 4, 0, 0, 255},
                          {"RENDER_TARGET_OUTPUT_0003.bmp", 3, 2, 255, 0, 0}};
    for (Dump const& d : dumps) {
        std::string const bytes = ReadFileBytes(folder.Join(d.file));
        size_t const rowBytes = (static_cast<size_t>(d.width) * 3 + 3) & ~static_cast<size_t>(3);
        ASSERT_EQ(bytes.size(), 54 + rowBytes * static_cast<size_t>(d.height)) << d.file;
        auto le32 = [&bytes](size_t at) {
            return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
        };
        EXPECT_EQ(bytes.substr(0, 2), "BM") << d.file;
        EXPECT_EQ(le32(18), static_cast<uint32_t>(d.width)) << d.file;
        EXPECT_EQ(le32(22), static_cast<uint32_t>(d.height)) << d.file;
        // The last pixel of the last row: every pixel has the target's clear colour.
        size_t const last = 54 + rowBytes * static_cast<size_t>(d.height - 1) + static_cast<size_t>(d.width - 1) * 3;
        EXPECT_EQ(static_cast<uint8_t>(bytes[last]), d.blue) << d.file;
        EXPECT_EQ(static_cast<uint8_t>(bytes[last + 1]), d.green) << d.file;
        EXPECT_EQ(static_cast<uint8_t>(bytes[last + 2]), d.red) << d.file;
    }
    EXPECT_FALSE(PathExists(folder.Join("RENDER_TARGET_OUTPUT_0004.bmp")));  // none for the back buffer
}

TEST_F(RendererDrawTest, EveryShippedTechniqueCompilesAndLinks) {
    EXPECT_GE(ExpectEveryShippedTechniqueLinks(renderer, EngineDataFolder()), 7u);
}

}  // namespace
