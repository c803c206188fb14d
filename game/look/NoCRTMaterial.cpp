/*
 * Draws the faded console frame without the CRT simulation, choosing between two techniques of one
 * shader and fitting the picture to the screen. The constructor loads the shader and applies the
 * sampling settings; later changes take effect only when UpdateTechnique is called again. The
 * placement, by contrast, is worked out anew whenever the shader asks for its scale or offset.
 */
#include "NoCRTMaterial.h"

#include "CRTMaterials.h"
#include "LookSettings.h"
#include "LookShaders.h"
#include "NShaderParamMapping.h"

namespace {

NHashedString NoCRTShaderName() { return NHashedString("No CRT Shader"); }

}  // namespace

NoCRTMaterial::NoCRTMaterial() : shader(nullptr) {
    shader = LoadLookShader(this, "nocrt.fxo", NoCRTShaderName(), NHashedString("NoCRT"));
    // Needs the pointer stored just above; it replaces the default technique if the settings ask
    // for point sampling.
    UpdateTechnique();
}

NoCRTMaterial::~NoCRTMaterial() {
    ReleaseLookShader(NoCRTShaderName());
    shader = nullptr;
}

void NoCRTMaterial::UpdateTechnique() {
    static LookSetting const sharpness("CRT", "PixelSharpness");
    static LookSetting const highPerf(nullptr, "HighPerfMode");
    if (shader == nullptr) return;
    bool const point = sharpness.Float() >= 1.0f || highPerf.Bool();
    SelectLookTechnique(this, shader, NHashedString(point ? "NoCRTPointSample" : "NoCRT"));
}

void NoCRTMaterial::Placement(float a, float p, float& scaleX, float& scaleY, float& offsetX, float& offsetY) {
    float const k = kPictureAspect;
    // Screens wider than the picture get bars at the sides. For a = 1.7778 and p = 1, scaleX is
    // 1.6667 and offsetX -0.3333, so the screen from 0.2 to 0.8 covers the picture's 0 to 1 and
    // the rest falls outside it.
    if (a >= k * p) {
        scaleX = LookDivide(LookDivide(a, k, 1.0f), p, 1.0f);
        scaleY = 1.0f;
        offsetX = (1.0f - scaleX) * 0.5f;
        offsetY = 0.0f;
    } else {
        scaleX = 1.0f;
        // Narrower screens get bars above and below: a = 1 and p = 1 give scaleY 1.0667 and
        // offsetY -0.0333.
        scaleY = LookDivide(k, a, 1.0f) * p;
        offsetX = 0.0f;
        offsetY = (1.0f - scaleY) * 0.5f;
    }
}

bool NoCRTMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kComp("compFrameMap", true);
    static NHashedString const kOverscan("overscan", true);
    static NHashedString const kUVScalar("UVScalar", true);
    static NHashedString const kUVOffset("UVOffset", true);
    static NHashedString const fadeFrame("Fade Frame");
    if (mapping == nullptr) return false;
    if (InformFoldedDim(mapping)) return true;
    NHashedString const name = mapping->name;
    if (name == kComp) {
        mapping->SetTexture(fadeFrame);
        return true;
    }
    if (name == kOverscan) {
        mapping->SetFloat(CRTBaseMaterial::Overscan());
        return true;
    }
    if (name == kUVScalar || name == kUVOffset) {
        float sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f;
        // Scale and offset come from the same calculation, so the two parameters agree as long as
        // the screen's shape stays the same between the requests.
        Placement(LookScreenAspect(), GameLookLinks::PixelAspectRatio(), sx, sy, ox, oy);
        if (name == kUVScalar) mapping->SetVector(NVec4(sx, sy, 0.0f, 0.0f));
        else mapping->SetVector(NVec4(ox, oy, 0.0f, 0.0f));
        return true;
    }
    if (InformLookCamera(mapping, false)) return true;
    return GameSceneMaterial::InformShaderParam(mapping, passName, asker);
}
