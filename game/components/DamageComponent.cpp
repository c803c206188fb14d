/*
 * Turns rule text into DamageRule records once, then passes damage records through them as plain
 * arithmetic. ReadDefinition fills the list through AddRule and applies the name lists afterwards,
 * because SetRuleActive reaches only rules already in the list. WriteSerialData writes those same
 * two lists, so a saved state comes back through the ordinary reading path. ApplyRules picks rules
 * by role, active flag and type, and ApplyRule changes the record at once, so list order matters:
 * from Damage 10, "Add Damage 5" then "Scale Damage 2" gives 30, the reverse order 25.
 */
#include "DamageComponent.h"

#include <cmath>

#include "NDefFileNode.h"
#include "NTextUtils.h"

namespace {

// The words are hashed once here, so reading a definition and applying a rule to a hit build no
// new names for them.
struct DamageWords {
    NHashedString rule{"Rule"}, role{"Role"}, logic{"Logic"}, name{"Name"}, type{"Type"}, notType{"NotType"}, active{"Active"}, text{"Text"};
    NHashedString inactiveRules{"InactiveRules"}, activeRules{"ActiveRules"};
    NHashedString instigator{"Instigator"}, causer{"Causer"}, target{"Target"};
    NHashedString damage{"Damage"}, knockback{"Knockback"}, falloff{"Falloff"}, canBounce{"CanBounce"}, canDamage{"CanDamage"};
};

DamageWords const& DamageW() {
    // Built on the first call, so it does not depend on the order in which static objects of other
    // source files are constructed.
    static DamageWords const words;
    return words;
}

DamageRuleOperation OperationOf(NHashedString word) {
    // The order must follow DamageRuleOperation, since index i becomes value i + 1 and 0 is kept
    // for None: "Scale" sits at index 2 and gives 3. A new operation needs its word here, its
    // enumerator and a larger loop bound.
    static NHashedString const names[] = {NHashedString("Set"), NHashedString("Add"), NHashedString("Scale"),
                                          NHashedString("Power"), NHashedString("Min"), NHashedString("Max")};
    for (int i = 0; i < 6; ++i) {
        if (word == names[i]) return static_cast<DamageRuleOperation>(i + 1);
    }
    // A rule with an unknown word is still stored, but ApplyRule then writes back the value it
    // read.
    return DamageRuleOperation::None;
}

DamageRuleRole RoleOf(NHashedString word) {
    if (word == DamageW().instigator) return DamageRuleRole::Instigator;
    if (word == DamageW().causer) return DamageRuleRole::Causer;
    if (word == DamageW().target) return DamageRuleRole::Target;
    // The damage hook asks for the three real roles, so a rule that ends up with None stays in the
    // list without being applied by it.
    return DamageRuleRole::None;
}

// A list of rule names ("InactiveRules" or "ActiveRules") applied to the rules: a child without a name,
// or with the unnamed rules' "NULL", matches none.
void ApplyNameList(DamageComponent& component, NDefFileNode const& node, NHashedString listName, bool active) {
    NDefFileNode const* const list = node.GetChildByName(listName);
    for (NDefFileNodeIter it(list, DamageW().rule); it.IsValid(); it.Next()) {
        NDefFileNode const* const entry = it.Get();
        if (!entry->keys.contains(DamageW().name)) continue;
        component.SetRuleActive(entry->GetKeyValue(DamageW().name).ToHashedString(false), active);
    }
}

// One child per distinct name of the rules in that state, in list order.
void WriteNameList(NUtilVector<DamageRule> const& rules, NDefFileNode& block, NHashedString listName, bool active) {
    NUtilVector<NHashedString> written;
    for (uint32_t i = 0; i < rules.count; ++i) {
        DamageRule const& rule = rules[i];
        // Loading switches all rules of a name together, so one entry per name is enough: three
        // active rules sharing a name write one "Rule" child.
        if (rule.active != active || rule.name == NHashedString() || written.contains(rule.name)) continue;
        written.push(rule.name);
        // Requested only once a rule qualifies, so a state that no named rule is in asks for no
        // list node.
        NDefFileNode& list = block.GetChildForOutput(listName);
        NDefFileNode entry;
        entry.name = DamageW().rule;
        entry.SetKeyValueHashed(DamageW().name, rule.name);
        list.children.push(entry);
    }
}

}  // namespace

DamageComponent::DamageComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

DamageComponent::~DamageComponent() { rules.free(); }

void DamageComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    DamageWords const& w = DamageW();
    for (NDefFileNodeIter it(&node, w.rule); it.IsValid(); it.Next()) {
        NDefFileNode const* const ruleNode = it.Get();
        NHashedString const roleWord = ruleNode->GetKeyValue(w.role).ToHashedString(false);
        NHashedString const name = ruleNode->keys.contains(w.name) ? ruleNode->GetKeyValue(w.name).ToHashedString(false) : NHashedString();
        NHashedString type = ruleNode->keys.contains(w.type) ? ruleNode->GetKeyValue(w.type).ToHashedString(false) : NHashedString();
        bool notType = false;
        if (ruleNode->keys.contains(w.notType)) {
            type = ruleNode->GetKeyValue(w.notType).ToHashedString(false);
            notType = true;
        }
        // A rule without "Active" starts switched on.
        bool const active = ruleNode->keys.contains(w.active) ? StringToBool(ruleNode->GetKeyValue(w.active).text) : true;
        // Each "Logic" child becomes a separate rule with the same role, filter, name and state; a
        // "Rule" without such children adds nothing.
        for (NDefFileNodeIter logic(ruleNode, w.logic); logic.IsValid(); logic.Next()) {
            AddRule(logic.Get()->GetKeyValue(w.text), roleWord, type, notType, active, name);
        }
    }
    // The lists override the rule's own "Active", so they must come after the loop above. A name
    // in both lists ends up on, because the second call has the last word.
    ApplyNameList(*this, node, w.inactiveRules, false);
    // A rule switched on at run time comes back on, whatever its definition says.
    ApplyNameList(*this, node, w.activeRules, true);
}

void DamageComponent::PostBuildComponent(NHandle context, bool restored) { NSerialComponent::PostBuildComponent(context, restored); }

NHashedString DamageComponent::GetSerialDataTag() {
    static NHashedString const tag("Damage");
    return tag;
}

void DamageComponent::WriteSerialData(NDefFileNode& block) {
    // Both states are written, even where they equal the definition's, so a loaded rule does not
    // depend on its "Active" default.
    WriteNameList(rules, block, DamageW().inactiveRules, false);
    WriteNameList(rules, block, DamageW().activeRules, true);
}

void DamageComponent::AddRule(NString const& text, NHashedString roleWord, NHashedString type, bool notType, bool active, NHashedString name) {
    NUtilVector<NString> tokens;
    text.Tokenize(tokens);
    // Guards the three token reads below. "Scale Damage 2" becomes operation Scale, property
    // "Damage", value 2.
    if (tokens.count < 3) return;
    DamageRule rule;
    rule.role = RoleOf(roleWord);
    rule.operation = OperationOf(tokens[0].ToHashedString(false));
    rule.property = tokens[1].ToHashedString(false);
    rule.value = tokens[2].ToFloat();
    rule.type = type;
    rule.notType = notType;
    rule.name = name;
    rule.active = active;
    rules.push(rule);
}

void DamageComponent::SetRuleActive(NHashedString name, bool active) {
    // Unnamed rules hold this same name, so without the check one call would switch all of them.
    if (name == NHashedString()) return;
    for (uint32_t i = 0; i < rules.count; ++i) {
        if (rules[i].name == name) rules[i].active = active;
    }
}

void DamageComponent::ApplyRules(DamageInstance& damage, DamageRuleRole role) {
    for (uint32_t i = 0; i < rules.count; ++i) {
        DamageRule const& rule = rules[i];
        if (!rule.active || rule.role != role) continue;
        // With type "Fire", a plain filter passes Fire alone and a reversed one passes everything
        // else. A null type passes whatever notType says. ApplyRule never writes Type, so no rule
        // changes which later ones pass.
        bool const passes = rule.type == NHashedString() || (rule.notType ? rule.type != damage.Type : rule.type == damage.Type);
        if (passes) ApplyRule(damage, rule);
    }
}

void DamageComponent::ApplyRule(DamageInstance& damage, DamageRule const& rule) {
    DamageWords const& w = DamageW();
    // Stays null for the two flags and for unknown properties; the arithmetic below then runs on 0
    // and its result is dropped.
    float* field = nullptr;
    if (rule.property == w.damage) field = &damage.Damage;
    else if (rule.property == w.knockback) field = &damage.Knockback;
    else if (rule.property == w.falloff) field = &damage.Falloff;
    float const current = field != nullptr ? *field : 0.0f;
    float result = current;
    switch (rule.operation) {
        case DamageRuleOperation::Set: result = rule.value; break;
        case DamageRuleOperation::Add: result = current + rule.value; break;
        case DamageRuleOperation::Scale: result = current * rule.value; break;
        case DamageRuleOperation::Power: result = static_cast<float>(std::pow(static_cast<double>(current), static_cast<double>(rule.value))); break;
        // Min acts as a ceiling and Max as a floor: "Min Damage 8" turns 12 into 8 and leaves 5,
        // while "Max Damage 8" turns 5 into 8 and leaves 12.
        case DamageRuleOperation::Min: result = std::fmin(current, rule.value); break;
        case DamageRuleOperation::Max: result = std::fmax(current, rule.value); break;
        case DamageRuleOperation::None: break;
    }
    if (field != nullptr) *field = result;
    // Flags have no arithmetic: "Add CanDamage 1" changes nothing, "Set CanDamage 1" sets the
    // flag.
    if (rule.operation != DamageRuleOperation::Set) return;
    if (rule.property == w.canBounce) damage.CanBounce = std::fabs(rule.value) > kFlagThreshold;
    else if (rule.property == w.canDamage) damage.CanDamage = std::fabs(rule.value) > kFlagThreshold;
}
