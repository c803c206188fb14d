// The renderer's group drawing: sorting a group, drawing it in runs that share a technique with the
// parameters of each member's four scopes, and the render-target dump of "outputrendertargets".

#include <GL/glew.h>

#include <cstdio>
#include <vector>

#include "NGLObjectTechnique.h"
#include "NGLObjectTechniquePass.h"
#include "NLogger.h"
#include "NMaterial.h"
#include "NMaterialInst.h"
#include "NRenderGroup.h"
#include "NRenderTarget.h"
#include "NRenderable.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NStringMgr.h"

namespace {

// The sort keys of a group member for the current pass, compared by identity in this order.
struct SortKeys {
    void const* keys[6];
};

SortKeys KeysOf(NRenderableInterface* r, NHashedString pass) {
    SortKeys k = {};
    NMaterialInterface* const material = r != nullptr ? r->GetMaterial() : nullptr;
    NTechnique* const technique = material != nullptr ? material->GetTechniqueForPass(pass) : nullptr;
    k.keys[0] = technique != nullptr ? technique->shader : nullptr;
    k.keys[1] = technique;
    k.keys[2] = material != nullptr ? material->GetTemplate() : nullptr;
    k.keys[3] = material != nullptr ? material->GetInstance() : nullptr;
    k.keys[4] = r != nullptr ? r->GetTemplate() : nullptr;
    k.keys[5] = r != nullptr ? r->GetInstance() : nullptr;
    return k;
}

int CompareMembers(NRenderableInterface* const* a, NRenderableInterface* const* b, void* user) {
    NHashedString const pass = *static_cast<NHashedString const*>(user);
    SortKeys const ka = KeysOf(*a, pass);
    SortKeys const kb = KeysOf(*b, pass);
    for (int i = 0; i < 6; ++i) {
        if (ka.keys[i] == kb.keys[i]) continue;
        return std::less<void const*>()(ka.keys[i], kb.keys[i]) ? -1 : 1;
    }
    return 0;
}

// BMP file and information headers of a 24-bit picture without palette.
constexpr int kBMPHeaderBytes = 54;

void PutLE(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void NRenderGroup::Sort(NHashedString pass) {
    if (!sorted || renderables.count < 2) return;
    renderables.sort(&CompareMembers, &pass, false);
}

void NRenderer::DrawGroup(NRenderGroup* group) {
    group->Sort(passName);
    groupList = &group->renderables;
    drawIndex = 0;
    while (groupList != nullptr && drawIndex < static_cast<int>(groupList->count)) DrawGroupRun();
    groupList = nullptr;
}

void NRenderer::DrawGroupRun() {
    NUtilVector<NRenderableInterface*>& list = *groupList;
    NRenderableInterface* const first = list[static_cast<uint32_t>(drawIndex)];
    NMaterialInterface* const material = first != nullptr ? first->GetMaterial() : nullptr;
    NTechnique* const technique = material != nullptr ? material->GetTechniqueForPass(passName) : nullptr;
    if (technique == nullptr || technique->glTechnique == nullptr || technique->shader == nullptr) {
        ++drawIndex;
        return;
    }
    if (technique->shader != runShader) {
        runShader = technique->shader;
        currentTechniqueList = runShader->techniqueList;
        currentPass = nullptr;
        currentTechnique = nullptr;
        runTechnique = nullptr;
        runGLTechnique = nullptr;
        lastMaterialTemplate = nullptr;
    }
    if (technique->glTechnique != runGLTechnique) {
        runGLTechnique = technique->glTechnique;
        runTechnique = technique;
        currentTechnique = runGLTechnique;
        techniquePassCount = static_cast<int>(runGLTechnique->passes.count);
        currentPass = nullptr;
    }
    runEnd = drawIndex + 1;
    while (runEnd < static_cast<int>(list.count)) {
        NRenderableInterface* const r = list[static_cast<uint32_t>(runEnd)];
        NMaterialInterface* const m = r != nullptr ? r->GetMaterial() : nullptr;
        if (m == nullptr || m->GetTechniqueForPass(passName) != technique) break;
        ++runEnd;
    }
    int const end = runEnd;
    for (int p = 0; p < techniquePassCount; ++p) DrawGroupPass(p);
    drawIndex = end;
}

void NRenderer::DrawGroupPass(int passIndex) {
    if (runGLTechnique == nullptr || passIndex < 0 || static_cast<uint32_t>(passIndex) >= runGLTechnique->passes.count) return;
    currentPass = runGLTechnique->passes[static_cast<uint32_t>(passIndex)];
    if (currentPass == nullptr) return;
    if (HasContext()) glUseProgram(currentPass->glName);
    ApplyRenderStates();
    currentStreams = nullptr;
    lastRenderableTemplate = nullptr;
    lastMaterialTemplate = nullptr;
    NUtilVector<NRenderableInterface*>& list = *groupList;
    for (int i = drawIndex; i < runEnd && i < static_cast<int>(list.count); ++i) {
        NRenderableInterface* const r = list[static_cast<uint32_t>(i)];
        if (r == nullptr) continue;
        NRenderable* const renderableTemplate = r->GetTemplate();
        NRenderableInst* const instance = r->GetInstance();
        NMaterialInterface* const material = r->GetMaterial();
        if (!r->visible || renderableTemplate == nullptr || !renderableTemplate->visible) continue;
        if (instance != nullptr && !instance->visible) continue;
        // Fully transparent (a menu at the start of its fade-in, say): drawing it would change nothing.
        if (material != nullptr && material->DrawsNothing()) continue;
        NMaterial* const materialTemplate = material != nullptr ? material->GetTemplate() : nullptr;
        NMaterialInst* const materialInstance = material != nullptr ? material->GetInstance() : nullptr;
        bool informed = false;
        if (runShader != nullptr) {
            if (materialTemplate != lastMaterialTemplate) {
                lastMaterialTemplate = materialTemplate;
                runShader->InformParams(kScopeMaterial, materialTemplate, passName, informed, currentPass);
            }
            NShaderParamInformant* const matInst = materialInstance != nullptr ? static_cast<NShaderParamInformant*>(materialInstance) : materialTemplate;
            runShader->InformParams(kScopeMatInst, matInst, passName, informed, currentPass);
            if (renderableTemplate != lastRenderableTemplate) {
                lastRenderableTemplate = renderableTemplate;
                runShader->InformParams(kScopeRenderable, renderableTemplate, passName, informed, currentPass);
            }
            NShaderParamInformant* const rendInst = instance != nullptr ? static_cast<NShaderParamInformant*>(instance) : renderableTemplate;
            runShader->InformParams(kScopeRendInst, rendInst, passName, informed, currentPass);
        }
        renderableTemplate->RenderWith(this, instance);
        // A member's draw may have taken the run apart (a destroyed shader, say): stop this pass cleanly.
        if (groupList == nullptr || currentPass == nullptr) break;
    }
    currentPass = nullptr;
}

void NRenderer::DumpRenderTarget(NRenderTarget* target) {
    int const width = target->width;
    int const height = target->height;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    target->ReadPixels(pixels.data(), pixels.size() * sizeof(uint32_t));
    size_t const rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    size_t const imageBytes = rowBytes * static_cast<size_t>(height);
    std::vector<uint8_t> file(kBMPHeaderBytes + imageBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutLE(file, 2, static_cast<uint32_t>(file.size()), 4);
    PutLE(file, 10, kBMPHeaderBytes, 4);
    PutLE(file, 14, 40, 4);
    PutLE(file, 18, static_cast<uint32_t>(width), 4);
    PutLE(file, 22, static_cast<uint32_t>(height), 4);
    PutLE(file, 26, 1, 2);
    PutLE(file, 28, 24, 2);
    PutLE(file, 34, static_cast<uint32_t>(imageBytes), 4);
    // GL rows count from the bottom, as a BMP's rows do: row r of the texture is row r of the file.
    for (int y = 0; y < height; ++y) {
        uint8_t* const row = &file[kBMPHeaderBytes + rowBytes * static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            uint32_t const p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            row[3 * x + 0] = static_cast<uint8_t>(p >> 16);  // blue
            row[3 * x + 1] = static_cast<uint8_t>(p >> 8);   // green
            row[3 * x + 2] = static_cast<uint8_t>(p);        // red
        }
    }
    NString const path = FormatString("RENDER_TARGET_OUTPUT_%04d.bmp", dumpCounter);
    ++dumpCounter;
    FILE* const out = std::fopen(path.text, "wb");
    if (out == nullptr) {
        LogLine(FormatString("NRenderer: could not write %s", path.text));
        return;
    }
    bool const ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !ok) {
        LogLine(FormatString("NRenderer: could not write %s whole; removed it", path.text));
        std::remove(path.text);
    }
}
