/*
 * Blends the current console frame with the previous composite, and supplies the sharpening,
 * bleed, persistence and bloom values for doing so. Two composite textures take turns: frameFlag
 * tells which one is being written, and the other is read as the previous frame. The flag must be
 * set before parameters are requested, and must agree with the flag of the television materials
 * that show the result. For each pass the settings also select one of four techniques, with the
 * loaded one as fallback.
 */
#include "CompositeMaterial.h"

#include <cmath>

#include "LookSettings.h"
#include "LookShaders.h"
#include "NShaderParamMapping.h"

namespace {

NHashedString CompositeShaderName() { return NHashedString("Composite Shader"); }
NHashedString HackTexture() { return NHashedString("NTSCHackTex"); }

}  // namespace

CompositeMaterial::CompositeMaterial() : NPostMaterial(kEnforce), frameFlag(false), shader(nullptr) {
    shader = LoadLookShader(this, "composite.fxo", CompositeShaderName(), NHashedString("Composite"));
    LoadLookTexture("ntschack.bmp", HackTexture());
}

CompositeMaterial::~CompositeMaterial() {
    // Cleared before the release, so GetTechniqueForPass cannot search a shader that has been let
    // go.
    shader = nullptr;
    ReleaseLookShader(CompositeShaderName());
    ReleaseLookTexture(HackTexture());
}

// Distance, in pixels, at which the wider of the two bells ends. Sharp 0.25 and bleed 0 give a
// width of 0.32 and a reach of about 0.60; raising bleed to 4 doubles the second width to 0.64 and
// the reach to about 1.20. Negative settings count as 0.
float CompositeMaterial::BellReach(float sharp, float bleed) {
    // The shader's bell widths, and the reach of its smoothstep in widths.
    float const sigmaY = 0.16f / (0.25f + std::fmax(sharp, 0.0f));
    float const sigmaC = sigmaY * (1.0f + 0.25f * std::fmax(bleed, 0.0f));
    // std::fmax drops a NaN operand and would pass it off as 0, so NaN is returned explicitly. It
    // then fails the comparison in TechniqueName, which selects the wide technique.
    if (std::isnan(sharp) || std::isnan(bleed)) return NAN;
    return 1.88f * std::fmax(sigmaY, sigmaC);
}

NHashedString CompositeMaterial::TechniqueName(float sharp, float bleed, float bloomPower) {
    static NHashedString const names[2][2] = {{NHashedString("Composite"), NHashedString("CompositeLinearBloom")},
                                              {NHashedString("CompositeNarrow"), NHashedString("CompositeNarrowLinearBloom")}};
    // Short of a whole pixel by a margin, so the shader's own rounding never finds the bell reaching it.
    static float const kNarrowReach = 0.99f;
    // With bleed 0 the narrow form starts at a sharp setting of about 0.054; at sharp 0 the reach
    // is about 1.20 and the wide form is needed.
    bool const narrow = BellReach(sharp, bleed) <= kNarrowReach;
    // The linear bloom form is chosen only for a power of exactly 1, where raising to the power
    // changes nothing; any other value takes the general form.
    return names[narrow ? 1 : 0][bloomPower == 1.0f ? 1 : 0];
}

NTechnique* CompositeMaterial::GetTechniqueForPass(NHashedString pass) {
    // InformShaderParam hands these same three settings to the shader. Both places must read the
    // same source, or a narrow technique could run with values that need the wide one.
    static LookSetting const sharp("CRT", "Sharp");
    static LookSetting const bleed("CRT", "Bleed");
    static LookSetting const bloomPower("CRT", "BloomPower");
    NTechnique* const chosen = NPostMaterial::GetTechniqueForPass(pass);
    // A shader forgotten by the material (chosen null) is asked nothing more.
    if (chosen == nullptr || shader == nullptr) return chosen;
    NTechnique* const fitting = FindLookTechnique(shader, TechniqueName(sharp.Float(), bleed.Float(), bloomPower.Float()));
    return fitting != nullptr ? fitting : chosen;
}

