// Shaders, their techniques and parameter sets, and the parameter mappings informants write through.

#include "NShader.h"

#include "NGLObjectShaderParamHandle.h"
#include "NGLObjectTechniquePass.h"
#include "NMaterial.h"
#include "NMatrix.h"
#include "NRenderer.h"
#include "NShaderParamInformant.h"
#include "NTexMgr.h"
#include "NVec4.h"

// ---- Parameter mappings ---------------------------------------------------------------------------

NShaderParamMapping::NShaderParamMapping(char const* parameterName, NGLObjectTechniquePass* techniquePass, EShaderParamType parameterType,
                                         int arrayCount)
    : handle(nullptr), name(parameterName, true), type(parameterType), count(arrayCount), pass(techniquePass) {
    // With no renderer or no pass the handle stays null, and such a mapping writes nothing. Clone
    // relies on this by passing a null pass and filling in the handle itself.
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr && techniquePass != nullptr) handle = renderer->GetShaderParamHandle(techniquePass, parameterName);
}

// Storing an empty texture name under this mapping's address drops its record, so the texture
// manager does not go on naming a mapping that has been freed.
NShaderParamMapping::~NShaderParamMapping() {
    NTexMgr* const textures = NTexMgr::PeekInstance();
    if (textures != nullptr) textures->SetMappingTexture(this, NHashedString());
}

// The null name and pass keep the constructor from looking up a handle; the handle and name are
// then copied over. Original and clone therefore write through the same handle, but a texture
// recorded for the original is not recorded for the clone.
NCloneable* NShaderParamMapping::Clone() {
    NShaderParamMapping* const copy = new NShaderParamMapping(nullptr, nullptr, type, count);
    copy->handle = handle;
    copy->name = name;
    return copy;
}

namespace {
NRenderer* Renderer() { return NRenderer::PeekInstance(); }
}  // namespace

// The setters keep no copy of the value: each looks the renderer up anew and passes the value
// straight on, so a value set while there is no renderer is lost.
void NShaderParamMapping::SetBool(bool value) { if (NRenderer* r = Renderer()) r->SetShaderBool(handle, value); }
void NShaderParamMapping::SetBoolArray(int const* values, int n) { if (NRenderer* r = Renderer()) r->SetShaderBoolArray(handle, values, n); }
void NShaderParamMapping::SetInt(int value) { if (NRenderer* r = Renderer()) r->SetShaderInt(handle, value); }
void NShaderParamMapping::SetIntArray(int const* values, int n) { if (NRenderer* r = Renderer()) r->SetShaderIntArray(handle, values, n); }
void NShaderParamMapping::SetFloat(float value) { if (NRenderer* r = Renderer()) r->SetShaderFloat(handle, value); }
void NShaderParamMapping::SetFloatArray(float const* values, int n) { if (NRenderer* r = Renderer()) r->SetShaderFloatArray(handle, values, n); }
void NShaderParamMapping::SetVector(NVec4 const& value) { if (NRenderer* r = Renderer()) r->SetShaderVector(handle, value); }
void NShaderParamMapping::SetVectorArray(NVec4 const* values, int n) { if (NRenderer* r = Renderer()) r->SetShaderVectorArray(handle, values, n); }
void NShaderParamMapping::SetMatrix(NMatrix const& value) { if (NRenderer* r = Renderer()) r->SetShaderMatrix(handle, value); }
void NShaderParamMapping::SetMatrixArray(NMatrix const* values, int n) { if (NRenderer* r = Renderer()) r->SetShaderMatrixArray(handle, values, n); }

// The record is made before the binding and does not depend on a renderer, so the texture manager
// knows the mapping's texture even when nothing could be bound.
void NShaderParamMapping::SetTexture(NHashedString textureName) {
    NTexMgr::GetInstance()->SetMappingTexture(this, textureName);
    if (NRenderer* r = Renderer()) r->SetShaderTexture(handle, textureName);
}

// A set calls this on its mappings whatever their type, so it also runs for parameters that never
// held a texture.
void NShaderParamMapping::ClearTexture() {
    NTexMgr* const textures = NTexMgr::PeekInstance();
    if (textures != nullptr) textures->SetMappingTexture(this, NHashedString());
    if (NRenderer* r = Renderer()) r->ClearShaderTexture(type);
}

// ---- Parameter sets -------------------------------------------------------------------------------

int NShaderParamSet::AddShaderParam(char const* name, NGLObjectTechniquePass* pass, EShaderParamType type, int count) {
    // The set owns the new mapping. The result is the count after the push, so the first parameter
    // returns 1 and sits at index 0.
    mappings.push(new NShaderParamMapping(name, pass, type, count));
    return static_cast<int>(mappings.count);
}

// The informant's answer is ignored: a parameter it does not know is passed over and the loop goes
// on to the next one.
void NShaderParamSet::Inform(NShaderParamInformant* informant, NHashedString pass) {
    if (informant == nullptr) return;
    for (uint32_t i = 0; i < mappings.count; ++i) informant->InformShaderParam(mappings[i], pass, informant);
}

