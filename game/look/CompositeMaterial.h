#pragma once
// The composite pass: the NTSC frame as a composite video signal, with horizontal colour bleed and
// artefacts from a fixed pattern texture, blended with the previous frame's result for phosphor
// persistence. It renders into "Composite Frame 1" and "Composite Frame 2" on alternate frames; the
// game sets the frame flag before each frame to the target written in it.

#include "NPostMaterial.h"

class NShader;

class CompositeMaterial : public NPostMaterial {
    N_DECLARE_RTTI(CompositeMaterial, NPostMaterial)
public:
    bool frameFlag;  // set while "Composite Frame 2" is written this frame; false at construction

    NShader* shader;  // "Composite Shader", holding its four techniques

    CompositeMaterial();   // "composite.fxo" as "Composite Shader", technique "Composite"; "ntschack.bmp" as "NTSCHackTex"
    ~CompositeMaterial() override;

    // "curFrameMap" ("NTSC Frame"), "prevFrameMap" (the target written the frame before), "NTSCHackTex",
    // "NTSCLerp", the camera's "nearPlaneDepth" and "invNearFarPlaneDepth", "Tuning_Sharp",
    // "Tuning_Persistence" ("CRT"."PersColor" times "CRT"."Pers"), "Tuning_Bleed", "Tuning_NTSC", the bloom's
    // "UpsampledBuffer", "BloomScalar" (0 while the CRT simulation is off) and "BloomPower"; others go to
    // NPostMaterial.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    // How far the two composite fields are mixed this frame: 0.5 without vertical sync; otherwise
    // m + (0.5 - m) x "CRT"."NTSCBlend", m being 1 on frames writing frame 1 and 0 on the others.
    float NTSCLerp() const;
    NHashedString PreviousFrameName() const;  // "Composite Frame 1" when the flag is set, else "Composite Frame 2"
    // The technique TechniqueName gives for the current "CRT"."Sharp", "CRT"."Bleed" and
    // "CRT"."BloomPower"; the default one when the shader lacks it.
    NTechnique* GetTechniqueForPass(NHashedString pass) override;
    // "Composite", with "Narrow" after it (one console pixel read either side in place of two, the same
    // picture) while the bell of these settings reaches less than a pixel, and "LinearBloom" at the end
    // (the glow added as it is, with no power to work out) while the bloom's power is exactly 1.
    static NHashedString TechniqueName(float sharp, float bleed, float bloomPower);

    // How far, in console pixels, the signal's wider bell (the colour's) reaches either side at these
    // settings (the shader's bell: a smoothstep over 1.88 of its widths). NaN settings give NaN.
    static float BellReach(float sharp, float bleed);
};
