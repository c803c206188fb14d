/*
 * Turns a component name into a new component on an entity. A constant array pairs each name with
 * a creator function, and several names may share one creator: "Physics", "Jump" and "Gravity" all
 * make an NPhysicsComponent. The first CreateEngineComponent call copies the array into a map
 * keyed by hashed name, and that call and later ones look the name up there and run the creator
 * found. GetEngineComponentRows hands out the array itself and does not depend on the map having
 * been filled.
 */
#include "CreateEngineComponent.h"

#include "NEntity.h"
#include "NUtilMap.h"
#include "NAIComponent.h"
#include "NAIControllerComponent.h"
#include "NAchievementsComponent.h"
#include "NAllegianceComponent.h"
#include "NAnimComponent.h"
#include "NAttachmentComponent.h"
#include "NAudioComponent.h"
#include "NBasingComponent.h"
#include "NCameraComponent.h"
#include "NCheckpointComponent.h"
#include "NCollectComponent.h"
#include "NCollisionComponent.h"
#include "NDataComponent.h"
#include "NDeleteComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NEarlyBuildComponent.h"
#include "NFacingComponent.h"
#include "NFrobComponent.h"
#include "NGUIDComponent.h"
#include "NGodModeComponent.h"
#include "NHandlerComponent.h"
#include "NHealthComponent.h"
#include "NInventoryComponent.h"
#include "NLifetimeComponent.h"
#include "NLightComponent.h"
#include "NLocProxyComponent.h"
#include "NManaComponent.h"
#include "NMeleeComponent.h"
#include "NNameComponent.h"
#include "NPhysicsComponent.h"
#include "NPickupComponent.h"
#include "NPlayerControllerComponent.h"
#include "NPopupComponent.h"
#include "NPusherComponent.h"
#include "NRNGComponent.h"
#include "NRenderableComponent.h"
#include "NRespawnComponent.h"
#include "NSPIComponent.h"
#include "NScriptComponent.h"
#include "NShadowComponent.h"
#include "NShieldComponent.h"
#include "NSpatialComponent.h"
#include "NSpawnComponent.h"
#include "NSpriteComponent.h"
#include "NSurfaceOverrideComponent.h"
#include "NTagComponent.h"
#include "NTimerComponent.h"
#include "NWalkComponent.h"

