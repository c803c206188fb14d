#include "DamageRules.h"

#include "DamageInstance.h"

void ApplyDamageRulesHook(DamageInstance&) {
    // Waits for the game components: the DamageComponent rules of the record's Instigator, Causer and
    // Target (roles 1, 2, 3), applied in that order. Until then a record passes unchanged.
}
