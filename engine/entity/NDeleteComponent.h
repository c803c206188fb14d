#pragma once
// The component that marks its entity for removal. Marking happens once: the entity is dead from then on
// and hidden, and the application's fixed step destroys it (after the detach step). Collision, basing,
// followers and the deletion event join it with the components they concern.

#include "NComponent.h"

class NDeleteComponent : public NComponent {
    N_DECLARE_RTTI(NDeleteComponent, NComponent)
public:
    bool allowDeletion;  // true at construction; while false, MarkDeleted does nothing
    bool dead;           // set by MarkDeleted
    bool permanent;      // the flag MarkDeleted was given

    NDeleteComponent();
    // Once, and only while deletion is allowed: the owner is dead (keeping the flag) and its renderables hidden.
    void MarkDeleted(bool permanentDeletion);
    // Right before the entity is destroyed: tells the entities that follow this one (none can yet).
    void Detach();
};
