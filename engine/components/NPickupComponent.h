#pragma once
// Makes its entity an item that another entity can pick up and carry hard-attached, stow out of the
// world, hold again in front of itself and throw along its forward axis. The component keeps no state
// of its own: what it changes lives in the item's and the carrier's basing, spatial, physics and
// shadow components (and the game's entity list), so nothing is saved.

#include "NSerialComponent.h"

class NPickupComponent : public NSerialComponent {
    N_DECLARE_RTTI(NPickupComponent, NSerialComponent)
public:
    static constexpr float kCarryHeight = 1.8f;     // the hard-attach offset's z while carried
    static constexpr float kStowedDepth = 10000.0f;  // a stowed item's z: far out of every room
    static constexpr float kThrowSpeed = 3.0f;       // forward speed per unit of strength
    static constexpr float kThrowLift = 1.5f;        // upward (z) speed per unit of strength
    static constexpr float kThrowNudge = 0.1f;       // z lift at release, so that the item starts clear of its carrier
    static constexpr float kPickupVolume = 0.8f;
    static constexpr float kThrowVolume = 0.45f;

    explicit NPickupComponent(EEnforcement enforcement = kEnforce);
    ~NPickupComponent() override;

    // Each needs the item's spatial and basing components and the other entity's (see each); without
    // them it does nothing.
    void Pickup(NEntity* carrier);                 // carried hard-attached above the carrier, physics off
    void Throw(NEntity* thrower, float strength);  // loose along the thrower's forward axis, physics on, one bounce
    void Stow(NEntity* carrier);                   // detached, parked, not ticking, off the game's list
    void Hold(NEntity* carrier);                   // back on the list, one unit ahead of the carrier, carried

    NHashedString GetSerialDataTag() override;  // "Pickup"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
