/*
 * Runs the GL context and draws each frame by walking a tree of passes from the root pass. Passes
 * that set a target or viewport only push it on a stack and mark it pending; the next clear or
 * group draw makes the GL calls, so a branch that draws nothing costs none. The renderer also owns
 * the targets, passes, groups and registered post materials, and rebuilds size-dependent resources
 * in Reset. Init must succeed before Reset does anything, and assets go before the context in
 * Deinit. The Forget methods drop pointers to objects that are going away.
 */
#include "NRenderer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>

#include "NCore.h"
#include "NLogger.h"
#include "NGLObjectTechnique.h"
#include "NGLObjectTechniquePass.h"
#include "NMaterial.h"
#include "NMaterialInst.h"
#include "NPostMaterial.h"
#include "NRenderable.h"
#include "NRenderableInst.h"
#include "NResource.h"
#include "NShader.h"
#include "NShaderMgr.h"
#include "NRenderGroup.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_DrawGroups.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderPass_SetViewport.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderTarget.h"
#include "NStringMgr.h"

NUtilMap<NUtilSet<NHashedString>, NHashedString> RenderStateValueSets;

char const* GetRendererLibConfig() { return "VORK Renderer:  _ZLTM _FINALRELEASE _PLAT_MAC\r\n"; }

NRenderer* NRenderer::instance = nullptr;
uint32_t NRenderer::automaticPassCount = 0;

char const* const NRenderer::kWarningNoContext = "NoGLContext";
char const* const NRenderer::kWarningNoGLEW = "NoGLEW";

namespace {

// Bits the colour and depth buffers need; the stencil comes with the depth as one packed buffer.
constexpr int kDepthBits = 24;
constexpr int kStencilBits = 8;

// A line for the log file and the console, when logging is on.
void Report(char const* text) {
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->DoLogging()) LogLine(text);
}

}  // namespace

NRenderer::NRenderer()
    : window(nullptr), context(nullptr), hasARBFramebufferObject(false), hasEXTFramebufferObject(false), bDeviceLost(false),
      initialised(false), inScene(false), ready(true), backBufferWidth(0), backBufferHeight(0), targetWidth(0), targetHeight(0),
      dumpRequested(false), dumpCounter(0), rootPass(nullptr), currentTarget(nullptr), passName(), targetPending(false),
      viewportPending(false), runShader(nullptr), runTechnique(nullptr), runGLTechnique(nullptr), lastMaterialTemplate(nullptr),
      lastRenderableTemplate(nullptr), groupList(nullptr), drawIndex(0), runEnd(0) {}

NRenderer::~NRenderer() { Deinit(); }

NRenderer* NRenderer::GetInstance() {
    if (instance == nullptr) instance = new NRenderer();
    return instance;
}

NRenderer* NRenderer::PeekInstance() { return instance; }

void NRenderer::DestroyInstance() {
    // The pointer is cleared only after the delete, so destructors that Deinit sets off still find
    // this renderer through PeekInstance instead of making a second one.
    delete instance;
    instance = nullptr;
}

// SDL reads these attributes when it creates the window and the context, so this has to run before
// the window is made; later calls do not change an existing window.
void NRenderer::SetWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, kStencilBits);
    // The engine's shaders and fixed state use the whole GL, not a core subset.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Returns true only with a current context and loaded GL entry points. Each failure adds one
