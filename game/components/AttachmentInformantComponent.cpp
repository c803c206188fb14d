/*
 * Turns a thrower's definition and each prepared throw into the answers the animation component
 * asks for when an attachment spawns something. ReadDefinition and PrepareThrow fill the
 * component's fields, and PostBuildComponent registers static hooks with the animation component.
 * Each hook finds the informant again from the owner it is given, so no hook holds a pointer to
 * this component. The velocity is computed at preparation from the thrown entity's definition,
 * while facing and the thrower's own motion are applied only at the spawn, so a throw must be
 * prepared before its animation reaches the spawn.
 */
#include "AttachmentInformantComponent.h"

#include <cmath>

#include "NAnimComponent.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

namespace {

struct Words {
    NHashedString nextEnt{"NextEnt"}, cost{"Cost"}, name{"Name"}, target{"Target"}, leading{"Leading"}, angle{"Angle"};
    NHashedString nextEntity{"NextEntity"}, nextVelocity{"NextVelocity"};
    NHashedString throwName{"Throw"}, initialVelocity{"InitialVelocity"}, inherit{"Inherit"}, vector{"Vector"};
    // Indexed by EThrowMode, so the order here must match the enum: mode 1 picks "Upwards".
    NHashedString modes[3] = {NHashedString("Normal"), NHashedString("Upwards"), NHashedString("Drop")};
};

Words const& W() {
    // Built at the first call rather than during static initialisation, then shared by every
    // instance.
    static Words const words;
    return words;
}

AttachmentInformantComponent* InformantOf(NEntity* entity) { return entity != nullptr ? entity->GetComponent<AttachmentInformantComponent>() : nullptr; }

// The spawned entity's own definition (its first file, no alias) may set the aim's leading or angle.
float ThrownOverride(NEntity* spawned, NHashedString child, float value) {
    // Only a spawned entity that carries an informant itself can override; for anything else the
    // thrower's value stands.
    if (InformantOf(spawned) == nullptr || spawned->defFiles.count == 0) return value;
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetDefFile(spawned->defFiles[0]);
    NDefFileNode const* const node = root->GetChildByName(W().throwName)->GetChildByName(child);
    return node->keys.contains(child) ? node->GetKeyValue(child).ToFloat() : value;
}

}  // namespace

AttachmentInformantComponent::AttachmentInformantComponent(EEnforcement enforcement) : NSerialComponent(enforcement), NextVelocity(0.0f, 0.0f, 0.0f) {}

AttachmentInformantComponent::~AttachmentInformantComponent() {}

void AttachmentInformantComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    Words const& w = W();
    // Preparing here sets NextEntity, NextVelocity and, if the definition has one, Inherit, so an
    // entity that names "NextEnt" can throw without any call to PrepareThrow.
    if (node.keys.contains(w.nextEnt)) PrepareThrow(node.GetKeyValue(w.nextEnt), owner != nullptr ? owner->GetHandle() : NHandle(), kThrowNormal);
    for (NDefFileNodeIter it(&node, w.cost); it.IsValid(); it.Next()) {
        NDefFileNode const* const cost = it.Get();
        if (!cost->keys.contains(w.name) || !cost->keys.contains(w.cost)) continue;
        CostName = cost->GetKeyValue(w.name).ToHashedString(false);
        Cost = cost->GetKeyValue(w.cost).ToInt();
    }
    if (node.keys.contains(w.target)) Target = node.GetKeyValue(w.target).ToHashedString(false);
    if (node.keys.contains(w.leading)) Leading = node.GetKeyValue(w.leading).ToFloat();
    if (node.keys.contains(w.angle)) Angle = node.GetKeyValue(w.angle).ToFloat();
    // Read after the "NextEnt" preparation so that a saved entity and velocity replace the ones
    // just computed; the other order would lose a throw prepared before the save.
    ReadEZString(node, w.nextEntity, NextEntity);
    ReadEZVec3(node, w.nextVelocity, NextVelocity);
}

void AttachmentInformantComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    NAnimComponent* const anim = owner != nullptr ? owner->GetComponent<NAnimComponent>() : nullptr;
    if (anim == nullptr) return;
    // Emptying each list before the push leaves exactly one function in it, even if the component
    // is built again or another one had registered first.
    anim->SpawnNameCallback.functions.free();
    anim->SpawnNameCallback.functions.push(&NextEntityHook);
    anim->LaunchVelocityCallback.functions.free();
    anim->LaunchVelocityCallback.functions.push(&NextVelocityHook);
    anim->SpawnCostCallback.functions.free();
    anim->SpawnCostCallback.functions.push(&CostHook);
    anim->TargetTokenCallback.functions.free();
    anim->TargetTokenCallback.functions.push(&TargetHook);
    anim->LeadFactorCallback.functions.free();
    anim->LeadFactorCallback.functions.push(&LeadingHook);
    anim->LaunchAngleCallback.functions.free();
    anim->LaunchAngleCallback.functions.push(&AngleHook);
}

NHashedString AttachmentInformantComponent::GetSerialDataTag() {
    static NHashedString const tag("AttachmentInformant");
    return tag;
}

void AttachmentInformantComponent::WriteSerialData(NDefFileNode& block) {
    WriteEZString(block, W().nextEntity, NextEntity);
    WriteEZVec3(block, W().nextVelocity, NextVelocity);
}

void AttachmentInformantComponent::PrepareThrow(NString const& entityName, NHandle, int mode) {
    NextEntity = entityName;
    NextVelocity = ComputeThrowVelocity(entityName, mode);
}

