// The health component's time-driven side: the hurt and dying states, their end in death, healing and the flashes.
#include <algorithm>
#include <cmath>

#include "NAnimComponent.h"
#include "NCollisionComponent.h"
#include "NDeleteComponent.h"
#include "NEntity.h"
#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NRenderableComponent.h"
#include "NSpriteComponent.h"
#include "ResolveComponent.h"

namespace {

float InterpolatedGameTime() {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    return hooks.getInterpolatedGameTime != nullptr ? hooks.getInterpolatedGameTime() : 0.0f;
}

float FlashingSetting() {
    NEntityFactory::GameHooks const& hooks = NEntityFactory::GetGameHooks();
    return hooks.getFlashing != nullptr ? hooks.getFlashing() : 1.0f;
}

// Whole cycles counted at a rate, truncated toward zero; in double, so that no time or rate (a restored
// one included) makes the count overflow an integer. NaN when the product is no finite number.
double CycleCount(float time, double rate) { return std::trunc(static_cast<double>(time) * rate); }

// The colour a hurt entity shows at each step of its four-colour cycle; "NULL" is its own sub-palette.
NHashedString HurtColour(int index) {
    static NHashedString const colours[NHealthComponent::kHurtFrames] = {NHashedString("Blue"), NHashedString("Red"), NHashedString("Orange"), NHashedString()};
    return colours[index];
}

NHashedString DyingColour(int index) {
    static NHashedString const colours[NHealthComponent::kDyingFrames] = {NHashedString("Dying Boss 1"), NHashedString("Dying Boss 2"),
                                                                            NHashedString("Dying Boss 3")};
    return colours[index];
}

}  // namespace

void NHealthComponent::SetHurtState(int state) {
    NSpriteComponent* const sprite = ResolveComponent<NSpriteComponent>(owner);
    if (sprite == nullptr) return;
    NAnimComponent* const anim = ResolveComponent<NAnimComponent>(owner);
    if (MyHurtState == kNotHurt && state != kNotHurt) {
        if (anim != nullptr && MyHurtAnim != NHashedString()) anim->Play(MyHurtAnim, -1.0f, false);
    } else if (MyHurtState != kNotHurt && state == kNotHurt) {
        sprite->subpaletteOverrideName = NHashedString();
        sprite->RefreshSubpalette();
        if (anim != nullptr) {
            if (MyHurtAnim != NHashedString()) anim->Stop(MyHurtAnim, true);
            if (MyHurtAnimLoop != NHashedString()) anim->Stop(MyHurtAnimLoop, true);
        }
    }
    if (state == kBossDying) {
        RemStunTime = MyDyingDuration;
        HurtFlashFreq = kDyingFlashFreq;
        NumHurtFrames = kDyingFrames;
    } else if (state == kHurt) {
        RemStunTime = MyStunDuration;
        HurtFlashFreq = kHurtFlashFreq;
        NumHurtFrames = kHurtFrames;
    }
    MyHurtState = state;
}

void NHealthComponent::UpdateTimers(float dt) {
    bool const wasInvulnerable = RemInvTime > 0.0f;
    RemInvTime -= dt;
    if (wasInvulnerable && RemInvTime <= 0.0f) {
        if (NCollisionComponent* const collision = ResolveComponent<NCollisionComponent>(owner)) collision->EnableCollision(true);
        // The blink ends visible, unless the entity is gone for good.
        if (Health + Shield > 0.0f || RemStunTime > 0.0f) {
            if (NRenderableComponent* const renderable = ResolveComponent<NRenderableComponent>(owner)) renderable->SetVisible(true);
        }
    }
    if (MyHurtState <= kNotHurt || ResolveComponent<NSpriteComponent>(owner) == nullptr || RemStunTime < 0.0f) return;
    RemStunTime -= dt;
    if (RemStunTime >= 0.0f) return;
    SetHurtState(kNotHurt);
    // Healed above 0 before the time ran out: the entity simply leaves the hurt state.
    if (Health + Shield > 0.0f) return;
    NHandle const self = GetHandle();
    if (NDeleteComponent* const deletion = ResolveComponent<NDeleteComponent>(owner)) {
        deletion->MarkDeleted(false);
        if (!IsAlive(self, this)) return;
    }
    static NHashedString const onDied("OnDied");
    if (!FireAndCheck(onDied, self, Killer)) return;
    CallHooks(OnDiedHooks, self, owner, Killer);
}

