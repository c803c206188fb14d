#pragma once
// How an entity dies. Marking it deleted hides it, takes it out of collision and basing and fires its
// "OnDeleted" event; the application's fixed step then destroys every dead game entity. A permanent
// deletion is saved ("Dead"), so the entity is never built again; a temporary one is not. Entities can
// follow one another and hear, through OnFollowedDeleted, when one they follow is removed.

#include "NDelegate.h"
#include "NSerialComponent.h"

class NEntity;

class NDeleteComponent : public NSerialComponent {
    N_DECLARE_RTTI(NDeleteComponent, NSerialComponent)
public:
    // Most follower links a saved block may hold: far above any spawner's count, and it keeps a
    // damaged count from sizing a list by billions.
    static constexpr int kMaxSavedLinks = 4096;

    NDelegate<VOID_TYPE, NEntity*, NEntity*> OnFollowedDeleted;  // (this follower, the removed entity it followed)
    NUtilVector<NHandle> Followers;  // the entities that follow this one
    NUtilVector<NHandle> Followed;   // the entities this one follows
    bool dead;           // marked deleted; never cleared
    bool allowDeletion;  // the "Deletable" flag: while false, MarkDeleted does nothing
    bool permanent;      // the deletion is saved

    explicit NDeleteComponent(EEnforcement enforcement = kEnforce);
    ~NDeleteComponent() override;

    bool IsDead() const { return dead; }
    bool IsPermanent() const { return permanent; }

    // Once, and only while deletion is allowed: dead, hidden, out of collision and basing, "OnDeleted" fired.
    void MarkDeleted(bool permanentDeletion);
    // Links the follower both ways when it has a delete component with a non-empty OnFollowedDeleted.
    void AddFollower(NEntity* follower);
    void RemoveFollower(NEntity* follower);  // the same condition; unlinks both ways
    // Right before the entity is destroyed: each follower's OnFollowedDeleted hears of it, and the
    // entities this one follows forget it.
    void NotifyFollowersOfDeletion();

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    bool PostDeleteRelevant() override { return true; }
    NHashedString GetSerialDataTag() override;  // "Delete"
    void WriteSerialData(NDefFileNode& block) override;
};