// Walks Throw, InitialVelocity, the mode's name, then Vector; mode 2, for example, reads
// Throw/InitialVelocity/Drop/Vector. The lookups are chained without null checks because a child
// that isn't there comes back as a node marked dummy. Besides returning the vector this changes
// Inherit, which NextVelocityHook reads later.
NVec3 AttachmentInformantComponent::ComputeThrowVelocity(NString const& entityName, int mode) {
    Words const& w = W();
    NDefFileNode const* const root = NDefMgr::GetInstance()->GetAliasedDefFile(entityName.ToHashedString(false));
    NDefFileNode const* const initial = root->GetChildByName(w.throwName)->GetChildByName(w.initialVelocity);
    // Leaves before Inherit is touched, so an entity without launch data keeps the share set by
    // the previous computation.
    if (initial->dummy != 0) return NVec3(0.0f, 0.0f, 0.0f);
    Inherit = initial->GetKeyValue(w.inherit).ToFloat();
    // Guards the index into the three mode names. It comes after Inherit is set, so a mode outside
    // the range still updates the share.
    if (mode < kThrowNormal || mode > kThrowDrop) return NVec3(0.0f, 0.0f, 0.0f);
    return ReadVector3(*initial->GetChildByName(w.modes[mode])->GetChildByName(w.vector));
}

bool AttachmentInformantComponent::IsThrowing(NRTTIBase* object) {
    NAnimComponent const* const anim = ResolveComponent<NAnimComponent>(object);
    if (anim == nullptr) return false;
    static NHashedString const sequences[] = {NHashedString("Throw"), NHashedString("AIR_Throw"), NHashedString("Drop")};
    for (NHashedString const& name : sequences) {
        if (anim->IsPlaying(name)) return true;
    }
    return false;
}

NString AttachmentInformantComponent::NextEntityHook(NEntity* owner, NHashedString) {
    // An owner without an informant gets an empty name; otherwise the prepared entity is returned
    // and stays prepared for the next spawn.
    AttachmentInformantComponent const* const informant = InformantOf(owner);
    return informant != nullptr ? informant->NextEntity : NString();
}

// Builds the final launch in three steps: take the prepared velocity or the spawned entity's own,
// turn its x to the facing, then add the thrower's share. The result isn't stored, so NextVelocity
// stays as prepared and later spawns start from it again.
NVec3 AttachmentInformantComponent::NextVelocityHook(NEntity* owner, NHashedString, NEntity* spawned) {
    AttachmentInformantComponent* const informant = InformantOf(owner);
    if (informant == nullptr) return NVec3(0.0f, 0.0f, 0.0f);
    NVec3 v = informant->NextVelocity;
    // Nothing prepared: a thrown thing that is itself a thrower flies as its own definition says.
    if (informant->NextEntity.length <= 0 && !(v.LengthSquared() > 0.0f) && InformantOf(spawned) != nullptr && spawned->defFiles.count > 0) {
        // ComputeThrowVelocity looks definitions up by alias, so the spawned entity's first
        // definition file is turned back into its alias. The call also replaces the thrower's
        // Inherit, which is used below.
        NHashedString const alias = NDefMgr::GetInstance()->FindAliasFor(spawned->defFiles[0]);
        v = informant->ComputeThrowVelocity(NString(alias), kThrowNormal);
    }
    NFacingComponent const* facing = spawned != nullptr ? spawned->GetComponent<NFacingComponent>() : nullptr;
    // The spawned entity's facing takes precedence; the thrower's is only the fallback.
    if (facing == nullptr && owner != nullptr) facing = owner->GetComponent<NFacingComponent>();
    if (facing != nullptr && facing->facing >= NFacingComponent::kLeft && facing->facing <= NFacingComponent::kDown) {
        // The prepared x counts as a magnitude and the facing supplies the sign: 300 or -300 with
        // a direction x of -1 both give -300.
        v.x = std::fabs(v.x) * facing->GetFacingDirection().x;
    }
    // Added after the facing step so that the thrower's motion keeps its own sign: -300 with a
    // thrower at -100 and Inherit 0.5 becomes -350. The owner can't be null here, since an
    // informant was found on it.
    if (NSpatialComponent const* const spatial = owner->GetComponent<NSpatialComponent>()) v = v + spatial->Game_Curr.Velocity * informant->Inherit;
    return v;
}

void AttachmentInformantComponent::CostHook(NEntity* owner, NHashedString, NHashedString& name, int& amount) {
    AttachmentInformantComponent const* const informant = InformantOf(owner);
    // Returning early leaves name and amount as the caller passed them.
    if (informant == nullptr || informant->CostName == NHashedString()) return;
    name = informant->CostName;
    amount = informant->Cost;
}

NHashedString AttachmentInformantComponent::TargetHook(NEntity* owner) {
    AttachmentInformantComponent const* const informant = InformantOf(owner);
    return informant != nullptr ? informant->Target : NHashedString();
}

float AttachmentInformantComponent::LeadingHook(NEntity* owner, NHandle, NEntity* spawned) {
    AttachmentInformantComponent const* const informant = InformantOf(owner);
    // An unaimed thrower answers zero before any override is looked at, so a spawned entity's own
    // leading counts only when there is a target. AngleHook follows the same rule.
    if (informant == nullptr || informant->Target == NHashedString()) return 0.0f;
    return ThrownOverride(spawned, W().leading, informant->Leading);
}

float AttachmentInformantComponent::AngleHook(NEntity* owner, NHandle, NEntity* spawned) {
    AttachmentInformantComponent const* const informant = InformantOf(owner);
    if (informant == nullptr || informant->Target == NHashedString()) return 0.0f;
    return ThrownOverride(spawned, W().angle, informant->Angle);
}
