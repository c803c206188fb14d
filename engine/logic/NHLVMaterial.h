#pragma once
// The flat logo picture's material: the shader "__VORK_HLV.fxo" (technique "HLVTech") and the picture
// "hlv.bmp", both by name for as long as the material lives. It keeps the picture upright and in
// proportion at 0.618 of the screen height, smaller on screens narrower than 4:3.

#include "NMaterial.h"
#include "NMatrix.h"

class NShader;

class NHLVMaterial : public NMaterial {
    N_DECLARE_RTTI(NHLVMaterial, NMaterial)
public:
    NShader* shader;  // null when the shader could not be loaded

    explicit NHLVMaterial(EEnforcement enforcement = kEnforce);
    ~NHLVMaterial() override;

    // "HLVTexture", "wvpMat"; others go to the base (and so to the splash, the parent informant).
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // The backdrop's placement for the screen aspect r and the picture's width over height.
    static NMatrix Placement(float aspect, float pictureAspect);
};
