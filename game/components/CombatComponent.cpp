// The combat component's data, saved state, targets and attack-state queries; the weapon hits are in
// CombatComponentHits.cpp.
#include "CombatComponent.h"

#include <initializer_list>

#include "NAnimComponent.h"
#include "NEntity.h"
#include "NTickableManager.h"

namespace {

struct CombatNames {
    NHashedString role{"Role"}, weapon{"weapon"}, damage{"Damage"}, knockback{"Knockback"}, falloff{"Falloff"}, type{"Type"},
        targetEnemy{"TargetEnemy"}, defTargets{"DefTargets"}, defTarget{"DefTarget"}, targetGUID{"TargetGUID"}, priority{"Priority"};
};
// The keys are hashed once, on the first call, and shared by reading and writing so that both use
// the same names.
CombatNames const& Names() {
    static CombatNames const names;
    return names;
}

bool Resolves(NHandle handle) { return handle.GetObject() != nullptr; }

}  // namespace

CombatComponent::CombatComponent(EEnforcement enforcement) : NSerialComponent(enforcement), type("DAMAGE_TYPE_UNKNOWN") {
    SetPriority(kTickPriority);
}

CombatComponent::~CombatComponent() = default;

NHashedString CombatComponent::GetSerialDataTag() {
    static NHashedString const tag("Combat");
    return tag;
}

void CombatComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    CombatNames const& n = Names();
    // The role can only switch the flag on: a missing or different role leaves it as it was. The
    // numbers below likewise keep their values when their keys are absent.
    if (node.keys.contains(n.role) && node.GetKeyValue(n.role).EqualsNoCase("weapon")) bIsWeapon = true;
    if (node.keys.contains(n.damage)) damage = node.GetKeyValue(n.damage).ToFloat();
    if (node.keys.contains(n.knockback)) knockback = node.GetKeyValue(n.knockback).ToFloat();
    if (node.keys.contains(n.falloff)) falloff = node.GetKeyValue(n.falloff).ToFloat();
    if (node.keys.contains(n.type)) type = node.GetKeyValue(n.type).ToHashedString(false);
    ReadEZHandle(node, n.targetEnemy, TargetEnemy);
    for (NDefFileNodeIter lists(&node, n.defTargets); lists.IsValid(); lists.Next()) {
        for (NDefFileNodeIter it(lists.Get(), n.defTarget); it.IsValid(); it.Next()) {
            NDefFileNode const* const entry = it.Get();
            // An entry needs both keys to count. AddDefTarget then drops a handle that resolves to
            // nothing at this moment, so the target has to exist by the time the block is read.
            if (!entry->keys.contains(n.targetGUID) || !entry->keys.contains(n.priority)) continue;
            AddDefTarget(EZTextToHandle(entry->GetKeyValue(n.targetGUID)), entry->GetKeyValue(n.priority).ToFloat());
        }
    }
}

void CombatComponent::WriteSerialData(NDefFileNode& block) {
    CombatNames const& n = Names();
    WriteEZHandle(block, n.targetEnemy, TargetEnemy);
    NDefFileNode* list = nullptr;
    for (NUtilMap<NUtilVector<NHandle>, float>::Iter it(DefTargets); it.valid(); it.next()) {
        NUtilVector<NHandle> const& bucket = it.node->value;
        for (uint32_t i = 0; i < bucket.count; ++i) {
            if (!Resolves(bucket[i])) continue;
            // The list node is made at the first live target, so a component without any writes no
            // empty list. Entries go out bucket by bucket in stored order, which keeps the first
            // handle of a bucket first when they are read back.
            if (list == nullptr) list = &block.GetChildForOutput(n.defTargets);
            NDefFileNode entry;
            entry.name = n.defTarget;
            entry.SetKeyValueFloat(n.priority, it.node->key);
            entry.SetKeyValueString(n.targetGUID, HandleToEZText(bucket[i]));
            list->children.push(entry);
        }
    }
}

