#include "GameActions.h"

NUtilMap<GameActionHandler, NHashedString>& GameActionMap() {
    static NUtilMap<GameActionHandler, NHashedString> map;
    static bool filled = false;
    if (!filled) {
        filled = true;
        FillGameActionMap(map);
    }
    return map;
}

void FillGameActionMap(NUtilMap<GameActionHandler, NHashedString>&) {
    // Waits for the player and actions: the game's 44 command names with their 40 handlers (motion,
    // combat, equipment and trade, effects, world and spawning, session and presentation).
}

bool DispatchGameAction(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NUtilMap<GameActionHandler, NHashedString>& map = GameActionMap();
    auto* const node = map.find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(name));
    if (node == nullptr || node->value == nullptr) return false;
    node->value(words, self, other);
    return true;
}
