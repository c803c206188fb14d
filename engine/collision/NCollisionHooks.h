#pragma once
// What collision and physics ask of components that live above them, in the components library: the
// mirroring of a facing component, the values of a data component, the end of a health component's
// knockback at a wall and whether the health holds its entity still. The components install their
// answers with the engine's creators at start-up; a null member answers as for an entity without that
// component (offsets are not mirrored, no datum is found, no knockback stops, nothing is held still).

#include "NHashedString.h"
#include "NVec3.h"

class GenericData;
struct NCollisionResult;
class NEntity;
class NRTTIBase;

struct NCollisionHooks {
    // The scale that mirrors local offsets, (-1, 1, 1) or (1, 1, 1), from the facing component that the
    // object resolves to (ResolveComponent); false when it resolves to none.
    bool (*getFacingScale)(NRTTIBase* object, NVec3& scale);
    // The datum of that name in the entity's data component; false when there is no component or datum.
    bool (*getDatum)(NEntity* entity, NHashedString name, GenericData& value);
    // The entity met a wall while standing: the health that takes its damage (through weak points) ends a
    // knockback pushing into that wall.
    void (*stopKnockbackAtWall)(NEntity* entity, NCollisionResult const& contact);
    // Whether the health that takes the entity's damage (through weak points) holds it where it is: a
    // stunned entity that freezes, or one hurt to nothing.
    bool (*isIncapacitated)(NEntity* entity);

    static void Set(NCollisionHooks const& hooks);
    static NCollisionHooks const& Get();
};
