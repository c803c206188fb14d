/*
 * Answers condition words about entities, items and the running game through a table that maps
 * each word to a predicate. HandleGameCondition finds the word and hands the whole sentence to its
 * predicate, so word 0 is the condition word and arguments start at word 1. Predicates that take
 * an entity token resolve it against self and other, while some ask the player or the world entity
 * instead. The question is answered afresh at each call, and nothing but the table is kept between
 * calls.
 */
#include "GameConditions.h"

#include "EquipmentComponent.h"
#include "GameServices.h"
#include "ItemSaleData.h"
#include "NEntity.h"
#include "NHealthComponent.h"
#include "NLogicCore.h"
#include "NSpatialComponent.h"
#include "SessionCounters.h"
#include "TouchTriggers.h"
#include "ViewBounds.h"

namespace {

typedef NUtilVector<NString> ConditionWords;

bool Whatever(ConditionWords const&, NHandle, NHandle) { return false; }

// Asks self directly and takes no token. Both a visible secret and a self without a secret
// component give false.
bool IsSecret(ConditionWords const&, NHandle self, NHandle) {
    SecretComponent* const secret = CastRelated<SecretComponent>(self.GetObject());
    return secret != nullptr && !secret->bVisible;
}

// Off screen only when both the collision box and the sprite lie wholly beyond the camera's view.
bool IsOnScreen(ConditionWords const& words, NHandle self, NHandle other) {
    if (words.count < 2) return false;
    NEntity* const entity = NLogicCore::ResolveEntityToken(words[1].ToHashedString(false), self, other);
    // The third word is an optional margin for the view: "onscreen Player 16" has three words and
    // gives 16, "onscreen Player" gives 0.
    float const margin = words.count >= 3 ? words[2].ToFloat() : 0.0f;
    NSpatialComponent* const spatial = entity != nullptr ? entity->GetComponent<NSpatialComponent>() : nullptr;
    // The view the fixed steps keep, where the AI asks it: the drawn camera moves with the frames.
    ViewRect view;
    // Without a position or a view there is nothing to compare, and the answer is "not on screen".
    if (spatial == nullptr || !PlayViewRect(margin, view)) return false;
    return !IsWhollyOutside(entity, spatial->Game_Curr.Position, view, kViewEdgesAll);
}

// A plain negation, so it is also true wherever IsOnScreen gives up: a missing token, an entity
// that does not resolve, no spatial component or no view.
bool IsOffScreen(ConditionWords const& words, NHandle self, NHandle other) { return !IsOnScreen(words, self, other); }

// Word 1 is an item's definition name here, not an entity token, so self and other play no part.
bool IsEquippable(ConditionWords const& words, NHandle, NHandle) { return words.count >= 2 && IsItemEquippable(words[1]); }

bool IsSalable(ConditionWords const& words, NHandle, NHandle) { return words.count >= 2 && IsItemSalable(words[1]); }

// The token's entity's equipment; null when the token names nothing or the entity has none.
EquipmentComponent* EquipmentOf(NString const& token, NHandle self, NHandle other) {
    NEntity* const entity = NLogicCore::ResolveEntityToken(token.ToHashedString(false), self, other);
    return entity != nullptr ? entity->GetComponent<EquipmentComponent>() : nullptr;
}

// Needs both a token and an item, as in "hasinv Player Key"; with only two words the answer is
// false before anything is resolved.
bool HasInventory(ConditionWords const& words, NHandle self, NHandle other) {
    if (words.count < 3) return false;
    EquipmentComponent* const equipment = EquipmentOf(words[1], self, other);
    return equipment != nullptr && equipment->HasItem(words[2]);
}

// Not the negation of "hasinv": without equipment both are false.
bool HasNoInventory(ConditionWords const& words, NHandle self, NHandle other) {
    if (words.count < 3) return false;
    EquipmentComponent* const equipment = EquipmentOf(words[1], self, other);
    return equipment != nullptr && !equipment->HasItem(words[2]);
}

// The counter sits on the world entity, so the answer is the same for every self and other. It
// holds for as long as the counter is above zero.
bool HasEventLock(ConditionWords const&, NHandle, NHandle) {
    NEntity* const world = GetGameWorldEntity();
    EventLockComponent* const lock = world != nullptr ? world->GetComponent<EventLockComponent>() : nullptr;
    return lock != nullptr && lock->LockCounter > 0;
}

// Asks about the player whoever self is. The comparison is strict, so a player at full health
// needs none.
bool NeedsHealing(ConditionWords const&, NHandle, NHandle) {
    NEntity* const player = GetGamePlayerEntity();
    NHealthComponent* const health = player != nullptr ? player->GetComponent<NHealthComponent>() : nullptr;
    return health != nullptr && health->MaxHealth > health->Health;
}

bool IsDead(ConditionWords const& words, NHandle self, NHandle other) {
    if (words.count < 2) return false;
    NHealthComponent* const health = NLogicCore::ResolveFromToken<NHealthComponent>(words[1], self, other);
    // The shield counts together with health: health 0 with shield 5 is not dead, health 0 with
    // shield 0 is. An entity without a health component does not count as dead.
    return health != nullptr && health->Health + health->Shield <= 0.0f;
}

bool IsStunned(ConditionWords const& words, NHandle self, NHandle other) {
    if (words.count < 2) return false;
    NHealthComponent* const health = NLogicCore::ResolveFromToken<NHealthComponent>(words[1], self, other);
    return health != nullptr && health->RemStunTime > 0.0f;
}

bool HasPrimaryWeapon(ConditionWords const& words, NHandle self, NHandle other) {
    if (words.count < 2) return false;
    EquipmentComponent* const equipment = EquipmentOf(words[1], self, other);
    static NHashedString const primary("Primary");
    // True as soon as the slot's list holds one item; which item it is does not matter.
    return equipment != nullptr && equipment->GetSlot(primary).Items.count > 0;
}

}  // namespace


