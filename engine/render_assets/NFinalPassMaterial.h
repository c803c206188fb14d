#pragma once
// The last post pass of every frame: it draws the finished image onto the window, rotated for the
// "Tate" (vertical monitor) modes, with the user's brightness and the accessibility colour-blind
// correction and simulation at their intensities. Every value is read when the shader asks, so a changed
// setting shows in the next frame. Colour-blind settings that change no pixel (no simulated eye, or both
// intensities 0) draw with the fast technique, which leaves that work out.

#include "NMatrix.h"
#include "NPostMaterial.h"

class NShader;

// Colour-blind matrices by "Accessibility" / "ColorBlindType" (0-4), transposed for the shader; the
// identity until BuildColorBlindMatrices runs at start-up.
extern NMatrix ColorBlindSimulationMatrices[5];
extern NMatrix ColorBlindCorrectionMatrices[5];

void BuildColorBlindMatrices();                              // fills both tables (once, at start-up)
NMatrix BuildColorBlindCorrection(NMatrix const& simulation); // the correction for an untransposed simulation matrix

class NFinalPassMaterial : public NPostMaterial {
    N_DECLARE_RTTI(NFinalPassMaterial, NPostMaterial)
public:
    static constexpr int kTateCount = 4;

    NShader* shader;                     // "__Final_Pass Shader" from "__VORK_Final_Pass.fxo"; released by the destructor
    NMatrix TateMatrices[kTateCount];    // none, a quarter turn, a half turn, the other quarter turn

    explicit NFinalPassMaterial(EEnforcement enforcement);
    ~NFinalPassMaterial() override;

    // "FinalPassTechnique_Fast" when fast, else "FinalPassTechnique".
    void SetFastTechnique(bool fast);
    // The fast technique while the colour-blind settings change no pixel, else the chosen one.
    NTechnique* GetTechniqueForPass(NHashedString pass) override;
    // True when the colour-blind correction and simulation would give every colour back unchanged: the
    // simulated eye sees as the unaffected one, or neither is applied.
    static bool IsColorBlindWorkNeutral();
    // Unturned, without colour-blind work and at the neutral brightness the pass copies its texture.
    bool IsPassThrough() override;
    // "FinalPassBackbuffer", "tateMat", "Brightness", "CorrectionMatrix", "CorrectionIntensity",
    // "SimulationMatrix", "SimulationIntensity"; others go to the base.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};
