// The renderer's group drawing: sorting a group, drawing it in runs that share a technique with the
// parameters of each member's four scopes, the check that a dimming may fold into the draws under it,
// and the render-target dump of "outputrendertargets".

#include <GL/glew.h>

#include <cstdio>
#include <vector>

#include "NGLObjectTechnique.h"
#include "NGLObjectTechniquePass.h"
#include "NLogger.h"
#include "NMaterial.h"
#include "NMaterialInst.h"
#include "NPostMaterial.h"
#include "NRenderGroup.h"
#include "NRenderPass_Clear.h"
#include "NRenderPass_DrawGroups.h"
#include "NRenderPass_SetTarget.h"
#include "NRenderTarget.h"
#include "NRenderable.h"
#include "NRenderableInst.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NStringMgr.h"
#include "NVec4.h"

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

// The end of the run from start: the members after it that draw with the same technique in the pass.
int RunEnd(NUtilVector<NRenderableInterface*>& list, int start, NTechnique* technique, NHashedString pass) {
    int end = start + 1;
    while (end < static_cast<int>(list.count)) {
        NRenderableInterface* const r = list[static_cast<uint32_t>(end)];
        NMaterialInterface* const m = r != nullptr ? r->GetMaterial() : nullptr;
        if (m == nullptr || m->GetTechniqueForPass(pass) != technique) break;
        ++end;
    }
    return end;
}

// The member is shown and its material would not leave it out: the draw of a run reaches it.
bool MemberReachesItsDraw(NRenderableInterface* r) {
    if (r == nullptr || !r->visible) return false;
    NRenderable* const renderableTemplate = r->GetTemplate();
    NRenderableInst* const instance = r->GetInstance();
    if (renderableTemplate == nullptr || !renderableTemplate->visible || (instance != nullptr && !instance->visible)) return false;
    NMaterialInterface* const material = r->GetMaterial();
    return material == nullptr || !material->DrawsNothing();
}

