#include "GameComponentFactory.h"

#include "AutoCollectComponent.h"
#include "BGMusicComponent.h"
#include "BoundingComponent.h"
#include "Cam2DComponent.h"
#include "ClimbComponent.h"
#include "CombatComponent.h"
#include "CrouchComponent.h"
#include "DamageComponent.h"
#include "DoorComponents.h"
#include "DynEntRecComponent.h"
#include "ElevatorComponents.h"
#include "GroupComponent.h"
#include "LegacyComponent.h"
#include "LootComponent.h"
#include "NEntity.h"
#include "NHashedString.h"
#include "OpportunityComponent.h"
#include "RLFWItemComponent.h"
#include "SalableComponent.h"
#include "SeedComponent.h"
#include "SessionCounters.h"
#include "StartPoints.h"
#include "SubWeapDirComponent.h"
#include "SwimComponent.h"
#include "TeleportComponent.h"
#include "TitleComponent.h"
#include "TouchTriggers.h"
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
    add("Start", &Creator<DebugStartComponent>);
    add("DebugStart", &Creator<DebugStartComponent>);
    add("Teleport", &Creator<TeleportComponent>);
    add("Door", &Creator<DoorComponent>);
    add("Climb", &Creator<ClimbComponent>);
    add("Hidden", &Creator<HiddenComponent>);
    // Waits for the game components: "Bullet".
    add("Group", &Creator<GroupComponent>);
    // Waits for the game components: "Pop".
    add("Crouch", &Creator<CrouchComponent>);
    add("Combat", &Creator<CombatComponent>);
    add("Idle", &Creator<IdleComponent>);
    add("Music", &Creator<BGMusicComponent>);
    add("BGMusic", &Creator<BGMusicComponent>);
    add("Cam2D", &Creator<Cam2DComponent>);
    add("Transition", &Creator<TransitionComponent>);
    add("TeleportEntry", &Creator<TeleportEntryComponent>);
    // Waits for the game components: "Overworld", "Throw", "AttachmentInformant".
    add("Bound", &Creator<BoundingComponent>);
    add("Bounds", &Creator<BoundingComponent>);
    add("Bounding", &Creator<BoundingComponent>);
    // Waits for the game components: "Equipment"; the front end: "HUD".
    add("Title", &Creator<TitleComponent>);
    add("Loot", &Creator<LootComponent>);
    add("DynEntRec", &Creator<DynEntRecComponent>);
    add("AutoCollect", &Creator<AutoCollectComponent>);
    // Waits for the game components: "SineWave", "Crawl".
    add("Touch", &Creator<TouchComponent>);
    add("Secret", &Creator<SecretComponent>);
    add("Damage", &Creator<DamageComponent>);
    add("Swim", &Creator<SwimComponent>);
    add("Elevator", &Creator<ElevatorComponent>);
    add("ElevatorCaller", &Creator<ElevatorCallerComponent>);
    // Waits for the game components: "Flying".
    add("World", &Creator<WorldComponent>);
    add("PlayTime", &Creator<PlayTimeComponent>);
    add("Seed", &Creator<SeedComponent>);
    add("EventLock", &Creator<EventLockComponent>);
    // Waits for the game components: "Vendor".
    add("Salable", &Creator<SalableComponent>);
    // Waits for the game components: "Homing", "Boomerang", "Radial", "Contact".
    add("NewGamePlus", &Creator<NewGamePlusComponent>);
    add("Rollover", &Creator<RolloverComponent>);
    add("Opportunity", &Creator<OpportunityComponent>);
    // Waits for travel: "Succession".
    add("TeleportHelper", &Creator<TeleportHelperComponent>);
    add("DoorProxy", &Creator<DoorProxyComponent>);
    add("SubWeapDir", &Creator<SubWeapDirComponent>);
    add("Streak", &Creator<StreakComponent>);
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
