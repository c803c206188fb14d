#pragma once
// The band behind popup messages: an entity (found by popup components under the name "Popup Backdrop")
// that owns one quad in its renderable component under the default name, hidden until a popup shows it.
// The quad's material places it as a band along the bottom of the screen, its width and height the
// fractions of the screen that the popup sets, and fades it by "BackdropOpacity" from its parent informant
// (the popup). Whoever places the entity puts the quad into the render group it is to be drawn in.

#include "NEntity.h"
#include "NMaterial.h"
#include "NMesh.h"

class NPopupBackdrop : public NEntity {
    N_DECLARE_RTTI(NPopupBackdrop, NEntity)
public:
    explicit NPopupBackdrop(EEnforcement enforcement = kEnforce);
    ~NPopupBackdrop() override;  // the quad goes with its renderable component
};

class PopupBackdropMaterial;

class PopupBackdropQuad : public NMesh {
    N_DECLARE_RTTI(PopupBackdropQuad, NMesh)
public:
    // Corners (-1, 1), (1, 1), (-1, -1), (1, -1) at depth 1, texture coordinates from (0, 0) at the top left;
    // a new PopupBackdropMaterial, owned.
    explicit PopupBackdropQuad(EEnforcement enforcement = kEnforce);
    ~PopupBackdropQuad() override;  // the material, the streams and the indices go
};

class PopupBackdropMaterial : public NMaterial {
    N_DECLARE_RTTI(PopupBackdropMaterial, NMaterial)
public:
    float widthFraction;   // of the screen; 0 at first
    float heightFraction;

    explicit PopupBackdropMaterial(EEnforcement enforcement = kEnforce);
    ~PopupBackdropMaterial() override;  // the shader and the texture are released by name
    // "wvpMat": the band, centred and widthFraction wide, rising heightFraction of the screen from its
    // bottom edge; "BackdropTexture". Others (the opacity) up the chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;
};
