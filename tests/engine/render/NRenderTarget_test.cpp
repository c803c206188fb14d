#include "NRenderTarget.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GLTestFixture.h"
#include "NGLObjMgr.h"
#include "NGLObjectRenderBuffer.h"
#include "NGLObjectRenderTarget.h"
#include "NGLObjectTexture.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderer.h"
#include "NTexMgr.h"
#include "NTexture.h"

namespace {

TEST(RenderTargetTest, WithoutAContextATargetIsListedButHasNoGLObjects) {
    NRenderer* const renderer = NRenderer::GetInstance();
    NRenderTarget* const target = new NRenderTarget(kEnforce, NHashedString("Offscreen"), 64, 32, 2, false, false);
    EXPECT_EQ(target->framebuffer, nullptr);
    EXPECT_EQ(target->colorTexture, nullptr);
    EXPECT_EQ(target->depthBuffer, nullptr);
    ASSERT_EQ(renderer->renderTargets.count, 1u);
    EXPECT_EQ(renderer->renderTargets[0], target);
    std::vector<uint8_t> pixels(8, 0xAB);
    target->ReadPixels(pixels.data(), pixels.size());  // nothing to read: left alone
    EXPECT_EQ(pixels, std::vector<uint8_t>(8, 0xAB));
    delete target;
    EXPECT_EQ(renderer->renderTargets.count, 0u);
    NRenderer::DestroyInstance();
}

TEST(RenderTargetTest, FindRenderTargetAnswersTheLiveTargetOfThatNameAndNullOnceItIsGone) {
    NRenderer* const renderer = NRenderer::GetInstance();
    NRenderTarget* const first = new NRenderTarget(kEnforce, NHashedString("First"), 16, 16, 2, false, false);
    NRenderTarget* const second = new NRenderTarget(kEnforce, NHashedString("Second"), 8, 8, 2, false, false);
    EXPECT_EQ(renderer->FindRenderTarget(NHashedString("First")), first);
    EXPECT_EQ(renderer->FindRenderTarget(NHashedString("Second")), second);
    EXPECT_EQ(renderer->FindRenderTarget(NHashedString("Third")), nullptr);
    EXPECT_EQ(renderer->FindRenderTarget(NHashedString()), nullptr);
    delete second;
    EXPECT_EQ(renderer->FindRenderTarget(NHashedString("Second")), nullptr);
    EXPECT_EQ(renderer->FindRenderTarget(NHashedString("First")), first);
    delete first;
    NRenderer::DestroyInstance();
}

// ---- With a real GL context (a virtual display under the test command) ------------------------

class RenderTargetGLTest : public GLTestFixture<> {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        OpenGLWindow("render target test", kWidth, kHeight);
    }
    void TearDown() override { CloseGLWindow(); }
    static GLint Integer(GLenum what) {
        GLint value = -1;
        glGetIntegerv(what, &value);
        return value;
    }

};

TEST_F(RenderTargetGLTest, ATargetHasACompleteFramebufferWithColourAndDepthStencil) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int const before = NGLObjMgr::GetCount();
    NRenderTarget* const target = new NRenderTarget(kEnforce, NHashedString("Scene"), 64, 32, 2, true, false);
    ASSERT_NE(target->framebuffer, nullptr);
    ASSERT_NE(target->colorTexture, nullptr);
    // The depth-stencil buffer waits for its first need; the colour alone makes a complete framebuffer.
    EXPECT_EQ(target->depthBuffer, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer->glName);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(NGLObjMgr::GetCount(), before + 2);
    renderer->AttachDepthStencil(target);
    ASSERT_NE(target->depthBuffer, nullptr);
    EXPECT_TRUE(target->depthStencil);
    EXPECT_FALSE(target->drawn);
    EXPECT_EQ(NGLObjMgr::GetCount(), before + 3);
    EXPECT_EQ(target->colorTexture->width, 64);
    EXPECT_EQ(target->colorTexture->height, 32);
    EXPECT_EQ(target->colorTexture->internalFormat, static_cast<unsigned int>(GL_RGBA));
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);  // what was bound stays bound

    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer->glName);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint attached = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), target->colorTexture->glName);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), target->depthBuffer->glName);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), target->depthBuffer->glName);
    GLint depthBits = 0, stencilBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GLuint const framebufferName = target->framebuffer->glName;
    GLuint const textureName = target->colorTexture->glName;
    delete target;
    EXPECT_EQ(renderer->renderTargets.count, 0u);
    EXPECT_EQ(NGLObjMgr::GetCount(), before);
    EXPECT_FALSE(glIsFramebuffer(framebufferName));
    EXPECT_FALSE(glIsTexture(textureName));
}

