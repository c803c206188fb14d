#pragma once
// The logo splash's last layer: the studio's logo in its plain colours (fill and outline, no CRT look),
// laid exactly over the animated logo once it has settled and faded in and out by the splash's "ModColor",
// so that the logo resolves into its clean form before the picture goes dark. It blends by its alpha,
// so while it is dark it hides nothing of the layers beneath.

#include "NMaterial.h"

class HLVIntroSplash_LaserGrid;

class RZQMaterial_FinalLogo : public NMaterial {
    N_DECLARE_RTTI(RZQMaterial_FinalLogo, NMaterial)
public:
    HLVIntroSplash_LaserGrid* splash;  // not owned; the splash outlives its materials

    explicit RZQMaterial_FinalLogo(HLVIntroSplash_LaserGrid* owner);
    ~RZQMaterial_FinalLogo() override;

    // "Texture_Fill", "Texture_Outline", "wvpMat"; others ("ModColor", "DeferMat_Logo") go to the splash.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};
