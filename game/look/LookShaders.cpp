#include "LookShaders.h"

#include "NLogger.h"
#include "NMaterial.h"
#include "NRenderer.h"
#include "NShader.h"
#include "NStringMgr.h"
#include "NUtilSet.h"

namespace {

// The shader and technique pairs already reported as drawing nothing.
NUtilSet<uint64_t>& Reported() {
    static NUtilSet<uint64_t> reported;
    return reported;
}

void ReportMissing(NShader const* shader, NHashedString const& technique) {
    NHashedString const shaderName = shader != nullptr ? shader->name : NHashedString();
    uint64_t const key = (static_cast<uint64_t>(shaderName.value) << 32) | technique.value;
    if (Reported().contains(key)) return;
    Reported().insert(key);
    char const* const s = shaderName.GetString();
    char const* const t = technique.GetString();
    LogLine(FormatString("The shader \"%s\" has no usable technique \"%s\" (missing, or it failed to compile); what draws with it draws nothing",
                         s != nullptr ? s : "", t != nullptr ? t : ""));
}

}  // namespace

NShader* LoadLookShader(NMaterial* material, char const* file, NHashedString const& name, NHashedString const& technique) {
    NShader* const shader = NRenderer::GetInstance()->LoadShader(file, name);
    SelectLookTechnique(material, shader, technique);
    return shader;
}

bool SelectLookTechnique(NMaterial* material, NShader* shader, NHashedString const& technique) {
    if (material != nullptr && material->SetTechnique(shader, technique) != nullptr) return true;
    ReportMissing(shader, technique);
    return false;
}

void ReleaseLookShader(NHashedString const& name) {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShader(name);
}

void LoadLookTexture(char const* file, NHashedString const& name) { NRenderer::GetInstance()->LoadTexture(file, name, nullptr); }

void ReleaseLookTexture(NHashedString const& name) {
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseTexture(name);
}
