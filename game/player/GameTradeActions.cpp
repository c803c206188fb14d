// The combat, equipment and trade commands. The items and vendors are reached through the game's item
// links; a missing link leaves its part of a command undone.
#include "GameTradeActions.h"

#include <algorithm>

#include "CombatComponent.h"
#include "DamageComponent.h"
#include "GameActionWords.h"
#include "LootComponent.h"
#include "NAnimComponent.h"
#include "NAnimSequence.h"
#include "NDataComponent.h"
#include "NLogicCore.h"
#include "NTextUtils.h"

using namespace GameActionWords;

namespace {

GameItemLinks itemLinks;

NEntity* EntityOf(NUtilVector<NString> const& words, uint32_t i, NHandle self, NHandle other) {
    NString const* const word = Word(words, i);
    return word != nullptr ? NLogicCore::ResolveEntityToken(word->ToHashedString(false), self, other) : nullptr;
}
NEntity* Resolve(NHandle handle) { return Cast<NEntity>(handle.GetObject()); }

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
    NEntity* const entity = Resolve(self);
    if (LootComponent* const loot = entity != nullptr ? entity->GetComponent<LootComponent>() : nullptr) loot->SpawnLoot();
}

void GameActionSetAttackRate(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NEntity* const entity = Resolve(self);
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

void GameActionSetNextThrow(NUtilVector<NString> const& words, NHandle, NHandle) {
    if (words.count < 3) return;
    // Waits for the game components: the AttachmentInformantComponent of word 1 prepares its next throw.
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

void GameActionContact(NUtilVector<NString> const& words, NHandle, NHandle) {
    if (words.count < 3) return;
    // Waits for the game components: the ContactComponent's SuppressDamage, switched by "enable" and
    // "disable".
}

void GameActionTrySecWeapSwap(NUtilVector<NString> const& words, NHandle, NHandle) {
    if (words.count < 3) return;
    // Waits for the items: the "Secondary" slot of the carrier's equipment, the ammunition for the same
    // weapon, and the old weapon tossed as its pickup.
}

void GameActionBuy(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NString const* const item = Word(words, 1);
    NString const* const priceWord = Word(words, 2);
    NEntity* const vendor = Resolve(self);
    NEntity* const buyer = Resolve(other);
    if (item == nullptr || priceWord == nullptr || buyer == nullptr) return;
    int const price = priceWord->ToInt();
    NDataComponent* const data = buyer->GetComponent<NDataComponent>();
    // A buyer who cannot pay, or a vendor whose stock of the item is gone, makes no sale at all.
    GenericData coins;
    if (price > 0 && (data == nullptr || !data->GetDatum(Coins(), coins) || coins.GetInt() < price)) return;
    if (vendor != nullptr && itemLinks.stockOf != nullptr && itemLinks.stockOf(vendor, *item) == 0) return;
    if (itemLinks.addToInventory != nullptr && !(itemLinks.isConsumable != nullptr && itemLinks.isConsumable(*item))) itemLinks.addToInventory(buyer, *item);
    if (data != nullptr) data->SubtractFromDatum(Coins(), GenericData(static_cast<int32_t>(price)));
    if (vendor != nullptr && itemLinks.takeFromStock != nullptr) itemLinks.takeFromStock(vendor, *item);
}

void GameActionSell(NUtilVector<NString> const& words, NHandle, NHandle other) {
    NString const* const item = Word(words, 1);
    NString const* const priceWord = Word(words, 2);
    NEntity* const seller = Resolve(other);
    NDataComponent* const data = seller != nullptr ? seller->GetComponent<NDataComponent>() : nullptr;
    if (item == nullptr || priceWord == nullptr || data == nullptr || itemLinks.countInInventory == nullptr) return;
    int const owned = itemLinks.countInInventory(seller, *item);
    int times = std::min(1, owned);  // nothing held pays nothing
    if (NString const* const count = Word(words, 3)) times = count->EqualsNoCase("all") ? owned : std::min(std::max(count->ToInt(), 1), owned);
    int32_t const price = priceWord->ToInt();
    for (int i = 0; i < times; ++i) {
        if (itemLinks.removeFromInventory != nullptr) itemLinks.removeFromInventory(seller, *item);
        data->AddToDatum(Coins(), GenericData(price));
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
