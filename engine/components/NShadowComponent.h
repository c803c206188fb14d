#pragma once
// A drop shadow under its owner: a probe swept straight down (-Z) through the collision space finds the
// surface below, the shadow lies flat on it (its local Z along the surface normal), scaled with the
// owner, and the renderable that draws it asks this component for its "wvpMat". Switched on, the
// shadow keeps the placement it had when switched on (until UpdateShadowMatrix); switched off, it is
// placed afresh every time it is drawn. The pickup component switches it off when its item is picked
// up, the "rest" command on. Nothing is read from definitions beyond event blocks, and nothing is saved.

#include "NCollisionResult.h"
#include "NMatrix.h"
#include "NSerialComponent.h"
#include "NShaderParamInformant.h"

class NCollisionPoint;
class NRenderableInst;

class NShadowComponent : public NSerialComponent, public NShaderParamInformant {
    N_DECLARE_RTTI(NShadowComponent, NSerialComponent)
public:
    static constexpr float kProbeDepth = 100.0f;  // how far below the owner a surface is looked for

    float ShadowScale;                 // factor on the owner's scale; 1
    bool bShadowEnabled;               // false at construction
    NMatrix ShadowMatrix;              // the placement kept while enabled; the identity at construction
    NRenderableInst* ShadowRenderable; // draws the shadow; owned; null unless an owner supplies one
    NCollisionPoint* GroundProbe;      // owned; in the collision space for the component's life, without a controller

    explicit NShadowComponent(EEnforcement enforcement = kEnforce);
    ~NShadowComponent() override;  // the renderable leaves its groups and goes; the probe goes

    void SetEnabled(bool enabled);  // switching on from off places the shadow once
    void UpdateShadowMatrix();      // while enabled: placed again
    // Where the shadow lies now (row vectors: scale, then the surface's tilt, then the move): under the
    // owner's drawn position on the first surface within kProbeDepth below, lowered by the collision
    // space's margin; at the owner itself, untilted, with nothing below; the identity without a spatial
    // component.
    NMatrix ComputeShadowMatrix();
    void SetShadowRenderable(NRenderableInst* renderable);  // owned from now on; asks this component for "wvpMat"

    // "wvpMat": the placement (kept while enabled, else afresh) times the owner camera's view-projection,
    // or the placement alone without a camera component; anything else up the informant chain.
    bool InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) override;

    NHashedString GetSerialDataTag() override;  // "Shadow"
    void WriteSerialData(NDefFileNode& block) override;  // nothing

private:
    NUtilVector<NCollisionResult> probeContacts;  // the downward sweep's, reused
};
