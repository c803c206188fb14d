#pragma once
// The depth backdrop's quad and the engine's default material for it: a quad over the whole target at
// depth 1, drawn first in the default backdrop group in one flat colour ("BackdropColor"). The engine's
// shader draws it into the depth buffer only (blend factors Zero and One keep the picture), so every
// frame's scene starts from the far plane whatever a backdrop group before it drew. The application may
// supply its own quad and material through hooks; the depth-backdrop entity owns and registers the quad.

#include "NMaterial.h"
#include "NMesh.h"

class NDepthBackdropQuad : public NMesh {
    N_DECLARE_RTTI(NDepthBackdropQuad, NMesh)
public:
    // Corners (-1, 1), (1, 1), (-1, -1), (1, -1) at depth 1, texture coordinates from (0, 0) at the top
    // left; the material is the application's new depth-backdrop material, owned.
    explicit NDepthBackdropQuad(EEnforcement enforcement = kEnforce);
    ~NDepthBackdropQuad() override;  // the material, the streams and the indices go
    // Draws the quad, except with the engine's own material over a depth that already holds the far
    // plane everywhere: that draw would leave every pixel, colour and depth, as it found it.
    void RenderWith(NRenderer* renderer, NRenderableInst* instance) override;
};

class NDepthBackdropMaterial : public NMaterial {
    N_DECLARE_RTTI(NDepthBackdropMaterial, NMaterial)
public:
    explicit NDepthBackdropMaterial(EEnforcement enforcement = kEnforce);  // "__VORK_Depth_Backdrop.fxo", "BackdropTech"
    ~NDepthBackdropMaterial() override;
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;  // "BackdropColor"
    // The engine's own class writes depth only (its colour blends as zero over one): a dimming over it
    // darkens what lies under it alone.
    bool FoldsDimming() override;
};
