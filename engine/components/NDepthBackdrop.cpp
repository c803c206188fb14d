/*
 * Builds the backdrop entity around one renderable and tears it down again. The constructor
 * obtains the quad, puts it in a render group and hands it to the renderable component, through
 * which the destructor destroys it.
 */
#include "NDepthBackdrop.h"

#include "NDepthBackdropQuad.h"
#include "NRenderableComponent.h"
#include "NRenderer.h"
#include "NRendererHost.h"

NDepthBackdrop::NDepthBackdrop(EEnforcement enforcement) : NEntity(enforcement) {
    NRenderableComponent* const renderables = AddComponent<NRenderableComponent>();
    NRenderableInterface* quad = NRendererHost::NewDepthBackdropRenderable();
    // The host has first choice; null selects the stock quad.
    if (quad == nullptr) quad = new NDepthBackdropQuad(kEnforce);
    NRenderer::GetInstance()->AddToRenderGroup(quad, NRendererHost::DefaultBackdropGroupName());
    renderables->SetRenderable(quad, NHashedString());
}

NDepthBackdrop::~NDepthBackdrop() {
    if (NRenderableComponent* const renderables = GetComponent<NRenderableComponent>()) renderables->DestroyRenderables();
}
