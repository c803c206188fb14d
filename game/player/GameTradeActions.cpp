// The combat, equipment and trade commands. The items and vendors are reached through the game's item
// links; a missing link leaves its part of a command undone.
#include "GameTradeActions.h"

#include <algorithm>
#include <limits>

#include "AttachmentInformantComponent.h"
#include "CombatComponent.h"
#include "ContactComponent.h"
#include "DamageComponent.h"
#include "EquipmentComponent.h"
#include "GameActionWords.h"
#include "ItemSaleData.h"
#include "LootComponent.h"
#include "NAnimComponent.h"
#include "NAnimSequence.h"
#include "NBaseGame.h"
#include "NDataComponent.h"
#include "NEntityFactory.h"
#include "NFacingComponent.h"
#include "NLogicCore.h"
#include "NScriptComponent.h"
#include "NSpatialComponent.h"
#include "NTextUtils.h"
#include "SubWeapDirComponent.h"
#include "VendorComponent.h"

using GameActionWords::Word;

namespace {

EquipmentComponent* EquipmentOf(NEntity* holder) { return holder != nullptr ? holder->GetComponent<EquipmentComponent>() : nullptr; }
VendorComponent* VendorOf(NEntity* vendor) { return vendor != nullptr ? vendor->GetComponent<VendorComponent>() : nullptr; }

}  // namespace

// A holder without equipment holds nothing; an entity that is no vendor has no stock to run out of.
GameItemLinks ComponentGameItemLinks() {
    GameItemLinks links;
    links.countInInventory = [](NEntity* holder, NString const& item) {
        EquipmentComponent* const e = EquipmentOf(holder);
        return e != nullptr ? e->CountInInventory(item) : 0;
    };
    links.addToInventory = [](NEntity* holder, NString const& item) {
        if (EquipmentComponent* const e = EquipmentOf(holder)) e->AddToInventory(item);
    };
    links.removeFromInventory = [](NEntity* holder, NString const& item) {
        if (EquipmentComponent* const e = EquipmentOf(holder)) e->RemoveFromInventory(item);
    };
    links.isConsumable = &IsItemConsumable;
    links.stockOf = [](NEntity* vendor, NString const& item) {
        VendorComponent* const v = VendorOf(vendor);
        return v != nullptr ? v->StockOf(item) : -1;
    };
    links.takeFromStock = [](NEntity* vendor, NString const& item) {
        if (VendorComponent* const v = VendorOf(vendor)) v->RemoveOneFromStock(item);
    };
    links.equip = [](NEntity* holder, NString const& item) {
        if (EquipmentComponent* const e = EquipmentOf(holder)) e->Equip(item);
    };
    links.unequip = [](NEntity* holder, NString const& item) {
        if (EquipmentComponent* const e = EquipmentOf(holder)) e->Unequip(item);
    };
    links.firstInSlot = [](NEntity* holder, NHashedString slot) {
        EquipmentComponent* const e = EquipmentOf(holder);
        EquipSlot const& held = e != nullptr ? e->GetSlot(slot) : EquipSlot();
        return held.Items.count > 0 ? held.Items[0] : NString();
    };
    return links;
}

namespace {

GameItemLinks itemLinks = ComponentGameItemLinks();

NEntity* EntityOf(NUtilVector<NString> const& words, uint32_t i, NHandle self, NHandle other) {
    NString const* const word = Word(words, i);
    return word != nullptr ? NLogicCore::ResolveEntityToken(word->ToHashedString(false), self, other) : nullptr;
}
// A dialog runs its actions with the provider and consumer components as the parties: their entities trade.
NEntity* ResolveTrader(NHandle handle) { return CastRelated<NEntity>(handle.GetObject()); }

// A secondary weapon taken while the same one is held gives this much ammunition instead.
constexpr int32_t kSameWeaponAmmo = 2;
// The old weapon dropped in a swap flies up at this speed and sideways at the other, each swap in a row
// two thirds as fast as the one before, down to the fifth.
constexpr float kTossUpSpeed = 260.0f;
constexpr float kTossSideSpeed = 65.0f;
constexpr float kTossWeakening = 2.0f / 3.0f;
constexpr int kMaxWeakerTosses = 5;

// A price word as coins: never below nothing, never above the largest price a vendor asks.
int Price(NString const& word) { return std::min(std::max(word.ToInt(), 0), VendorComponent::kMaxPrice); }

NHashedString const& Coins() {
    static NHashedString const name("Coins");
    return name;
}

}  // namespace

void SetGameItemLinks(GameItemLinks const& links) { itemLinks = links; }
GameItemLinks const& GetGameItemLinks() { return itemLinks; }

void GameActionEquip(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NEntity* const holder = EntityOf(words, 1, self, other);
    // With four or more words the third names a location, which equipping does not need.
    NString const* const item = Word(words, words.count < 4 ? 2 : 3);
    if (holder == nullptr || item == nullptr || itemLinks.equip == nullptr) return;
    itemLinks.equip(holder, NLogicCore::GetValue(self, other, *item).GetString());
}

