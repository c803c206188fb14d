// The player's attacks and sub-weapons: which swing a press of "Interact" starts, and whether a press of
// "AltWeapon" or "Bomb" throws. The player only chooses and starts them; the hit, the thrown object and
// the payment come from the animation's events through the combat and attachment components.
#include "AttachmentInformantComponent.h"
#include "CombatComponent.h"
#include "CrouchComponent.h"
#include "GameActionWords.h"
#include "NAnimComponent.h"
#include "NDataComponent.h"
#include "NDefMgr.h"
#include "NDefFileNode.h"
#include "NLogicCore.h"
#include "NPhysicsComponent.h"
#include "Player.h"
#include "PlayerWorld.h"

namespace {

bool AnyPlaying(NAnimComponent* anim, std::initializer_list<char const*> names) {
    if (anim == nullptr) return false;
    for (char const* name : names) {
        if (anim->IsPlaying(NHashedString(name))) return true;
    }
    return false;
}

// The player's attachment informant takes what the next throw or swing launches and what it costs of
// which currency datum; the animation's attachment point then spawns and pays for it.
void Prepare(Player* player, NString const& definition, int mode, NHashedString currency, int cost) {
    AttachmentInformantComponent* const informant = player->GetComponent<AttachmentInformantComponent>();
    if (informant == nullptr) return;
    informant->PrepareThrow(definition, player->GetHandle(), mode);
    informant->CostName = currency;
    informant->Cost = cost;
}

}  // namespace

bool Player::IsAttacking() { return CombatComponent::AttackPlaying(GetComponent<NAnimComponent>()); }

bool Player::IsThrowing() { return AnyPlaying(GetComponent<NAnimComponent>(), {"Throw", "AIR_Throw", "Drop"}); }

bool Player::CanDoDirStab() {
    NDataComponent* const data = GetComponent<NDataComponent>();
    GenericData value;
    return data != nullptr && data->GetDatum(NHashedString("CanDoDirStab"), value) && value.GetBool();
}

bool Player::StartAttack(bool downHeld, bool upHeld) {
    GameItemLinks const& items = GetGameItemLinks();
    NAnimComponent* const anim = GetComponent<NAnimComponent>();
    NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>();
    if (items.firstInSlot == nullptr || anim == nullptr || physics == nullptr) return false;
    NString const weapon = items.firstInSlot(this, NHashedString("Primary"));
    if (weapon.length <= 0) return false;
    Prepare(this, weapon, kThrowNormal, NHashedString(), 0);
    bool const air = !physics->bGrounded;
    CrouchComponent* const crouch = GetComponent<CrouchComponent>();
    bool const crouching = crouch != nullptr && crouch->CrouchState == CrouchComponent::kCrouching;
    char const* swing;
    if (air && downHeld && CanDoDirStab()) swing = "DownThrust";
    else if (air && upHeld && CanDoDirStab()) swing = "UpThrust";
    else if (crouching && !air) swing = "AttackLow";
    else if (upHeld && CanDoDirStab()) swing = "StabUp";
    // A press while the last swing recovers skips the wind-up.
    else if (CombatComponent::AttackCooldownPlaying(anim)) swing = air ? "AIR_AttackHigh" : "AttackHigh";
    else swing = air ? "AIR_AttackHighWindup" : "AttackHighWindup";
    anim->Play(NHashedString(swing), false, -1.0f);
    return true;
}

int Player::ThrowCost(NString const& item) {
    int cost = 1;
    NDefFileNode const* const definition = NDefMgr::GetInstance()->GetAliasedDefFile(item.ToHashedString(false));
    if (definition == nullptr) return cost;
    static NHashedString const throwName("Throw"), costKey("Cost");
    for (uint32_t i = 0; i < definition->children.count; ++i) {
        NDefFileNode const& child = definition->children[i];
        if (child.name == throwName && child.keys.contains(costKey)) cost = child.GetKeyValue(costKey).ToInt();  // the last one wins
    }
    return cost;
}

bool Player::StartSubWeapon(bool altWeapon) {
    NAnimComponent* const anim = GetComponent<NAnimComponent>();
    NPhysicsComponent* const physics = GetComponent<NPhysicsComponent>();
    if (anim == nullptr || physics == nullptr || IsAttacking() || IsThrowing()) return false;
    // Nothing to tell the animation what to throw: no throw.
    if (GetComponent<AttachmentInformantComponent>() == nullptr) return false;
    CrouchComponent* const crouch = GetComponent<CrouchComponent>();
    int const crouchState = crouch != nullptr ? crouch->CrouchState : CrouchComponent::kNone;
    int const mode = crouchState == CrouchComponent::kCrouching ? kThrowDrop : (crouchState == CrouchComponent::kLookingUp ? kThrowUp : kThrowNormal);
    NHashedString currency;
    int cost = 1;
    bool goAhead = false;
    if (altWeapon) {
        currency = NHashedString("Ammo");
        GameItemLinks const& items = GetGameItemLinks();
        NString const item = items.firstInSlot != nullptr ? items.firstInSlot(this, NHashedString("Secondary")) : NString();
        if (item.length > 0) {
            cost = ThrowCost(item);
            Prepare(this, item, mode, currency, cost);
            goAhead = true;
        }
    } else {
        currency = NHashedString("Bombs");
        Prepare(this, NString("Bomb"), mode, currency, cost);
        goAhead = true;
    }
    if (NDataComponent* const data = GetComponent<NDataComponent>()) {
        GenericData held;
        data->GetDatum(currency, held);
        goAhead = goAhead && held.GetInt() >= cost;
    }
    // No throws at what the player cannot see.
    NUtilVector<NString> words;
    words.push(NString("offscreen"));
    words.push(NString("self"));
    words.push(NString("0"));
    bool offscreen = false;
    NLogicCore::DispatchCondition(offscreen, NHashedString("offscreen"), words, GetHandle(), NHandle());
    if (!goAhead || offscreen) return false;
    char const* const action = physics->bGrounded ? (crouchState == CrouchComponent::kCrouching ? "Drop" : "Throw") : "AIR_Throw";
    anim->Play(NHashedString(action), false, -1.0f);
    return true;
}
