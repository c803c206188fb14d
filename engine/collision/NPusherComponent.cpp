/*
 * Holds an entity's push permissions, off until a definition turns them on, and the capped list of
 * pushes that a sweep fills and the spatial component's integration empties.
 */
#include "NPusherComponent.h"

NPusherComponent::NPusherComponent(EEnforcement enforcement) : NSerialComponent(enforcement), canPush(false), canBePushed(false), pushAttempts() {}

NPusherComponent::~NPusherComponent() { pushAttempts.free(); }

bool NPusherComponent::AddPushAttempt(NHandle pushed, NVec3 const& push) {
    if (pushAttempts.count >= kMaxPushAttempts) return false;
    pushAttempts.push(PushAttempt(pushed, push));
    return true;
}

void NPusherComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const canBePushedKey("CanBePushed"), canPushKey("CanPush");
    // A key that is absent leaves its flag as it was, so a definition can change either flag
    // alone.
    if (node.keys.contains(canBePushedKey)) canBePushed = node.GetKeyValue(canBePushedKey).EqualsNoCase("true");
    if (node.keys.contains(canPushKey)) canPush = node.GetKeyValue(canPushKey).EqualsNoCase("true");
}

NHashedString NPusherComponent::GetSerialDataTag() {
    static NHashedString const StdTagPusher("Pusher");
    return StdTagPusher;
}

void NPusherComponent::WriteSerialData(NDefFileNode&) {}