// warning, sets window back to null and deletes a context already created, so the members never
// keep a half-made one.
bool NRenderer::Init(SDL_Window* w, int& width, int& height, bool&, NUtilVector<NHashedString>& warnings) {
    window = w;
    SDL_GLContext const created = w != nullptr ? SDL_GL_CreateContext(w) : nullptr;
    if (created == nullptr) {
        LogLine(FormatString("NRenderer: could not create the GL context: %s", w != nullptr ? SDL_GetError() : "no window"));
        warnings.push(NHashedString(kWarningNoContext));
        window = nullptr;
        return false;
    }
    if (SDL_GL_MakeCurrent(w, created) != 0) {
        LogLine(FormatString("NRenderer: could not make the GL context current: %s", SDL_GetError()));
        SDL_GL_DeleteContext(created);
        warnings.push(NHashedString(kWarningNoContext));
        window = nullptr;
        return false;
    }
    // GLEW looks up the entry points through the current context, so this must follow
    // SDL_GL_MakeCurrent, and no GL function beyond the basic ones may be called before it.
    GLenum glewResult = glewInit();
    // GLEW also loads the GLX extensions, which need the X display to be current; the engine uses none
    // of them. When only that part failed and the context's own entry points are there, GL works.
    if (glewResult == GLEW_ERROR_NO_GLX_DISPLAY && glGetString(GL_VERSION) != nullptr && glCreateProgram != nullptr && glGenBuffers != nullptr) {
        LogLine("NRenderer: GLEW could not load the GLX extensions (no current X display); GL itself is loaded");
        glewResult = GLEW_OK;
    }
    if (glewResult != GLEW_OK) {
        LogLine(FormatString("NRenderer: GLEW could not start: %s (%u)", reinterpret_cast<char const*>(glewGetErrorString(glewResult)), static_cast<unsigned>(glewResult)));
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(created);
        warnings.push(NHashedString(kWarningNoGLEW));
        window = nullptr;
        return false;
    }
    // Stored before ApplyDefaultState, which does nothing while there is no context.
    context = created;
    hasARBFramebufferObject = GLEW_ARB_framebuffer_object != 0;
    hasEXTFramebufferObject = GLEW_EXT_framebuffer_object != 0;
    Report("setParams");
    Report("setDefaultState");
    ApplyDefaultState();
    Report("init succeeded");
    backBufferWidth = targetWidth = width;
    backBufferHeight = targetHeight = height;
    initialised = true;
    // A second Init without a Deinit between keeps the existing root pass and all the passes hung
    // below it.
    if (rootPass == nullptr) rootPass = new NRenderPass_Subpasses(kEnforce, NHashedString("__VORK_Root_Pass"));
    return true;
}

void NRenderer::ApplyDefaultState() {
    if (!HasContext()) return;
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // Stays on for the whole run: every viewport also sets the scissor rectangle.
    glEnable(GL_SCISSOR_TEST);
}

void NRenderer::Reset(SDL_Window* w, int& width, int& height) {
    if (!initialised) return;
    window = w;
    // Copied before the flag is cleared below. A lost device skips the pre-reset hooks and has
    // every render target remade, whatever its size.
    bool const lost = bDeviceLost;
    if (!lost) {
        for (uint32_t i = 0; i < preResetHooks.count; ++i) preResetHooks[i]();
    }
    bDeviceLost = false;
    NShaderMgr* const shaders = NShaderMgr::PeekInstance();
    if (shaders != nullptr) shaders->ReleaseAllDynamic();
    ReleaseDynamicResources();
    // Render targets come back under their names at their current size and format. One whose GL objects
    // are already of that size keeps them, unless the device was lost with them: remaking a screen-sized
    // target costs as much as drawing a frame, and a reset at an unchanged size (start-up, window events)
    // would otherwise remake every one.
    NUtilVector<NRenderTarget*> remade;
    for (uint32_t i = 0; i < renderTargets.count; ++i) {
        NRenderTarget* const target = renderTargets[i];
        if (!lost && target->HasObjectsOfItsSize()) continue;
        // All outdated targets are released here before any is created again further down, so old
        // and new buffers of the same target do not take up memory together.
        target->Release(true);
        remade.push(target);
    }
    if (shaders != nullptr) {
        shaders->ReleaseAllDynamic();
        shaders->RenewAllDynamic();
    }
    ApplyDefaultState();
    for (uint32_t i = 0; i < remade.count; ++i) remade[i]->Create(true);
    Report("BEGIN NRenderer::TryRenewDynamicResourcesAndFullscreen");
    // The flag was cleared above, so it is set here only when something called in between has
    // reported the device lost again. The renewal and the post-reset hooks are then left out.
    if (!bDeviceLost) {
        Report("!bDeviceLost, calling RenewDynamicResources");
        RenewDynamicResources();
        Report("Finished calling RenewDynamicResources");
    }
    Report("END NRenderer::TryRenewDynamicResourcesAndFullscreen");
    // The buffers remembered from earlier draws may have been released or remade above, and a
    // cleared depth buffer may be gone, so nothing noted before the reset may be relied on.
    currentIndexBuffer = nullptr;
    currentStreams = nullptr;
    depthFarSinceClear = false;
    if (!bDeviceLost) {
        for (uint32_t i = 0; i < postResetHooks.count; ++i) postResetHooks[i]();
    }
    backBufferWidth = targetWidth = width;
    backBufferHeight = targetHeight = height;
}