namespace {

// Wraps the member template in a plain function. Its signature is the same for every T, so
// pointers to the instances for different classes fit in one array and in one map value type.
template <class T>
NDefinedComponent* Create(NEntity* entity) {
    // The result of TryAddComponent goes back unchanged, so how an entity that already has this
    // component is treated is decided there, not in this table.
    return entity->TryAddComponent<T>();
}

// Every first name is the class's serial tag, which is how a saved block recreates its component.
EngineComponentRow const kRows[] = {
    {"Achievements", &Create<NAchievementsComponent>, true},
    {"AI", &Create<NAIComponent>, true},
    {"Allegiance", &Create<NAllegianceComponent>, true},
    {"Alleg", &Create<NAllegianceComponent>, false},
    {"Anim", &Create<NAnimComponent>, true},
    {"Animate", &Create<NAnimComponent>, false},
    {"Animation", &Create<NAnimComponent>, false},
    {"Attachment", &Create<NAttachmentComponent>, true},
    {"Attach", &Create<NAttachmentComponent>, false},
    {"Audio", &Create<NAudioComponent>, true},
    {"Basing", &Create<NBasingComponent>, true},
    {"Base", &Create<NBasingComponent>, false},
    {"Camera", &Create<NCameraComponent>, true},
    {"Cam", &Create<NCameraComponent>, false},
    {"Checkpoint", &Create<NCheckpointComponent>, true},
    {"Check", &Create<NCheckpointComponent>, false},
    {"Collect", &Create<NCollectComponent>, true},
    {"Collision", &Create<NCollisionComponent>, true},
    {"Coll", &Create<NCollisionComponent>, false},
    {"Collide", &Create<NCollisionComponent>, false},
    {"PlayerController", &Create<NPlayerControllerComponent>, true},
    {"AIController", &Create<NAIControllerComponent>, true},
    {"Data", &Create<NDataComponent>, true},
    {"Delete", &Create<NDeleteComponent>, true},
    {"Deletion", &Create<NDeleteComponent>, false},
    {"DialogConsumer", &Create<NDialogConsumerComponent>, true},
    {"DialogProvider", &Create<NDialogProviderComponent>, true},
    {"EarlyBuild", &Create<NEarlyBuildComponent>, true},
    {"Facing", &Create<NFacingComponent>, true},
    {"Frob", &Create<NFrobComponent>, true},
    {"GodMode", &Create<NGodModeComponent>, true},
    {"God", &Create<NGodModeComponent>, false},
    {"GUID", &Create<NGUIDComponent>, true},
    {"Handler", &Create<NHandlerComponent>, true},
    {"Health", &Create<NHealthComponent>, true},
    {"Inventory", &Create<NInventoryComponent>, true},
    {"Lifetime", &Create<NLifetimeComponent>, true},
    {"Light", &Create<NLightComponent>, true},
    {"LocProxy", &Create<NLocProxyComponent>, true},
    {"Loc", &Create<NLocProxyComponent>, false},
    {"Mana", &Create<NManaComponent>, true},
    {"Melee", &Create<NMeleeComponent>, true},
    {"Name", &Create<NNameComponent>, true},
    {"Physics", &Create<NPhysicsComponent>, true},
    {"Jump", &Create<NPhysicsComponent>, false},
    {"Gravity", &Create<NPhysicsComponent>, false},
    {"Pickup", &Create<NPickupComponent>, true},
    {"Popup", &Create<NPopupComponent>, true},
    {"Pusher", &Create<NPusherComponent>, true},
    {"Renderable", &Create<NRenderableComponent>, true},
    {"Render", &Create<NRenderableComponent>, false},
    {"Respawn", &Create<NRespawnComponent>, true},
    {"RNG", &Create<NRNGComponent>, true},
    {"Script", &Create<NScriptComponent>, true},
    {"Scripts", &Create<NScriptComponent>, false},
    {"Scripted", &Create<NScriptComponent>, false},
    {"Scripting", &Create<NScriptComponent>, false},
    {"Shadow", &Create<NShadowComponent>, true},
    {"Shield", &Create<NShieldComponent>, true},
    {"Spatial", &Create<NSpatialComponent>, true},
    {"Space", &Create<NSpatialComponent>, false},
    {"Spawn", &Create<NSpawnComponent>, true},
    {"SPI", &Create<NSPIComponent>, true},
    {"SurfaceOverride", &Create<NSurfaceOverrideComponent>, true},
    {"Sprite", &Create<NSpriteComponent>, true},
    {"Tag", &Create<NTagComponent>, true},
    {"Timer", &Create<NTimerComponent>, true},
    {"Walk", &Create<NWalkComponent>, true},
};

// Must match the signature of Create, because the pointers stored in the rows are copied into the
// map as this type.
typedef NDefinedComponent* (*Creator)(NEntity*);

// Filled on first use; never changes afterwards.
NUtilMap<Creator, NHashedString> EngineComponentTable;

}  // namespace

// Gives read access to the rows in array order, aliases included. The array has static storage, so
// the pointer stays valid and the caller must not free it. The count may be left out by passing
// null.
EngineComponentRow const* GetEngineComponentRows(uint32_t* count) {
    // The length is derived from the array's size, so a row added above is counted without another
    // edit here.
    if (count != nullptr) *count = static_cast<uint32_t>(sizeof(kRows) / sizeof(kRows[0]));
    return kRows;
}

// Returns null for a null entity and for a name that no row lists, so callers must check the
// result before using it. An alias works just as the first name does: "Cam" and "Camera" reach the
// same creator.
NDefinedComponent* CreateEngineComponent(NEntity* entity, NHashedString name) {
    if (entity == nullptr) return nullptr;
    // An empty map is the sign that it has not been filled yet. As the array has rows, one fill
    // makes the count non-zero and later calls skip this step. The fill takes no lock, so the
    // first call must not overlap another.
    if (EngineComponentTable.count == 0) {
        // The value comes first and the key second, matching the map's template order. Flagged and
        // unflagged rows all go in, since the third field plays no part in the look-up.
        for (EngineComponentRow const& row : kRows) EngineComponentTable.insert(row.create, NHashedString(row.name));
    }
    NUtilMap<Creator, NHashedString>::Node* const node = EngineComponentTable.find(name);
    // The node is tested before its value is read, and a row without a creator would end here as
    // null instead of being called.
    if (node == nullptr || node->value == nullptr) return nullptr;
    return node->value(entity);
}
