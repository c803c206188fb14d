#include "GameConditions.h"


NUtilMap<GameConditionPredicate, NHashedString>& GameConditionPredicates() {
    static NUtilMap<GameConditionPredicate, NHashedString> table;
    static bool filled = false;
    if (!filled) {
        filled = true;
        FillGameConditionPredicates(table);
    }
    return table;
}

void FillGameConditionPredicates(NUtilMap<GameConditionPredicate, NHashedString>&) {
    // Waits for the game components: the 15 condition words ("whatever", "secret", "onscreen",
    // "offscreen", "isequippable", "issalable", "hasinv" and the rest) with their predicates.
}

bool HandleGameCondition(bool& result, NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NUtilMap<GameConditionPredicate, NHashedString>& table = GameConditionPredicates();
    auto* const node = table.find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(name));
    if (node == nullptr || node->value == nullptr) return false;
    result = node->value(words, self, other);
    return true;
}
