/*
 * Turns the first word of an action sentence into a call of the matching command.
 * DispatchGameAction looks the name up in a static table that is filled on first use, and passes
 * the words, self and other through to the handler. Handlers check the word count and the entities
 * and components they need themselves, and return quietly when something is absent. The session
 * and presentation commands are defined here; the effect, motion and trade commands come from
 * their own headers and are only entered in the table.
 */
#include "GameActions.h"

#include "BGMusicComponent.h"
#include "GameActionWords.h"
#include "GameEffectActions.h"
#include "GameMotionActions.h"
#include "GameServices.h"
#include "GameTradeActions.h"
#include "GenericData.h"
#include "GroupComponent.h"
#include "NLogicCore.h"
#include "PlayerBase.h"
#include "PlayerWorld.h"
#include "SessionCounters.h"
#include "SuccessionComponent.h"

// The hook returns a handle, so the entity is looked up again on each call; callers must expect
// null when no hook is installed or the handle does not lead to an NEntity.
NEntity* GameActionWords::Player() {
    NLogicCore::GameHooks const& hooks = NLogicCore::GetGameHooks();
    return hooks.getPlayerEntity != nullptr ? Cast<NEntity>(hooks.getPlayerEntity().GetObject()) : nullptr;
}

namespace {

// The session and presentation commands.

// Self's group component, and the datum named by word 1; false when either is missing.
bool GroupAndDatum(NUtilVector<NString> const& words, NHandle self, GroupComponent*& group, NHashedString& datum) {
    // The group is written before the word is checked, so callers may use the two outputs only
    // after a true result.
    NEntity* const entity = Cast<NEntity>(self.GetObject());
    group = entity != nullptr ? entity->GetComponent<GroupComponent>() : nullptr;
    NString const* const word = GameActionWords::Word(words, 1);
    if (group == nullptr || word == nullptr) return false;
    datum = word->ToHashedString(false);
    return true;
}

// Acts on the group of self, not of the player; a sentence without a datum name changes nothing.
void GroupSet(NUtilVector<NString> const& words, NHandle self, NHandle) {
    GroupComponent* group = nullptr;
    NHashedString datum;
    if (GroupAndDatum(words, self, group, datum)) group->SetGroupDatum(datum);
}

// Same preconditions as GroupSet, but it asks the group component for the datum instead of setting
// it.
void GroupGet(NUtilVector<NString> const& words, NHandle self, NHandle) {
    GroupComponent* group = nullptr;
    NHashedString datum;
    if (GroupAndDatum(words, self, group, datum)) group->GetGroupDatum(datum);
}

// Runs the player's post-setup component hooks again. Words, self and other are ignored, and a
// player entity that is not a PlayerBase is left alone.
void RePropagate(NUtilVector<NString> const&, NHandle, NHandle) {
    if (PlayerBase* const player = Cast<PlayerBase>(GameActionWords::Player())) player->PostSetUpComponentHooks();
}

void EventLock(NUtilVector<NString> const& words, NHandle self, NHandle) {
    if (words.count < 2) return;
    // A foe that holds its lock through a holder takes and gives back that one lock, never another.
    NEntity* const actor = CastRelated<NEntity>(self.GetObject());
    // With a holder present the command ends here even if its lock is already in the wanted state,
    // so the world's counter is not adjusted a second time below.
    if (EventLockHolderComponent* const holder = actor != nullptr ? actor->GetComponent<EventLockHolderComponent>() : nullptr) {
        if (words[1].ToBool()) holder->TakeLock();
        else holder->ReleaseLock();
        return;
    }
    // Without a holder the command works directly on the lock component of the world entity: a
    // true word and a false word adjust the counter in opposite senses.
    NEntity* const worldEntity = GetGameWorldEntity();
    EventLockComponent* const lock = worldEntity != nullptr ? worldEntity->GetComponent<EventLockComponent>() : nullptr;
    if (lock != nullptr) lock->AdjustLockCounter(words[1].ToBool());
}

void SetBGMusicOverride(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NEntity* const player = GameActionWords::Player();
    BGMusicComponent* const music = player != nullptr ? player->GetComponent<BGMusicComponent>() : nullptr;
    if (music == nullptr) return;
    // The tune stays empty when word 1 is left out or resolves to something other than a string,
    // and the empty tune is still handed to the music component below.
    NString tune;
    if (words.count >= 2) {
        GenericData value;
        // Word 1 goes through the logic core's value lookup with self and other, so a sentence can
        // name a value that holds the tune and need not spell the tune out.
        NLogicCore::ResolveValue(self, other, words[1], value);
        if (value.GetType() == GenericData::TYPE_STRING) tune = value.GetString();
    }
    music->SetOverrideTune(tune, words.count >= 3 && words[2].EqualsNoCase("suppresspause"));
}

// Keeps a command name known to the table: dispatch finds a handler and reports the sentence as
// taken, though nothing happens. Removing such an entry would make the name be declined.
void NoEffect(NUtilVector<NString> const&, NHandle, NHandle) {}

void BossIntro(NUtilVector<NString> const& words, NHandle self, NHandle) {
    // The boss intro restarts for self; word 1 lifts or lowers its texts and title graphic.
    PlayerGameLinks const& links = GetPlayerGameLinks();
    // A sentence without word 1 passes an offset of 0.
    if (links.startBossIntro != nullptr) links.startBossIntro(self, words.count >= 2 ? words[1].ToFloat() : 0.0f);
}

void SetHUDVisible(NUtilVector<NString> const& words, NHandle, NHandle) {
    if (words.count < 2) return;
    GameServices const& services = GetGameServices();
    NEntity* const player = GameActionWords::Player();
    // Hiding and showing must use the same reason, or a later true argument would not match the
    // suppression set by an earlier false one.
    static NHashedString const reason("ActionSuppression");
    // A false argument hides the player's HUD for this reason, a true one lets it show again.
    if (services.setHUDSuppression != nullptr && player != nullptr) services.setHUDSuppression(player, reason, !words[1].ToBool());
}

// Raises the potential level on the player's component, whichever entity the sentence runs on.
void IncNewGamePlus(NUtilVector<NString> const&, NHandle, NHandle) {
    NEntity* const player = GameActionWords::Player();
    if (NewGamePlusComponent* const plus = player != nullptr ? player->GetComponent<NewGamePlusComponent>() : nullptr) plus->IncrementPotentialLevel();
}

// The event goes to the succession component of the session's event entity, not to self; each
// sentence records it with a value of 1.
void RecordEvent(NUtilVector<NString> const& words, NHandle, NHandle) {
    if (words.count < 2) return;
    NEntity* const session = GetGameSessionEventEntity();
    SuccessionComponent* const succession = session != nullptr ? session->GetComponent<SuccessionComponent>() : nullptr;
    if (succession != nullptr) succession->RecordEvent(words[1].ToHashedString(false), 1);
}

}  // namespace

