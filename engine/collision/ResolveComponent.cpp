/*
 * Walks from an object through its owners, one link per pass, until something matches the class
 * name or an entity can be asked for its component.
 */
#include "ResolveComponent.h"

#include "NCollisionInterface.h"
#include "NCollisionInterfaceController.h"
#include "NComponent.h"
#include "NEntity.h"

namespace {

// Shape -> spatial component -> entity is the longest legitimate chain; anything longer loops.
constexpr int kMaxOwnerSteps = 8;

}  // namespace

NRTTIBase* ResolveComponentByName(NRTTIBase* object, NHashedString className) {
    for (int step = 0; step < kMaxOwnerSteps && object != nullptr; ++step) {
        // Testing the object itself first means a shape steered by a spatial component, asked for
        // that class, gets its own controller on the second pass, without the entity's look-up.
        if (object->IsA(className)) return object;
        if (NEntity* const entity = Cast<NEntity>(object)) return entity->GetComponentByName(className);
        if (NComponent* const component = Cast<NComponent>(object)) {
            object = component->owner;
            continue;
        }
        if (NCollisionInterface* const shape = Cast<NCollisionInterface>(object)) {
            NCollisionInterfaceController* const controller = shape->GetController();
            object = controller != nullptr ? controller->GetCollisionOwner() : nullptr;
            continue;
        }
        return nullptr;
    }
    return nullptr;
}
