// The component control commands: delete, pickup, trycollect, initdialog, spawn, spawner, respawn,
// checkpoint, run, runfunctiononattachments, timer, anim, setidleanim, render, collision, frob, setpal,
// setallegiance, checkach and unlockach.
#include "NAllegianceComponent.h"
#include "NAnimComponent.h"
#include "NAttachmentComponent.h"
#include "NAudioInterface.h"
#include "NAudioMgr.h"
#include "NBasingComponent.h"
#include "NBuiltInCommands.h"
#include "NCheckpointComponent.h"
#include "NCollectComponent.h"
#include "NCollisionComponent.h"
#include "NDeleteComponent.h"
#include "NDialogConsumerComponent.h"
#include "NDialogProviderComponent.h"
#include "NEntity.h"
#include "NFrobComponent.h"
#include "NLogicCore.h"
#include "NPickupComponent.h"
#include "NRenderableComponent.h"
#include "NRespawnComponent.h"
#include "NScriptComponent.h"
#include "NSpawnComponent.h"
#include "NSpriteComponent.h"
#include "NTimerComponent.h"

namespace {

// The volume of the sound that opens a conversation.
constexpr float kDialogOpenVolume = 0.45f;

// For commands that act on self or other directly; Target below is for those that name their
// target in word 1.
template <class T>
T* Own(NHandle handle) {
    return ResolveComponent<T>(handle.GetObject());
}

// Word 1 is a token resolved against both parties. A sentence without it gives null, so a caller
// that tests the result needs no word count of its own for the target.
template <class T>
T* Target(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    return words.count >= 2 ? NLogicCore::ResolveFromToken<T>(words[1], self, other) : nullptr;
}

// Word 2 as "enable" (1), "disable" (0) or anything else (-1); -1 without word 2.
int Switch(NUtilVector<NString> const& words) {
    if (words.count < 3) return -1;
    if (words[2].EqualsNoCase("enable")) return 1;
    if (words[2].EqualsNoCase("disable")) return 0;
    return -1;
}

// May be null, so callers either test the result or, as in Run, only compare it.
NEntity* EntityOf(NHandle handle) { return CastRelated<NEntity>(handle.GetObject()); }

}  // namespace

