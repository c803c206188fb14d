/*
 * Keeps a target's GL objects, made and destroyed by the renderer, in step with the texture
 * manager's entry under the target's name. Create makes the objects at once or, with
 * createOnFirstUse set, leaves them to MakeReady, which Bind and ReadPixels call before they touch
 * anything. Release lets go of the name first and the objects after.
 */
#include "NRenderTarget.h"

#include <cstddef>

#include "NGLObjectTexture.h"
#include "NRenderer.h"
#include "NTexMgr.h"

NRenderTarget::NRenderTarget(EEnforcement enforcement, NHashedString const& targetName, int targetWidth, int targetHeight,
                             int targetFormat, bool targetMips, bool targetDepthStencil)
    : NRenderPathAsset(enforcement), width(targetWidth), height(targetHeight), format(targetFormat), mips(targetMips),
      depthStencil(targetDepthStencil), drawn(false), createOnFirstUse(false), awaitingUse(false), name(targetName), framebuffer(nullptr),
      colorTexture(nullptr), depthBuffer(nullptr), depthClearPending(false), pendingDepth(1.0f),
      stencilStandIn(false) {
    // createOnFirstUse was just set to false, so this constructor makes the objects at once.
    Create(false);
}

// Creates nothing, so a derived class can still set createOnFirstUse and work out its size before
// calling Reinitialise.
NRenderTarget::NRenderTarget(EEnforcement enforcement)
    : NRenderPathAsset(enforcement), width(0), height(0), format(0), mips(false), depthStencil(false), drawn(false), createOnFirstUse(false),
      awaitingUse(false), name(), framebuffer(nullptr), colorTexture(nullptr), depthBuffer(nullptr), depthClearPending(false),
      pendingDepth(1.0f), stencilStandIn(false) {}

void NRenderTarget::Reinitialise(NHashedString const& targetName, int targetWidth, int targetHeight, int targetFormat, bool targetMips,
                                 bool targetDepthStencil) {
    width = targetWidth;
    height = targetHeight;
    format = targetFormat;
    mips = targetMips;
    depthStencil = targetDepthStencil;
    // A null name keeps the one the target already has.
    if (targetName != gNullHashedString) name = targetName;
    Create(false);
}

NRenderTarget::~NRenderTarget() { Release(false); }

void NRenderTarget::Create(bool recreating) {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (createOnFirstUse && renderer != nullptr && renderer->context != nullptr) {
        // Listed now, so that a reset or a resolution change finds it; the objects wait for MakeReady.
        if (!recreating) renderer->renderTargets.pushUniqueElement(this);
        // The name is still registered below, on a first creation with a null texture, so
        // set-target passes can find the target before its objects exist.
        awaitingUse = true;
    } else if (renderer != nullptr) {
        renderer->CreateRenderTargetObjects(this, framebuffer, colorTexture, depthBuffer, recreating);
    }
    // Materials sample the target, and set-target passes find it, through its texture's name.
    if (name != gNullHashedString) NTexMgr::GetInstance()->SetRenderTargetTexture(colorTexture, name, this);
}

void NRenderTarget::MakeReady() {
    if (!awaitingUse) return;
    awaitingUse = false;
    NRenderer* const renderer = NRenderer::PeekInstance();
    // Passes true for recreating because Create has already listed the target.
    if (renderer != nullptr) renderer->CreateRenderTargetObjects(this, framebuffer, colorTexture, depthBuffer, true);
    // Registered again because the entry so far held the texture pointer from before the objects
    // were made.
    if (name != gNullHashedString) NTexMgr::GetInstance()->SetRenderTargetTexture(colorTexture, name, this);
}

void NRenderTarget::Release(bool recreating) {
    // Otherwise a later MakeReady would build objects for a released target.
    awaitingUse = false;
    NTexMgr* const textures = NTexMgr::PeekInstance();
    if (textures != nullptr && name != gNullHashedString) {
        textures->ReleaseTexture(name);
        // Someone still holds the name: the entry stays, but must not point at the GL texture freed below.
        NTexture* const left = textures->FindTexture(name);
        // The entry is cleared only if it is still this target's; another target may have taken
        // the name since.
        if (left != nullptr && left->renderTarget == this) textures->SetRenderTargetTexture(nullptr, name, nullptr);
    }
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr) renderer->DestroyRenderTargetObjects(this, framebuffer, colorTexture, depthBuffer, recreating);
}

bool NRenderTarget::HasObjectsOfItsSize() const {
    // Also false for a new target that still awaits its first use, as it has no framebuffer yet.
    return framebuffer != nullptr && colorTexture != nullptr && colorTexture->width == width && colorTexture->height == height;
}

void NRenderTarget::Bind() {
    MakeReady();
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr) renderer->BindRenderTargetObjects(this);
}

void NRenderTarget::ReadPixels(void* destination, size_t bytes) {
    MakeReady();
    NRenderer* const renderer = NRenderer::PeekInstance();
    // The texture pointer is read after MakeReady, which may just have filled it in.
    if (renderer != nullptr) renderer->ReadTexturePixels(colorTexture, destination, bytes);
}
