// The motion and AI commands: ai, face, rest, initphysics, zeromovement, rejump, suppressphysics,
// setphysconsts.
#include "NAIComponent.h"
#include "NBuiltInCommands.h"
#include "NCollisionInterface.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NLogicCore.h"
#include "NPhysicsComponent.h"
#include "NShadowComponent.h"
#include "NSpatialComponent.h"

namespace {

// The filter-type bit of a primitive on which an entity comes to rest.
constexpr uint64_t kRestSurfaceBit = 0x80;
// The constants "initphysics" gives: one jump of 32 units reaching its apex in 0.3 s, nothing else.
constexpr float kInitPhysicsJumpHeight = 32.0f;
constexpr float kInitPhysicsJumpTime = 0.3f;

// For commands whose subject is self or other; those that name a target in word 1 use
// NLogicCore::ResolveFromToken instead.
template <class T>
T* OwnedBy(NHandle handle) {
    return ResolveComponent<T>(handle.GetObject());
}

// "walk" and "jump": a move attempt along the AI's facing.
void Stride(NAIComponent* ai, NUtilVector<NString> const& words, NHandle self, NHandle other, bool jump) {
    // The speed is word 4: a stride without it is no sentence.
    if (words.count < 5) return;
    // In "ai Self walk backward 50 32" word 3 is the direction, word 4 the speed and word 5 the
    // distance. Any direction other than "backward" counts as forward.
    float const sign = words[3].EqualsNoCase("backward") ? -1.0f : 1.0f;
    // -1 is passed when no distance is given. A jump does not read word 5 at all, so it always
    // passes -1.
    float distance = -1.0f;
    if (!jump && words.count >= 6) distance = NLogicCore::GetValue(self, other, words[5]).GetFloat();
    // Looked up from the AI component, so the stride follows the facing of the AI named in word 1,
    // which need not be the sentence's self.
    NFacingComponent* const facing = ResolveComponent<NFacingComponent>(ai);
    if (facing == nullptr) return;
    // The speed is read as a literal number, while the distance above goes through GetValue and is
    // resolved against self and other.
    float const speed = words[4].ToFloat();
    NVec2 const direction = facing->GetFacingDirection();
    // A facing direction of (1, 0) with speed 50 and "backward" gives (-50, 0, 0). The third
    // component stays 0, also for a jump, which is asked for by the flag alone.
    ai->SetMoveAttempt(NVec3(direction.x * speed * sign, direction.y * speed * sign, 0.0f), jump, distance);
}

}  // namespace

namespace LogicCommands {

void AI(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NAIComponent* const ai = NLogicCore::ResolveFromToken<NAIComponent>(words[1], self, other);
    if (ai == nullptr) return;
    // The subcommands are tried in turn and an unknown one does nothing. "stop" is a move attempt
    // with zero velocity, and "sleep" and "wake" set the same flag to opposite values.
    NString const& sub = words[2];
    if (sub.EqualsNoCase("choosebehavior")) ai->ChooseBehavior();
    else if (sub.EqualsNoCase("walk")) Stride(ai, words, self, other, false);
    else if (sub.EqualsNoCase("jump")) Stride(ai, words, self, other, true);
    else if (sub.EqualsNoCase("stop")) ai->SetMoveAttempt(NVec3(0.0f, 0.0f, 0.0f), false, -1.0f);
    else if (sub.EqualsNoCase("turn")) ai->Turn();
    else if (sub.EqualsNoCase("wait")) {
        // "wait" and "runbehavior" need word 3 and are ignored without it.
        if (words.count >= 4) ai->SetWaitTime(NLogicCore::GetValue(self, other, words[3]).GetFloat());
    } else if (sub.EqualsNoCase("runbehavior")) {
        if (words.count >= 4) ai->RunBehavior(words[3].ToHashedString(false));
    } else if (sub.EqualsNoCase("kill")) ai->Kill();
    else if (sub.EqualsNoCase("sleep")) ai->SetFakingNonSentience(true);
    else if (sub.EqualsNoCase("wake")) ai->SetFakingNonSentience(false);
}

void Face(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 2) return;
    NFacingComponent* const facing = OwnedBy<NFacingComponent>(self);
    if (facing == nullptr) return;
    NString const& word = words[1];
    // The two directions are tested before word 1 is taken as an entity token, so a token spelt
    // "left" or "right" cannot be reached from here.
    if (word.EqualsNoCase("left")) {
        facing->facing = NFacingComponent::kLeft;
        return;
    }
    if (word.EqualsNoCase("right")) {
        facing->facing = NFacingComponent::kRight;
        return;
    }
    NEntity* const target = NLogicCore::ResolveEntityToken(word.ToHashedString(false), self, other);
    // An entity that cannot be resolved leaves the facing unchanged.
    if (target != nullptr) facing->FaceToward(target->GetHandle());
}

