// Render targets and post quads sized from the screen: the sizes they take from the render resolution,
// how a resolution change and the "Tate" rotation reach them, and what render-path files make of a
// relative size. No GL context is needed: the sizes are the objects' own fields.

#include "NResSensTarget.h"

#include <gtest/gtest.h>

#include <cstring>

#include "NDefFileNode.h"
#include "NRenderAssetFactories.h"
#include "NRenderPathLoader.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderer.h"
#include "NRendererHost.h"
#include "NResSensQuad.h"
#include "NTexMgr.h"
#include "NTexture.h"

namespace {

// The screen that the installed host reports. These are at namespace scope because the captureless
// lambdas in SetUp can read only static objects; a test can therefore change the screen after the
// host is installed.
int sWidth = 0;
int sHeight = 0;
int sTate = 0;

class ResSensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is process-wide, so the one found here is kept and put back in TearDown.
        previous = NRendererHost::Get();
        NRendererHost host;
        host.getRenderWidth = []() { return sWidth; };
        host.getRenderHeight = []() { return sHeight; };
        host.getConfigInt = [](NHashedString const& section, NHashedString const& name) {
            // Every setting other than Video/Tate reads as 0.
            return section == NHashedString("Video") && name == NHashedString("Tate") ? sTate : 0;
        };
        NRendererHost::Install(host);
        sWidth = 1366;
        sHeight = 768;
        sTate = 0;
    }
    void TearDown() override {
        NRendererHost::Install(previous);
        // Drops the texture names this test registered, so that the next test can use the same
        // names from a clean start.
        NTexMgr::DestroyInstance();
    }
    NRendererHost previous;
};

