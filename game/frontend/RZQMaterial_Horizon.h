#pragma once
// The logo splash's horizon: a glowing line laid straight across the screen where the laser grid meets the
// sky. The quad is placed in screen space (no camera): turned a quarter turn, so that the texture's
// horizontal axis runs up the screen, squeezed to a band and lifted to the horizon's height.

#include "NMaterial.h"
#include "NMatrix.h"

class HLVIntroSplash_LaserGrid;

class RZQMaterial_Horizon : public NMaterial {
    N_DECLARE_RTTI(RZQMaterial_Horizon, NMaterial)
public:
    HLVIntroSplash_LaserGrid* splash;  // not owned; the splash outlives its materials

    explicit RZQMaterial_Horizon(HLVIntroSplash_LaserGrid* owner);
    ~RZQMaterial_Horizon() override;

    // "DiffuseMap", "wvpMat"; others go to the parent chain (the splash).
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // The band's placement on a screen of aspect a: narrower screens lower and thin it in proportion.
    static NMatrix HorizonMatrix(float aspect);
};
