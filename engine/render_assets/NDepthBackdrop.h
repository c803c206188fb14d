#pragma once
// The depth backdrop: a quad over the whole target at depth 1, drawn first in the default backdrop group
// in one flat colour ("BackdropColor"). The engine's shader draws it into the depth buffer only (blend
// factors Zero and One keep the picture), so every frame's scene starts from the far plane whatever a
// backdrop group before it drew. Three classes: the entity that owns and registers the quad, the quad, and
// the engine's default material; the application may supply its own quad and material through hooks.

#include "NEntity.h"
#include "NMaterial.h"
#include "NMesh.h"

class NDepthBackdrop : public NEntity {
    N_DECLARE_RTTI(NDepthBackdrop, NEntity)
public:
    // A renderable component holding the application's quad under the default name, in the default
    // backdrop group.
    explicit NDepthBackdrop(EEnforcement enforcement = kEnforce);
    ~NDepthBackdrop() override;  // the quad leaves the renderer and is deleted
};

class NDepthBackdropQuad : public NMesh {
    N_DECLARE_RTTI(NDepthBackdropQuad, NMesh)
public:
    // Corners (-1, 1), (1, 1), (-1, -1), (1, -1) at depth 1, texture coordinates from (0, 0) at the top
    // left; the material is the application's new depth-backdrop material, owned.
    explicit NDepthBackdropQuad(EEnforcement enforcement = kEnforce);
    ~NDepthBackdropQuad() override;  // the material, the streams and the indices go
};

class NDepthBackdropMaterial : public NMaterial {
    N_DECLARE_RTTI(NDepthBackdropMaterial, NMaterial)
public:
    explicit NDepthBackdropMaterial(EEnforcement enforcement = kEnforce);  // "__VORK_Depth_Backdrop.fxo", "BackdropTech"
    ~NDepthBackdropMaterial() override;
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;  // "BackdropColor"
};