namespace LogicCommands {

void Delete(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NDeleteComponent* const deletion = Target<NDeleteComponent>(words, self, other);
    if (deletion == nullptr) return;
    // Only the first four letters count, in either case, so "perm", "permanent" and "PERMANENTLY"
    // all ask for a permanent deletion. Without word 2 the deletion is not permanent.
    bool const permanent = words.count >= 3 && words[2].Left(4).EqualsNoCase("perm");
    deletion->MarkDeleted(permanent);
}

// The words are ignored: self carries the pickup component, and the entity behind other is handed
// to it as the one picking up.
void Pickup(NUtilVector<NString> const&, NHandle self, NHandle other) {
    NPickupComponent* const pickup = Own<NPickupComponent>(self);
    if (pickup != nullptr) pickup->PickUp(EntityOf(other));
}

void TryCollect(NUtilVector<NString> const&, NHandle self, NHandle other) {
    NCollectComponent* const mine = Own<NCollectComponent>(self);
    NCollectComponent* const theirs = Own<NCollectComponent>(other);
    // The two roles are not interchangeable: self has to be collectable and other has to be a
    // collector. If either flag or component is missing, no event is fired.
    if (mine == nullptr || theirs == nullptr || !mine->collectable || !theirs->collector) return;
    static NHashedString const onCollected("OnCollected");
    // The command itself changes no state. What collecting does is left to whatever answers
    // "OnCollected" on self's component.
    mine->FireEvent(onCollected, self, other);
}

void InitDialog(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NDialogProviderComponent* const provider = Own<NDialogProviderComponent>(self);
    // Without word 1 the consumer is other. A word 1 that resolves to nothing does not fall back
    // to other: the conversation is simply not started.
    NDialogConsumerComponent* const consumer = words.count >= 2 ? Target<NDialogConsumerComponent>(words, self, other) : Own<NDialogConsumerComponent>(other);
    if (provider == nullptr || consumer == nullptr) return;
    NLogicCore::GameHooks const& hooks = NLogicCore::GetGameHooks();
    // Hooks are optional function pointers, so each one is tested before it is called. This one
    // and the sound come after the null checks, so a conversation that cannot start stays silent.
    if (hooks.playDialogAudio != nullptr) hooks.playDialogAudio(0);
    static NHashedString const throwSound("Throw");
    if (NAudioInterface* const sound = NAudioMgr::GetInstance()->PlaySound(throwSound, false)) sound->SetVolume(kDialogOpenVolume);
    // The order matters: the provider learns its partner before its dialog starts, and the
    // consumer joins only when the provider has started.
    provider->consumer = consumer->GetHandle();
    provider->StartDialog();
    consumer->StartConversation(provider);
}

void Spawn(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (NSpawnComponent* const spawn = Target<NSpawnComponent>(words, self, other)) spawn->Spawn();
}

void Spawner(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    int const on = Switch(words);
    // A missing or unknown word 2 gives -1 and leaves the spawner as it was, so a misspelt
    // "enable" does not switch it off. Render, Collision and Frob keep the same rule.
    if (on < 0) return;
    if (NSpawnComponent* const spawn = Target<NSpawnComponent>(words, self, other)) spawn->active = on == 1;
}

void Respawn(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (NRespawnComponent* const respawn = Target<NRespawnComponent>(words, self, other)) respawn->Respawn();
}

void Checkpoint(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    // Word 1 names the checkpoint, while self is passed on as the party that activates it.
    if (NCheckpointComponent* const checkpoint = Target<NCheckpointComponent>(words, self, other)) checkpoint->Activate(self);
}

void Run(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NScriptComponent* const script = Target<NScriptComponent>(words, self, other);
    if (script == nullptr) return;
    NEntity* const owner = script->owner;
    // A function on another entity's script sees that entity as self and the sentence's self as
    // other. If A runs "Open" on B's script, the call is Open(B, A). For self's own script, or one
    // without an owner, the sentence's pair is passed on unchanged.
    if (owner != nullptr && owner != EntityOf(self)) script->CallFunction(words[2], owner->GetHandle(), self);
    else script->CallFunction(words[2], self, other);
}

void RunFunctionOnAttachments(NUtilVector<NString> const& words, NHandle self, NHandle) {
    if (words.count < 2) return;
    NBasingComponent* const basing = Own<NBasingComponent>(self);
    NEntity* const selfEntity = EntityOf(self);
    // Self needs both a basing component, which holds the list of children, and an entity, against
    // which each child's parent is compared below.
    if (basing == nullptr || selfEntity == nullptr) return;
    // A copy: a function may change what is based on self while the list is walked.
    NUtilVector<NHandle> const children = basing->children;
    for (uint32_t i = 0; i < children.count; ++i) {
        NAttachmentComponent* const attachment = ResolveComponent<NAttachmentComponent>(children[i].GetObject());
        // The copied list can go stale while it is walked, because an earlier function may have
        // detached or removed a later child. Each child is therefore resolved afresh and skipped
        // unless its basing parent is still self.
        if (attachment == nullptr || attachment->GetBasingParent().GetObject() != selfEntity || attachment->owner == nullptr) continue;
        NScriptComponent* const script = attachment->owner->GetComponent<NScriptComponent>();
        // Attachments without a script are passed over. The others get their own owner as self and
        // the sentence's self as other, the same swap as in Run.
        if (script != nullptr) script->CallFunction(words[1], attachment->owner->GetHandle(), self);
    }
}

void Timer(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    // Each operation needs a timer name, so the sentence has four words at least: command, target,
    // operation and name.
    if (words.count < 4) return;
    NTimerComponent* const timers = Target<NTimerComponent>(words, self, other);
    if (timers == nullptr) return;
    NString const& op = words[2];
    NHashedString const name = words[3].ToHashedString(false);
    // "start" and "restart" make the same call and differ only in the flag. An operation that
    // matches none of the names does nothing.
    if (op.EqualsNoCase("start")) timers->StartTimer(name, false);
    else if (op.EqualsNoCase("restart")) timers->StartTimer(name, true);
    else if (op.EqualsNoCase("stop")) timers->StopTimer(name);
    else if (op.EqualsNoCase("reset")) timers->ResetTimer(name);
    else if (op.EqualsNoCase("pause")) timers->ToggleTimerPause(name);
}

void Anim(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NAnimComponent* const anim = Target<NAnimComponent>(words, self, other);
    if (anim == nullptr) return;
    NString const& op = words[2];
    if (op.EqualsNoCase("play")) {
        // "play" and "stop" do nothing without a sequence name in word 3.
        if (words.count >= 4) anim->Play(words[3].ToHashedString(false), -1.0f, false);
    } else if (op.EqualsNoCase("stop")) {
        if (words.count >= 4) anim->Stop(words[3].ToHashedString(false), true);
    } else if (op.EqualsNoCase("stopall")) {
        // Word 3 is a flag here, not a sequence name, and it counts as true when left out: "anim
        // Self stopall" passes true.
        anim->StopAll(words.count < 4 || words[3].ToBool());
    } else if (op.EqualsNoCase("stopallandplay")) {
        // The optional flag moves to word 4, since word 3 is the sequence, and here it counts as
        // false when left out, the opposite of "stopall".
        if (words.count >= 4) anim->PlayExclusive(words[3].ToHashedString(false), words.count >= 5 && words[4].ToBool());
    }
}

void SetIdleAnim(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    if (NAnimComponent* const anim = Target<NAnimComponent>(words, self, other)) anim->SetDefaultSequence(words[2].ToHashedString(false));
}

void Render(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    int const on = Switch(words);
    if (on < 0) return;
    // Visibility and collision are switched through setters, while Spawner and Frob write the
    // component's flag directly.
    if (NRenderableComponent* const renderable = Target<NRenderableComponent>(words, self, other)) renderable->SetVisible(on == 1);
}

void Collision(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    int const on = Switch(words);
    if (on < 0) return;
    if (NCollisionComponent* const collision = Target<NCollisionComponent>(words, self, other)) collision->EnableCollision(on == 1);
}

void Frob(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    int const on = Switch(words);
    if (on < 0) return;
    if (NFrobComponent* const frob = Target<NFrobComponent>(words, self, other)) frob->frobbable = on == 1;
}

void SetPal(NUtilVector<NString> const& words, NHandle self, NHandle) {
    // Word 1 is the palette name and not a target: this command works on self alone.
    if (words.count < 2) return;
    NSpriteComponent* const sprite = Own<NSpriteComponent>(self);
    if (sprite == nullptr) return;
    NHashedString const name = words[1].ToHashedString(false);
    // The override has a field of its own, so setting it leaves the ordinary name in place, and
    // the other way round.
    if (words.count >= 3 && words[2].EqualsNoCase("override")) sprite->subpaletteOverrideName = name;
    else sprite->subpaletteName = name;
    // Has to follow the assignment, so that the refresh works from the new name.
    sprite->RefreshSubpalette();
}

void SetAllegiance(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    if (NAllegianceComponent* const allegiance = Target<NAllegianceComponent>(words, self, other)) allegiance->SetAllegiance(words[2].ToHashedString(false));
}

void CheckAch(NUtilVector<NString> const& words, NHandle, NHandle) {
    NLogicCore::GameHooks const& hooks = NLogicCore::GetGameHooks();
    // The hook is called even when word 1 is missing, then with the hash of an empty string, so a
    // hook has to cope with a name that matches no achievement.
    if (hooks.checkAchievement != nullptr) hooks.checkAchievement(words.count >= 2 ? words[1].ToHashedString(false) : NHashedString(""));
}

void UnlockAch(NUtilVector<NString> const& words, NHandle, NHandle) {
    NLogicCore::GameHooks const& hooks = NLogicCore::GetGameHooks();
    // A missing word 1 is passed on in the same way as in CheckAch.
    if (hooks.unlockAchievement != nullptr) hooks.unlockAchievement(words.count >= 2 ? words[1].ToHashedString(false) : NHashedString(""));
}

}  // namespace LogicCommands