TEST_F(RenderTargetGLTest, ClearingUnderASetTargetPassFillsTheTargetAndLeavesTheBackBuffer) {
    NRenderTarget* const target = new NRenderTarget(kEnforce, NHashedString("Low"), 16, 8, 2, false, false);
    ASSERT_NE(target->framebuffer, nullptr);
    NHashedString backName("Back");
    NRenderPass_Clear* const back = renderer->CreateRenderPass<NRenderPass_Clear>(backName);
    back->clearColor = true;
    back->color = NColor32(0, 0, 255, 255);
    NHashedString setName("To Low");
    NRenderPass_SetTarget* const set = renderer->CreateRenderPass<NRenderPass_SetTarget>(setName);
    set->target = target;
    NHashedString clearName("Clear Low");
    NRenderPass_Clear* const clear = renderer->CreateRenderPass<NRenderPass_Clear>(clearName);
    clear->clearColor = true;
    clear->clearDepth = true;
    clear->color = NColor32(255, 128, 0, 255);
    set->subpasses.push(clear);
    renderer->rootPass->subpasses.push(back);
    renderer->rootPass->subpasses.push(set);

    renderer->RenderFrame();
    EXPECT_TRUE(target->drawn);
    EXPECT_EQ(renderer->targetWidth, 16);
    EXPECT_EQ(renderer->targetHeight, 8);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_DRAW_FRAMEBUFFER_BINDING)), target->framebuffer->glName);

    std::vector<uint8_t> pixels(16 * 8 * 4, 0);
    target->ReadPixels(pixels.data(), pixels.size());
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i + 0], 255) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 1], 128) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 2], 0) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 3], 255) << "pixel " << i / 4;
    }
    EXPECT_EQ(BackBufferPixel(5, 5), (std::vector<uint8_t>{0, 0, 255, 255}));
    // The clear of depth over the whole target waits for the depth-stencil buffer, which the first
    // depth-tested draw makes cleared; a stencil buffer stands in until then.
    ASSERT_NE(target->depthBuffer, nullptr);
    EXPECT_TRUE(target->stencilStandIn);
    renderer->AttachDepthStencil(target);
    ASSERT_NE(target->depthBuffer, nullptr);
    EXPECT_FALSE(target->stencilStandIn);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer->glName);
    float depth = 0.0f;
    glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    EXPECT_EQ(depth, 1.0f);
    // A colour clear alone makes none.
    NRenderTarget* const colourOnly = new NRenderTarget(kEnforce, NHashedString("Colour only"), 16, 8, 2, false, false);
    set->target = colourOnly;
    clear->clearDepth = false;
    renderer->RenderFrame();
    EXPECT_EQ(colourOnly->depthBuffer, nullptr);
    // The renderer deletes the targets it still lists when it goes (the leak check would see one left).
}

// What is attached to the target's framebuffer at a point: the renderbuffer's name (0 for none), with its
// depth and stencil bits.
struct Attached {
    GLint name = -1, depthBits = -1, stencilBits = -1;
};
Attached AttachedAt(NRenderTarget const* target, GLenum point) {
    Attached a;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer->glName);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &a.name);
    if (a.name != 0) {
        glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &a.depthBits);
        glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &a.stencilBits);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return a;
}

