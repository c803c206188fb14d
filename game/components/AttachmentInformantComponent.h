#pragma once
// Tells the animation's attachment points of a thrower (the player's weapons and bombs, an enemy that
// lobs things) what to throw and how: the entity to spawn, its launch velocity, what a throw costs, and
// for aimed throws the target's name, the aim's leading and the launch angle. The launch data lives in
// the thrown entity's own definition, its "Throw" child:
//     Throw/InitialVelocity            "Inherit": share of the thrower's velocity added to the launch
//     Throw/InitialVelocity/<Mode>/Vector  "X" "Y" "Z" for the modes Normal, Upwards and Drop
//     Throw/Leading, Throw/Angle       "Leading", "Angle" (degrees): override the thrower's for that entity
// Callers prepare each throw (PrepareThrow) before the animation that spawns it plays; every spawn
// reuses the prepared entity and velocity until the next one. Saves NextEntity and NextVelocity.
// Does not tick. Main thread only.
//
// Definition: "NextEnt" (prepares a normal throw at build), "Cost" children with "Name" and "Cost" (the
// last complete one wins), "Target", "Leading", "Angle"; each only when present.

#include "NSerialComponent.h"
#include "NString.h"
#include "NVec3.h"

class NEntity;

class AttachmentInformantComponent : public NSerialComponent {
    N_DECLARE_RTTI(AttachmentInformantComponent, NSerialComponent)
public:
    enum EThrowMode { kThrowNormal = 0, kThrowUpwards = 1, kThrowDrop = 2 };

    NString NextEntity;      // definition name of the next thing to throw
    NVec3 NextVelocity;      // its prepared launch velocity
    NHashedString CostName;  // integer datum of the thrower that a throw costs; "NULL": free
    int Cost = 0;
    float Inherit = 0.0f;    // share of the thrower's velocity added at launch; set by each velocity computed
    NHashedString Target;    // entity aimed at; "NULL": unaimed
    float Leading = 0.0f;    // how far ahead of a moving target to aim, in its velocities
    float Angle = 0.0f;      // launch angle, degrees

    explicit AttachmentInformantComponent(EEnforcement enforcement = kEnforce);
    ~AttachmentInformantComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    // Puts its six functions into the owner's animation component (one per list, the lists emptied first);
    // an animation component added later gets none.
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;           // "AttachmentInformant"
    void WriteSerialData(NDefFileNode& block) override;  // "NextEntity", "NextVelocity"

    void PrepareThrow(NString const& entityName, NHandle thrower, int mode);  // the thrower does not enter the computation
    // The mode's launch vector of the entity's definition, zero without one (or for a mode outside 0-2);
    // takes Inherit from the definition whenever it has "Throw"/"InitialVelocity".
    NVec3 ComputeThrowVelocity(NString const& entityName, int mode);
    static bool IsThrowing(NRTTIBase* object);  // "Throw", "AIR_Throw" or "Drop" plays at any priority

    // The animation's attachment functions (owner: the thrower; spawned: the entity just built).
    static NString NextEntityHook(NEntity* owner, NHashedString sequence);
    static NVec3 NextVelocityHook(NEntity* owner, NHashedString sequence, NEntity* spawned);
    static void CostHook(NEntity* owner, NHashedString sequence, NHashedString& name, int& amount);
    static NHashedString TargetHook(NEntity* owner);
    static float LeadingHook(NEntity* owner, NHandle target, NEntity* spawned);
    static float AngleHook(NEntity* owner, NHandle target, NEntity* spawned);
};
