/*
 * Exercises the renderer singleton in two settings: without a GL context for its bookkeeping of
 * passes, groups, hooks, scene flags and post materials, and with a real window whose pixels are
 * read back. Passes, groups and hooks are registered first, then a frame runs as BeginScene,
 * RenderFrame or Clear, EndScene, pixel read, Present. The read stands before Present because a
 * swap leaves the back buffer undefined, and without the Present the next BeginScene would be
 * refused. Hook counters and the frame-watch log live at namespace scope, so the tests that use
 * them reset them themselves.
 */
#include "NRenderer.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "NPostMaterial.h"
#include "NRenderGroup.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_DrawGroups.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderableInterface.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the member initialiser fetches a new
// instance after the previous TearDown destroyed the old one. Without that, a name taken in one
// test would still be taken in the next.
class RendererTest : public ::testing::Test {
protected:
    void TearDown() override { NRenderer::DestroyInstance(); }
    NRenderer* renderer = NRenderer::GetInstance();
};

TEST_F(RendererTest, PassesAreFoundByNameOnlyAsTheirOwnClassOrABase) {
    // A variable rather than a literal, because CreateRenderPass writes a generated name back
    // through this argument when it is given none.
    NHashedString clearName("Clear Pass");
    NRenderPass_Clear* const clear = renderer->CreateRenderPass<NRenderPass_Clear>(clearName);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->name, NHashedString("Clear Pass"));
    EXPECT_TRUE(clear->visible);
    EXPECT_EQ(clear->depth, 1.0f);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_Clear>("Clear Pass"), clear);
    // The lookup is a checked cast: a pass answers to its own class and its bases, while an
    // unrelated class gets null instead of a wrongly typed pointer.
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_Subpasses>("Clear Pass"), clear);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPassInterface>("Clear Pass"), clear);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_SetViewport>("Clear Pass"), nullptr);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_Clear>("Nobody"), nullptr);
    // The name is taken: the same class gets the existing pass, another class nothing.
    EXPECT_EQ(renderer->CreateRenderPass<NRenderPass_Clear>(clearName), clear);
    EXPECT_EQ(renderer->CreateRenderPass<NRenderPass_DrawGroups>(clearName), nullptr);
    // Destruction goes by name and deletes the pass, so the pointer in clear dangles from here on
    // and the checks that follow ask by name only.
    renderer->DestroyRenderPass(clearName);
    EXPECT_EQ(renderer->GetRenderPass<NRenderPassInterface>("Clear Pass"), nullptr);
    renderer->DestroyRenderPass(clearName);  // unknown now: nothing
}

