/*
 * Maps component words to functions that put the matching component on an entity. A request enters
 * at CreateGameComponent, which takes the shared table from GameComponentCreators, finds the
 * word's creator and runs it on the entity. The first request also fills the table through
 * FillGameComponentCreators. Filling and lookup must fold case through the same string table call,
 * or the keys would not meet.
 */
#include "GameComponentFactory.h"

#include "AttachmentInformantComponent.h"
#include "AutoCollectComponent.h"
#include "BGMusicComponent.h"
#include "BoomerangComponent.h"
#include "BoundingComponent.h"
#include "BulletComponent.h"
#include "Cam2DComponent.h"
#include "ClimbComponent.h"
#include "CombatComponent.h"
#include "ContactComponent.h"
#include "CrawlComponent.h"
#include "CrouchComponent.h"
#include "DamageComponent.h"
#include "DoorComponents.h"
#include "DynEntRecComponent.h"
#include "ElevatorComponents.h"
#include "EquipmentComponent.h"
#include "FlyingComponent.h"
#include "GroupComponent.h"
#include "HUDComponent.h"
#include "HomingComponent.h"
#include "LegacyComponent.h"
#include "LootComponent.h"
#include "NEntity.h"
#include "NHashedString.h"
#include "OpportunityComponent.h"
#include "OverworldComponent.h"
#include "PopComponent.h"
#include "RLFWItemComponent.h"
#include "RadialComponent.h"
#include "SalableComponent.h"
#include "SeedComponent.h"
#include "SessionCounters.h"
#include "SineWaveComponent.h"
#include "StartPoints.h"
#include "SubWeapDirComponent.h"
#include "SuccessionComponent.h"
#include "SwimComponent.h"
#include "TeleportComponent.h"
#include "TitleComponent.h"
#include "TouchTriggers.h"
#include "VendorComponent.h"
#include "WorldComponent.h"

namespace {

// One creator per class: the entity's component of that class, made when it holds none.
template <class T>
NDefinedComponent* Creator(NEntity* entity) {
    // Each instantiation is a plain function, so its address fits the GameComponentCreator pointer
    // stored in the table. A class whose pointer does not convert to NDefinedComponent* fails to
    // compile here.
    return entity->TryAddComponent<T>();
}

}  // namespace

// The table is built inside the function on the first call, so it does not depend on the order in
// which global objects are initialised. Callers get a reference to the one shared table, and a
// change made through it affects later lookups.
NUtilMap<GameComponentCreator, NHashedString>& GameComponentCreators() {
    static NUtilMap<GameComponentCreator, NHashedString> table;
    static bool filled = false;
    if (!filled) {
        // Set before the fill, so a call that came back here during the fill would get the table
        // as it stands instead of starting a second fill.
        filled = true;
        FillGameComponentCreators(table);
    }
    return table;
}

