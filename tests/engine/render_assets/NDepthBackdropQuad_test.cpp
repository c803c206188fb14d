// The depth backdrop's quad on the virtual display: after its group the window's depth holds the far plane
// everywhere and the picture is as it was, whatever the frame's clear and the draws before it left there.
// The quad leaves out its draw when the depth already holds the far plane; these frames are the ones
// where leaving it out would be wrong.

#include "NDepthBackdropQuad.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NDefFileNode.h"
#include "NRenderGroup.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderPathLoader.h"
#include "NStreamMgr.h"
#include "engine/render/GLTestFixture.h"
#include "support/TestFiles.h"

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;

class DepthBackdropQuadTest : public GLTestFixture<> {
protected:
    void SetUp() override {
        if (!OpenGLWindow("depth backdrop", kWidth, kHeight)) return;
        NStreamMgr::GetInstance()->AddFolder(VORK_ENGINE_DATA_DIR);
        ClearRenderPathAssetCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
    }
    void TearDown() override {
        delete first;
        delete second;
        CloseRenderPathWindow();
        NStreamMgr::GetInstance()->RemoveFolder((std::string(VORK_ENGINE_DATA_DIR) + "/").c_str());
    }
    // Builds the frame's render path and puts a backdrop quad into each of its two groups.
    void Build(char const* xml) {
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        BuildRenderPath(file);
        first = new NDepthBackdropQuad(kEnforce);
        second = new NDepthBackdropQuad(kEnforce);
        renderer->AddToRenderGroup(first, NHashedString("First"));
        renderer->AddToRenderGroup(second, NHashedString("Second"));
    }
    // The window's depth, from the bottom left.
    static float Depth(int x, int y) {
        float depth = -1.0f;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }
    NDepthBackdropQuad* first = nullptr;
    NDepthBackdropQuad* second = nullptr;
};

TEST_F(DepthBackdropQuadTest, AfterTheBackdropTheDepthHoldsTheFarPlaneAndThePictureIsKept) {
    struct Case {
        char const* what;
        char const* xml;
    };
    Case const cases[] = {
        {"a clear to the far plane",
         "<settarget><clear Color=\"#336699\" Depth=\"1\" />"
         "<draw><group Name=\"First\" /><group Name=\"Second\" /></draw></settarget>"},
        {"a clear nearer than the far plane",
         "<settarget><clear Color=\"#336699\" Depth=\"0.25\" />"
         "<draw><group Name=\"First\" /><group Name=\"Second\" /></draw></settarget>"},
        // The first quad, in a depth range ending at 0.5, writes 0.5 over the cleared far plane: the second
        // must bring the far plane back.
        {"a draw nearer after the clear",
         "<settarget><clear Color=\"#336699\" Depth=\"1\" />"
         "<setviewport N=\"0\" F=\"0.5\"><draw><group Name=\"First\" /></draw></setviewport>"
         "<draw><group Name=\"Second\" /></draw></settarget>"},
        // A clear inside a smaller viewport leaves the rest of the window at the nearer depth.
        {"a clear of part of the window",
         "<settarget><clear Color=\"#336699\" Depth=\"0.25\" />"
         "<setviewport X=\"0\" Y=\"0\" W=\"0.5\" H=\"0.5\"><clear Color=\"#336699\" Depth=\"1\" /></setviewport>"
         "<draw><group Name=\"First\" /><group Name=\"Second\" /></draw></settarget>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.xml);
        Frame();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        int const points[4][2] = {{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2}, {kWidth - 2, kHeight - 2}};
        for (auto const& p : points) {
            EXPECT_FLOAT_EQ(Depth(p[0], p[1]), 1.0f) << p[0] << "," << p[1];
            std::vector<uint8_t> const pixel = BackBufferPixel(p[0], p[1]);
            EXPECT_EQ(pixel[0], 0x33);
            EXPECT_EQ(pixel[1], 0x66);
            EXPECT_EQ(pixel[2], 0x99);
        }
        delete first;
        delete second;
        first = second = nullptr;
        renderer->DestroyAllAssets();
        renderer->rootPass = new NRenderPass_Subpasses(kEnforce, NHashedString("__VORK_Root_Pass"));
    }
}

}  // namespace
