/*
 * Swaps the renderable that a slot owns.
 */
#include "OwnedRenderable.h"

#include "NRenderableInst.h"
#include "NRenderer.h"

void ReplaceOwnedRenderable(NRenderableInst*& slot, NRenderableInst* renderable, NShaderParamInformant* informant) {
    // Without this, storing the renderable already held would delete it and keep the dead pointer.
    if (slot == renderable) return;
    if (slot != nullptr) {
        if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RemoveFromAllRenderGroups(slot);
        delete slot;
    }
    slot = renderable;
    if (slot != nullptr) slot->SetParentInformant(informant);
}