// The hooks run only on the change from present to lost, and before the flag is set; reporting the
// same loss twice runs them once.
void NRenderer::SetDeviceLost(bool lost) {
    if (lost && !bDeviceLost) {
        for (uint32_t i = 0; i < deviceLostHooks.count; ++i) deviceLostHooks[i]();
    }
    bDeviceLost = lost;
}

// Deletes all that the renderer owns while the GL context still exists. The root pass is not in
// the passes map, so it is deleted on its own and set to null, which lets RenderFrame run without
// drawing.
void NRenderer::DestroyAllAssets() {
    delete rootPass;
    rootPass = nullptr;
    while (renderTargets.count > 0) {
        NRenderTarget* const target = renderTargets[renderTargets.count - 1];
        // Shortened before the delete, so the list at no time holds a pointer to a freed target.
        renderTargets.setSize(renderTargets.count - 1);
        delete target;
    }
    for (NUtilMapIter<NRenderPassInterface*, NHashedString> it(passes); it.valid(); it.next()) delete it.node->value;
    passes.clear();
    for (NUtilMapIter<NRenderGroup*, NHashedString> it(groups); it.valid(); it.next()) delete it.node->value;
    groups.clear();
    // Taken out of the list first: a material's destructor takes itself out of it.
    NUtilVector<NPostMaterial*> materials(postMaterials);
    postMaterials.free();
    for (uint32_t i = 0; i < materials.count; ++i) delete materials[i];
    DestroyRegisteredMeshes();
}

void NRenderer::Deinit() {
    // Comes before the context is deleted, because GL objects can be freed only while their
    // context is current. The destructor calls Deinit too; after an explicit call the context is
    // null and its part is skipped.
    DestroyAllAssets();
    if (context != nullptr) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    context = nullptr;
    window = nullptr;
    initialised = false;
}

// The hook lists hold each function once, so registering a hook again does not make it run twice,
// and hooks run in the order they were first added.
void NRenderer::AddPreResetHook(ResetHook hook) { preResetHooks.pushUniqueElement(hook); }
void NRenderer::AddPostResetHook(ResetHook hook) { postResetHooks.pushUniqueElement(hook); }
void NRenderer::AddDeviceLostHook(ResetHook hook) { deviceLostHooks.pushUniqueElement(hook); }

// ---- The frame ------------------------------------------------------------------------------------

void NRenderer::BeginScene() {
    // A scene opens only after the last one was presented: the order is BeginScene, EndScene,
    // Present. A second BeginScene before Present is ignored and leaves inScene as it was.
    if (inScene || !ready) return;
    inScene = true;
    ready = false;
}

void NRenderer::EndScene() { inScene = false; }

void NRenderer::Present() {
    // Presenting inside an open scene does nothing. Otherwise the next scene is allowed even when
    // there is no window to swap.
    if (inScene) return;
    ready = true;
    if (HasContext() && window != nullptr) SDL_GL_SwapWindow(window);
}

void NRenderer::RenderFrame() {
    // Stacks, pending flags and the remembered shader, technique and templates start empty each
    // frame, since the objects they point to may have changed or been deleted since the last one.
    targetPending = false;
    viewportPending = false;
    currentTarget = nullptr;
    passName = NHashedString();
    viewport = NRenderViewport();
    targetStack.setSize(0);
    viewportStack.setSize(0);
    runShader = nullptr;
    runTechnique = nullptr;
    runGLTechnique = nullptr;
    lastMaterialTemplate = nullptr;
    lastRenderableTemplate = nullptr;
    groupList = nullptr;
    drawIndex = runEnd = 0;
    depthFarSinceClear = false;
    if (frameWatch.begin != nullptr) frameWatch.begin();
    if (rootPass != nullptr) VisitPass(rootPass);
    if (frameWatch.end != nullptr) frameWatch.end();
    runGLTechnique = nullptr;
    groupList = nullptr;
    // A dump request lasts for one frame: targets bound during the walk are dumped, then the
    // request is dropped.
    dumpRequested = false;
}

