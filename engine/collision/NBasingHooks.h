#pragma once
// What collision and physics ask of the basing component (which entity stands on or hangs from which),
// in the components library above: the spatial component carries
// the entities based on its own and bases entities on the contacts of its sweeps, the collision space
// lets a base and what it carries pass through each other, and the physics component unbases on jumps,
// landings and leaving the ground. The components install the answers with their creators at start-up;
// a null member answers as for an entity without a basing component.

#include "NHandle.h"
#include "NHashedString.h"
#include "NUtilVector.h"

class NComponent;
class NEntity;
struct NCollisionResult;

struct NBasingHooks {
    // The entity the entity is based on, or null; hardAttached (when given) receives whether that link is
    // a hard attachment.
    NEntity* (*getBase)(NEntity* entity, bool* hardAttached);
    // Appends the handles of the entities based on the entity, in the order they were based.
    void (*getBasedChildren)(NEntity* entity, NUtilVector<NHandle>& out);
    // Releases the entity from its base; a hard attachment only when forced.
    void (*unbase)(NEntity* entity, bool force);
    // The mover's basing component tries to base one of the two on the other over the contact.
    void (*tryBaseOnContact)(NComponent* moverBasing, NComponent* otherBasing, NCollisionResult const& contact);
    // Runs the child's carried callbacks after its base carried it.
    void (*notifyCarried)(NEntity* child);
    // The share of the base's rising speed that a jump from it takes along; 0 without a basing component.
    float (*getImpart)(NEntity* base);
    // The entity a basing component's owner is based on, or null: getBase for a caller that keeps the
    // component (found by ComponentName), so that it need not look it up by name on every question.
    NEntity* (*getBaseOfComponent)(NComponent* basing);

    static NHashedString ComponentName();  // the basing component's class name

    static void Set(NBasingHooks const& hooks);
    static NBasingHooks const& Get();
};
