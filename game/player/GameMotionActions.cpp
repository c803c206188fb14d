// The motion commands: gravity, velocity and acceleration, braking, free flight, a launch that meets the
// player, and crawling. Each that changes an entity's motion resets its interpolation, so the change is
// not blended across the step.
#include "GameMotionActions.h"

#include "CrawlComponent.h"
#include "FlyingComponent.h"
#include "GameActionWords.h"
#include "NCollisionSpace.h"
#include "NLogicCore.h"
#include "NMathUtils.h"
#include "NSpatialComponent.h"
#include "ResolveComponent.h"

using GameActionWords::Word;

namespace {

// Word i is a token naming the entity, resolved with self and other. Null covers both a sentence
// that is too short and an entity without a spatial component.
NSpatialComponent* SpatialOf(NUtilVector<NString> const& words, uint32_t i, NHandle self, NHandle other) {
    NString const* const word = Word(words, i);
    return word != nullptr ? NLogicCore::ResolveFromToken<NSpatialComponent>(*word, self, other) : nullptr;
}

}  // namespace

// Replaces the whole acceleration, sideways part included. A value of 500 gives the up vector
// times -500, a downward pull; a negative value pulls upward.
void GameActionSetGrav(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NSpatialComponent* const s = SpatialOf(words, 1, self, other);
    if (s == nullptr) return;
    s->Game_Curr.Acceleration = WorldUpVector * -words[2].ToFloat();
    s->ResetInterpolation();
}

// Leaves the acceleration alone, so an entity under gravity starts to fall again from rest.
void GameActionKillVel(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NSpatialComponent* const s = SpatialOf(words, 1, self, other);
    if (s == nullptr) return;
    s->Game_Curr.Velocity = NVec3();
    s->ResetInterpolation();
}

void GameActionSetVel(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    // Exactly four words are needed: the command, the entity, x and y. A longer sentence is
    // ignored too.
    if (words.count != 4) return;
    NSpatialComponent* const s = SpatialOf(words, 1, self, other);
    if (s == nullptr) return;
    // Both components go through the value lookup, so they may be named values; "setacc" below
    // reads its words as plain numbers.
    float const x = NLogicCore::GetValue(self, other, words[2]).GetFloat();
    float const y = NLogicCore::GetValue(self, other, words[3]).GetFloat();
    s->Game_Curr.Velocity = NVec3(x, y, 0.0f);
    s->ResetInterpolation();
}

void GameActionSetAcc(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count != 4) return;
    NSpatialComponent* const s = SpatialOf(words, 1, self, other);
    if (s == nullptr) return;
    s->Game_Curr.Acceleration = NVec3(words[2].ToFloat(), words[3].ToFloat(), 0.0f);
    s->ResetInterpolation();
}

void BrakeOver(NSpatialComponent* s, float seconds) {
    if (seconds > 0.0f) {
        // Constant deceleration against the present velocity: (120, 0) braked over 2 seconds gives
        // an acceleration of (-60, 0), which brings the speed to 0 after those 2 seconds.
        s->Game_Curr.Acceleration = s->Game_Curr.Velocity * (-1.0f / seconds);
    } else {
        // A brake over no time at all stops the entity at once rather than dividing by zero.
        s->Game_Curr.Velocity = NVec3();
        s->Game_Curr.Acceleration = NVec3();
    }
    s->ResetInterpolation();
}

void GameActionBrake(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NSpatialComponent* const s = SpatialOf(words, 1, self, other);
    if (s == nullptr) return;
    // Without a time the brake takes one second.
    BrakeOver(s, words.count >= 3 ? words[2].ToFloat() : 1.0f);
}

void GameActionFly(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count < 3) return;
    NSpatialComponent* const s = SpatialOf(words, 1, self, other);
    // The flying component is looked up on the owner of the spatial component, so both belong to
    // the same entity.
    FlyingComponent* const f = s != nullptr && s->owner != nullptr ? s->owner->GetComponent<FlyingComponent>() : nullptr;
    if (f == nullptr) return;
    if (words[2] == NString("brake")) {
        // Flying is switched off before the brake sets its acceleration, so that the flight does
        // not go on steering the entity.
        f->bActive = false;
        BrakeOver(s, words.count >= 4 ? words[3].ToFloat() : 1.0f);
        return;
    }
    f->bActive = words[2].ToBool();
    // Switching flight on keeps the present motion; only switching it off stops the entity dead.
    if (f->bActive) return;
    s->Game_Curr.Velocity = NVec3();
    s->Game_Curr.Acceleration = NVec3();
    s->ResetInterpolation();
}

void GameActionInitFlying(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    NString const* const word = Word(words, 1);
    FlyingComponent* const f = word != nullptr ? NLogicCore::ResolveFromToken<FlyingComponent>(*word, self, other) : nullptr;
    if (f != nullptr) f->InitPhaseShift();
}

// Launches the entity named by word 1 at the player with the speed in word 2. Word 3 scales how
// much of the player's running is allowed for: at 0.5 a player running at 80 counts as 40, and at
// 0 as standing still.
void GameActionZip(NUtilVector<NString> const& words, NHandle self, NHandle other) {
    if (words.count != 4) return;
    NSpatialComponent* const s = SpatialOf(words, 1, self, other);
    NEntity* const player = GameActionWords::Player();
    NSpatialComponent* const p = player != nullptr ? player->GetComponent<NSpatialComponent>() : nullptr;
    if (s == nullptr || p == nullptr) return;
    float const speed = NLogicCore::GetValue(self, other, words[2]).GetFloat();
    float const lead = NLogicCore::GetValue(self, other, words[3]).GetFloat();
    // These are references into the live state, so the intercept has to be worked out before the
    // velocity is overwritten.
    NVec3 const& sp = s->Game_Curr.Position;
    NVec3 const& sv = s->Game_Curr.Velocity;
    NVec3 const& pp = p->Game_Curr.Position;
    // Only the player's running is anticipated: a jump's arc would send the shooter far off.
    NVec2 const v = ComputeInterceptVelocity(NVec2(sp.x, sp.y), NVec2(sv.x, sv.y), NVec2(pp.x, pp.y), NVec2(p->Game_Curr.Velocity.x * lead, 0.0f), speed);
    s->Game_Curr.Velocity = NVec3(v.x, v.y, 0.0f);
    s->ResetInterpolation();
}

void GameActionCrawl(NUtilVector<NString> const& words, NHandle self, NHandle) {
    // Works on self alone and takes no entity word, unlike the other motion commands here.
    CrawlComponent* const c = ResolveComponent<CrawlComponent>(self.GetObject());
    if (c == nullptr) return;
    bool const anywhere = words.count >= 2 && words[1].EqualsNoCase("anywhere");
    // The two flags are always opposites: a plain "crawl" passes true and false, "crawl anywhere"
    // passes false and true.
    c->StartCrawling(!anywhere, anywhere);
}
