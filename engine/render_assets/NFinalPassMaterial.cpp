/*
 * Supplies the last pass with its rotation, brightness and colour-blind matrices, and picks the
 * cheaper technique when the colour-blind work would change nothing. BuildColorBlindMatrices fills
 * two global tables that every instance reads, indexed by the configured type. Settings are read
 * anew at each query, and nothing derived from them is stored in the material. The neutral test is
 * shared by the technique choice and the pass-through answer, so the two cannot disagree.
 */
#include "NFinalPassMaterial.h"

#include "NRenderer.h"
#include "NShader.h"
#include "NRendererHost.h"
#include "NShaderParamMapping.h"
#include "NVec4.h"

NMatrix ColorBlindSimulationMatrices[5];
NMatrix ColorBlindCorrectionMatrices[5];

namespace {

constexpr char const* kFinalPassShaderFile = "__VORK_Final_Pass.fxo";
constexpr char const* kFinalPassShaderName = "__Final_Pass Shader";

// Pads a 3 x 3 colour matrix with an identity fourth row and column, which leaves the fourth
// component alone.
NMatrix Rows3(float a0, float a1, float a2, float b0, float b1, float b2, float c0, float c1, float c2) {
    return NMatrix(NVec4(a0, a1, a2, 0.0f), NVec4(b0, b1, b2, 0.0f), NVec4(c0, c1, c2, 0.0f), NVec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// An index read from the configuration, held inside a table (the change callbacks keep it there; a value
// set around them must still not read past the table).
int Index(char const* section, char const* name, int count) {
    // With a count of 4, both -1 and 4 give entry 0, which is the unturned or unaffected case in
    // the tables here.
    int const value = NRendererHost::ConfigInt(section, name);
    return value >= 0 && value < count ? value : 0;
}

// Compares exactly, without a tolerance. That suffices because the identity entry is assigned and
// transposed, never computed.
bool IsIdentity(NMatrix const& m) {
    NMatrix const identity;
    for (int i = 0; i < 16; ++i) {
        if (m.m[i] != identity.m[i]) return false;
    }
    return true;
}

}  // namespace

NMatrix BuildColorBlindCorrection(NMatrix const& s) {
    float const a[3] = {s(0, 0), s(0, 1), s(0, 2)};
    float const b[3] = {s(1, 0), s(1, 1), s(1, 2)};
    float const c[3] = {s(2, 0), s(2, 1), s(2, 2)};
    // Each dot product tells how alike two output rows are. The sums p, q and r then rate the
    // second, first and third row against the other two, and the smallest marks the row that
    // stands apart.
    float const ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    float const ac = a[0] * c[0] + a[1] * c[1] + a[2] * c[2];
    float const bc = b[0] * c[0] + b[1] * c[1] + b[2] * c[2];
    float const p = ab + bc;
    float const q = ab + ac;
    float const r = ac + bc;
    // The row that stands apart receives a blend, and the other two each copy one channel. Type 1
    // gives p = 0.615, q = 0.613 and r = 0.212, so the third row is blended; type 3 has the
    // smallest q and takes the first case. Every row sums to 1, which keeps greys grey.
    if (p > q && r > q) return Rows3(0.7239709f, 0.0f, 0.2760291f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    if (q > p && r > p) return Rows3(0.0f, 0.0f, 1.0f, 0.3374718f, 0.6625282f, 0.0f, 0.0f, 0.0f, 1.0f);
    if (q > r && p > r) return Rows3(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.8373752f, 0.1626248f);
    // Reached when the smallest sum is tied, as with the identity, whose sums are all 0.
    return NMatrix();
}

void BuildColorBlindMatrices() {
    NMatrix* const sim = ColorBlindSimulationMatrices;
    NMatrix* const cor = ColorBlindCorrectionMatrices;
    sim[0] = NMatrix();
    sim[1] = Rows3(0.567f, 0.433f, 0.0f, 0.558f, 0.442f, 0.0f, 0.0f, 0.242f, 0.758f);
    sim[2] = Rows3(0.625f, 0.375f, 0.0f, 0.7f, 0.3f, 0.0f, 0.0f, 0.3f, 0.7f);
    sim[3] = Rows3(0.95f, 0.05f, 0.0f, 0.0f, 0.433f, 0.567f, 0.0f, 0.475f, 0.525f);
    sim[4] = Rows3(0.299f, 0.587f, 0.114f, 0.299f, 0.587f, 0.114f, 0.299f, 0.587f, 0.114f);
    // Corrections are derived before the transposing loop, because BuildColorBlindCorrection
    // compares rows and would see columns afterwards.
    for (int i = 0; i < 4; ++i) cor[i] = BuildColorBlindCorrection(sim[i]);
    // Type 4 gives all three outputs the same grey, so no channel is left to carry a correction.
    cor[4] = NMatrix();
    for (int i = 0; i < 5; ++i) {
        sim[i] = sim[i].GetTranspose();
        cor[i] = cor[i].GetTranspose();
    }
}

NFinalPassMaterial::NFinalPassMaterial(EEnforcement enforcement) : NPostMaterial(enforcement), shader(nullptr) {
    TateMatrices[0] = NMatrix();
    // Entries 1 and 3 are transposes of each other and so undo one another; entry 2 negates both
    // axes. The order must match the values of the "Tate" setting.
    TateMatrices[1] = NMatrix(NVec4(0, 1, 0, 0), NVec4(-1, 0, 0, 0), NVec4(0, 0, 1, 0), NVec4(0, 0, 0, 1));
    TateMatrices[2] = NMatrix(NVec4(-1, 0, 0, 0), NVec4(0, -1, 0, 0), NVec4(0, 0, 1, 0), NVec4(0, 0, 0, 1));
    TateMatrices[3] = NMatrix(NVec4(0, -1, 0, 0), NVec4(1, 0, 0, 0), NVec4(0, 0, 1, 0), NVec4(0, 0, 0, 1));
    shader = NRenderer::GetInstance()->LoadShader(kFinalPassShaderFile, NHashedString(kFinalPassShaderName));
    SetTechnique(shader, NHashedString("FinalPassTechnique"));
}

NFinalPassMaterial::~NFinalPassMaterial() {
    shader = nullptr;
    if (NRenderer* const renderer = NRenderer::PeekInstance()) renderer->ReleaseShader(NHashedString(kFinalPassShaderName));
}

// Changes the stored default only; GetTechniqueForPass may still return the fast technique after a
// call with false.
void NFinalPassMaterial::SetFastTechnique(bool fast) {
    SetTechnique(shader, NHashedString(fast ? "FinalPassTechnique_Fast" : "FinalPassTechnique"));
}

bool NFinalPassMaterial::IsColorBlindWorkNeutral() {
    // The shader's correction works on what the simulated eye loses, and the simulation mixes towards
    // what it sees: with an identity simulation both give the colour back, and so do zero intensities.
    bool const unaffectedEye = IsIdentity(ColorBlindSimulationMatrices[Index("Accessibility", "ColorBlindType", 5)]);
    // With an identity simulation the intensities do not matter, so they are not read.
    if (unaffectedEye) return true;
    return NRendererHost::ConfigFloat("Accessibility", "ColorBlindCorrection") == 0.0f &&
           NRendererHost::ConfigFloat("Accessibility", "ColorBlindSimulation") == 0.0f;
}

bool NFinalPassMaterial::IsPassThrough() {
    // Brightness must be exactly 1, since any other factor changes the image.
    return Index("Video", "Tate", kTateCount) == 0 && NRendererHost::BrightnessFactor() == 1.0f && IsColorBlindWorkNeutral();
}

NTechnique* NFinalPassMaterial::GetTechniqueForPass(NHashedString pass) {
    static NHashedString const kFast("FinalPassTechnique_Fast");
    // The base chooses first and its choice is never overwritten, so the full technique returns as
    // soon as a setting stops being neutral. A shader without the fast technique also keeps the
    // base's choice.
    NTechnique* const chosen = NMaterial::GetTechniqueForPass(pass);
    // A shader forgotten by the material (chosen null) is asked nothing more.
    if (chosen == nullptr || shader == nullptr || !IsColorBlindWorkNeutral()) return chosen;
    NTechnique* const fast = shader->FindTechnique(kFast);
    return fast != nullptr ? fast : chosen;
}

bool NFinalPassMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kBackbuffer("FinalPassBackbuffer", true);
    static NHashedString const kTate("tateMat", true);
    static NHashedString const kBrightness("Brightness", true);
    static NHashedString const kCorrection("CorrectionMatrix", true);
    static NHashedString const kCorrectionIntensity("CorrectionIntensity", true);
    static NHashedString const kSimulation("SimulationMatrix", true);
    static NHashedString const kSimulationIntensity("SimulationIntensity", true);
    // The name under which the finished image is bound, not a shader parameter like the names
    // above.
    static NHashedString const kTexture("__VORK_Final_Pass_Texture");
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    if (name == kBackbuffer) {
        mapping->SetTexture(kTexture);
    } else if (name == kTate) {
        mapping->SetMatrix(TateMatrices[Index("Video", "Tate", kTateCount)]);
    } else if (name == kBrightness) {
        mapping->SetFloat(NRendererHost::BrightnessFactor());
    } else if (name == kCorrection) {
        // The correction and the simulation use the same type index, so the pair always belongs
        // together.
        mapping->SetMatrix(ColorBlindCorrectionMatrices[Index("Accessibility", "ColorBlindType", 5)]);
    } else if (name == kCorrectionIntensity) {
        mapping->SetFloat(NRendererHost::ConfigFloat("Accessibility", "ColorBlindCorrection"));
    } else if (name == kSimulation) {
        mapping->SetMatrix(ColorBlindSimulationMatrices[Index("Accessibility", "ColorBlindType", 5)]);
    } else if (name == kSimulationIntensity) {
        mapping->SetFloat(NRendererHost::ConfigFloat("Accessibility", "ColorBlindSimulation"));
    } else {
        return NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return true;
}
