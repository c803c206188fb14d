/*
 * Rewrites surface names through a map that ReadDefinition fills from the definition's children,
 * then lets the registered callbacks see, and change, the result.
 */
#include "NSurfaceOverrideComponent.h"

NSurfaceOverrideComponent::NSurfaceOverrideComponent(EEnforcement enforcement) : NSerialComponent(enforcement), callbacks(), overrides() {}

NSurfaceOverrideComponent::~NSurfaceOverrideComponent() {}

void NSurfaceOverrideComponent::ApplySurfaceOverride(NHashedString& surface) {
    NUtilMap<NHashedString, NHashedString>::Node const* const found = overrides.find(surface);
    if (found != nullptr) surface = found->value;
    // The callbacks also run when no override matched. They share one reference, so a change made
    // by one is what the next receives and what the caller gets back.
    for (uint32_t i = 0; i < callbacks.count; ++i) {
        if (callbacks[i] != nullptr) callbacks[i](surface);
    }
}

void NSurfaceOverrideComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const overrideName("Override"), inKey("In"), outKey("Out");
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        if (child.name != overrideName || !child.keys.contains(inKey) || !child.keys.contains(outKey)) continue;
        // The map's insert takes the value before the key: with In "Grass" and Out "Mud", a later
        // find of "Grass" yields "Mud".
        overrides.insert(child.GetKeyValue(outKey).ToHashedString(false), child.GetKeyValue(inKey).ToHashedString(false));
    }
}

NHashedString NSurfaceOverrideComponent::GetSerialDataTag() {
    static NHashedString const StdTagSurfaceOverride("SurfaceOverride");
    return StdTagSurfaceOverride;
}

void NSurfaceOverrideComponent::WriteSerialData(NDefFileNode&) {}