// A clear of a target's whole depth before any draw tested depth there makes no depth buffer, only a
// stencil buffer in its place: the first depth-tested draw makes the depth-stencil buffer holding the
// clear's depth and stencil 0, whatever GL's clear values, masks and scissor are by then, leaves those as
// they were and deletes the stand-in. A clear of part of the depth makes the buffer at once.
TEST_F(RenderTargetGLTest, ADepthClearOfAWholeTargetWaitsForTheFirstDrawThatTestsDepth) {
    struct Case {
        char const* what;
        NRenderViewport viewport;
        bool madeByTheClear;
    };
    Case const cases[] = {
        {"the whole target", NRenderViewport{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}, false},
        {"its left half", NRenderViewport{0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f}, true},
    };
    for (Case const& c : cases) {
        NRenderTarget* const target = new NRenderTarget(kEnforce, NHashedString("Depth Later"), 16, 8, 2, false, false);
        int const objects = NGLObjMgr::GetCount();
        renderer->SetRenderTarget(target);
        renderer->SetViewport(c.viewport);
        renderer->ClearDepth(0.75f);
        ASSERT_NE(target->depthBuffer, nullptr) << c.what;
        EXPECT_EQ(target->stencilStandIn, !c.madeByTheClear) << c.what;
        EXPECT_EQ(NGLObjMgr::GetCount(), objects + 1) << c.what;
        Attached const depthPoint = AttachedAt(target, GL_DEPTH_ATTACHMENT);
        Attached const stencilPoint = AttachedAt(target, GL_STENCIL_ATTACHMENT);
        EXPECT_EQ(static_cast<GLuint>(stencilPoint.name), target->depthBuffer->glName) << c.what;
        EXPECT_EQ(stencilPoint.stencilBits, 8) << c.what;
        if (c.madeByTheClear) {
            EXPECT_EQ(static_cast<GLuint>(depthPoint.name), target->depthBuffer->glName) << c.what;
            EXPECT_EQ(depthPoint.depthBits, 24) << c.what;
        } else {
            EXPECT_EQ(depthPoint.name, 0) << c.what;
            EXPECT_EQ(stencilPoint.depthBits, 0) << c.what;
            GLuint const standIn = target->depthBuffer->glName;
            renderer->ClearDepth(0.75f);  // again, as the next frame does: still the stand-in
            EXPECT_EQ(target->depthBuffer->glName, standIn) << c.what;
            // What a draw may have set by the time it tests depth.
            GLboolean const scissorBefore = glIsEnabled(GL_SCISSOR_TEST);
            glClearDepth(0.5);
            glClearStencil(3);
            glDepthMask(GL_FALSE);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
            renderer->AttachDepthStencil(target);
            ASSERT_NE(target->depthBuffer, nullptr) << c.what;
            EXPECT_FALSE(target->stencilStandIn) << c.what;
            EXPECT_FALSE(glIsRenderbuffer(standIn)) << c.what;
            EXPECT_EQ(NGLObjMgr::GetCount(), objects + 1) << c.what;
            Attached const depthNow = AttachedAt(target, GL_DEPTH_ATTACHMENT);
            Attached const stencilNow = AttachedAt(target, GL_STENCIL_ATTACHMENT);
            EXPECT_EQ(static_cast<GLuint>(depthNow.name), target->depthBuffer->glName) << c.what;
            EXPECT_EQ(static_cast<GLuint>(stencilNow.name), target->depthBuffer->glName) << c.what;
            EXPECT_EQ(depthNow.depthBits, 24) << c.what;
            GLfloat clearDepth = 0.0f;
            GLboolean depthMask = GL_TRUE;
            glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
            EXPECT_EQ(clearDepth, 0.5f) << c.what;
            EXPECT_EQ(Integer(GL_STENCIL_CLEAR_VALUE), 3) << c.what;
            EXPECT_EQ(depthMask, GL_FALSE) << c.what;
            EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << c.what;
            glDepthMask(GL_TRUE);
            glClearStencil(0);
            if (!scissorBefore) glDisable(GL_SCISSOR_TEST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer->glName);
        float depth[2] = {0.0f, 0.0f};
        GLint stencil = -1;
        glReadPixels(2, 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth[0]);
        glReadPixels(14, 6, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth[1]);
        glReadPixels(14, 6, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencil);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        EXPECT_NEAR(depth[0], 0.75f, 1e-6f) << c.what;
        if (!c.madeByTheClear) {
            EXPECT_NEAR(depth[1], 0.75f, 1e-6f) << c.what;  // past the scissor too
            EXPECT_EQ(stencil, 0) << c.what;
        }
        renderer->SetRenderTarget(nullptr);
        delete target;
        EXPECT_EQ(NGLObjMgr::GetCount(), objects - 2) << c.what;  // the framebuffer, texture and buffer gone
    }
}

TEST_F(RenderTargetGLTest, AResetRebuildsEveryTargetAtItsCurrentSizeUnderItsName) {
    NRenderTarget* const target = new NRenderTarget(kEnforce, NHashedString("Half"), 32, 32, 2, false, false);
    ASSERT_NE(target->colorTexture, nullptr);
    int const before = NGLObjMgr::GetCount();
    target->width = 48;  // as a resolution-sensitive target does before the reset
    int w = kWidth;
    int h = kHeight;
    renderer->Reset(window, w, h);
    ASSERT_EQ(renderer->renderTargets.count, 1u);
    EXPECT_EQ(renderer->renderTargets[0], target);
    EXPECT_EQ(target->name, NHashedString("Half"));
    ASSERT_NE(target->colorTexture, nullptr);
    ASSERT_NE(target->framebuffer, nullptr);
    EXPECT_EQ(target->colorTexture->width, 48);
    EXPECT_EQ(NGLObjMgr::GetCount(), before);  // the old wrappers went
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer->glName);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer->DestroyAllAssets();
    EXPECT_EQ(renderer->renderTargets.count, 0u);
}

