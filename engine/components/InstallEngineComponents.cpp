/*
 * Connects the factory and the collision code to the engine's components through plain function
 * pointers. Each small function here takes an entity or object, finds the component concerned and
 * passes the question on, giving a neutral answer when the component is absent.
 * InstallEngineComponents registers the two creators and then both sets of hooks.
 */
#include "InstallEngineComponents.h"

#include "CreateEngineComponent.h"
#include "CreateEngineEntity.h"
#include "GenericData.h"
#include "NCollisionHooks.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NHealthComponent.h"
#include "NRespawnComponent.h"
#include "NScriptComponent.h"
#include "ResolveComponent.h"

namespace {

// Writes permanent only when the entity is dead; otherwise the caller's value stands.
bool IsDead(NEntity* entity, bool& permanent) {
    NDeleteComponent* const deletion = entity != nullptr ? entity->GetComponent<NDeleteComponent>() : nullptr;
    if (deletion == nullptr || !deletion->IsDead()) return false;
    permanent = deletion->IsPermanent();
    return true;
}

void OnFullyLoaded(NEntity* entity, NUtilVector<NHashedString> const& definitions, NHandle context, bool restored) {
    if (entity == nullptr) return;
    if (NScriptComponent* const script = entity->GetComponent<NScriptComponent>()) script->OnFullyLoaded(entity->GetHandle(), context, restored);
    // An empty list keeps the definitions the respawn component already holds.
    if (definitions.count > 0) {
        if (NRespawnComponent* const respawn = entity->GetComponent<NRespawnComponent>()) respawn->definitions.copyFrom(definitions);
    }
}

// False leaves scale as the caller set it.
bool GetFacingScale(NRTTIBase* object, NVec3& scale) {
    NFacingComponent* const facing = ResolveComponent<NFacingComponent>(object);
    if (facing == nullptr) return false;
    scale = facing->GetFacingScale();
    return true;
}

bool GetDatum(NEntity* entity, NHashedString name, GenericData& value) {
    NDataComponent* const data = entity != nullptr ? entity->GetComponent<NDataComponent>() : nullptr;
    return data != nullptr && data->GetDatum(name, value);
}

// ResolveWeakPoint comes first so that a weak point acts on the health it belongs to;
// IsIncapacitated does the same.
void StopKnockbackAtWall(NEntity* entity, NCollisionResult const& contact) {
    NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(entity != nullptr ? entity->GetComponent<NHealthComponent>() : nullptr);
    if (health != nullptr) health->StopKnockbackAgainstWall(contact);
}

bool IsIncapacitated(NEntity* entity) {
    NHealthComponent* const health = NHealthComponent::ResolveWeakPoint(entity != nullptr ? entity->GetComponent<NHealthComponent>() : nullptr);
    return health != nullptr && health->IsIncapacitated();
}

}  // namespace

void InstallEngineComponents() {
    NEntityFactory::RegisterEntityCreator(&CreateEngineEntity);
    RegisterComponentCreator(&CreateEngineComponent);
    // The hook structures are filled by position, so the functions must stand in the order of the
    // members.
    NEntityFactory::SetComponentHooks(NEntityFactory::ComponentHooks{&IsDead, &OnFullyLoaded});
    NCollisionHooks::Set(NCollisionHooks{&GetFacingScale, &GetDatum, &StopKnockbackAtWall, &IsIncapacitated});
}