// Works on whichever table it is given and does not touch the filled flag, which belongs to
// GameComponentCreators.
void FillGameComponentCreators(NUtilMap<GameComponentCreator, NHashedString>& table) {
    NHashedStringTable* const strings = NHashedStringTable::GetInstance();
    // The map takes the value first and the key second. The key is the case-folded hash of the
    // word, not the plain hash, so a lookup with an unfolded name could miss.
    auto const add = [&](char const* word, GameComponentCreator creator) { table.insert(creator, strings->MakeCaseInsensitive(NHashedString(word))); };
    // The words in their order; a class several words reach is one component, saved under the tag its
    // class names.
    add("Start", &Creator<DebugStartComponent>);
    add("DebugStart", &Creator<DebugStartComponent>);
    add("Teleport", &Creator<TeleportComponent>);
    add("Door", &Creator<DoorComponent>);
    add("Climb", &Creator<ClimbComponent>);
    add("Hidden", &Creator<HiddenComponent>);
    add("Bullet", &Creator<BulletComponent>);
    add("Group", &Creator<GroupComponent>);
    add("Pop", &Creator<PopComponent>);
    add("Crouch", &Creator<CrouchComponent>);
    add("Combat", &Creator<CombatComponent>);
    add("Idle", &Creator<IdleComponent>);
    add("Music", &Creator<BGMusicComponent>);
    // Same creator as "Music": an entity whose definition has both words gets its component from
    // the first and the same one back from the second.
    add("BGMusic", &Creator<BGMusicComponent>);
    add("Cam2D", &Creator<Cam2DComponent>);
    add("Transition", &Creator<TransitionComponent>);
    add("TeleportEntry", &Creator<TeleportEntryComponent>);
    add("Overworld", &Creator<OverworldComponent>);
    // The word alone decides the class, and nothing derives it from the class name: "Throw" leads
    // to AttachmentInformantComponent just as the longer word below does.
    add("Throw", &Creator<AttachmentInformantComponent>);
    add("AttachmentInformant", &Creator<AttachmentInformantComponent>);
    add("Bound", &Creator<BoundingComponent>);
    add("Bounds", &Creator<BoundingComponent>);
    add("Bounding", &Creator<BoundingComponent>);
    add("Equipment", &Creator<EquipmentComponent>);
    add("HUD", &Creator<HUDComponent>);
    add("Title", &Creator<TitleComponent>);
    add("Loot", &Creator<LootComponent>);
    add("DynEntRec", &Creator<DynEntRecComponent>);
    add("AutoCollect", &Creator<AutoCollectComponent>);
    add("SineWave", &Creator<SineWaveComponent>);
    add("Crawl", &Creator<CrawlComponent>);
    add("Touch", &Creator<TouchComponent>);
    add("Secret", &Creator<SecretComponent>);
    add("Damage", &Creator<DamageComponent>);
    add("Swim", &Creator<SwimComponent>);
    add("Elevator", &Creator<ElevatorComponent>);
    // Keys are hashes of whole words, so "ElevatorCaller" is a separate entry that the shorter
    // "Elevator" above does not catch.
    add("ElevatorCaller", &Creator<ElevatorCallerComponent>);
    add("Flying", &Creator<FlyingComponent>);
    add("World", &Creator<WorldComponent>);
    add("PlayTime", &Creator<PlayTimeComponent>);
    add("Seed", &Creator<SeedComponent>);
    add("EventLock", &Creator<EventLockComponent>);
    add("EventLockHolder", &Creator<EventLockHolderComponent>);
    add("Vendor", &Creator<VendorComponent>);
    add("Salable", &Creator<SalableComponent>);
    add("Homing", &Creator<HomingComponent>);
    add("Boomerang", &Creator<BoomerangComponent>);
    add("Radial", &Creator<RadialComponent>);
    add("Contact", &Creator<ContactComponent>);
    add("NewGamePlus", &Creator<NewGamePlusComponent>);
    add("Rollover", &Creator<RolloverComponent>);
    add("Opportunity", &Creator<OpportunityComponent>);
    add("Succession", &Creator<SuccessionComponent>);
    add("TeleportHelper", &Creator<TeleportHelperComponent>);
    add("DoorProxy", &Creator<DoorProxyComponent>);
    add("SubWeapDir", &Creator<SubWeapDirComponent>);
    add("Streak", &Creator<StreakComponent>);
    add("Legacy", &Creator<LegacyComponent>);
    // A new game word needs its own line in this list; without one CreateGameComponent returns
    // null for it.
    add("RLFWItem", &Creator<RLFWItemComponent>);
}

// For the name "door", folding gives the key stored for "Door", the node holds
// Creator<DoorComponent>, and that call returns the entity's door component. An unknown word
// returns before any creator runs, so the entity is left unchanged.
NDefinedComponent* CreateGameComponent(NEntity* entity, NHashedString name) {
    // Must come before the creator call, because Creator uses the entity pointer without checking
    // it.
    if (entity == nullptr) return nullptr;
    NUtilMap<GameComponentCreator, NHashedString>& table = GameComponentCreators();
    auto* const node = table.find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(name));
    // Covers both a word with no entry and an entry that holds no creator, which the writable
    // table allows.
    if (node == nullptr || node->value == nullptr) return nullptr;
    return node->value(entity);
}