void CombatComponent::Tick(uint8_t group, float) {
    if (group != kTickGroupFixedStep) return;
    for (NUtilMap<NUtilVector<NHandle>, float>::Iter it(DefTargets); it.valid(); it.next()) {
        NUtilVector<NHandle>& bucket = it.node->value;
        // Walking backward means an erase shifts only handles that were already checked, so none
        // is skipped.
        for (uint32_t i = bucket.count; i-- > 0;) {
            if (!Resolves(bucket[i])) bucket.erase(i, 1);
        }
        // Stepping the iterator back lets the loop's own next() arrive at the bucket after the
        // removed one.
        if (bucket.count == 0) DefTargets.removeAndStepBack(it);
    }
}

NHandle CombatComponent::GetTargetEnemy() { return Resolves(TargetEnemy) ? TargetEnemy : GetDefaultTarget(); }

NHandle CombatComponent::GetDefaultTarget() {
    NHandle found;
    if (DefTargets.count == 0) return found;
    NUtilMap<NUtilVector<NHandle>, float>::Iter it(DefTargets);
    // The iterator is placed past the end and stepped back once, to begin at the highest priority
    // and work down.
    it.node = NUtilTree::AfterLast<NUtilMap<NUtilVector<NHandle>, float>::Node>();
    it.prev();
    for (; it.valid(); it.prev()) {
        NUtilVector<NHandle> const& bucket = it.node->value;
        if (bucket.count == 0) continue;
        // Only the first handle of each bucket is tried. With a dead B before C at priority 5 and
        // a live A at priority 1, the answer is A until Tick prunes B, and C after that.
        found = bucket[0];
        if (Resolves(found)) return found;
    }
    return found;  // the last first handle looked at: gone, as none of them lives
}

void CombatComponent::AddDefTarget(NHandle target, float priority) {
    // Testing before the map is indexed keeps a dead handle from creating an empty bucket.
    // Duplicates are not filtered: a target added twice is stored twice.
    if (!Resolves(target)) return;
    DefTargets[priority].push(target);
}

NAnimComponent const* CombatComponent::Anim() const { return owner != nullptr ? owner->GetComponent<NAnimComponent>() : nullptr; }

bool CombatComponent::AnyPlaying(NAnimComponent const* anim, std::initializer_list<char const*> names) {
    // An entity without an animation component answers no to every attack question.
    if (anim == nullptr) return false;
    for (char const* name : names) {
        if (anim->IsPlaying(NHashedString(name))) return true;
    }
    return false;
}

bool CombatComponent::AttackPlaying(NAnimComponent const* anim) {
    // The windup already counts as attacking, and so do the three thrusts. The recovery does not:
    // it has its own query below, so a caller that wants the whole swing must ask both.
    return AnyPlaying(anim, {"AttackHighWindup", "AttackHigh", "AIR_AttackHighWindup", "AIR_AttackHigh", "AttackLow", "DownThrust", "UpThrust", "StabUp"});
}
bool CombatComponent::AttackCooldownPlaying(NAnimComponent const* anim) { return AnyPlaying(anim, {"AttackHighCooldown", "AIR_AttackHighCooldown"}); }

bool CombatComponent::IsAttacking() const { return AttackPlaying(Anim()); }
bool CombatComponent::IsInAttackCooldown() const { return AttackCooldownPlaying(Anim()); }
bool CombatComponent::IsDownThrusting() const { return AnyPlaying(Anim(), {"DownThrust"}); }
bool CombatComponent::IsUpThrusting() const { return AnyPlaying(Anim(), {"UpThrust"}); }
bool CombatComponent::IsStabbingUp() const { return AnyPlaying(Anim(), {"StabUp"}); }
bool CombatComponent::IsThrusting() const { return AnyPlaying(Anim(), {"DownThrust", "UpThrust", "StabUp"}); }
