#pragma once
// A material drawn over a full-screen quad to turn an earlier render target into a new image. It binds
// its source texture (the render target named by the render path's "Source") to the parameter named by
// its source parameter name.

#include "NMaterial.h"

class NPostMaterial : public NMaterial {
    N_DECLARE_RTTI(NPostMaterial, NMaterial)
public:
    NHashedString sourceParam;    // the parameter the source texture is bound to; the default name
    NHashedString sourceTexture;  // set from the render path's "Source"

    explicit NPostMaterial(EEnforcement enforcement) : NMaterial(enforcement) {}
    ~NPostMaterial() override {}

    // The source parameter gets the source texture; every other name goes to the parent chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
    // True while drawing it would give its source's pixels unchanged, so that whoever routes the frame may
    // draw into its target directly and leave this pass out. False here.
    virtual bool IsPassThrough() { return false; }
    // True while drawing it would cover its whole target with opaque black whatever its source holds, so
    // that whoever routes the frame may leave out what draws that source and clear to black instead. False here.
    virtual bool IsBlackOut() { return false; }
};
