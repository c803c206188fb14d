#include "GameComponentFactory.h"

#include "NHashedString.h"

NUtilMap<GameComponentCreator, NHashedString>& GameComponentCreators() {
    static NUtilMap<GameComponentCreator, NHashedString> table;
    static bool filled = false;
    if (!filled) {
        filled = true;
        FillGameComponentCreators(table);
    }
    return table;
}

void FillGameComponentCreators(NUtilMap<GameComponentCreator, NHashedString>&) {
    // Waits for the game components: the 58 words of the game's components ("Start", "DebugStart",
    // "Teleport", "Door" and the rest), each entered with the creator of its class.
}

NDefinedComponent* CreateGameComponent(NEntity* entity, NHashedString name) {
    if (entity == nullptr) return nullptr;
    NUtilMap<GameComponentCreator, NHashedString>& table = GameComponentCreators();
    auto* const node = table.find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(name));
    if (node == nullptr || node->value == nullptr) return nullptr;
    return node->value(entity);
}