void GameActionUnequip(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NEntity* const holder = EntityOf(words, 1, self, other);
    NString const* const item = Word(words, 2);
    if (holder == nullptr || item == nullptr || itemLinks.unequip == nullptr) return;
    itemLinks.unequip(holder, NLogicCore::GetValue(self, other, *item).GetString());
}

void GameActionDropLoot(NUtilVector<NString> const&, NHandle self, NHandle) {
    NEntity* const entity = ResolveTrader(self);
    if (LootComponent* const loot = entity != nullptr ? entity->GetComponent<LootComponent>() : nullptr) loot->SpawnLoot();
}

void GameActionSetAttackRate(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NEntity* const entity = ResolveTrader(self);
    NAnimComponent* const anim = entity != nullptr ? entity->GetComponent<NAnimComponent>() : nullptr;
    NString const* const word = Word(words, 1);
    if (anim == nullptr || word == nullptr) return;
    // Any number the value gives is the rate: an integer literal is as good a rate as a float one, and
    // a value with no number at all leaves the rates alone.
    GenericData const value = NLogicCore::GetValue(self, other, *word);
    if (value.GetType() != GenericData::TYPE_FLOAT && value.GetType() != GenericData::TYPE_INT) return;
    float const rate = value.GetFloat();
    static char const* const sequences[] = {"AttackHighWindup", "AttackHigh", "AttackHighCooldown", "AttackLow",
                                            "AIR_AttackHighWindup", "AIR_AttackHigh", "AIR_AttackHighCooldown"};
    for (char const* name : sequences) {
        // A sequence the animation does not have is not made.
        if (NAnimSequence* const sequence = anim->FindSequence(NHashedString(name))) sequence->Rate = rate;
    }
}

void GameActionSetNextThrow(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NEntity* const thrower = EntityOf(words, 1, self, other);
    AttachmentInformantComponent* const informant = thrower != nullptr ? thrower->GetComponent<AttachmentInformantComponent>() : nullptr;
    if (informant == nullptr) return;
    informant->PrepareThrow(NLogicCore::GetValue(self, other, words[2]).GetString(), thrower->GetHandle(), AttachmentInformantComponent::kThrowNormal);
}

void GameActionSetDefTarget(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NEntity* const combatant = EntityOf(words, 1, self, other);
    NEntity* const target = EntityOf(words, 2, self, other);
    CombatComponent* const combat = combatant != nullptr ? combatant->GetComponent<CombatComponent>() : nullptr;
    if (combat == nullptr || target == nullptr) return;
    NString const* const priority = Word(words, 3);
    combat->AddDefTarget(target->GetHandle(), priority != nullptr ? priority->ToFloat() : 0.0f);
}

void GameActionDmgMod(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 4) return;
    NEntity* const entity = EntityOf(words, 1, self, other);
    DamageComponent* const rules = entity != nullptr ? entity->GetComponent<DamageComponent>() : nullptr;
    if (rules != nullptr) rules->SetRuleActive(words[2].ToHashedString(false), StringToBool(words[3].text));
}

void GameActionContact(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NEntity* const entity = EntityOf(words, 1, self, other);
    ContactComponent* const contact = entity != nullptr ? entity->GetComponent<ContactComponent>() : nullptr;
    if (contact == nullptr) return;
    if (words[2].EqualsNoCase("enable")) contact->SuppressDamage = false;
    else if (words[2].EqualsNoCase("disable")) contact->SuppressDamage = true;
}

