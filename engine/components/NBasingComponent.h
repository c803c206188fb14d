#pragma once
// Which entity stands on, or is fastened to, which other entity. An entity resting on a moving platform
// is based on it: the platform is its base (BaseParent) and the entity one of the platform's
// BasedChildren. The spatial component carries the children with their base each fixed step, the
// physics component releases an entity when it jumps, lands elsewhere or leaves the ground, and
// gameplay code bases and releases through the operations here. Links form on contacts whose normal
// points up between a "child" and a "parent", or explicitly (attachments, picked-up items). A
// hard-attached child keeps a fixed offset to its base, is placed by its attachment component instead
// of being carried, and only a forced release frees it. Nothing is saved. Main thread only.

#include "NCollisionResult.h"
#include "NSerialComponent.h"
#include "NVec3.h"

class NBasingComponent : public NSerialComponent {
    N_DECLARE_RTTI(NBasingComponent, NSerialComponent)
public:
    typedef void (*CarriedCallback)(NEntity* entity, NEntity* base);

    // A contact closer to the vertical than this (its normal's cosine to up) bases the upper entity.
    static constexpr float kBasingCosine = 0.8f;

    NUtilVector<NEntity*> BasedChildren;        // based on this entity, in the order they were based; each once
    NEntity* BaseParent;                        // what this entity is based on; the release rules keep it valid
    bool bHardAttached;                         // the link to BaseParent is a hard attachment
    NVec3 HardAttachOffset;                     // own position minus the base's, taken when hard-attached
    NUtilVector<CarriedCallback> CarriedCallbacks;  // (entity, base) after the base carried the entity
    bool bCanBeParent;                          // others may be based on this entity
    bool bCanBeChild;                           // this entity may be based on others
    float Impart;                               // share of the base's rising speed added to a jump from it

    explicit NBasingComponent(EEnforcement enforcement = kEnforce);
    ~NBasingComponent() override;  // releases every child, then itself, all with force

    // Makes the owner a child of the entity behind the handle (an entity or any of its components).
    // Refused while hard-attached to a base, for a target without basing component or a dead one.
    void BaseOn(NHandle target);
    void Unbase(bool force);          // from the base; a hard attachment only when forced
    void UnbaseChildren(bool force);  // every child that lets go (all when forced)
    void AddBasedChild(NEntity* child);     // "OnBased" when it was not yet a child
    void RemoveBasedChild(NEntity* child);  // "OnUnbased" when it was one
    void MakeHardAttach();                  // with a base: hard-attached at the present offset
    NVec3 GetHardAttachOffset() const;      // x negated while the owner's sprite is shown mirrored
    void NotifyCarried();                   // every carried callback with (owner, base)
    // This component's entity moved into the other's with the contact: the upper one of the two, when
    // the contact is steep enough and the roles allow, is based on the lower one.
    void TryBaseOnContact(NBasingComponent* other, NCollisionResult const& contact);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Role", "HardAttach", "Impart"
    // The answers the collision and physics code gets about basing (installed with the engine's creators).
    static void InstallCollisionHooks();
    NHashedString GetSerialDataTag() override;  // "Basing"
    void WriteSerialData(NDefFileNode& block) override;  // nothing: links live in memory only
};
