// Render-path definition files on arbitrary bytes, as the renderer loads them (binary definition file,
// then every element built by the engine's creators, screen-relative targets and quads and post
// materials included), without a GL context: no element may read past its data, dereference a missing
// anchor or target, or leave a pass that reaches itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "NDefFileNode.h"
#include "NHashedString.h"
#include "NPostMaterialCreators.h"
#include "NRenderAssetFactories.h"
#include "NRenderPass_Subpasses.h"
#include "NRenderPathLoader.h"
#include "NRenderer.h"
#include "NShaderMgr.h"
#include "NTexMgr.h"

namespace {

// Depth of the pass tree below a pass; abort when a pass is met again on its own path (a loop).
int Depth(NRenderPassInterface* pass, int level) {
    if (level > 4096) abort();
    NRenderPass_Subpasses* const list = Cast<NRenderPass_Subpasses>(pass);
    if (list == nullptr) return level;
    int deepest = level;
    for (uint32_t i = 0; i < list->subpasses.count; ++i) {
        int const d = Depth(list->subpasses[i], level + 1);
        if (d > deepest) deepest = d;
    }
    return deepest;
}

bool ReadNoColor(NHashedString const&, NHashedString const&, NColor32&) { return false; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    {
        ClearRenderPathAssetCreators();
        ClearPostMaterialCreators();
        RegisterRenderPathAssetCreator(&CreateEngineRenderPathAsset);
        RegisterPostMaterialCreator(&CreateEnginePostMaterial);
        RegisterRenderAssetFactories();
        SetRenderPathColorReader(&ReadNoColor);
        NRenderer* const renderer = NRenderer::GetInstance();
        renderer->rootPass = new NRenderPass_Subpasses(kEnforce, NHashedString("__VORK_Root_Pass"));
        NDefFile file;
        if (file.LoadNDDFromMemory(data, size)) {
            // Twice: a second load of the same file meets every name it made the first time.
            BuildRenderPath(file);
            BuildRenderPath(file);
            Depth(renderer->rootPass, 0);
        }
        renderer->DestroyAllAssets();
        NRenderer::DestroyInstance();
        NShaderMgr::DestroyInstance();
        NTexMgr::DestroyInstance();
        ClearRenderPathAssetCreators();
        ClearPostMaterialCreators();
        SetRenderPathColorReader(nullptr);
    }
    NHashedStringTable::DestroyInstance();
    return 0;
}
