#pragma once
// What collision and physics ask of components that live above them, in the components library: the
// mirroring of a facing component and the values of a data component. The components install their
// answers with the engine's creators at start-up; a null member answers as for an entity without that
// component (offsets are not mirrored, no datum is found).

#include "NHashedString.h"
#include "NVec3.h"

class GenericData;
class NEntity;
class NRTTIBase;

struct NCollisionHooks {
    // The scale that mirrors local offsets, (-1, 1, 1) or (1, 1, 1), from the facing component that the
    // object resolves to (ResolveComponent); false when it resolves to none.
    bool (*getFacingScale)(NRTTIBase* object, NVec3& scale);
    // The datum of that name in the entity's data component; false when there is no component or datum.
    bool (*getDatum)(NEntity* entity, NHashedString name, GenericData& value);

    static void Set(NCollisionHooks const& hooks);
    static NCollisionHooks const& Get();
};
