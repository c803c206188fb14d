/*
 * Counts the instances attached to a template and runs its hooks on the first attach and the last
 * detach; NRenderableInst::SetTemplate drives both.
 */
#include "NRenderable.h"

#include "NRenderableInst.h"

void NRenderable::RenderWith(NRenderer*, NRenderableInst*) {}

NCloneable* NRenderable::Clone() { return new NRenderable(kEnforce); }

void NRenderable::OnFirstInstanceAttached(NRenderableInst*) {}

void NRenderable::OnLastInstanceDetached(NRenderableInst*) {}

NRenderableInst* NRenderable::CreateInstance() { return new NRenderableInst(kEnforce, this); }

void NRenderable::AttachInstance(NRenderableInst* instance) {
    if (instance == nullptr) return;
    // The hook runs before the count rises and before the instance points here, so it still sees
    // zero instances.
    if (instanceCount == 0) OnFirstInstanceAttached(instance);
    instance->templateRenderable = this;
    ++instanceCount;
}

void NRenderable::DetachInstance(NRenderableInst* instance) {
    --instanceCount;
    if (instanceCount == 0) OnLastInstanceDetached(instance);
}
