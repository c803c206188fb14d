#pragma once
// Lets its entity be picked up, stowed and put back into play.
// Waits for the gameplay components: the behaviour and state of this component; stowing only records
// the state now (the item is not yet moved away, suppressed or taken out of the game's list).

#include "NSerialComponent.h"

class NPickupComponent : public NSerialComponent {
    N_DECLARE_RTTI(NPickupComponent, NSerialComponent)
public:
    bool stowed;     // out of play while an inventory keeps it
    NHandle holder;  // the entity that took it back out of an inventory, or picked it up
    bool pickedUp;   // taken by an entity

    explicit NPickupComponent(EEnforcement enforcement = kEnforce);
    ~NPickupComponent() override;

    void Stow();                   // out of play while stored
    bool Unstow(NEntity* holder);  // back in play, held by the holder; false for a null holder
    // Taken by an entity: remembered as its holder. Waits for the gameplay components: the taker's
    // inventory and the pickup's events.
    void PickUp(NEntity* taker);

    NHashedString GetSerialDataTag() override;  // "Pickup"
    void WriteSerialData(NDefFileNode& block) override;
};