// Some member from start to end reaches its draw with something queued.
bool RunIssuesADraw(NUtilVector<NRenderableInterface*>& list, int start, int end) {
    for (int i = start; i < end && i < static_cast<int>(list.count); ++i) {
        NRenderableInterface* const r = list[static_cast<uint32_t>(i)];
        if (MemberReachesItsDraw(r) && !r->GetTemplate()->QueuesNothing()) return true;
    }
    return false;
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
    int const end = RunEnd(list, drawIndex, technique, passName);
    // A run none of whose members would issue a draw (hidden, fully transparent, or nothing queued) is
    // left whole before its programs are built: a frame then builds only what it shows. Its passes' render
    // states are still set, in order: a state a pass does not name stays as the pass before left it, and
    // the draws after the run find GL as they would have. The members with an empty queue still have their
    // draw called, which issues nothing, as it would have in the run.
    if (technique != nullptr && technique->glTechnique != nullptr && !RunIssuesADraw(list, drawIndex, end)) {
        NGLObjectTechnique* const skipped = technique->glTechnique;
        for (uint32_t p = 0; p < skipped->passes.count; ++p) {
            currentPass = skipped->passes[p];
            ApplyRenderStates();
        }
        currentPass = nullptr;
        for (int i = drawIndex; i < end; ++i) {
            NRenderableInterface* const r = list[static_cast<uint32_t>(i)];
            if (MemberReachesItsDraw(r)) r->GetTemplate()->RenderWith(this, r->GetInstance());
            if (groupList == nullptr) return;
        }
        drawIndex = end;
        return;
    }
    // The technique's programs are built on its first draw; one that does not build draws nothing.
    if (technique == nullptr || technique->glTechnique == nullptr || technique->shader == nullptr || !LinkTechnique(technique->glTechnique)) {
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
    runEnd = end;
    for (int p = 0; p < techniquePassCount; ++p) DrawGroupPass(p);
    drawIndex = end;
}

void NRenderer::DrawGroupPass(int passIndex) {
    if (runGLTechnique == nullptr || passIndex < 0 || static_cast<uint32_t>(passIndex) >= runGLTechnique->passes.count) return;
    currentPass = runGLTechnique->passes[static_cast<uint32_t>(passIndex)];
    if (currentPass == nullptr) return;
    if (HasContext()) glUseProgram(currentPass->glName);
    ApplyRenderStates();
    // Only a draw with the depth test on reads or writes depth (stencil is never tested): the target's
    // depth-stencil buffer is made for the first such draw.
    if (currentTarget != nullptr && (currentTarget->depthBuffer == nullptr || currentTarget->stencilStandIn) && HasContext() &&
        glIsEnabled(GL_DEPTH_TEST)) {
        AttachDepthStencil(currentTarget);
    }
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
        // A member with nothing queued (a font without strings this frame) issues no draw: its parameters,
        // and the textures they would bind (uploading them the first time), are left for a draw that shows.
        if (runShader != nullptr && !renderableTemplate->QueuesNothing()) {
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

// ---- A dimming folded into the draws under it -----------------------------------------------------

namespace {

// The walk of the path the next frame takes, as far as the dimming's group, with what the frame will have
// put on each target by then: which targets hold in their colour only black cleared whole this frame and
// the draws of materials that fold the dimming.
struct FoldWalk {
    NRenderer* renderer;
    NRenderGroup* dimming;
    NUtilVector<NRenderTarget*> targets;  // the setters' targets, innermost last; null is the window
    NUtilVector<NRenderViewport> viewports;
    NUtilVector<NRenderTarget*> clean;    // the targets whose colour the dimming's own draws would darken
    bool foldedElsewhere = false;         // a folding material draws on another target than the dimming's, or after it
    NRenderTarget* foldedOn = nullptr;    // the target of the folding draws so far
    bool anyFolded = false;
    int result = 0;                       // 0: the group not reached; 1: the dimming may fold; -1: it may not
    int height = 0;                       // the dimming's target, in pixels

    NRenderTarget* Target() const { return targets.count > 0 ? targets[targets.count - 1] : nullptr; }

    // The current viewport (and so the scissor) covers the whole current target.
    bool ViewportCoversTarget(int& targetHeight) const {
        NRenderTarget* const target = Target();
        int const w = target != nullptr ? target->width : renderer->backBufferWidth;
        int const h = target != nullptr ? target->height : renderer->backBufferHeight;
        NRenderViewport const v = viewports.count > 0 ? viewports[viewports.count - 1] : NRenderViewport();
        int x = 0, y = 0, vw = 0, vh = 0;
        NRenderer::ViewportToPixels(v, w, h, x, y, vw, vh);
        targetHeight = h;
        return w > 0 && h > 0 && x <= 0 && y <= 0 && x + vw >= w && y + vh >= h;
    }

    int CleanIndex(NRenderTarget* target) const {
        for (uint32_t i = 0; i < clean.count; ++i) {
            if (clean[i] == target) return static_cast<int>(i);
        }
        return -1;
    }
    void SetClean(NRenderTarget* target, bool isClean) {
        int const at = CleanIndex(target);
        if (isClean && at < 0) clean.push(target);
        if (!isClean && at >= 0) clean.erase(static_cast<uint32_t>(at), 1);
    }

    // A member the draw may not leave out (as DrawGroupPass decides), unless it has nothing queued.
    bool Draws(NRenderableInterface* r) const {
        if (r == nullptr || !r->visible) return false;
        NRenderable* const renderableTemplate = r->GetTemplate();
        NRenderableInst* const instance = r->GetInstance();
        if (renderableTemplate == nullptr || !renderableTemplate->visible || (instance != nullptr && !instance->visible)) return false;
        if (renderableTemplate->QueuesNothing()) return false;
        // A material without a technique yet may build it when first drawn: it counts as drawing.
        NMaterialInterface* const material = r->GetMaterial();
        return material != nullptr && !material->DrawsNothing();
    }

    void Group(NRenderGroup* group) {
        NRenderTarget* const target = Target();
        if (group == dimming) {
            // Drawn twice in a frame, or with other members that draw, the dimming stays a draw of its own.
            bool folds = result == 0 && CleanIndex(target) >= 0 && ViewportCoversTarget(height) && !foldedElsewhere && (!anyFolded || foldedOn == target);
            int drawing = 0;
            for (uint32_t i = 0; i < group->renderables.count; ++i) {
                if (Draws(group->renderables[i])) ++drawing;
            }
            result = folds && drawing <= 1 ? 1 : -1;
            return;
        }
        for (uint32_t i = 0; i < group->renderables.count; ++i) {
            NRenderableInterface* const r = group->renderables[i];
            if (!Draws(r)) continue;
            if (!r->GetMaterial()->FoldsDimming()) {
                SetClean(target, false);
                continue;
            }
            // Every folding draw darkens itself while the fold holds: each must lie under the dimming.
            if (result != 0 || (anyFolded && foldedOn != target)) foldedElsewhere = true;
            // A post quad covering the whole target replaces what lay there: after it the target holds only
            // a draw that darkens itself.
            int coveredHeight = 0;
            if (Cast<NPostMaterial>(r->GetMaterial()) != nullptr && ViewportCoversTarget(coveredHeight)) SetClean(target, true);
            if (result == 1 && foldedElsewhere) result = -1;
            anyFolded = true;
            foldedOn = target;
        }
    }

    void Visit(NRenderPassInterface* pass) {
        if (NRenderPass_DrawGroups* const draw = Cast<NRenderPass_DrawGroups>(pass)) {
            for (uint32_t i = 0; i < draw->groups.count; ++i) {
                NRenderGroup* const group = draw->groups[i];
                if (group != nullptr && group->visible) Group(group);
            }
            return;
        }
        if (NRenderPass_SetTarget* const setter = Cast<NRenderPass_SetTarget>(pass)) {
            targets.push(setter->target);
            Children(setter);
            targets.setSize(targets.count - 1);
            return;
        }
        if (NRenderPass_SetViewport* const setViewport = Cast<NRenderPass_SetViewport>(pass)) {
            viewports.push(setViewport->viewport);
            Children(setViewport);
            viewports.setSize(viewports.count - 1);
            return;
        }
        if (NRenderPass_Clear* const clear = Cast<NRenderPass_Clear>(pass)) {
            if (!clear->clearColor) return;
            int targetHeight = 0;
            bool const black = clear->color.r == 0 && clear->color.g == 0 && clear->color.b == 0;
            SetClean(Target(), black && ViewportCoversTarget(targetHeight));
            return;
        }
        if (NRenderPass_Subpasses* const plain = Cast<NRenderPass_Subpasses>(pass)) Children(plain);
    }

    void Children(NRenderPass_Subpasses* pass) {
        for (uint32_t i = 0; i < pass->subpasses.count; ++i) {
            NRenderPassInterface* const child = pass->subpasses[i];
            if (child != nullptr && child->visible) Visit(child);
        }
    }
};

}  // namespace

NVec4 NRenderer::FoldedDimParam() {
    NRenderer const* const renderer = PeekInstance();
    if (renderer == nullptr) return NVec4(0.0f, 0.0f, 1.0f, 0.0f);
    FoldedDimming const& d = renderer->foldedDimming;
    return NVec4(d.topAlpha, d.bottomAlpha, d.height, 0.0f);
}

bool NRenderer::CanFoldDimming(NHashedString const& group, int& targetHeight) {
    targetHeight = 0;
    NRenderGroup* const dimming = GetRenderGroup(group);
    if (dimming == nullptr || rootPass == nullptr) return false;
    FoldWalk walk;
    walk.renderer = this;
    walk.dimming = dimming;
    walk.Visit(rootPass);
    if (walk.result != 1) return false;
    targetHeight = walk.height;
    return true;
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