void NRenderer::VisitPass(NRenderPassInterface* pass) {
    if (NRenderPass_DrawGroups* const draw = Cast<NRenderPass_DrawGroups>(pass)) {
        ApplyPendingState();
        for (uint32_t i = 0; i < draw->groups.count; ++i) {
            NRenderGroup* const group = draw->groups[i];
            if (group != nullptr && group->visible) DrawGroup(group);
        }
        return;
    }
    if (NRenderPass_SetTarget* const setter = Cast<NRenderPass_SetTarget>(pass)) {
        // Nothing is bound here. With a pass for target A that holds a draw, followed by a sibling
        // draw, the inner draw binds A; the pop below marks the target pending again, and the
        // sibling's draw binds the outer target, or the back buffer when the stack is empty.
        targetStack.push(setter->target);
        targetPending = true;
        VisitSubpasses(setter);
        if (targetStack.count > 0) targetStack.setSize(targetStack.count - 1);
        targetPending = true;
        if (frameWatch.targetDone != nullptr) frameWatch.targetDone(setter);
        return;
    }
    if (NRenderPass_SetViewport* const setViewport = Cast<NRenderPass_SetViewport>(pass)) {
        // Nested viewports replace each other and are not combined: the innermost one counts, as a
        // fraction of the whole target.
        viewportStack.push(setViewport->viewport);
        viewportPending = true;
        VisitSubpasses(setViewport);
        if (viewportStack.count > 0) viewportStack.setSize(viewportStack.count - 1);
        viewportPending = true;
        return;
    }
    if (NRenderPass_Clear* const clear = Cast<NRenderPass_Clear>(pass)) {
        // A clear needs the target and viewport in place just as a draw does, because it works on
        // the bound framebuffer within the scissor rectangle.
        ApplyPendingState();
        if (clear->clearColor && clear->clearDepth) ClearColorAndDepth(clear->color, clear->depth);
        else if (clear->clearColor) ClearColor(clear->color);
        else if (clear->clearDepth) ClearDepth(clear->depth);
        return;
    }
    // Tested last, because the target and viewport passes are subpass lists too and would match
    // here without their state being pushed.
    if (NRenderPass_Subpasses* const plain = Cast<NRenderPass_Subpasses>(pass)) VisitSubpasses(plain);
}

void NRenderer::VisitSubpasses(NRenderPass_Subpasses* pass) {
    // The count is read again after each visit.
    for (uint32_t i = 0; i < pass->subpasses.count; ++i) {
        NRenderPassInterface* const child = pass->subpasses[i];
        // An invisible pass hides its whole subtree, including any target or viewport it would
        // have set.
        if (child != nullptr && child->visible) VisitPass(child);
    }
}

void NRenderer::ApplyPendingState() {
    if (targetPending) {
        NCore* const core = NCore::GetInstance();
        if (core != nullptr) core->DebuggerHook();
        SetRenderTarget(targetStack.count > 0 ? targetStack[targetStack.count - 1] : nullptr);
    }
    // A new target needs the viewport set again even when the viewport itself is unchanged, since
    // it is stored in fractions: a width of 0.5 is 512 pixels on a target 1024 wide and 128 on one
    // 256 wide.
    if (targetPending || viewportPending) SetViewport(viewportStack.count > 0 ? viewportStack[viewportStack.count - 1] : NRenderViewport());
    targetPending = false;
    viewportPending = false;
}

void NRenderer::SetRenderTarget(NRenderTarget* target) {
    if (target == currentTarget) return;
    currentTarget = target;
    // The note about cleared depth belongs to the target that was bound until now and says nothing
    // about the new one.
    depthFarSinceClear = false;
    if (target != nullptr) target->Bind();
    else SetBackBufferTarget();
    if (dumpRequested && target != nullptr) DumpRenderTarget(target);
}

