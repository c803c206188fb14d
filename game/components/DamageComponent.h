#pragma once
// Lets an entity rewrite the damage that passes through it. Its definition holds small rules of the form
// "operation property value" ("Scale Damage 2", "Set CanDamage 0"), each bound to the part the entity
// plays in a hit: the one responsible (Instigator), the thing that strikes (Causer) or the one struck
// (Target). The owner never calls them: the game's global damage hook (DamageRules.h) hands every damage
// record to the rules of its instigator, causer and target in that order, before the health decides
// anything. Rules can be filtered by damage type, named, and switched on and off at run time; the state of
// every named rule is saved. Does not tick, fires nothing. Main thread only.
//
// Definition: "Rule" children with "Role", optional "Name", "Type" or "NotType" (the latter wins) and
// "Active"; each of their "Logic" children's "Text" is one rule sharing those settings. An
// "InactiveRules" (and, in saves, "ActiveRules") child lists "Rule" entries by "Name" to switch off (on).

#include "DamageInstance.h"
#include "NSerialComponent.h"
#include "NUtilVector.h"

enum class DamageRuleRole { None = 0, Instigator = 1, Causer = 2, Target = 3 };
enum class DamageRuleOperation { None = 0, Set = 1, Add = 2, Scale = 3, Power = 4, Min = 5, Max = 6 };

struct DamageRule {
    DamageRuleRole role = DamageRuleRole::None;
    DamageRuleOperation operation = DamageRuleOperation::None;
    NHashedString property;  // "Damage", "Knockback", "Falloff", "CanBounce", "CanDamage"; others change nothing
    NHashedString type;      // damage-type filter; the "NULL" name takes every type
    bool notType = false;    // the filter takes every type but its own
    float value = 0.0f;
    NHashedString name;      // the "NULL" name: an unnamed rule, which no name switches and no save records
    bool active = true;
};

class DamageComponent : public NSerialComponent {
    N_DECLARE_RTTI(DamageComponent, NSerialComponent)
public:
    // Flags count as set above this magnitude, so "Set CanBounce -1" sets and "Set CanBounce 0.00005" clears.
    static constexpr float kFlagThreshold = 0.0001f;

    NUtilVector<DamageRule> rules;  // in definition order; only the active flags change after reading

    explicit DamageComponent(EEnforcement enforcement = kEnforce);
    ~DamageComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;     // "Damage"
    void WriteSerialData(NDefFileNode& block) override;  // the named rules' states

    // One rule from its text; a text of fewer than three tokens adds nothing, tokens past the third are ignored.
    void AddRule(NString const& text, NHashedString roleWord, NHashedString type, bool notType, bool active, NHashedString name);
    // Every rule of that name; the "NULL" name switches none (unnamed rules keep their definition's state).
    void SetRuleActive(NHashedString name, bool active);
    void ApplyRules(DamageInstance& damage, DamageRuleRole role);  // the active rules of that role whose filter passes, in order
    static void ApplyRule(DamageInstance& damage, DamageRule const& rule);
};