// Callers get a reference to the one static map, so an entry changed through it affects later
// dispatches too.
NUtilMap<GameActionHandler, NHashedString>& GameActionMap() {
    static NUtilMap<GameActionHandler, NHashedString> map;
    static bool filled = false;
    if (!filled) {
        filled = true;
        FillGameActionMap(map);
    }
    return map;
}

void FillGameActionMap(NUtilMap<GameActionHandler, NHashedString>& map) {
    struct Entry {
        char const* name;
        GameActionHandler handler;
    };
    // Several names may share a handler, as "blowup" and "explode" or "setnextthrow" and
    // "setnextatt" do; such handlers cannot tell which name was used unless they read word 0.
    static Entry const entries[] = {
        {"teleport", &GameActionTeleport},
        {"groupset", &GroupSet},
        {"groupget", &GroupGet},
        {"playsound", &GameActionPlaySound},
        {"playfx", &GameActionPlayFx},
        {"shake", &GameActionShake},
        {"setgrav", &GameActionSetGrav},
        {"killvel", &GameActionKillVel},
        {"setvel", &GameActionSetVel},
        {"setacc", &GameActionSetAcc},
        {"fakedelete", &GameActionFakeDelete},
        {"reprop", &RePropagate},
        {"blowup", &GameActionBlowUp},
        {"explode", &GameActionBlowUp},
        {"equip", &GameActionEquip},
        {"unequip", &GameActionUnequip},
        {"droploot", &GameActionDropLoot},
        {"setattackrate", &GameActionSetAttackRate},
        {"crawl", &GameActionCrawl},
        {"zip", &GameActionZip},
        {"fly", &GameActionFly},
        {"brake", &GameActionBrake},
        {"initflying", &GameActionInitFlying},
        {"eventlock", &EventLock},
        {"setnextthrow", &GameActionSetNextThrow},
        {"setnextatt", &GameActionSetNextThrow},
        {"setdeftarget", &GameActionSetDefTarget},
        {"setbgmusicoverride", &SetBGMusicOverride},
        {"setbgmusic", &SetBGMusicOverride},
        {"oneup", &NoEffect},
        {"bossintro", &BossIntro},
        {"playbossintro", &BossIntro},
        {"sethudvis", &SetHUDVisible},
        {"buy", &GameActionBuy},
        {"sell", &GameActionSell},
        {"addtoinv", &GameActionAddToInv},
        {"remfrominv", &GameActionRemFromInv},
        {"orbishack", &GameActionOrbisHack},
        {"dmgmod", &GameActionDmgMod},
        {"trysecweapswap", &GameActionTrySecWeapSwap},
        {"contact", &GameActionContact},
        {"incngp", &IncNewGamePlus},
        {"cyclesuccession", &NoEffect},
        {"recordevent", &RecordEvent},
    };
    NHashedStringTable* const table = NHashedStringTable::GetInstance();
    // Keys are stored in their case-insensitive form. DispatchGameAction converts the name the
    // same way before its lookup, and the two must stay in step or no command would be found
    // reliably.
    for (Entry const& entry : entries) map.insert(entry.handler, table->MakeCaseInsensitive(NHashedString(entry.name)));
}

// True means that a handler was called, not that it had an effect: "recordevent" without an event
// name returns early and still counts as taken. An entry with a null handler is declined like an
// unknown name.
bool DispatchGameAction(NHashedString name, NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NUtilMap<GameActionHandler, NHashedString>& map = GameActionMap();
    auto* const node = map.find(NHashedStringTable::GetInstance()->MakeCaseInsensitive(name));
    if (node == nullptr || node->value == nullptr) return false;
    node->value(words, self, other);
    return true;
}
