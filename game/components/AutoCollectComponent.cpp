/*
 * Waits for the first fixed step and then gives the entity's spatial component a single push in a
 * random direction, with the fired flag blocking every later step.
 */
#include "AutoCollectComponent.h"

#include <cmath>
#include <cstdlib>

#include "NEntity.h"
#include "NSpatialComponent.h"

AutoCollectComponent::AutoCollectComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

AutoCollectComponent::~AutoCollectComponent() {}

void AutoCollectComponent::Tick(uint8_t group, float) {
    if ((group & kTickGroupFixedStep) == 0 || fired) return;
    // Set before the spatial lookup, so an entity without one isn't retried.
    fired = true;
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial == nullptr) return;
    // The C library's generator, not a named stream: where a pickup drifts is of no consequence to replays.
    float const angle = static_cast<float>(rand()) * 4.656612873077393e-10f * 6.2831855f;  // rand / 2^31, turned
    // Adds to the existing velocity instead of replacing it. A rand() of 2^29 gives a quarter
    // turn, so nearly the whole 100 goes into y.
    spatial->Game_Curr.Velocity.x += static_cast<float>(std::cos(static_cast<double>(angle))) * kImpulse;
    spatial->Game_Curr.Velocity.y += static_cast<float>(std::sin(static_cast<double>(angle))) * kImpulse;
    spatial->ResetInterpolation();
}

NHashedString AutoCollectComponent::GetSerialDataTag() {
    static NHashedString const tag("AutoCollect");
    return tag;
}