void GameActionTrySecWeapSwap(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NEntity* const carrier = EntityOf(words, 1, self, other);
    EquipmentComponent* const equipment = EquipmentOf(carrier);
    NString const* const word = Word(words, 2);
    if (equipment == nullptr || word == nullptr) return;
    NString const taken = NLogicCore::GetValue(self, other, *word).GetString();
    EquipSlot const& slot = equipment->GetSlot(NHashedString("Secondary"));
    if (slot.Items.count == 0) return;
    NString const old = slot.Items[0];
    if (old.EqualsNoCase(taken)) {
        // The same weapon again: more to throw instead of a swap.
        if (NDataComponent* const data = carrier->GetComponent<NDataComponent>()) data->AddToDatum(NHashedString("Ammo"), GenericData(kSameWeaponAmmo));
        return;
    }
    // The weapon given up is tossed up and back as a pickup, more weakly with each swap in a row.
    NSpatialComponent* const from = carrier->GetComponent<NSpatialComponent>();
    // Only a running game keeps the pickup among its entities; none is started for the toss.
    NBaseGame* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    if (from == nullptr) return;
    NString const path = game != nullptr ? game->ResolveContentPath(NString("Pickup (") + old + ").ndd") : NString("Pickup (") + old + ").ndd";
    NEntity* const pickup = NEntityFactory::BuildEntity<NEntity>(path.ToHashedString(false), NHandle(), kNoGUID);
    if (pickup == nullptr) return;
    if (game != nullptr) game->gameEntities.push(pickup);
    if (NSpatialComponent* const to = pickup->GetComponent<NSpatialComponent>()) {
        to->Game_Curr.Position.x = from->Game_Curr.Position.x;
        to->Game_Curr.Position.y = from->Game_Curr.Position.y;
        SubWeapDirComponent* const held = CastRelated<SubWeapDirComponent>(self.GetObject());
        SubWeapDirComponent* const dropped = pickup->GetComponent<SubWeapDirComponent>();
        NFacingComponent* const facing = carrier->GetComponent<NFacingComponent>();
        if (held != nullptr && dropped != nullptr && facing != nullptr) {
            dropped->PickupCount = held->PickupCount + 1;
            if (facing->facing == 1) dropped->MyDir = SubWeapDirComponent::kDirRight;
            else if (facing->facing == 2) dropped->MyDir = SubWeapDirComponent::kDirLeft;
        }
        int const dir = dropped != nullptr ? dropped->MyDir : SubWeapDirComponent::kDirNone;
        float const vx = dir == SubWeapDirComponent::kDirLeft ? -kTossSideSpeed : (dir == SubWeapDirComponent::kDirRight ? kTossSideSpeed : 0.0f);
        int const swaps = std::min(std::max((dropped != nullptr ? dropped->PickupCount : 0) - 1, 0), kMaxWeakerTosses);
        float scale = 1.0f;
        for (int i = 0; i < swaps; ++i) scale *= kTossWeakening;
        to->Game_Curr.Velocity = NVec3(vx * scale, -kTossUpSpeed * scale, 0.0f);
        to->ResetInterpolation();
    }
    if (NScriptComponent* const script = pickup->GetComponent<NScriptComponent>()) script->CallFunction(NString("ActivateDroppedTimers"), pickup->GetHandle(), self);
}

void GameActionBuy(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NString const* const item = Word(words, 1);
    NString const* const priceWord = Word(words, 2);
    NEntity* const vendor = ResolveTrader(self);
    NEntity* const buyer = ResolveTrader(other);
    if (item == nullptr || priceWord == nullptr || buyer == nullptr) return;
    int const price = Price(*priceWord);
    NDataComponent* const data = buyer->GetComponent<NDataComponent>();
    // A buyer who cannot pay, or a vendor whose stock of the item is gone, makes no sale at all.
    GenericData coins;
    if (price > 0 && (data == nullptr || !data->GetDatum(Coins(), coins) || coins.GetInt() < price)) return;
    if (vendor != nullptr && itemLinks.stockOf != nullptr && itemLinks.stockOf(vendor, *item) == 0) return;
    if (itemLinks.addToInventory != nullptr && !(itemLinks.isConsumable != nullptr && itemLinks.isConsumable(*item))) itemLinks.addToInventory(buyer, *item);
    if (data != nullptr && price > 0) data->SubtractFromDatum(Coins(), GenericData(static_cast<int32_t>(price)));
    if (vendor != nullptr && itemLinks.takeFromStock != nullptr) itemLinks.takeFromStock(vendor, *item);
}

void GameActionSell(NUtilVector<NString> const& words, NHandle, NHandle other) {
    NString const* const item = Word(words, 1);
    NString const* const priceWord = Word(words, 2);
    NEntity* const seller = ResolveTrader(other);
    NDataComponent* const data = seller != nullptr ? seller->GetComponent<NDataComponent>() : nullptr;
    if (item == nullptr || priceWord == nullptr || data == nullptr || itemLinks.countInInventory == nullptr) return;
    int const owned = itemLinks.countInInventory(seller, *item);
    int times = std::min(1, owned);  // nothing held pays nothing
    if (NString const* const count = Word(words, 3)) times = count->EqualsNoCase("all") ? owned : std::min(std::max(count->ToInt(), 1), owned);
    int64_t const price = Price(*priceWord);
    for (int i = 0; i < times; ++i) {
        if (itemLinks.removeFromInventory != nullptr) itemLinks.removeFromInventory(seller, *item);
        // The purse stops at the largest sum it holds rather than wrapping round.
        GenericData held;
        int64_t const before = data->GetDatum(Coins(), held) ? held.GetInt() : 0;
        int64_t const after = std::min<int64_t>(before + price, std::numeric_limits<int32_t>::max());
        data->SetDatum(Coins(), GenericData(static_cast<int32_t>(after)));
    }
}

namespace {

void RepeatOnPlayer(NUtilVector<NString> const& words, void (*action)(NEntity*, NString const&)) {
    NEntity* const player = GameActionWords::Player();
    NString const* const item = Word(words, 1);
    if (player == nullptr || item == nullptr || action == nullptr) return;
    int const k = words.count >= 3 ? words[2].ToInt() : 1;
    for (int i = 0; i < k; ++i) action(player, *item);
}

}  // namespace

void GameActionAddToInv(NUtilVector<NString> const& words, NHandle, NHandle) { RepeatOnPlayer(words, itemLinks.addToInventory); }
void GameActionRemFromInv(NUtilVector<NString> const& words, NHandle, NHandle) { RepeatOnPlayer(words, itemLinks.removeFromInventory); }