// A reset at an unchanged size keeps a target's GL objects (remaking them costs as much as a frame); a
// lost device takes them all, so after one every target is remade, its size unchanged or not.
TEST_F(RenderTargetGLTest, AResetKeepsATargetAlreadyAtItsSizeUnlessTheDeviceWasLost) {
    NRenderTarget* const kept = new NRenderTarget(kEnforce, NHashedString("Kept"), 32, 16, 2, false, false);
    ASSERT_NE(kept->framebuffer, nullptr);
    NGLObjectRenderTarget* const framebuffer = kept->framebuffer;
    NGLObjectTexture* const texture = kept->colorTexture;
    int w = kWidth;
    int h = kHeight;
    renderer->Reset(window, w, h);
    renderer->Reset(window, w, h);
    EXPECT_EQ(kept->framebuffer, framebuffer);
    EXPECT_EQ(kept->colorTexture, texture);
    EXPECT_EQ(NTexMgr::GetInstance()->FindTexture(NHashedString("Kept"))->renderTarget, kept);

    // Marked, since a remade texture may take the old one's freed memory: a new one never holds a
    // negative size (one that does refuses every copy, so the mark harms nothing while it stands).
    texture->byteSize = -1;
    renderer->SetDeviceLost(true);
    renderer->Reset(window, w, h);
    ASSERT_NE(kept->colorTexture, nullptr);
    EXPECT_NE(kept->colorTexture->byteSize, -1) << "the texture was remade";
    EXPECT_EQ(kept->colorTexture->width, 32);
    glBindFramebuffer(GL_FRAMEBUFFER, kept->framebuffer->glName);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer->DestroyAllAssets();
}

TEST_F(RenderTargetGLTest, ATargetOfNoKnownFormatHasNoGLObjectsAndBindsTheBackBuffer) {
    int const before = NGLObjMgr::GetCount();
    NRenderTarget* const target = new NRenderTarget(kEnforce, NHashedString("Nameless Format"), 16, 16, 0, false, false);
    EXPECT_EQ(target->framebuffer, nullptr);
    EXPECT_EQ(target->colorTexture, nullptr);
    EXPECT_EQ(target->depthBuffer, nullptr);
    EXPECT_EQ(NGLObjMgr::GetCount(), before);
    target->Bind();
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    delete target;
}

