#include "NShieldComponent.h"

#include "NEntity.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

NShieldComponent::NShieldComponent(EEnforcement enforcement) : NSerialComponent(enforcement), bActive(false) {}

NShieldComponent::~NShieldComponent() {}

bool NShieldComponent::Blocks(NVec3 const& direction) {
    if (!bActive) return false;
    NSpatialComponent* const spatial = ResolveComponent<NSpatialComponent>(owner);
    if (spatial == nullptr) return false;
    NQuaternion rotation = spatial->Game_Curr.Rotation;
    // The rotation in row form, as the entity's world matrix applies it: its first row is +X turned.
    NVec3 facing, unusedY, unusedZ;
    rotation.GetMatrix(true).GetAxes(facing, unusedY, unusedZ);
    return facing.Dot(direction) >= kBlockCosine;
}

NHashedString NShieldComponent::GetSerialDataTag() {
    static NHashedString const StdTagShield("Shield");
    return StdTagShield;
}

void NShieldComponent::WriteSerialData(NDefFileNode&) {}
