#pragma once
// Runs its entity's behaviour sets.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NAIComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAIComponent, NSerialComponent)
public:
    explicit NAIComponent(EEnforcement enforcement = kEnforce);
    ~NAIComponent() override;

    // Whether the entity faces the player (the facing direction and the direction to the player make a
    // dot product of zero or more). Waits for the gameplay components and the player entity: false until
    // the game has a player to face.
    bool IsFacingPlayer() const { return false; }

    NHashedString GetSerialDataTag() override;  // "AI"
    void WriteSerialData(NDefFileNode& block) override;
};
