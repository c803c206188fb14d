#pragma once
// Gives a computer-driven entity a repertoire of weighted behaviours. A behaviour is an ordered list of
// steps (logic actions, queries, waits, switches to another behaviour set) from the entity's
// definition; every fixed step the current behaviour's steps run on by the step's time, and when a
// behaviour has run through, the next is drawn at random in proportion to the weights from a named
// generator of the entity's RNG component. It also holds the entity's movement intent (a move, a jump
// request and a distance budget) that logic commands set and the game's actors feed to their physics,
// turns the physics component's wall hits into its "OnHitWall" event, can stay dormant until first seen
// by the camera, stops for good when killed, and lets its entity pass hint tiles. Priority -50.

#include "NEntity.h"
#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NVec3.h"

struct NCollisionResult;

// One behaviour: its weight, its share of the draw, and a copy of its "Behavior" node (the steps).
struct NAIBehavior {
    float Weight = 0.0f;
    float Threshold = -1.0f;  // (weights up to and with this one) / (all weights), set at every draw
    NDefFileNode node;
};

template <>
struct NUtilRelocate<NAIBehavior> {
    static void Move(NAIBehavior& to, NAIBehavior& from) {
        to.Weight = from.Weight;
        to.Threshold = from.Threshold;
        NUtilRelocate<NDefFileNode>::Move(to.node, from.node);
    }
};

// The behaviours in use and where the entity is in them.
struct NAIBehaviorSet {
    NUtilVector<NAIBehavior> behaviors;  // in definition order
    int MyBehaviorIndex = -1;            // the current behaviour; -1: none
    int MyBehaviorTagIndex = -1;         // its next step
    float WaitTime = -1.0f;              // seconds left of a wait; negative: none pending
};

class NAIComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NAIComponent, NSerialComponent)
public:
    // After the animation, before everything else of the step.
    static constexpr int kTickPriority = -50;

    NAIBehaviorSet ActiveSet;
    NDefFileNode BaseSetNode;  // every "BehaviorSet" of the definition merged; the list is built from it
    bool bNewSetIncoming;      // a "BehaviorSet" step or event waits to replace the list
    NDefFileNode NewSetNode;   // that set
    bool bDirtySet;            // the list in use came from such a set
    bool bNeedsReset;          // a behaviour ran out: the next draw restores the list from BaseSetNode
    bool bIgnoreHintWalls;     // hint-edge tiles do not hold the entity
    bool bIgnoreAllHintWalls;  // neither hint-edge nor hint-wall tiles do
    NVec3 MoveAttempt;         // the movement input wanted this step
    bool bJumpAttempt;
    float MoveAttemptDist;     // distance left of the move; counted only while above 0
    NHashedString MyRNGName;   // the generator of the draws
    bool bDead;                // killed: never acts again
    bool SuppressUntilVisible; // dormant until the camera has seen the entity once
    bool bHasBeenVisible;
    bool bFakingNonSentience;  // asleep: the steps run, the movement intent is ignored

    explicit NAIComponent(EEnforcement enforcement = kEnforce);
    ~NAIComponent() override;

    void ChooseBehavior();                 // draws the next behaviour
    void RunBehavior(NHashedString name);  // the behaviour of that name at once, else a draw
    void SetMoveAttempt(NVec3 const& move, bool jump, float distance);
    // The intent offered to the entity's movement: none while its health holds it incapacitated; the
    // intent itself is kept, so the move goes on once the hurt state ends.
    NVec3 GetMoveAttempt() const;
    bool GetJumpAttempt() const;
    void Turn();  // left and right swap; the move keeps its length along the new facing
    void SetWaitTime(float seconds) { ActiveSet.WaitTime = seconds; }
    void Kill();  // nothing of it runs again
    bool IsFacingPlayer() const;  // the player lies on the side the entity faces (or it faces nowhere)
    void SetFakingNonSentience(bool asleep) { bFakingNonSentience = asleep; }
    bool IsFakingNonSentience() const { return bFakingNonSentience; }
    bool IgnoresHintWalls() const { return bIgnoreHintWalls; }
    bool IgnoresAllHintWalls() const { return bIgnoreAllHintWalls; }
    bool IsSuppressed();  // dead, incapacitated, or dormant and still unseen (a look may wake it)
    bool IsIncapacitated() const;  // the entity's health, followed through weak points, holds it
    void UpdateBehavior(float dt);

    bool HandleEventNode(NDefFileNode const& node, NHandle self, NHandle other) override;  // also "Wait" and "BehaviorSet"
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // takes over the physics' unground and wall hooks
    NHashedString GetSerialDataTag() override;  // "AI"
    void WriteSerialData(NDefFileNode& block) override;
    void Tick(uint8_t group, float dt) override;      // the fixed step: UpdateBehavior
    void PostTick(uint8_t group, float dt) override;  // the fixed step: the distance budget

private:
    // A draw asked for while the steps of a behaviour run (a step aimed at its own AI) is put off until
    // the pass has ended, and ends it after the running step: a draw may rebuild the list that the pass
    // walks, and one that restarts the steps under the pass could run them round for ever.
    enum EPending { kNothingPending, kChoicePending, kRunPending };
    bool bInPass;
    EPending pending;
    mutable NComponentLink healthLink;  // the owner's health component (asked about several times a step)
    NHashedString pendingBehavior;

    void RunSteps(float dt);
    bool PutOffDuringPass(EPending what, NHashedString name);  // true when put off
    void BuildList(NDefFileNode const& setNode);
    void ComputeThresholds();
    bool RestoreBaseList();  // the base list again when a behaviour ran out of a temporary set
    float Draw();
    static void OnUnground(NEntity* entity);
    static void OnHitWall(NEntity* entity, NCollisionResult const& contact);
};
