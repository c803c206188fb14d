/*
 * Ties a component to its owning entity and supplies the three-way comparison that sorts
 * components by their order.
 */
#include "NComponent.h"

NComponent::NComponent(EEnforcement enforcement) : NRTTIBase(enforcement), owner(nullptr), order(0) {}

NComponent::~NComponent() {}

void NComponent::OnSetOwner() {}

void NComponent::SetOwner(NEntity* entity) {
    // Stored before the call, so an override of OnSetOwner already sees the new owner, which may
    // be null.
    owner = entity;
    OnSetOwner();
}

int CompareComponentOrder(NComponent* const* a, NComponent* const* b, void*) {
    if (a == nullptr || b == nullptr || *a == nullptr || *b == nullptr) return 0;
    // Widened so that extreme orders cannot overflow the difference's sign.
    int64_t const difference = static_cast<int64_t>((*a)->order) - (*b)->order;
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}