void NRenderer::SetBackBufferTarget() {
    targetWidth = backBufferWidth;
    targetHeight = backBufferHeight;
    if (!HasContext()) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, targetWidth, targetHeight);
    glScissor(0, 0, targetWidth, targetHeight);
}

// Turns fractions of the target into whole pixels, rounded to the nearest. Y counts from the top
// while GL counts from the bottom, so the lower edge is 1 - (H + Y). On 800 by 600, X 0.25, Y 0.1,
// W 0.5, H 0.3 give x 200, y 360, w 400, h 180; the top edge at 540 lies 60 pixels, a tenth, below
// the top.
void NRenderer::ViewportToPixels(NRenderViewport const& v, int targetW, int targetH, int& x, int& y, int& w, int& h) {
    float const fw = static_cast<float>(targetW);
    float const fh = static_cast<float>(targetH);
    x = static_cast<int>(std::floor(v.X * fw + 0.5f));
    y = static_cast<int>(std::floor((1.0f - (v.H + v.Y)) * fh + 0.5f));
    w = static_cast<int>(std::floor(fw * v.W + 0.5f));
    h = static_cast<int>(std::floor(fh * v.H + 0.5f));
}

void NRenderer::SetViewport(NRenderViewport const& v) {
    viewport = v;
    if (!HasContext()) return;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    ViewportToPixels(v, targetWidth, targetHeight, x, y, w, h);
    // GL refuses negative sizes; an empty viewport draws nothing.
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    glViewport(x, y, w, h);
    // The scissor is kept equal to the viewport because glClear ignores the viewport and is
    // bounded by the scissor alone.
    glScissor(x, y, w, h);
    glDepthRange(v.MinZ, v.MaxZ);
}

// ---- Clears ---------------------------------------------------------------------------------------

void NRenderer::ClearBuffers(bool clearColor, bool clearDepth, NColor32 color, float depth) {
    if (!HasContext()) return;
    // glClear obeys the write masks, so a draw that left depth writes off would stop the depth
    // clear. The masks are saved here, opened for the clear and put back at the end, so callers
    // find their state unchanged.
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean depthMask = GL_TRUE;
    GLint stencilMask = ~0;
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(~0u);
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    glClearDepth(depth);
    glClearStencil(0);
    // The clear reaches the scissor, which follows the viewport: the whole target only when that covers it.
    int x = 0, y = 0, w = 0, h = 0;
    ViewportToPixels(viewport, targetWidth, targetHeight, x, y, w, h);
    // On a target 800 wide, a viewport from 0 to 0.5 gives x + w = 400, which is less than 800, so
    // the clear is partial.
    bool const wholeTarget = x <= 0 && y <= 0 && x + w >= targetWidth && y + h >= targetHeight;
    // A target's depth-stencil buffer is made by the first draw that tests depth. A clear of all of its
    // depth before then is only noted (the buffer is cleared when made), a stencil buffer standing in: a
    // driver fills a new buffer whole, and a target no draw tests depth in needs no depth. A clear of part
    // of it makes it now.
    bool clearDepthNow = clearDepth;
    if (clearDepth && currentTarget != nullptr) {
        bool const hasDepth = currentTarget->depthBuffer != nullptr && !currentTarget->stencilStandIn;
        if (!hasDepth && currentTarget->framebuffer != nullptr && wholeTarget) {
            AttachStencilStandIn(currentTarget);
            currentTarget->depthClearPending = true;
            currentTarget->pendingDepth = depth;
            clearDepthNow = false;
        } else {
            AttachDepthStencil(currentTarget);
            currentTarget->depthClearPending = false;
        }
    }
    GLbitfield bits = 0;
    if (clearColor) bits |= GL_COLOR_BUFFER_BIT;
    // Stencil shares a packed buffer with depth and is cleared with it, to 0.
    if (clearDepthNow) bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (bits != 0) glClear(bits);
    // A clear that was only noted counts as well, because the buffer gets that depth when it is
    // made. A depth of 0.5 or a partial clear turns the note off; a clear of colour alone leaves
    // it as it was.
    if (clearDepth) depthFarSinceClear = depth == 1.0f && wholeTarget;
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glDepthMask(depthMask);
    glStencilMask(static_cast<GLuint>(stencilMask));
}

