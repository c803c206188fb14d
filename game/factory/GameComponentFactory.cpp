#include "GameComponentFactory.h"

#include "AutoCollectComponent.h"
#include "Cam2DComponent.h"
#include "ClimbComponent.h"
#include "CombatComponent.h"
#include "CrouchComponent.h"
#include "DamageComponent.h"
#include "DynEntRecComponent.h"
#include "EquipmentComponent.h"
#include "GroupComponent.h"
#include "LegacyComponent.h"
#include "LootComponent.h"
#include "NEntity.h"
#include "NHashedString.h"
#include "OpportunityComponent.h"
#include "RLFWItemComponent.h"
#include "SalableComponent.h"
#include "SeedComponent.h"
#include "SubWeapDirComponent.h"
#include "SwimComponent.h"
#include "TitleComponent.h"
#include "VendorComponent.h"
#include "WorldComponent.h"

namespace {

// One creator per class: the entity's component of that class, made when it holds none.
template <class T>
NDefinedComponent* Creator(NEntity* entity) {
    return entity->TryAddComponent<T>();
}

}  // namespace

NUtilMap<GameComponentCreator, NHashedString>& GameComponentCreators() {
    static NUtilMap<GameComponentCreator, NHashedString> table;
    static bool filled = false;
    if (!filled) {
        filled = true;
        FillGameComponentCreators(table);
    }
    return table;
}

void FillGameComponentCreators(NUtilMap<GameComponentCreator, NHashedString>& table) {
    NHashedStringTable* const strings = NHashedStringTable::GetInstance();
    auto const add = [&](char const* word, GameComponentCreator creator) { table.insert(creator, strings->MakeCaseInsensitive(NHashedString(word))); };
    // The words in their order; a class several words reach is one component, saved under the tag its
    // class names.
    // Waits for the game components: "Start", "DebugStart", "Teleport", "Door".
    add("Climb", &Creator<ClimbComponent>);
    // Waits for the game components: "Hidden", "Bullet".
    add("Group", &Creator<GroupComponent>);
    // Waits for the game components: "Pop".
    add("Crouch", &Creator<CrouchComponent>);
    add("Combat", &Creator<CombatComponent>);
    // Waits for the game components: "Idle", "Music", "BGMusic".
    add("Cam2D", &Creator<Cam2DComponent>);
    add("Transition", &Creator<TransitionComponent>);
    // Waits for the game components: "TeleportEntry", "Overworld", "Throw", "AttachmentInformant",
    // "Bound", "Bounds", "Bounding".
    add("Equipment", &Creator<EquipmentComponent>);
    // Waits for the front end: "HUD".
    add("Title", &Creator<TitleComponent>);
    add("Loot", &Creator<LootComponent>);
    add("DynEntRec", &Creator<DynEntRecComponent>);
    add("AutoCollect", &Creator<AutoCollectComponent>);
    // Waits for the game components: "SineWave", "Crawl", "Touch", "Secret".
    add("Damage", &Creator<DamageComponent>);
    add("Swim", &Creator<SwimComponent>);
    // Waits for the game components: "Elevator", "ElevatorCaller", "Flying".
    add("World", &Creator<WorldComponent>);
    // Waits for the game components: "PlayTime".
    add("Seed", &Creator<SeedComponent>);
    // Waits for the game components: "EventLock".
    add("Vendor", &Creator<VendorComponent>);
    add("Salable", &Creator<SalableComponent>);
    // Waits for the game components: "Homing", "Boomerang", "Radial", "Contact", "NewGamePlus",
    // "Rollover".
    add("Opportunity", &Creator<OpportunityComponent>);
    // Waits for travel: "Succession"; the game components: "TeleportHelper", "DoorProxy".
    add("SubWeapDir", &Creator<SubWeapDirComponent>);
    // Waits for the game components: "Streak".
    add("Legacy", &Creator<LegacyComponent>);
    add("RLFWItem", &Creator<RLFWItemComponent>);
}

NDefinedComponent* CreateGameComponent(NEntity* entity, NHashedString name) {
    if (entity == nullptr) return nullptr;
    NUtilMap<GameComponentCreator, NHashedString>& table = GameComponentCreators();
    auto* const node = table.find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(name));
    if (node == nullptr || node->value == nullptr) return nullptr;
    return node->value(entity);
}