void NShaderParamSet::ClearTextures() {
    for (uint32_t i = 0; i < mappings.count; ++i) mappings[i]->ClearTexture();
}

// The vector holds bare pointers, so the mappings must be deleted before it is freed. Each
// deletion also drops that mapping's texture record.
void NShaderParamSet::Clear() {
    for (uint32_t i = 0; i < mappings.count; ++i) delete mappings[i];
    mappings.free();
}

// A deep copy: every mapping is cloned in order, so the two sets can be deleted independently. The
// cast holds because a mapping's Clone returns a mapping.
NCloneable* NShaderParamSet::Clone() {
    NShaderParamSet* const copy = new NShaderParamSet();
    for (uint32_t i = 0; i < mappings.count; ++i) copy->mappings.push(static_cast<NShaderParamMapping*>(mappings[i]->Clone()));
    return copy;
}

// ---- Techniques and shaders -----------------------------------------------------------------------

NTechnique::NTechnique(NShader* owner, NHashedString techniqueName) : shader(owner), name(techniqueName), glTechnique(nullptr) {
    // The owner's techniqueList must already be filled at this point, since the GL technique is
    // looked up only once, here.
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr && owner != nullptr) glTechnique = renderer->FindGLTechnique(owner->techniqueList, techniqueName.GetString());
}

NShader::NShader(char const* fileName, NHashedString shaderName) : name(shaderName), techniqueList(nullptr) {
    // The order matters: LoadTechniques supplies the list that BuildShaderParams then works
    // through to give this shader its parameters.
    NRenderer* const renderer = NRenderer::GetInstance();
    renderer->LoadTechniques(fileName, techniqueList);
    renderer->BuildShaderParams(this, shaderName, techniqueList);
}

NShader::~NShader() {
    // No material may keep drawing with a technique of a shader that is gone.
    NMaterial::ForgetShader(this);
    name = NHashedString();
    // The renderer forgets the shader before the technique list goes. Without a renderer the
    // static function takes the list instead, so its wrappers are released on either path.
    NRenderer* const renderer = NRenderer::PeekInstance();
    if (renderer != nullptr) {
        renderer->ForgetShader(this);
        renderer->ReleaseTechniques(techniqueList);
    } else {
        NRenderer::ReleaseTechniqueWrappers(techniqueList);
    }
    for (NUtilMapIter<NTechnique*, NHashedString> it(techniques); it.valid(); it.next()) delete it.node->value;
    techniques.clear();
    // The mappings deleted here may hold handles and passes that went with the technique list
    // above. Their destructor uses only their own address, and must not start to follow those
    // pointers while this order stands.
    for (NUtilMapIter<NShaderParamSetWrapper*, void*> it(paramSets); it.valid(); it.next()) delete it.node->value;
    paramSets.clear();
}

// Takes ownership of the technique. Adding the one already stored has to return early, because the
// replacing branch would delete the very object it is about to keep.
void NShader::AddTechnique(NTechnique* technique) {
    if (technique == nullptr) return;
    auto* const node = techniques.find(technique->name);
    if (node != nullptr) {
        if (node->value == technique) return;
        delete node->value;
        node->value = technique;
        return;
    }
    techniques.insert(technique, technique->name);
}

NTechnique* NShader::FindTechnique(NHashedString techniqueName) const {
    auto* const node = techniques.find(techniqueName);
    return node != nullptr ? node->value : nullptr;
}

// The flag is only ever raised here, never lowered, so one flag can collect the result over
// several scopes if the caller starts it at false. It says that the set held a mapping, not that
// the informant answered. A scope out of range, an unknown pass or an empty set leaves it as it
// was.
void NShader::InformParams(int scope, NShaderParamInformant* informant, NHashedString pass, bool& informed, NGLObjectTechniquePass* techniquePass) {
    if (scope < 0 || scope >= kScopeCount) return;
    auto* const node = paramSets.find(static_cast<void*>(techniquePass));
    if (node == nullptr || node->value == nullptr) return;
    NShaderParamSet* const set = node->value->sets[scope];
    if (set->mappings.count == 0) return;
    set->Inform(informant, pass);
    informed = true;
}

void NShader::FlushParams() {
    NRenderer* const renderer = NRenderer::PeekInstance();
    // The shader becomes current before any mapping is cleared, as ClearTexture also calls into
    // the renderer. Without a renderer the texture records are still dropped. A shader with two
    // passes clears eight sets.
    if (renderer != nullptr) renderer->SetCurrentShader(techniqueList);
    for (NUtilMapIter<NShaderParamSetWrapper*, void*> it(paramSets); it.valid(); it.next()) {
        for (int s = 0; s < kScopeCount; ++s) it.node->value->sets[s]->ClearTextures();
    }
}

// Only the technique list is handed over; techniques, parameter sets and mappings stay in place
// for RenewDynamic to go on with.
void NShader::ReleaseDynamic() {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShaderDynamic(techniqueList);
}

void NShader::RenewDynamic() {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->RenewShaderDynamic(techniqueList);
}
