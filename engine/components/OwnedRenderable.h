#pragma once
// The slot in which a component keeps a renderable it owns and answers the shader parameters of.

class NRenderableInst;
class NShaderParamInformant;

// Puts the renderable into the slot: the one held before leaves every render group and is deleted, and
// the new one (which may be null) passes the parameters it does not know to the informant.
void ReplaceOwnedRenderable(NRenderableInst*& slot, NRenderableInst* renderable, NShaderParamInformant* informant);
