/*
 * Works out where the owner's shadow lies and hands that matrix to the shader when the shadow is
 * drawn. SetEnabled and UpdateShadowMatrix store a placement in ShadowMatrix; InformShaderParam
 * reads the stored one or computes a new one, depending on bShadowEnabled. Each computation that
 * finds a spatial component reuses GroundProbe and probeContacts, so two must not run at once.
 */
#include "NShadowComponent.h"

#include "NCameraComponent.h"
#include "NCollisionPoint.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NShaderParamMapping.h"
#include "NSpatialComponent.h"
#include "OwnedRenderable.h"
#include "ResolveComponent.h"

NShadowComponent::NShadowComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement),
      NShaderParamInformant(),
      ShadowScale(1.0f),
      bShadowEnabled(false),
      ShadowMatrix(),
      ShadowRenderable(nullptr),
      GroundProbe(new NCollisionPoint(kEnforce)) {}

NShadowComponent::~NShadowComponent() {
    // The renderable asks this component for its parameters, so it is released first, while the
    // component is still whole.
    SetShadowRenderable(nullptr);
    delete GroundProbe;
    probeContacts.free();
}

void NShadowComponent::SetShadowRenderable(NRenderableInst* renderable) { ReplaceOwnedRenderable(ShadowRenderable, renderable, this); }

void NShadowComponent::SetEnabled(bool enabled) {
    if (enabled && !bShadowEnabled) ShadowMatrix = ComputeShadowMatrix();
    bShadowEnabled = enabled;
}

void NShadowComponent::UpdateShadowMatrix() {
    if (bShadowEnabled) ShadowMatrix = ComputeShadowMatrix();
}

NMatrix NShadowComponent::ComputeShadowMatrix() {
    NSpatialComponent* const spatial = ResolveComponent<NSpatialComponent>(owner);
    if (spatial == nullptr) return NMatrix();
    NVec3 const from = spatial->Render_Curr.Position;
    NVec3 position = from;
    NMatrix tilt;
    // Reset so that contact 0 below comes from this sweep and not an earlier one.
    probeContacts.count = 0;
    uint64_t const flags = NCollisionSpace::kFlagStopAtContacts, mask = 0xFFFFFFFFull;
    NCollisionSpace* const space = NCollisionSpace::GetInstance();
    // A false result means that something stopped the probe, so this branch is the one with a
    // contact.
    if (!space->Sweep(probeContacts, GroundProbe, from, from + NVec3(0.0f, 0.0f, -kProbeDepth), &flags, &mask)) {
        NCollisionResult const& contact = probeContacts[0];
        position = contact.point;
        // Rows X, Y and the normal: the shadow's local Z follows the surface.
        NVec3 const n = contact.normal;
        // On flat ground n = (0, 0, 1) gives y = (0, 1, 0) and then x = (1, 0, 0), so the tilt is
        // the identity.
        NVec3 y = n.Cross(NVec3(1.0f, 0.0f, 0.0f));
        y.Normalize();
        NVec3 x = y.Cross(n);
        x.Normalize();
        tilt = NMatrix::MakeFromAxes(x, y, n);
    }
    position.z -= space->margin;
    NVec3 const ownerScale = spatial->Render_Curr.Scale;
    NVec3 const scale(ownerScale.x * ShadowScale, ownerScale.y * ShadowScale, ownerScale.z * ShadowScale);
    return NMatrix::MakeScale(scale) * tilt * NMatrix::MakeTranslation(position);
}

bool NShadowComponent::InformShaderParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* asker) {
    static NHashedString const wvp("wvpMat", true);
    if (mapping == nullptr || mapping->name != wvp) return NShaderParamInformant::InformShaderParam(mapping, passName, asker);
    NMatrix world = bShadowEnabled ? ShadowMatrix : ComputeShadowMatrix();
    // With row vectors the world matrix stands on the left and is applied first.
    if (NCameraComponent* const camera = ResolveComponent<NCameraComponent>(owner)) world = world * camera->GetViewProjectionMatrix();
    mapping->SetMatrix(world);
    return true;
}

NHashedString NShadowComponent::GetSerialDataTag() {
    static NHashedString const StdTagShadow("Shadow");
    return StdTagShadow;
}

void NShadowComponent::WriteSerialData(NDefFileNode&) {}