void Rest(NUtilVector<NString> const&, NHandle self, NHandle other) {
    if (NCollisionInterface* const primitive = Cast<NCollisionInterface>(other.GetObject())) {
        // The bit is required only when other is a collision primitive. A filter type of 0x81
        // passes and 0x01 ends the command, while any other kind of other lets self come to rest
        // unchecked.
        if ((primitive->GetCollisionFilterType() & kRestSurfaceBit) == 0) return;
    }
    // Physics and shadow are handled separately, so an entity that has only one of them still gets
    // that part.
    if (NPhysicsComponent* const physics = OwnedBy<NPhysicsComponent>(self)) physics->bPhysicsDisabled = true;
    if (NShadowComponent* const shadow = OwnedBy<NShadowComponent>(self)) shadow->SetEnabled(true);
}

void InitPhysics(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 2) return;
    NPhysicsComponent* const physics = NLogicCore::ResolveFromToken<NPhysicsComponent>(words[1], self, other);
    if (physics == nullptr) return;
    // A set of its own, without a name; the component's default constants stay as they were.
    NPhysicsConstants constants;
    constants.JumpHeights.push(kInitPhysicsJumpHeight);
    constants.JumpTime = kInitPhysicsJumpTime;
    physics->SetConstants(constants, false);
}

void ZeroMovement(NUtilVector<NString> const&, NHandle self, NHandle) {
    NSpatialComponent* const spatial = OwnedBy<NSpatialComponent>(self);
    if (spatial == nullptr) return;
    // Both values are cleared: with acceleration left over, the next physics step could set the
    // entity moving again.
    spatial->Game_Curr.Velocity = NVec3(0.0f, 0.0f, 0.0f);
    spatial->Game_Curr.Acceleration = NVec3(0.0f, 0.0f, 0.0f);
    spatial->ResetInterpolation();  // no motion drawn between the steps
}

void Rejump(NUtilVector<NString> const&, NHandle, NHandle other) {
    // The permission goes to other and not to self: self is typically what was touched, and the
    // words are not read.
    if (NPhysicsComponent* const physics = OwnedBy<NPhysicsComponent>(other)) physics->bAllowRejump = true;
}

void SuppressPhysics(NUtilVector<NString> const& words, NHandle self, NHandle) {
    if (words.count < 2) return;
    NPhysicsComponent* const physics = OwnedBy<NPhysicsComponent>(self);
    // Word 1 is the switch itself and the subject is self. This flag is separate from the
    // bPhysicsDisabled that "rest" sets, so clearing one leaves the other as it was.
    if (physics != nullptr) physics->bSuppressPhysics = words[1].ToBool();
}

void SetPhysConsts(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 2) return;
    NPhysicsComponent* const physics = NLogicCore::ResolveFromToken<NPhysicsComponent>(words[1], self, other);
    if (physics == nullptr) return;
    // Without word 2 the set is still selected, by an empty name, rather than the command being
    // ignored.
    physics->SelectConstants(words.count >= 3 ? words[2].ToHashedString(false) : NHashedString(""), false);
}

}  // namespace LogicCommands