// A target made on first use (the screen-sized ones of the render path) is listed and named at once but has
// no GL objects, so takes no memory, until a frame binds it, a material samples it or it is read; a reset
// before then leaves it waiting at its new size. Drawn into, it holds what was drawn.
class FirstUseTarget : public NRenderTarget {
public:
    FirstUseTarget(char const* targetName, int w, int h) : NRenderTarget(kEnforce) {
        createOnFirstUse = true;
        Reinitialise(NHashedString(targetName), w, h, 2, false, false);
    }
};

TEST_F(RenderTargetGLTest, ATargetMadeOnFirstUseWaitsForItsFirstBindOrReadAndThroughResets) {
    int const before = NGLObjMgr::GetCount();
    FirstUseTarget* const drawnInto = new FirstUseTarget("Drawn Later", 16, 8);
    FirstUseTarget* const readFirst = new FirstUseTarget("Read First", 8, 8);
    for (FirstUseTarget* target : {drawnInto, readFirst}) {
        EXPECT_TRUE(target->awaitingUse);
        EXPECT_EQ(target->framebuffer, nullptr);
        EXPECT_EQ(target->colorTexture, nullptr);
        NTexture* const named = NTexMgr::GetInstance()->FindTexture(target->name);
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->renderTarget, target);
    }
    EXPECT_EQ(renderer->renderTargets.count, 2u);
    EXPECT_EQ(NGLObjMgr::GetCount(), before);

    // Resets, at an unchanged size and at a new one (as a resolution change makes it), make nothing yet.
    int w = kWidth;
    int h = kHeight;
    renderer->Reset(window, w, h);
    drawnInto->width = 32;
    drawnInto->height = 16;
    renderer->Reset(window, w, h);
    EXPECT_TRUE(drawnInto->awaitingUse);
    EXPECT_EQ(drawnInto->colorTexture, nullptr);
    EXPECT_EQ(renderer->renderTargets.count, 2u);

    // The first frame that clears it makes it, at its current size, and the name reaches the new texture.
    NHashedString setName("To Later");
    NRenderPass_SetTarget* const set = renderer->CreateRenderPass<NRenderPass_SetTarget>(setName);
    set->target = drawnInto;
    NHashedString clearName("Clear Later");
    NRenderPass_Clear* const clear = renderer->CreateRenderPass<NRenderPass_Clear>(clearName);
    clear->clearColor = true;
    clear->color = NColor32(255, 128, 0, 255);
    set->subpasses.push(clear);
    renderer->rootPass->subpasses.push(set);
    renderer->RenderFrame();
    EXPECT_FALSE(drawnInto->awaitingUse);
    ASSERT_NE(drawnInto->colorTexture, nullptr);
    EXPECT_EQ(drawnInto->colorTexture->width, 32);
    EXPECT_EQ(drawnInto->colorTexture->height, 16);
    EXPECT_EQ(NTexMgr::GetInstance()->FindTexture(drawnInto->name)->glTexture, drawnInto->colorTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, drawnInto->framebuffer->glName);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<uint8_t> pixels(32 * 16 * 4, 0);
    drawnInto->ReadPixels(pixels.data(), pixels.size());
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{255, 128, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 4, pixels.end()), (std::vector<uint8_t>{255, 128, 0, 255}));

    // Read before anything was drawn into it: it is made then, and the read stays inside it.
    std::vector<uint8_t> unread(8 * 8 * 4, 0xAB);
    readFirst->ReadPixels(unread.data(), unread.size());
    EXPECT_FALSE(readFirst->awaitingUse);
    ASSERT_NE(readFirst->colorTexture, nullptr);
    EXPECT_EQ(readFirst->colorTexture->width, 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    renderer->DestroyAllAssets();
    EXPECT_EQ(renderer->renderTargets.count, 0u);
    EXPECT_EQ(NGLObjMgr::GetCount(), before);
}

}  // namespace
