#include "GameComponentFactory.h"

#include "BGMusicComponent.h"
#include "BoundingComponent.h"
#include "Cam2DComponent.h"
#include "ClimbComponent.h"
#include "CrouchComponent.h"
#include "NEntity.h"
#include "NHashedString.h"
#include "SeedComponent.h"
#include "SessionCounters.h"
#include "StartPoints.h"
#include "SwimComponent.h"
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
    // Waits for the game components: "Teleport", "Door".
    add("Climb", &Creator<ClimbComponent>);
    add("Hidden", &Creator<HiddenComponent>);
    // Waits for the game components: "Bullet", "Group", "Pop".
    add("Crouch", &Creator<CrouchComponent>);
    // Waits for the game components: "Combat".
    add("Idle", &Creator<IdleComponent>);
    add("Music", &Creator<BGMusicComponent>);
    add("BGMusic", &Creator<BGMusicComponent>);
    add("Cam2D", &Creator<Cam2DComponent>);
    add("Transition", &Creator<TransitionComponent>);
    // Waits for the game components: "TeleportEntry", "Overworld", "Throw", "AttachmentInformant".
    add("Bound", &Creator<BoundingComponent>);
    add("Bounds", &Creator<BoundingComponent>);
    add("Bounding", &Creator<BoundingComponent>);
    // Waits for the game components: "Equipment"; the front end: "HUD"; the game components: "Title",
    // "Loot", "DynEntRec", "AutoCollect", "SineWave", "Crawl".
    add("Touch", &Creator<TouchComponent>);
    add("Secret", &Creator<SecretComponent>);
    // Waits for the game components: "Damage".
    add("Swim", &Creator<SwimComponent>);
    // Waits for the game components: "Elevator", "ElevatorCaller", "Flying".
    add("World", &Creator<WorldComponent>);
    add("PlayTime", &Creator<PlayTimeComponent>);
    add("Seed", &Creator<SeedComponent>);
    add("EventLock", &Creator<EventLockComponent>);
    // Waits for the game components: "Vendor", "Salable", "Homing", "Boomerang", "Radial", "Contact".
    add("NewGamePlus", &Creator<NewGamePlusComponent>);
    add("Rollover", &Creator<RolloverComponent>);
    // Waits for the level generator: "Opportunity"; travel: "Succession";
    // the game components: "TeleportHelper", "DoorProxy", "SubWeapDir".
    add("Streak", &Creator<StreakComponent>);
    // Waits for the game components: "Legacy", "RLFWItem".
}

NDefinedComponent* CreateGameComponent(NEntity* entity, NHashedString name) {
    if (entity == nullptr) return nullptr;
    NUtilMap<GameComponentCreator, NHashedString>& table = GameComponentCreators();
    auto* const node = table.find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(name));
    if (node == nullptr || node->value == nullptr) return nullptr;
    return node->value(entity);
}