// The viewport must also reach depth 1: with MaxZ 0.5 its far plane is written as 0.5, which is
// not the value the buffer was cleared to.
bool NRenderer::DepthHoldsFarPlane() const { return depthFarSinceClear && viewport.MaxZ == 1.0f; }

void NRenderer::ClearColorAndDepth(NColor32 color, float depth) { ClearBuffers(true, true, color, depth); }
void NRenderer::ClearColor(NColor32 color) { ClearBuffers(true, false, color, 1.0f); }
void NRenderer::ClearDepth(float depth) { ClearBuffers(false, true, NColor32(0, 0, 0, 255), depth); }

void NRenderer::Clear(uint32_t colorWord) {
    // The word holds alpha in the top byte, then red, green and blue: 0xFF204060 gives red 32,
    // green 64, blue 96 and alpha 255.
    NColor32 const color(static_cast<uint8_t>(colorWord >> 16), static_cast<uint8_t>(colorWord >> 8), static_cast<uint8_t>(colorWord),
                         static_cast<uint8_t>(colorWord >> 24));
    ClearColor(color);
}

// ---- Passes and groups ----------------------------------------------------------------------------

NHashedString NRenderer::GetAutomaticPassName() {
    // The count is written as eight hex digits, so a count of 10 ends in 0000000a. It is static
    // and carries on when the renderer is destroyed and made again.
    NString const text = FormatString("__VORK_AUTO_PASS_%08x", automaticPassCount);
    ++automaticPassCount;
    return NHashedString(text.text);
}

void NRenderer::DestroyRenderPass(NHashedString const& name) {
    auto* const node = passes.find(name);
    if (node == nullptr) return;
    NRenderPassInterface* const pass = node->value;
    passes.remove(name);
    // No pass may keep visiting a deleted one.
    if (rootPass != nullptr) rootPass->subpasses.eraseElement(pass);
    for (NUtilMapIter<NRenderPassInterface*, NHashedString> it(passes); it.valid(); it.next()) {
        if (NRenderPass_Subpasses* const owner = Cast<NRenderPass_Subpasses>(it.node->value)) owner->subpasses.eraseElement(pass);
    }
    delete pass;
}

NRenderGroup* NRenderer::CreateRenderGroup(NHashedString const& name) {
    NRenderGroup* const existing = GetRenderGroup(name);
    // A name already taken returns the existing group with its members, so callers may ask for a
    // group without checking for it first.
    if (existing != nullptr) return existing;
    NRenderGroup* const group = new NRenderGroup(kEnforce, name);
    groups.insert(group, name);
    return group;
}

NRenderTarget* NRenderer::FindRenderTarget(NHashedString const& name) const {
    for (uint32_t i = 0; i < renderTargets.count; ++i) {
        if (renderTargets[i] != nullptr && renderTargets[i]->name == name) return renderTargets[i];
    }
    return nullptr;
}

NRenderGroup* NRenderer::GetRenderGroup(NHashedString const& name) {
    auto* const node = groups.find(name);
    return node != nullptr ? node->value : nullptr;
}

int NRenderer::AddToRenderGroup(NRenderableInterface* renderable, NHashedString const& group) {
    NRenderGroup* const g = GetRenderGroup(group);
    return g != nullptr ? g->Add(renderable) : 0;
}

void NRenderer::RemoveFromRenderGroup(NRenderableInterface* renderable, NHashedString const& group) {
    NRenderGroup* const g = GetRenderGroup(group);
    if (g != nullptr) g->Remove(renderable);
}

void NRenderer::RemoveFromAllRenderGroups(NRenderableInterface* renderable) {
    for (NUtilMapIter<NRenderGroup*, NHashedString> it(groups); it.valid(); it.next()) it.node->value->Remove(renderable);
}

