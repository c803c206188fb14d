#include "DamageRules.h"

#include "DamageComponent.h"
#include "DamageInstance.h"
#include "ResolveComponent.h"

void ApplyDamageRulesHook(DamageInstance& damage) {
    // Each step sees the record as the steps before it left it. A handle that no longer resolves, or an
    // object whose entity has no rules, is passed over; one entity named twice is asked once per role.
    struct Party {
        NHandle DamageInstance::*handle;
        DamageRuleRole role;
    } const parties[] = {{&DamageInstance::Instigator, DamageRuleRole::Instigator},
                         {&DamageInstance::Causer, DamageRuleRole::Causer},
                         {&DamageInstance::Target, DamageRuleRole::Target}};
    for (Party const& party : parties) {
        if (DamageComponent* const rules = ResolveComponent<DamageComponent>((damage.*party.handle).GetObject())) rules->ApplyRules(damage, party.role);
    }
}
