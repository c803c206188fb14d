// The health components of a roomful of enemies, each beside a plain reference in the same program: one
// fixed step and one frame of 250 hurt, flashing enemies through the tickable manager against the same
// timer and colour arithmetic over bare arrays; blows through the whole damage pipeline (hooks, gate,
// shield, thresholds, events) against the bare subtraction they come down to.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "DamageInstance.h"
#include "InstallEngineComponents.h"
#include "NAllegianceComponent.h"
#include "NEntityFactory.h"
#include "NHealthComponent.h"
#include "NPlainEntity.h"
#include "NSpriteComponent.h"
#include "NTickableManager.h"

namespace {

constexpr int kEnemies = 250;
constexpr float kStep = 1.0f / 60.0f;

float sNow = 0.0f;
float Now() { return sNow; }

struct Room {
    std::vector<NPlainEntity*> enemies;
    NPlainEntity* attacker = nullptr;

    Room() {
        InstallEngineComponents();
        NEntityFactory::GameHooks hooks = {};
        hooks.getInterpolatedGameTime = &Now;
        NEntityFactory::SetGameHooks(hooks);
        attacker = new NPlainEntity();
        attacker->AddComponent<NAllegianceComponent>()->allegiance = NAllegianceComponent::kPlayer;
        for (int i = 0; i < kEnemies; ++i) {
            NPlainEntity* const enemy = new NPlainEntity();
            enemy->AddComponent<NAllegianceComponent>()->allegiance = NAllegianceComponent::kEnemy;
            enemy->AddComponent<NSpriteComponent>();
            NHealthComponent* const health = enemy->AddComponent<NHealthComponent>();
            health->SetMaxHealth(1e9f);
            health->SetHealth(1e9f);
            enemies.push_back(enemy);
        }
    }
    ~Room() {
        for (NPlainEntity* enemy : enemies) delete enemy;
        delete attacker;
        NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
    }
    DamageInstance Blow() const {
        DamageInstance blow;
        blow.Instigator = attacker->GetHandle();
        blow.Causer = blow.Instigator;
        blow.Damage = 1.0f;
        blow.Knockback = 64.0f;
        blow.Falloff = 4.0f;
        blow.Direction = NVec3(1.0f, 0.0f, 0.0f);
        return blow;
    }
};

// Every enemy hurt (a long stun, so the colours keep cycling): a fixed step runs the timers and the
// flash of each, the frame tick the flash again.
void BM_HurtEnemiesStepAndFrame(benchmark::State& state) {
    Room room;
    for (NPlainEntity* enemy : room.enemies) {
        NHealthComponent* const health = enemy->GetComponent<NHealthComponent>();
        health->MyStunDuration = 1e9f;
        DamageInstance blow = room.Blow();
        health->ApplyDamage(blow);
    }
    NTickableManager* const ticks = NTickableManager::GetInstance();
    for (auto _ : state) {
        sNow += kStep;
        ticks->Tick(kTickGroupFixedStep, kStep);
        ticks->Tick(kTickGroupGameFrame, kStep);
    }
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_HurtEnemiesStepAndFrame);

// Reference: the same stun countdown and colour choice over bare arrays.
void BM_ReferenceBareHurtArithmetic(benchmark::State& state) {
    std::vector<float> stun(kEnemies, 1e9f), invulnerable(kEnemies, 0.0f);
    std::vector<int> colour(kEnemies, 0);
    for (auto _ : state) {
        sNow += kStep;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < kEnemies; ++i) {
                if (pass == 0) {
                    invulnerable[static_cast<size_t>(i)] -= kStep;
                    stun[static_cast<size_t>(i)] -= kStep;
                }
                colour[static_cast<size_t>(i)] = (static_cast<int>(std::trunc(sNow * 60.0f)) + 2) % 4;
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(colour.front());
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_ReferenceBareHurtArithmetic);

// One blow to each enemy: the global hooks, the gate, knockback, shield and health, the hurt state and
// the events (none defined).
void BM_DamagePipeline(benchmark::State& state) {
    Room room;
    std::vector<NHealthComponent*> healths;
    for (NPlainEntity* enemy : room.enemies) healths.push_back(enemy->GetComponent<NHealthComponent>());
    DamageInstance const blow = room.Blow();
    for (auto _ : state) {
        for (NHealthComponent* health : healths) {
            DamageInstance hit = blow;
            health->ApplyDamage(hit);
            health->RemInvTime = 0.0f;
        }
    }
    benchmark::DoNotOptimize(healths.front()->Health);
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_DamagePipeline);

// Reference: the subtraction a blow comes down to, over bare arrays.
void BM_ReferenceBareSubtraction(benchmark::State& state) {
    std::vector<float> health(kEnemies, 1e9f), shield(kEnemies, 0.0f);
    for (auto _ : state) {
        for (int i = 0; i < kEnemies; ++i) {
            float const absorbed = shield[static_cast<size_t>(i)] > 0.0f ? std::fmin(1.0f, shield[static_cast<size_t>(i)]) : 0.0f;
            shield[static_cast<size_t>(i)] -= absorbed;
            health[static_cast<size_t>(i)] = std::fmax(0.0f, health[static_cast<size_t>(i)] - (1.0f - absorbed));
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(health.front());
    state.SetItemsProcessed(state.iterations() * kEnemies);
}
BENCHMARK(BM_ReferenceBareSubtraction);

}  // namespace
