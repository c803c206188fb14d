#pragma once
// Runs its entity's behaviour sets.
// Waits for the gameplay components: the behaviour sets, their choice and running, and the saved state.
// What the logic commands set is here now: the move attempt, the wait time, the sleep and dead flags.

#include "NSerialComponent.h"
#include "NVec3.h"

class NAIComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAIComponent, NSerialComponent)
public:
    NVec3 moveAttempt;        // "MoveAttempt": where the AI tries to go, per second
    bool jumpAttempt;         // "bJumpAttempt"
    float moveAttemptDist;    // "MoveAttemptDist": how far to go; -1 no limit
    float waitTime;           // "ActiveSet.WaitTime", seconds
    bool fakingNonSentience;  // "bFakingNonSentience": asleep
    bool aiDead;              // "bDead"
    NHashedString currentBehavior;  // the behaviour asked for last
    int behaviorChoices;      // how often a new behaviour was chosen

    explicit NAIComponent(EEnforcement enforcement = kEnforce);

    void SetMoveAttempt(NVec3 const& attempt, bool jump, float distance);
    void ChooseBehavior();                   // the next behaviour of the active set
    void RunBehavior(NHashedString name);    // that behaviour at once
    void Turn();                             // left and right swap; the move attempt follows the new facing
    void Kill();                             // behaviour state cleared, marked dead
    ~NAIComponent() override;

    // Whether the entity faces the player (the facing direction and the direction to the player make a
    // dot product of zero or more). Waits for the gameplay components and the player entity: false until
    // the game has a player to face.
    bool IsFacingPlayer() const { return false; }

    NHashedString GetSerialDataTag() override;  // "AI"
    void WriteSerialData(NDefFileNode& block) override;
};