// The table is a function static, so it exists by the time of the first call, whatever the order
// in which other statics are built. The flag is raised before the fill, so a call made during
// filling would get the table back instead of filling again.
NUtilMap<GameConditionPredicate, NHashedString>& GameConditionPredicates() {
    static NUtilMap<GameConditionPredicate, NHashedString> table;
    static bool filled = false;
    if (!filled) {
        filled = true;
        FillGameConditionPredicates(table);
    }
    return table;
}

void FillGameConditionPredicates(NUtilMap<GameConditionPredicate, NHashedString>& table) {
    // A table that already has entries is left alone, so filling the same one twice does not enter
    // the words twice.
    if (table.count > 0) return;
    NHashedStringTable* const strings = NHashedStringTable::GetInstance();
    // Words are entered in the case-insensitive form that HandleGameCondition also uses for its
    // lookup; the two must agree or no word would be found. The map's insert takes the value first
    // and the key second.
    auto const add = [&](char const* word, GameConditionPredicate predicate) { table.insert(predicate, strings->MakeCaseInsensitive(NHashedString(word))); };
    add("whatever", &Whatever);
    add("secret", &IsSecret);
    add("onscreen", &IsOnScreen);
    add("offscreen", &IsOffScreen);
    add("isequippable", &IsEquippable);
    add("issalable", &IsSalable);
    // The short and the long spelling share one predicate, so they cannot drift apart.
    add("hasinv", &HasInventory);
    add("hasinventory", &HasInventory);
    add("hasnoinv", &HasNoInventory);
    add("hasnoinventory", &HasNoInventory);
    add("haseventlock", &HasEventLock);
    add("needshealing", &NeedsHealing);
    add("dead", &IsDead);
    add("stunned", &IsStunned);
    add("hasprimaryweapon", &HasPrimaryWeapon);
}

// The return value says whether the word was taken, and result carries the answer. "dead" without
// a token is still taken: it returns true with result false. A declined word leaves result
// untouched.
bool HandleGameCondition(bool& result, NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NUtilMap<GameConditionPredicate, NHashedString>& table = GameConditionPredicates();
    auto* const node = table.find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(name));
    if (node == nullptr || node->value == nullptr) return false;
    result = node->value(words, self, other);
    return true;
}
