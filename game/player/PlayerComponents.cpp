/*
 * Turns a definition word into one of the player's components on the given entity: the word and
 * the known names are folded to one case and compared, and a match goes to a helper that reuses or
 * adds the component.
 */
#include "PlayerComponents.h"

#include "Cam2DComponent.h"
#include "ClimbComponent.h"
#include "CrouchComponent.h"
#include "NEntity.h"
#include "SwimComponent.h"

namespace {

template <class T>
NDefinedComponent* Own(NEntity* entity) {
    if (T* const existing = entity->GetComponent<T>()) return existing;
    return entity->AddComponent<T>();
}

}  // namespace

NDefinedComponent* CreatePlayerComponent(NEntity* entity, NHashedString name) {
    if (entity == nullptr) return nullptr;
    NHashedStringTable* const table = NHashedStringTable::GetInstance();
    NHashedString const word = table->MakeCaseInsensitive(name);
    // Folded the same way as the argument, so "climb" and "CLIMB" both match. Being static, they
    // are made once, on the first call with a non-null entity.
    static NHashedString const climb = table->MakeCaseInsensitive(NHashedString("Climb")), crouch = table->MakeCaseInsensitive(NHashedString("Crouch")),
                               transition = table->MakeCaseInsensitive(NHashedString("Transition")),
                               cam2d = table->MakeCaseInsensitive(NHashedString("Cam2D")), swim = table->MakeCaseInsensitive(NHashedString("Swim"));
    if (word == climb) return Own<ClimbComponent>(entity);
    if (word == crouch) return Own<CrouchComponent>(entity);
    if (word == transition) return Own<TransitionComponent>(entity);
    if (word == cam2d) return Own<Cam2DComponent>(entity);
    if (word == swim) return Own<SwimComponent>(entity);
    return nullptr;
}