void NHealthComponent::UpdateFlash() {
    NSpriteComponent* const sprite = ResolveComponent<NSpriteComponent>(owner);
    float const now = InterpolatedGameTime();
    if (MyHurtState > kNotHurt) {
        // A restored state may carry no colours to cycle through: it then shows what it shows.
        if (sprite == nullptr || RemStunTime <= 0.0f || NumHurtFrames <= 0) return;
        double const k = CycleCount(now, static_cast<double>(HurtFlashFreq) * static_cast<double>(FlashingSetting()));
        if (!std::isfinite(k)) return;
        int const frames = NumHurtFrames;
        int const i = static_cast<int>(std::fmod(k, static_cast<double>(frames)));
        if (MyHurtState == kBossDying) {
            if (i >= 0 && i < kDyingFrames) {
                sprite->subpaletteOverrideName = DyingColour(i);
                sprite->RefreshSubpalette();
            }
        } else if (MyHurtState == kHurt) {
            // Shifted by two so that the cycle opens on Orange: Orange, own, Blue, Red.
            int const j = (i + 2) % frames;
            if (j >= 0 && j < kHurtFrames) {
                sprite->subpaletteOverrideName = HurtColour(j);
                sprite->RefreshSubpalette();
            }
        }
        return;
    }
    if (RemInvTime <= 0.0f || (Health + Shield <= 0.0f && RemStunTime <= 0.0f)) return;
    NRenderableComponent* const renderable = ResolveComponent<NRenderableComponent>(owner);
    if (renderable == nullptr) return;
    double const k = CycleCount(now, static_cast<double>(HurtFlashFreq));
    if (std::isfinite(k)) renderable->SetVisible(std::fmod(std::fabs(k), 2.0) == 1.0);
}

void NHealthComponent::Heal(DamageInstance& heal) {
    // A heal of no finite size would leave the health no number.
    if (!std::isfinite(heal.Damage)) {
        LogLine(FormatString("NHealthComponent: ignored a heal of %f.", static_cast<double>(heal.Damage)));
        return;
    }
    float const oldHealth = Health;
    float const raised = bIntegerHealth ? std::floor(std::min(MaxHealth, oldHealth + std::max(1.0f, std::floor(heal.Damage))))
                                        : std::min(MaxHealth, oldHealth + heal.Damage);
    // A negative heal lowers the health, but never below 0.
    Health = std::max(raised, 0.0f);
    NHandle const self = GetHandle();
    if (oldHealth <= 0.0f && Health > 0.0f) {
        static NHashedString const onRevived("OnRevived");
        if (!FireAndCheck(onRevived, self, heal.Causer)) return;
        if (!CallHooks(OnRevivedHooks, self, owner, heal.Causer)) return;
        RemInvTime = MyInvDuration;
    }
    if (oldHealth < MaxHealth && std::fabs(Health - MaxHealth) <= std::min(std::fabs(Health), std::fabs(MaxHealth)) * 0.00001f) {
        static NHashedString const onRefilled("OnRefilled");
        if (!FireAndCheck(onRefilled, self, heal.Causer)) return;
        CallHooks(OnRefilledHooks, self, owner, heal.Causer);
    }
}

void NHealthComponent::Refill(NHandle causer) {
    DamageInstance heal;
    heal.Causer = causer;
    heal.Damage = MaxHealth - Health;
    Heal(heal);
}
