#include "NRenderable.h"

void NRenderable::RenderWith(NRenderer*, NRenderableInst*) {}

NCloneable* NRenderable::Clone() { return new NRenderable(kEnforce); }

void NRenderable::OnFirstInstanceAttached(NRenderableInst*) {}

void NRenderable::OnLastInstanceDetached(NRenderableInst*) {}
