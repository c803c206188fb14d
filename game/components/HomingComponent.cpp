/*
 * Steers by blending the owner's velocity toward one of equal length that points at the target,
 * then scaling the blend back to the old length. The definition supplies the target and the turn
 * rate, and each fixed step reads both positions anew, so a moving target is followed. Without a
 * target, or without a spatial component on either side, the velocity is left alone.
 */
#include "HomingComponent.h"

#include <algorithm>
#include <cmath>

#include "NEntity.h"
#include "NSpatialComponent.h"

namespace {
// 1 / |v|, taken as 0 where that is not finite (a zero vector).
float InverseLength(NVec3 const& v) {
    // A zero vector divides by zero and gives infinity, which becomes 0 here, so scaling by the
    // result yields a zero vector instead of NaN.
    float const n = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::isfinite(n) ? n : 0.0f;
}
}  // namespace

HomingComponent::HomingComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

HomingComponent::~HomingComponent() = default;

NHashedString HomingComponent::GetSerialDataTag() {
    static NHashedString const tag("Homing");
    return tag;
}

void HomingComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const lazy("Lazy"), target("Target"), speed("Speed");
    if (node.keys.contains(lazy)) Lazy = node.GetKeyValue(lazy).ToBool();
    if (node.keys.contains(target)) {
        NHashedString const token = node.GetKeyValue(target).ToHashedString(false);
        LogicHooks const& logic = GetLogicHooks();
        // A token that does not resolve clears the target, whereas a definition without the key
        // keeps the present one.
        NEntity* const entity = logic.resolveEntityToken != nullptr ? logic.resolveEntityToken(token, GetHandle(), NHandle()) : nullptr;
        Target = entity != nullptr ? entity->GetHandle() : NHandle();
    }
    if (node.keys.contains(speed)) Speed = node.GetKeyValue(speed).ToFloat();
}

void HomingComponent::Tick(uint8_t group, float step) {
    if (group != kTickGroupFixedStep || owner == nullptr) return;
    NEntity* const target = Cast<NEntity>(Target.GetObject());
    NSpatialComponent* const targetSpatial = target != nullptr ? target->GetComponent<NSpatialComponent>() : nullptr;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (targetSpatial == nullptr || spatial == nullptr) return;
    NVec3 d = targetSpatial->Game_Curr.Position - spatial->Game_Curr.Position;
    // Flattening the difference before it is normalised makes the direction a unit vector in the
    // plane.
    d.z *= 0.0f;
    NVec3 const u = d * InverseLength(d);
    NVec3 const v = spatial->Game_Curr.Velocity;
    float const h = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The share of the turn taken in this step. At a step of 1/60, a Speed of 6 gives 0.1 and the
    // default of 10000 is cut to 1; above 1 the blend would swing past the target's direction.
    float const k = std::min(std::max(step * Speed, 0.0f), 1.0f);
    // With velocity (100, 0), a target straight along y and a share of 0.5, the blend is (50, 50),
    // about 70.7 long; the next line stretches it to about (70.7, 70.7), which is 100 long again.
    NVec3 const b = v + (u * h - v) * k;
    spatial->Game_Curr.Velocity = b * (InverseLength(b) * h);
}