TEST_F(RendererTest, UnnamedPassesGetNumberedAutomaticNamesInTheCallersVariable) {
    NHashedString first;  // the null name
    NHashedString second("");
    NRenderPass_SetViewport* const a = renderer->CreateRenderPass<NRenderPass_SetViewport>(first);
    NRenderPass_Clear* const b = renderer->CreateRenderPass<NRenderPass_Clear>(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::string const firstText = first.GetString();
    std::string const secondText = second.GetString();
    // The prefix has 17 characters and the number 8 hex digits, which makes 25. The substr calls
    // below split the name at index 17.
    ASSERT_EQ(firstText.size(), std::string("__VORK_AUTO_PASS_").size() + 8);
    EXPECT_EQ(firstText.substr(0, 17), "__VORK_AUTO_PASS_");
    // Only the step from one name to the next is checked, so the test holds whatever number the
    // counter has reached. A first name ending in 0000000a, for example, must be followed by one
    // ending in 0000000b, in lower-case hex padded with zeros.
    unsigned long const n = std::stoul(firstText.substr(17), nullptr, 16);
    char expected[32];
    std::snprintf(expected, sizeof(expected), "__VORK_AUTO_PASS_%08lx", n + 1);
    EXPECT_EQ(secondText, expected);
    // The generated name is also the key the pass is stored under, so the caller's variable is
    // enough to find it again.
    EXPECT_EQ(renderer->GetRenderPass<NRenderPass_SetViewport>(first), a);
}

TEST_F(RendererTest, ADestroyedPassIsNoLongerVisitedByItsParent) {
    NHashedString parentName("Parent");
    NHashedString childName("Child");
    NRenderPass_Subpasses* const parent = renderer->CreateRenderPass<NRenderPass_Subpasses>(parentName);
    NRenderPass_Clear* const child = renderer->CreateRenderPass<NRenderPass_Clear>(childName);
    // The parent holds a plain pointer, and the child is destroyed through the renderer, not
    // through the parent. The renderer therefore has to take the pointer out of the parent's list
    // itself, or the next frame would follow it into freed memory.
    parent->subpasses.push(child);
    renderer->DestroyRenderPass(childName);
    EXPECT_EQ(parent->subpasses.count, 0u);
    renderer->RenderFrame();  // no context: walks without drawing, and never into the deleted pass
}

TEST_F(RendererTest, ViewportFractionsBecomePixelsWithYMeasuredFromTheTop) {
    // The capital fields are fractions of the target, with Y measured from the top edge. The small
    // ones are the expected pixels, with y measured from the bottom edge as glViewport wants it.
    struct Case {
        float X, Y, W, H;
        int targetW, targetH;
        int x, y, w, h;
    };
    // The flip is y = (1 - Y - H) * targetH. In the third row Y = 0 and H = 0.5 on a height of 480
    // give y = 240; in the first, Y = 0.5 and H = 0.5 give y = 0. The fractions are exact in
    // binary, so no rounding enters the comparison.
    Case const cases[] = {
        {0.0f, 0.5f, 0.5f, 0.5f, 800, 600, 0, 0, 400, 300},
        {0.25f, 0.25f, 0.5f, 0.5f, 640, 480, 160, 120, 320, 240},
        {0.0f, 0.0f, 1.0f, 0.5f, 640, 480, 0, 240, 640, 240},  // the upper half
        {0.125f, 0.0f, 0.75f, 1.0f, 1920, 1080, 240, 0, 1440, 1080},
    };
    for (Case const& c : cases) {
        NRenderViewport v;
        v.X = c.X;
        v.Y = c.Y;
        v.W = c.W;
        v.H = c.H;
        // No expected value is negative, so an output the call failed to write would show up as
        // -1.
        int x = -1;
        int y = -1;
        int w = -1;
        int h = -1;
        NRenderer::ViewportToPixels(v, c.targetW, c.targetH, x, y, w, h);
        EXPECT_EQ(x, c.x) << c.X << "," << c.Y << "," << c.W << "," << c.H;
        EXPECT_EQ(y, c.y) << c.X << "," << c.Y << "," << c.W << "," << c.H;
        EXPECT_EQ(w, c.w) << c.X << "," << c.Y << "," << c.W << "," << c.H;
        EXPECT_EQ(h, c.h) << c.X << "," << c.Y << "," << c.W << "," << c.H;
    }
}

// Two flags carry the order: inScene is set between BeginScene and EndScene, and ready comes back
// only with a Present made outside a scene. BeginScene needs ready, so each scene must be
// presented before the next can open. The flags work without a GL context.
TEST_F(RendererTest, ScenesAndPresentsAlternate) {
    renderer->BeginScene();
    EXPECT_TRUE(renderer->inScene);
    renderer->Present();  // inside a scene: nothing
    EXPECT_FALSE(renderer->ready);
    renderer->EndScene();
    renderer->BeginScene();  // not presented since the last scene: no new scene
    EXPECT_FALSE(renderer->inScene);
    renderer->Present();
    EXPECT_TRUE(renderer->ready);
    renderer->BeginScene();
    EXPECT_TRUE(renderer->inScene);
}

// The hooks are free functions without arguments, so they can only report through globals. These
// outlive the renderer, hence each test zeroes the counters it is about to read.
int gPreResets = 0;
int gPostResets = 0;
int gLost = 0;
void CountPreReset() { ++gPreResets; }
void CountPostReset() { ++gPostResets; }
void CountLost() { ++gLost; }

// Registering the same function twice keeps one entry, so a module that registers again does not
// get called twice per event.
TEST_F(RendererTest, ResetHooksAreKeptOnceAndALostDeviceRunsItsHooksOnce) {
    gLost = 0;
    renderer->AddDeviceLostHook(&CountLost);
    renderer->AddDeviceLostHook(&CountLost);
    renderer->AddPreResetHook(&CountPreReset);
    renderer->AddPreResetHook(&CountPreReset);
    EXPECT_EQ(renderer->deviceLostHooks.count, 1u);
    EXPECT_EQ(renderer->preResetHooks.count, 1u);
    renderer->SetDeviceLost(true);
    renderer->SetDeviceLost(true);  // already lost: no second call
    EXPECT_EQ(gLost, 1);
    EXPECT_TRUE(renderer->bDeviceLost);
    gPreResets = 0;
    int w = 320;
    int h = 240;
    // A pre-reset hook is registered at this point, so a count of zero shows that Reset returned
    // before reaching its hooks. The width still at 0 shows that it did not take the new size
    // either.
    renderer->Reset(nullptr, w, h);  // before Init: nothing
    EXPECT_EQ(gPreResets, 0);
    EXPECT_EQ(renderer->backBufferWidth, 0);
}

// Groups need nothing but the interface, so this class overrides nothing and only supplies a
// constructor that lets the tests put objects on the stack.
class TestRenderable : public NRenderableInterface {
public:
    TestRenderable() : NRenderableInterface(kEnforce) {}
};

// AddToRenderGroup returns the number of members after the call, or 0 when the group does not
// exist. Adding a twice therefore gives 1 both times, and adding b then gives 2.
TEST_F(RendererTest, RenderablesJoinExistingGroupsOnceAndLeaveThemAll) {
    TestRenderable a;
    TestRenderable b;
    NHashedString const groupName("Group");
    EXPECT_EQ(renderer->AddToRenderGroup(&a, groupName), 0);  // no such group: ignored
    EXPECT_EQ(renderer->GetFirstInRenderGroup(groupName), nullptr);
    NRenderGroup* const group = renderer->CreateRenderGroup(groupName);
    EXPECT_EQ(renderer->CreateRenderGroup(groupName), group);
    EXPECT_EQ(renderer->GetFirstInRenderGroup(groupName), nullptr);  // empty
    EXPECT_EQ(renderer->AddToRenderGroup(&a, groupName), 1);
    EXPECT_EQ(renderer->AddToRenderGroup(&a, groupName), 1);
    EXPECT_EQ(renderer->AddToRenderGroup(&b, groupName), 2);
    EXPECT_EQ(renderer->GetFirstInRenderGroup(groupName), &a);
    renderer->CreateRenderGroup("Other");
    renderer->AddToRenderGroup(&a, "Other");
    // The object leaves both groups in one call. The order of the others is kept, so b moves up to
    // be the first in its group.
    renderer->RemoveFromAllRenderGroups(&a);
    EXPECT_EQ(renderer->GetFirstInRenderGroup(groupName), &b);
    EXPECT_EQ(renderer->GetFirstInRenderGroup("Other"), nullptr);
    // A destroyed group leaves the draw passes that listed it.
    NHashedString drawName("Draw");
    NRenderPass_DrawGroups* const draw = renderer->CreateRenderPass<NRenderPass_DrawGroups>(drawName);
    draw->groups.push(group);
    // The group still contains b and is still listed by the draw pass when it goes. Its pointer
    // has to leave that pass too, since the pass would otherwise draw from a deleted group.
    renderer->DestroyRenderGroup(groupName);
    EXPECT_EQ(draw->groups.count, 0u);
    EXPECT_EQ(renderer->GetRenderGroup(groupName), nullptr);
}

TEST_F(RendererTest, PostMaterialsAreListedOnceAndRemovedByIdentity) {
    // Allocated on the heap because the renderer owns a material from registration until it is
    // unregistered.
    NPostMaterial* const a = new NPostMaterial(kEnforce);
    NPostMaterial* const b = new NPostMaterial(kEnforce);
    renderer->RegisterPostMaterial(a);
    renderer->RegisterPostMaterial(a);
    renderer->RegisterPostMaterial(nullptr);
    renderer->RegisterPostMaterial(b);
    // Four calls leave two entries: the repeated a and the null are dropped.
    EXPECT_EQ(renderer->postMaterials.count, 2u);
    renderer->UnregisterPostMaterial(a);
    renderer->UnregisterPostMaterial(a);  // absent: nothing
    // A fatal assertion, since the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(renderer->postMaterials.count, 1u);
    EXPECT_EQ(renderer->postMaterials[0], b);
    delete a;  // removed, so the caller's; b stays the renderer's
}

TEST_F(RendererTest, InitWithoutAnOpenGLWindowFailsWithAWarningAndStaysDown) {
    NUtilVector<NHashedString> warnings;
    int w = 320;
    int h = 240;
    bool vsync = true;
    // The failure is reported twice, through the return value and as a single warning appended to
    // the caller's list.
    EXPECT_FALSE(renderer->Init(nullptr, w, h, vsync, warnings));
    EXPECT_FALSE(renderer->initialised);
    EXPECT_EQ(renderer->context, nullptr);
    ASSERT_EQ(warnings.count, 1u);
    EXPECT_EQ(warnings[0], NHashedString(NRenderer::kWarningNoContext));
    // Everything that draws or presents is harmless on a renderer that is not up.
    renderer->BeginScene();
    renderer->Clear(0xFF00FF00u);
    renderer->RenderFrame();
    renderer->EndScene();
    renderer->Present();
    renderer->Reset(nullptr, w, h);
    EXPECT_FALSE(renderer->initialised);
}

// ---- With a real GL context (a virtual display under the test command) ------------------------

class RendererGLTest : public GLTestFixture<> {
protected:
    // The tests sample at x = 80 and x = 240, a quarter and three quarters of the width. Both lie
    // well inside the halves that meet at x = 160, so edge rounding cannot affect them.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        if (!OpenGLWindow("renderer test", kWidth, kHeight)) return;
        EXPECT_EQ(glWarnings.count, 0u);
    }
    void TearDown() override { CloseGLWindow(); }
    // The back buffer's pixel, counted from the bottom left, as GL counts.
    NColor32 ReadPixel(int x, int y) {
        std::vector<uint8_t> const rgba = BackBufferPixel(x, y);
        return NColor32(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    // The name must be new within the test: for a taken one CreateRenderPass returns the existing
    // pass, which would then hang under two parents. Both flags are set because a pass without
    // them leaves the buffer untouched. Subpasses run in the order they are pushed, so the order
    // of AddClear calls decides what covers what.
    NRenderPass_Clear* AddClear(NRenderPass_Subpasses* parent, char const* name, NColor32 color) {
        NHashedString passName(name);
        NRenderPass_Clear* const clear = renderer->CreateRenderPass<NRenderPass_Clear>(passName);
        clear->clearColor = true;
        clear->clearDepth = true;
        clear->color = color;
        parent->subpasses.push(clear);
        return clear;
    }

};

TEST_F(RendererGLTest, InitCreatesTheContextAndTheRootPass) {
    EXPECT_TRUE(renderer->initialised);
    EXPECT_NE(renderer->context, nullptr);
    ASSERT_NE(renderer->rootPass, nullptr);
    EXPECT_EQ(renderer->rootPass->name, NHashedString("__VORK_Root_Pass"));
    EXPECT_EQ(renderer->GetRenderPass<NRenderPassInterface>("__VORK_Root_Pass"), nullptr);  // held apart
    EXPECT_EQ(renderer->backBufferWidth, kWidth);
    // glClear ignores the viewport and obeys only the scissor box, so limiting a clear to part of
    // the window depends on this test being enabled.
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // A compatibility context keeps the fixed-function entry points.
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_EQ(mask & GL_CONTEXT_CORE_PROFILE_BIT, 0);
}

TEST_F(RendererGLTest, TheBlankStartUpClearFillsTheBackBuffer) {
    renderer->BeginScene();
    renderer->Clear(0xFF3366CCu);  // alpha, red, green, blue
    renderer->EndScene();
    EXPECT_EQ(ReadPixel(kWidth / 2, kHeight / 2), NColor32(0x33, 0x66, 0xCC, 0xFF));
    renderer->Present();
}

TEST_F(RendererGLTest, AFrameClearsThroughTheTargetAndViewportOfItsPasses) {
    NHashedString screenName("Screen");
    NRenderPass_SetTarget* const screen = renderer->CreateRenderPass<NRenderPass_SetTarget>(screenName);
    renderer->rootPass->subpasses.push(screen);
    // Pushed ahead of the left half, so the orange goes down first and the blue lands on top of
    // it. In the reverse order the orange would cover the whole window.
    AddClear(screen, "Background", NColor32(255, 128, 0, 255));
    NHashedString leftName("Left Half");
    NRenderPass_SetViewport* const left = renderer->CreateRenderPass<NRenderPass_SetViewport>(leftName);
    // Only the width changes; the other fields keep their defaults, which makes the area pixels 0
    // to 159 of the 320.
    left->viewport.W = 0.5f;
    screen->subpasses.push(left);
    NRenderPass_Clear* const leftClear = AddClear(left, "Left Clear", NColor32(0, 0, 255, 255));

    renderer->BeginScene();
    renderer->RenderFrame();
    renderer->EndScene();
    EXPECT_EQ(ReadPixel(kWidth / 4, kHeight / 2), NColor32(0, 0, 255, 255));
    EXPECT_EQ(ReadPixel(3 * kWidth / 4, kHeight / 2), NColor32(255, 128, 0, 255));
    renderer->Present();

    // An invisible pass is skipped with everything below it.
    left->visible = false;
    renderer->BeginScene();
    renderer->RenderFrame();
    renderer->EndScene();
    // Background repaints the full window in each frame, so the blue of the previous frame is gone
    // and orange proves that the left clear did not run.
    EXPECT_EQ(ReadPixel(kWidth / 4, kHeight / 2), NColor32(255, 128, 0, 255));
    renderer->Present();

    // A clear without flags clears nothing.
    left->visible = true;
    // The viewport pass is visible again, so the missing flags alone now keep the left half
    // orange.
    leftClear->clearColor = false;
    leftClear->clearDepth = false;
    renderer->BeginScene();
    renderer->RenderFrame();
    renderer->EndScene();
    EXPECT_EQ(ReadPixel(kWidth / 4, kHeight / 2), NColor32(255, 128, 0, 255));
    renderer->Present();
}

// What the frame watch saw, in order: "begin", each finished setter's name, "end".
std::vector<std::string> watched;
NRenderPassInterface* hiddenByWatch = nullptr;  // hidden by the watch once "First" is drawn

// A setter is reported once its subpasses are finished, which is why Inner appears before the
// First that contains it.
TEST_F(RendererGLTest, TheFrameWatchSeesEachSetterFinishedInOrderAndMayHideWhatFollows) {
    // First (Inner inside it) clears the window orange; Second then clears it blue unless the watch hides it.
    NHashedString firstName("First"), innerName("Inner"), secondName("Second");
    NRenderPass_SetTarget* const first = renderer->CreateRenderPass<NRenderPass_SetTarget>(firstName);
    NRenderPass_SetTarget* const inner = renderer->CreateRenderPass<NRenderPass_SetTarget>(innerName);
    NRenderPass_SetTarget* const second = renderer->CreateRenderPass<NRenderPass_SetTarget>(secondName);
    renderer->rootPass->subpasses.push(first);
    first->subpasses.push(inner);
    AddClear(first, "First Clear", NColor32(255, 128, 0, 255));
    renderer->rootPass->subpasses.push(second);
    NRenderPass_Clear* const blue = AddClear(second, "Second Clear", NColor32(0, 0, 255, 255));
    renderer->frameWatch.begin = [] { watched.push_back("begin"); };
    renderer->frameWatch.targetDone = [](NRenderPass_SetTarget* setter) {
        watched.push_back(setter->name.GetString());
        // Visibility is read when the walk reaches a pass, not when the frame begins. Clearing the
        // flag here, after First is done, therefore still stops a later pass in the same frame.
        if (setter->name == NHashedString("First") && hiddenByWatch != nullptr) hiddenByWatch->visible = false;
    };
    renderer->frameWatch.end = [] { watched.push_back("end"); };

    // Hiding only the blue clear leaves Second running and reported, though the window stays
    // orange. Hiding Second itself also removes its name from the log.
    struct Case {
        NRenderPassInterface* hide;
        std::vector<std::string> seen;
        NColor32 shown;
    } const cases[] = {
        {nullptr, {"begin", "Inner", "First", "Second", "end"}, NColor32(0, 0, 255, 255)},
        {blue, {"begin", "Inner", "First", "Second", "end"}, NColor32(255, 128, 0, 255)},  // the clear inside Second
        {second, {"begin", "Inner", "First", "end"}, NColor32(255, 128, 0, 255)},          // Second whole
    };
    for (Case const& c : cases) {
        watched.clear();
        hiddenByWatch = c.hide;
        // The watch left one of these hidden in the previous case, and nothing else would show it
        // again.
        blue->visible = true;
        second->visible = true;
        renderer->BeginScene();
        renderer->RenderFrame();
        renderer->EndScene();
        EXPECT_EQ(watched, c.seen);
        EXPECT_EQ(ReadPixel(kWidth / 2, kHeight / 2), c.shown);
        renderer->Present();
    }
    hiddenByWatch = nullptr;
    // An empty watch replaces the lambdas, so later frames neither append to the log nor touch
    // passes that belonged to this test.
    renderer->frameWatch = NRenderer::FrameWatch();
}

TEST_F(RendererGLTest, AResetRunsItsHooksAndTakesTheNewSize) {
    gPreResets = 0;
    gPostResets = 0;
    renderer->AddPreResetHook(&CountPreReset);
    renderer->AddPostResetHook(&CountPostReset);
    int w = 200;
    int h = 100;
    renderer->Reset(window, w, h);
    EXPECT_EQ(gPreResets, 1);
    EXPECT_EQ(gPostResets, 1);
    EXPECT_EQ(renderer->backBufferWidth, 200);
    EXPECT_EQ(renderer->targetHeight, 100);
    // A lost device skips both hook lists and is found again by the reset.
    renderer->SetDeviceLost(true);
    renderer->Reset(window, w, h);
    // While the device is lost the pre-reset hooks are skipped and their count stays at 1. The
    // post-reset hooks do run, taking theirs from 1 to 2.
    EXPECT_EQ(gPreResets, 1);
    EXPECT_EQ(gPostResets, 2);  // the flag is cleared before the post-reset hooks
    EXPECT_FALSE(renderer->bDeviceLost);
}

TEST_F(RendererGLTest, AWindowWithoutOpenGLGetsNoContext) {
    // Created without SDL_WINDOW_OPENGL, so SDL refuses to make a context for it.
    SDL_Window* const plain = SDL_CreateWindow("no gl", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    // The fixture has already initialised the current instance on its own window. A new one is
    // needed to see Init fail from the start, and the member must be refreshed because the old
    // pointer dangles.
    NRenderer::DestroyInstance();
    renderer = NRenderer::GetInstance();
    NUtilVector<NHashedString> warnings;
    int w = 64;
    int h = 64;
    bool vsync = false;
    EXPECT_FALSE(renderer->Init(plain, w, h, vsync, warnings));
    EXPECT_FALSE(renderer->initialised);
    EXPECT_EQ(renderer->context, nullptr);
    ASSERT_EQ(warnings.count, 1u);
    EXPECT_EQ(warnings[0], NHashedString(NRenderer::kWarningNoContext));
    NRenderer::DestroyInstance();
    SDL_DestroyWindow(plain);
}

}  // namespace
