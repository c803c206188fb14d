/*
 * Moves the owner round a fixed centre by computing its place from the elapsed time rather than
 * from its last place, so integration error never adds up. The build runs UpdateOrbit once at Time
 * 0 and each fixed step advances Time before running it again. The first run that finds the owner
 * away from the origin takes that position as Centre for good.
 */
#include "RadialComponent.h"

#include <algorithm>
#include <cmath>

#include "NEntity.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"

RadialComponent::RadialComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

RadialComponent::~RadialComponent() = default;

NHashedString RadialComponent::GetSerialDataTag() {
    static NHashedString const tag("Radial");
    return tag;
}

void RadialComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const grow("Grow"), spin("Spin"), phase("Phase"), initRadius("InitRadius");
    auto const readFloat = [&](NHashedString const& key, float& field) {
        if (node.keys.contains(key)) field = node.GetKeyValue(key).ToFloat();
    };
    readFloat(grow, Grow);
    readFloat(spin, Spin);
    readFloat(phase, Phase);
    readFloat(initRadius, InitRadius);
}

void RadialComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    UpdateOrbit(true);
}

void RadialComponent::Tick(uint8_t group, float step) {
    if (group != kTickGroupFixedStep) return;
    Time += step;
    UpdateOrbit(false);
}

// The radius grows linearly, scaled from 0 to 1 while the orbit opens. With Grow 10 and InitRadius
// 40, Time 0.1 gives 41 * 0.5 = 20.5 pixels; from 0.2 s on the line counts whole.
float RadialComponent::Radius() const {
    float const r = Grow * Time + InitRadius;
    return Time < kOpenTime ? std::min(std::max(Time / kOpenTime, 0.0f), 1.0f) * r : r;
}

void RadialComponent::UpdateOrbit(bool resetInterpolation) {
    if (owner == nullptr) return;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    NFacingComponent const* const facing = owner->GetComponent<NFacingComponent>();
    if (spatial == nullptr || facing == nullptr) return;
    if (!Anchored) {
        // An owner at exactly x 0, y 0 counts as not placed yet. Time runs on while it waits, so a
        // late anchor joins the orbit at the current angle.
        NVec3 const p = spatial->Game_Curr.Position;
        if (p.x == 0.0f && p.y == 0.0f) return;
        Centre = p;
        Anchored = true;
    }
    float const r = Radius();
    float const w = kTwoPi * Spin, p = kTwoPi * Phase;
    float const a = Time * w + p;
    float const c = static_cast<float>(std::cos(static_cast<double>(a))), s = static_cast<float>(std::sin(static_cast<double>(a)));
    NVec3 const scale = facing->GetFacingScale();
    float const sx = scale.x, sy = scale.y;
    spatial->Game_Curr.Position = NVec3(Centre.x + c * r * sx, Centre.y + s * r * sy, Centre.z);
    spatial->Game_Curr.Velocity = NVec3(-s * r * w * sx, c * r * w * sy, 0.0f);
    spatial->Game_Curr.Acceleration = NVec3(-(r * w * w * c) * sx, -(r * w * w * s) * sy, 0.0f);
    if (resetInterpolation) spatial->ResetInterpolation();
}
