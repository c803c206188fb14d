/*
 * Points a constant pull along the owner's facing by writing its current acceleration from the
 * facing direction and Acc. The build applies it once before resetting interpolation, and each
 * fixed step writes it again, so a facing that changes in flight turns the pull with it.
 */
#include "BoomerangComponent.h"

#include <cmath>

#include "NEntity.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"

BoomerangComponent::BoomerangComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

BoomerangComponent::~BoomerangComponent() = default;

NHashedString BoomerangComponent::GetSerialDataTag() {
    static NHashedString const tag("Boomerang");
    return tag;
}

void BoomerangComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const acc("Acc");
    if (node.keys.contains(acc)) Acc = node.GetKeyValue(acc).ToFloat();
}

void BoomerangComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    // A true result proves that the owner and its spatial component exist, so neither is tested
    // again here.
    if (ApplyAcceleration()) owner->GetComponent<NSpatialComponent>()->ResetInterpolation();
}

void BoomerangComponent::Tick(uint8_t group, float) {
    if (group == kTickGroupFixedStep) ApplyAcceleration();
}

bool BoomerangComponent::ApplyAcceleration() {
    if (owner == nullptr) return false;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    NFacingComponent const* const facing = owner->GetComponent<NFacingComponent>();
    if (spatial == nullptr || facing == nullptr) return false;
    NVec2 const d = facing->GetFacingDirection();
    float const length = std::sqrt(d.x * d.x + d.y * d.y);
    // A zero facing gives an infinite n, which becomes 0 so no NaN reaches the acceleration.
    // Facing (3, 4) with Acc -100 gives n = 0.2 and (-60, -80).
    float n = 1.0f / length;
    if (!std::isfinite(n)) n = 0.0f;
    spatial->Game_Curr.Acceleration = NVec3(d.x * n * Acc, d.y * n * Acc, 0.0f);
    return true;
}