// The weight swaps sides with the flag, and the blend setting draws both sides towards 0.5. At
// blend 0 it alternates between 1 and 0, at blend 0.5 between 0.75 and 0.25, and at blend 1 it
// stays at 0.5. Without vsync it is a constant 0.5.
float CompositeMaterial::NTSCLerp() const {
    static LookSetting const vsync("Video", "VSync");
    static LookSetting const blend("CRT", "NTSCBlend");
    if (!vsync.Bool()) return 0.5f;
    float const m = frameFlag ? 0.0f : 1.0f;
    return m + (0.5f - m) * blend.Float();
}

// The opposite choice to CRTBaseMaterial::CompositeFrameName, so the pass never samples the
// texture it is writing.
NHashedString CompositeMaterial::PreviousFrameName() const {
    static NHashedString const frame1("Composite Frame 1");
    static NHashedString const frame2("Composite Frame 2");
    return frameFlag ? frame1 : frame2;
}

bool CompositeMaterial::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const kCur("curFrameMap", true);
    static NHashedString const kPrev("prevFrameMap", true);
    static NHashedString const kHack("NTSCHackTex", true);
    static NHashedString const kLerp("NTSCLerp", true);
    static NHashedString const kSharp("Tuning_Sharp", true);
    static NHashedString const kPersistence("Tuning_Persistence", true);
    static NHashedString const kBleed("Tuning_Bleed", true);
    static NHashedString const kNTSC("Tuning_NTSC", true);
    static NHashedString const kUpsampled("UpsampledBuffer", true);
    static NHashedString const kBloomScalar("BloomScalar", true);
    static NHashedString const kBloomPower("BloomPower", true);
    static NHashedString const ntscFrame("NTSC Frame");
    static NHashedString const upsampled("Upsampled Buffer");
    static LookSetting const bloom("CRT", "Bloom");
    static LookSetting const bloomPower("CRT", "BloomPower");
    static LookSetting const sharp("CRT", "Sharp");
    static LookSetting const pers("CRT", "Pers");
    static LookSetting const persColor("CRT", "PersColor");
    static LookSetting const bleed("CRT", "Bleed");
    static LookSetting const ntsc("CRT", "NTSC");
    if (mapping == nullptr) return false;
    NHashedString const name = mapping->name;
    if (name == kCur) {
        mapping->SetTexture(ntscFrame);
    } else if (name == kPrev) {
        mapping->SetTexture(PreviousFrameName());
    } else if (name == kHack) {
        mapping->SetTexture(HackTexture());
    } else if (name == kLerp) {
        // The next branch does its work inside the condition: InformLookCamera sets the value
        // itself and returns true if the name was one of its own. Names tested above it never
        // reach it.
        mapping->SetFloat(NTSCLerp());
    } else if (InformLookCamera(mapping, false)) {
        return true;
    } else if (name == kSharp) {
        mapping->SetFloat(sharp.Float());
    } else if (name == kPersistence) {
        NVec4 const c = persColor.Vec4();
        float const p = pers.Float();
        // Strength is folded into the colour, all four components included, so the shader receives
        // a single vector.
        mapping->SetVector(NVec4(c.x * p, c.y * p, c.z * p, c.w * p));
    } else if (name == kBleed) {
        mapping->SetFloat(bleed.Float());
    } else if (name == kNTSC) {
        mapping->SetFloat(ntsc.Float());
    } else if (name == kUpsampled) {
        mapping->SetTexture(upsampled);
    } else if (name == kBloomScalar) {
        // Bloom is forced to 0 while the simulation is inactive, whatever the setting says; the
        // other tuning values are passed on unchanged.
        mapping->SetFloat(GameLookLinks::IsCRTSimulationActive() ? bloom.Float() : 0.0f);
    } else if (name == kBloomPower) {
        mapping->SetFloat(bloomPower.Float());
    } else {
        return NPostMaterial::InformShaderParam(mapping, passName, asker);
    }
    return true;
}