NRenderableInterface* NRenderer::GetFirstInRenderGroup(NHashedString const& group) {
    NRenderGroup* const g = GetRenderGroup(group);
    if (g == nullptr || g->renderables.count == 0) return nullptr;
    return g->renderables[0];
}

void NRenderer::DestroyRenderGroup(NHashedString const& name) {
    auto* const node = groups.find(name);
    if (node == nullptr) return;
    NRenderGroup* const group = node->value;
    groups.remove(name);
    // VisitPass reads each listed group, so the group has to leave every draw pass before it is
    // deleted.
    for (NUtilMapIter<NRenderPassInterface*, NHashedString> it(passes); it.valid(); it.next()) {
        if (NRenderPass_DrawGroups* const draw = Cast<NRenderPass_DrawGroups>(it.node->value)) draw->groups.eraseElement(group);
    }
    delete group;
}

void NRenderer::AddGroupToPass(NHashedString const& group, NHashedString const& pass) {
    NRenderGroup* const g = GetRenderGroup(group);
    NRenderPass_DrawGroups* const draw = GetRenderPass<NRenderPass_DrawGroups>(pass);
    // Listed once per pass, since a second entry would draw the group twice in a frame. An unknown
    // group or pass is ignored.
    if (g != nullptr && draw != nullptr) draw->groups.pushUniqueElement(g);
}

void NRenderer::RemoveGroupFromPass(NHashedString const& group, NHashedString const& pass) {
    NRenderGroup* const g = GetRenderGroup(group);
    NRenderPass_DrawGroups* const draw = GetRenderPass<NRenderPass_DrawGroups>(pass);
    if (g != nullptr && draw != nullptr) draw->groups.eraseElement(g);
}

void NRenderer::RegisterPostMaterial(NPostMaterial* material) {
    // DestroyAllAssets deletes what is registered here, so a second entry for one material would
    // mean deleting it twice.
    if (material != nullptr) postMaterials.pushUniqueElement(material);
}

void NRenderer::UnregisterPostMaterial(NPostMaterial* material) { postMaterials.eraseElement(material); }

void NRenderer::RegisterResource(NResource* resource) {
    // Resources are not owned: the renderer only releases and renews them around a reset. Refusing
    // null here lets those loops call each entry without a check.
    if (resource != nullptr) resources.pushUniqueElement(resource);
}

void NRenderer::UnregisterResource(NResource* resource) { resources.eraseElement(resource); }

void NRenderer::ReleaseDynamicResources() {
    for (uint32_t i = 0; i < resources.count; ++i) resources[i]->ReleaseDynamic();
}

void NRenderer::RenewDynamicResources() {
    for (uint32_t i = 0; i < resources.count; ++i) resources[i]->RenewDynamic();
}

void NRenderer::ForgetRenderable(NRenderableInterface* renderable) {
    RemoveFromAllRenderGroups(renderable);
    // Without this, a new template allocated at the same address could be taken for the last one
    // drawn.
    if (lastRenderableTemplate == renderable) lastRenderableTemplate = nullptr;
}

void NRenderer::ForgetMaterial(NMaterialInterface* material) {
    if (material == nullptr) return;
    for (NUtilMapIter<NRenderGroup*, NHashedString> it(groups); it.valid(); it.next()) {
        NUtilVector<NRenderableInterface*>& members = it.node->value->renderables;
        for (uint32_t i = 0; i < members.count; ++i) {
            // An instance whose own material is cleared here falls back to its template's material
            // through GetMaterial.
            if (members[i]->material == material) members[i]->material = nullptr;
        }
    }
    NRTTIBase* const object = material;
    if (NPostMaterial* const post = Cast<NPostMaterial>(object)) postMaterials.eraseElement(post);
    if (static_cast<NMaterialInterface*>(lastMaterialTemplate) == material) lastMaterialTemplate = nullptr;
}

void NRenderer::ForgetShader(NShader* shader) {
    // Only the shader now in use matters; its techniques are dropped with it, so the next draw
    // cannot go on with pointers that belong to a shader being removed.
    if (shader == nullptr || runShader != shader) return;
    runShader = nullptr;
    runTechnique = nullptr;
    runGLTechnique = nullptr;
}
