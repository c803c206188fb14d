/*
 * Takes a dying renderable out of the renderer and passes parameter flushes on to the material.
 */
#include "NRenderableInterface.h"

#include "NMaterialInterface.h"
#include "NRenderer.h"

NRenderableInterface::~NRenderableInterface() {
    // Peeks, because GetInstance would create a new renderer for a renderable that outlives the
    // old one.
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr) renderer->ForgetRenderable(this);
}

void NRenderableInterface::RenderWith(NRenderer*, NRenderableInst*) {}

NCloneable* NRenderableInterface::Clone() {
    NRenderableInterface* const copy = new NRenderableInterface(kEnforce);
    copy->visible = visible;
    copy->material = material;
    return copy;
}

void NRenderableInterface::FlushMaterialParams() {
    if (material != nullptr) material->FlushParams();
}