TEST_F(ResSensTest, ATargetIsItsFractionOfTheScreenTruncatedAndFollowsAChange) {
    // 1366 * 0.5 = 683 and 768 * 0.5 = 384.
    NResSensTarget half(kEnforce, NHashedString("Half"), 2, false, false, 0.5f, 0.5f);
    EXPECT_EQ(half.width, 683);
    EXPECT_EQ(half.height, 384);
    NTexture* texture = NTexMgr::GetInstance()->FindTexture(NHashedString("Half"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->renderTarget, &half);
    // The notification alone updates the size fields; 1280 x 720 halves to 640 x 360 before the
    // target is made again.
    NResolutionSensitive::NotifyAll(1280, 720);
    EXPECT_EQ(half.width, 640);
    EXPECT_EQ(half.height, 360);
    // The renderer's reset makes the target again at the new size, under the same name.
    half.Release(true);
    half.Create(true);
    texture = NTexMgr::GetInstance()->FindTexture(NHashedString("Half"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->renderTarget, &half);

    struct Case {
        int screen;
        float scale;
        int pixels;
    };
    // The fraction is cut off, not rounded: 1366 * 0.3 = 409.8 gives 409, and 10 * 0.35 = 3.5
    // gives 3. A scale of 0 gives 0 pixels with no minimum size.
    Case const cases[] = {{1366, 0.3f, 409}, {10, 0.35f, 3}, {1366, 1.0f, 1366}, {768, 0.0f, 0}};
    for (Case const& c : cases) EXPECT_EQ(NResSensTarget::ScaledSize(c.screen, c.scale), c.pixels) << c.screen << " x " << c.scale;
    // Without a scale: the whole screen.
    NResSensTarget whole(kEnforce, NHashedString("Whole"), 2, false, false);
    EXPECT_EQ(whole.width, 1366);
    EXPECT_EQ(whole.height, 768);
}

TEST_F(ResSensTest, ANonVirtualQuadFollowsThePhysicalScreenUnderAQuarterTurn) {
    sWidth = 1280;
    sHeight = 720;
    struct Case {
        bool nonVirtual;
        int tate;
        int width;
        int height;
    };
    // Tate 1 and 3 are the quarter turns and swap width and height, Tate 2 keeps them, and a quad
    // that is not nonVirtual ignores the setting.
    Case const cases[] = {{true, 1, 720, 1280}, {true, 3, 720, 1280}, {true, 2, 1280, 720}, {true, 0, 1280, 720}, {false, 1, 1280, 720}};
    for (Case const& c : cases) {
        sTate = c.tate;
        testing::internal::CaptureStdout();  // no GL context here: the quad's buffers are refused
        NResSensQuad quad(kEnforce, c.nonVirtual, 1.0f, 1.0f);
        EXPECT_EQ(quad.builtWidth, c.width) << c.nonVirtual << " Tate " << c.tate;
        EXPECT_EQ(quad.builtHeight, c.height) << c.nonVirtual << " Tate " << c.tate;
        quad.SetScale(0.5f, 0.25f);
        // The notified size equals the current one, so the new built size comes from the scale
        // alone. The scale applies after the swap: under Tate 1 the quad becomes 720 * 0.5 = 360
        // by 1280 * 0.25 = 320.
        NResolutionSensitive::NotifyAll(1280, 720);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(quad.builtWidth, c.width / 2) << c.nonVirtual << " Tate " << c.tate;
        EXPECT_EQ(quad.builtHeight, c.height / 4) << c.nonVirtual << " Tate " << c.tate;
    }
}

TEST_F(ResSensTest, AnObjectDestroyedBeforeAChangeIsNotNotified) {
    // Later counts are compared with this one, so objects that are already listed do not disturb
    // the test.
    size_t const before = NResolutionSensitive::GetList().count;
    NResSensTarget* const gone = new NResSensTarget(kEnforce, NHashedString("Gone"), 2, false, false, 0.5f, 0.5f);
    NResSensTarget kept(kEnforce, NHashedString("Kept"), 2, false, false, 0.25f, 0.25f);
    EXPECT_EQ(NResolutionSensitive::GetList().count, before + 2);
    // The target added first is deleted while the later one stays, so removal must work for an
    // entry that is not the newest.
    delete gone;
    EXPECT_EQ(NResolutionSensitive::GetList().count, before + 1);
    NResolutionSensitive::NotifyAll(800, 600);  // would reach freed memory if the target were still listed
    // 800 * 0.25 = 200 and 600 * 0.25 = 150: the remaining target is still reached after its
    // neighbour left the list.
    EXPECT_EQ(kept.width, 200);
    EXPECT_EQ(kept.height, 150);
}

TEST_F(ResSensTest, ARenderPathFilesRelativeSizesMakeScreenRelativeTargetsAndQuads) {
    RegisterRenderAssetFactories();
    // The creators are a process-wide list, so it is emptied first and the engine's creator is
    // then the only one registered.
    ClearRenderPathAssetCreators();
    RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
    NRenderer* const renderer = NRenderer::GetInstance();
    renderer->rootPass = new NRenderPass_Subpasses(kEnforce, NHashedString("__VORK_Root_Pass"));
    // The postquad names no size of its own. It stands inside the settarget for "Quarter", and
    // that is where its scale has to come from.
    char const xml[] =
        "<rendertarget Name=\"Quarter\" Format=\"ARGB8\" Width=\"25%\" Height=\"50%\" />"
        "<settarget Target=\"Quarter\"><draw><group Name=\"G\"><postquad NonVirtual=\"true\" /></group></draw></settarget>";
    NDefFile file;
    file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
    testing::internal::CaptureStdout();
    BuildRenderPath(file);
    testing::internal::GetCapturedStdout();
    NTexture* const texture = NTexMgr::GetInstance()->FindTexture(NHashedString("Quarter"));
    ASSERT_NE(texture, nullptr);
    // A percentage size has to produce the screen-relative class; for a target of another type the
    // cast gives null and the test stops here.
    NResSensTarget* const target = Cast<NResSensTarget>(texture->renderTarget);
    ASSERT_NE(target, nullptr);
    // 1366 * 0.25 = 341.5 is cut to 341, and 768 * 0.5 = 384.
    EXPECT_EQ(target->width, 341);
    EXPECT_EQ(target->height, 384);
    ASSERT_EQ(renderer->meshes.count, 1u);
    NResSensQuad* const quad = Cast<NResSensQuad>(renderer->meshes[0]);
    ASSERT_NE(quad, nullptr);
    EXPECT_TRUE(quad->nonVirtual);
    EXPECT_FLOAT_EQ(quad->scaleX, 0.25f);  // the target's scale
    EXPECT_FLOAT_EQ(quad->scaleY, 0.5f);
    // The renderer, the creators and the makers outlive a test, so they are cleared here; the
    // fixture's TearDown handles only the host and the texture manager.
    NRenderer::DestroyInstance();
    ClearRenderPathAssetCreators();
    SetRenderPathResSensMakers(nullptr, nullptr);
}

}  // namespace
