#pragma once
// The component look-up of the collision code: from an entity, a component, or a collision shape (through
// its controller's collision owner) to a component of the owning entity.

#include "NHashedString.h"
#include "NRTTIBase.h"

// The object itself when its IsA accepts the class name; for an entity its component of that class; for a
// component the look-up on its owner entity; for a collision interface the look-up on its controller's
// collision owner. Null for null, for a shape without a controller, and for anything else. A chain of
// owners longer than a few steps (an owner leading back to itself) gives null.
NRTTIBase* ResolveComponentByName(NRTTIBase* object, NHashedString className);

template <class T>
T* ResolveComponent(NRTTIBase* object) {
    return Cast<T>(ResolveComponentByName(object, T::StaticGetClassName()));
}
