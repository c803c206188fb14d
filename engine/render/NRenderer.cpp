#include "NRenderer.h"

#include "NStringMgr.h"

NRenderer* NRenderer::instance = nullptr;
uint32_t NRenderer::automaticPassCount = 0;

NRenderer::NRenderer() : initialised(false) {}

NRenderer::~NRenderer() {
    for (NUtilMapIter<NRenderPassInterface*, NHashedString> it(passes); it.valid(); it.next()) delete it.node->value;
    passes.clear();
}

NRenderer* NRenderer::GetInstance() {
    if (instance == nullptr) instance = new NRenderer();
    return instance;
}

void NRenderer::DestroyInstance() {
    delete instance;
    instance = nullptr;
}

NHashedString NRenderer::GetAutomaticPassName() {
    NString const text = FormatString("__VORK_AUTO_PASS_%08x", automaticPassCount);
    ++automaticPassCount;
    return NHashedString(text.text);
}

void NRenderer::DestroyRenderPass(NHashedString const& name) {
    auto* const node = passes.find(name);
    if (node == nullptr) return;
    delete node->value;
    passes.remove(name);
}
