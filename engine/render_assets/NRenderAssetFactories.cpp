/*
 * Three makers, each returning a new heap object through a base-class pointer, are handed to the
 * renderer as plain function pointers, so the code that calls them needs only the base types.
 */
#include "NRenderAssetFactories.h"

#include "NFinalPassMaterial.h"
#include "NPostMaterialCreators.h"
#include "NRenderPathLoader.h"
#include "NResSensQuad.h"
#include "NResSensTarget.h"

namespace {

NRenderTarget* MakeTarget(NHashedString const& name, int format, bool mips, bool depthStencil, float sx, float sy) {
    return new NResSensTarget(kEnforce, name, format, mips, depthStencil, sx, sy);
}

NMesh* MakeQuad(bool nonVirtual, float sx, float sy) { return new NResSensQuad(kEnforce, nonVirtual, sx, sy); }

// Takes nothing from the definition node.
NPostMaterial* MakeFinalPass(NDefFileNode const&) { return new NFinalPassMaterial(kEnforce); }

}  // namespace

void RegisterRenderAssetFactories() {
    SetRenderPathResSensMakers(&MakeTarget, &MakeQuad);
    SetEnginePostMaterialFactory(NHashedString("NFinalPassMaterial"), &MakeFinalPass);
}
