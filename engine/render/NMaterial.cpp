/*
 * Resolves a render-pass name to a technique and keeps the links between templates, instances and
 * shaders consistent. A template looks in its per-pass map, then falls back to its default; an
 * instance holds no techniques and passes the lookup on to its template. Instances attach and
 * detach through SetTemplate, which drives the template's count and its first and last hooks. Live
 * templates register in one shared list, which ForgetShader walks to drop a shader's techniques.
 */
#include "NMaterial.h"

#include "NMaterialInst.h"
#include "NPostMaterial.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NShaderParamMapping.h"

namespace {

// Every live material template, so a shader going away can take its techniques back from them.
NUtilVector<NMaterial*>& LiveMaterials() {
    // Built on the first call, so a material constructed during static initialisation still finds
    // a usable list.
    static NUtilVector<NMaterial*> materials;
    return materials;
}

}  // namespace

NMaterialInterface::~NMaterialInterface() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr) renderer->ForgetMaterial(this);
}

NMaterial::NMaterial(EEnforcement enforcement) : NMaterialInterface(enforcement), defaultTechnique(nullptr), instanceCount(0) {
    LiveMaterials().push(this);
}

NMaterial::~NMaterial() {
    LiveMaterials().eraseElement(this);
    passTechniques.clear();
    defaultTechnique = nullptr;
}

NTechnique* NMaterial::GetTechniqueForPass(NHashedString pass) {
    auto* const node = passTechniques.find(pass);
    if (node != nullptr) return node->value;
    return defaultTechnique;
}

void NMaterial::FlushParams() {
    if (defaultTechnique != nullptr && defaultTechnique->shader != nullptr) defaultTechnique->shader->FlushParams();
    for (NUtilMapIter<NTechnique*, NHashedString> it(passTechniques); it.valid(); it.next()) {
        if (it.node->value != nullptr && it.node->value->shader != nullptr) it.node->value->shader->FlushParams();
    }
}

NCloneable* NMaterial::Clone() {
    NMaterial* const copy = new NMaterial(kEnforce);
    // The default is left behind, so a pass without an entry yields null from the copy until
    // SetTechnique succeeds on it.
    for (NUtilMapIter<NTechnique*, NHashedString> it(passTechniques); it.valid(); it.next()) copy->passTechniques.insert(it.node->value, it.node->key);
    return copy;
}

void NMaterial::OnFirstInstanceAttached(NMaterialInst*) {}
void NMaterial::OnLastInstanceDetached(NMaterialInst*) {}

NTechnique* NMaterial::SetTechnique(NShader* shader, NHashedString technique) {
    NTechnique* const found = shader != nullptr ? shader->FindTechnique(technique) : nullptr;
    if (found != nullptr) defaultTechnique = found;
    return found;
}

void NMaterial::SetTechniqueForPass(NShader* shader, NHashedString technique, NHashedString pass) {
    NTechnique* const found = shader != nullptr ? shader->FindTechnique(technique) : nullptr;
    if (found == nullptr) return;
    // Clearing the key first makes a second call for the same pass replace the earlier technique.
    passTechniques.remove(pass);
    passTechniques.insert(found, pass);
}

void NMaterial::ClearPassTechniques() { passTechniques.clear(); }

NMaterialInst* NMaterial::CreateInstance() { return new NMaterialInst(kEnforce, this); }

void NMaterial::AttachInstance(NMaterialInst* instance) {
    if (instance == nullptr) return;
    // The hook runs before the link and the count are updated, so it still sees a count of 0.
    if (instanceCount == 0) OnFirstInstanceAttached(instance);
    instance->templateMaterial = this;
    ++instanceCount;
}

void NMaterial::DetachInstance(NMaterialInst* instance) {
    // The instance's template pointer is not touched here; SetTemplate clears it before calling.
    // Each call must match one earlier attach, or the count drifts.
    --instanceCount;
    if (instanceCount == 0) OnLastInstanceDetached(instance);
}

// Reads the shader pointer inside each technique, so it must run while those techniques are still
// allocated.
void NMaterial::ForgetShader(NShader* shader) {
    if (shader == nullptr) return;
    NUtilVector<NMaterial*>& materials = LiveMaterials();
    for (uint32_t i = 0; i < materials.count; ++i) {
        NMaterial* const material = materials[i];
        if (material->defaultTechnique != nullptr && material->defaultTechnique->shader == shader) material->defaultTechnique = nullptr;
        // Keys are gathered first and removed after the walk, since removing a node under the
        // iterator could leave it pointing at freed memory.
        NUtilVector<NHashedString> gone;
        for (NUtilMapIter<NTechnique*, NHashedString> it(material->passTechniques); it.valid(); it.next()) {
            if (it.node->value != nullptr && it.node->value->shader == shader) gone.push(it.node->key);
        }
        for (uint32_t k = 0; k < gone.count; ++k) material->passTechniques.remove(gone[k]);
    }
}

// ---- Instances ----------------------------------------------------------------------------------

NMaterialInst::NMaterialInst(EEnforcement enforcement, NMaterial* materialTemplate) : NMaterialInterface(enforcement), templateMaterial(nullptr) {
    SetTemplate(materialTemplate);
}

NMaterialInst::~NMaterialInst() { SetTemplate(nullptr); }

NTechnique* NMaterialInst::GetTechniqueForPass(NHashedString pass) {
    return templateMaterial != nullptr ? templateMaterial->GetTechniqueForPass(pass) : nullptr;
}

bool NMaterialInst::DrawsNothing() { return templateMaterial != nullptr && templateMaterial->DrawsNothing(); }

bool NMaterialInst::FoldsDimming() { return templateMaterial != nullptr && templateMaterial->FoldsDimming(); }

void NMaterialInst::FlushParams() {
    if (templateMaterial != nullptr) templateMaterial->FlushParams();
}

NCloneable* NMaterialInst::Clone() { return new NMaterialInst(kEnforce, templateMaterial); }

// Setting the same template again is a full detach and attach: with a single instance the count
// goes 1, 0, 1 and both hooks run.
void NMaterialInst::SetTemplate(NMaterial* materialTemplate) {
    if (templateMaterial != nullptr) {
        NMaterial* const old = templateMaterial;
        templateMaterial = nullptr;
        old->DetachInstance(this);
    }
    if (materialTemplate != nullptr) materialTemplate->AttachInstance(this);
}

// ---- Post materials ------------------------------------------------------------------------------

bool NPostMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    // Only the parameter named by sourceParam is answered here, with the source texture; other
    // names, and a null mapping, go on to NMaterial.
    if (mapping != nullptr && mapping->name == sourceParam) {
        mapping->SetTexture(sourceTexture);
        return true;
    }
    return NMaterial::InformShaderParam(mapping, passName, asker);
}
