// Knockback in the physics harness: a standing actor struck toward a wall slides there and the wall ends
// the push at once; struck away from it, the push runs out by its own falloff. A health that holds its
// entity (stunned and freezing, or hurt to nothing) keeps the actor where it stands.

#include <gtest/gtest.h>

#include <cmath>

#include "NCollisionHooks.h"
#include "NHealthComponent.h"
#include "engine/collision/PhysicsHarness.h"

using namespace PhysicsHarness;

namespace {

// Plays a health's knockback out in each fixed step, after the actor's own input and before the
// physics integrates, as the game's actors do in their fixed step.
class KnockbackDriver : public NTickableGameFixed {
public:
    explicit KnockbackDriver(NHealthComponent* h) : health(h) { SetPriority(100); }
    void Tick(uint8_t group, float dt) override {
        if (group == kTickGroupFixedStep) health->UpdateKnockback(dt);
    }
    void PostTick(uint8_t, float) override {}
    NHealthComponent* health;
};

// A floor with a wall whose left face stands at x = 216.
class KnockbackSimulation : public Simulation {
protected:
    void SetUp() override {
        Simulation::SetUp();
        Room({"#............................#", "#..........................#.#", "#..........................#.#", "##############################"});
    }
    NHealthComponent* Strike(float direction) {
        NHealthComponent* const health = actor->AddComponent<NHealthComponent>();
        DamageInstance blow;
        blow.Knockback = 128.0f;
        blow.Falloff = 4.0f;
        blow.Direction = NVec3(direction, 0.0f, 0.0f);
        health->StartKnockback(blow);
        return health;
    }
    static constexpr float kWallStop = 216.0f - kHalfWidth - NCollisionSpace::kMargin;
};

TEST_F(KnockbackSimulation, AStandingActorKnockedIntoAWallStopsThereAndTheKnockbackEnds) {
    ASSERT_NE(Spawn(200.0f, 10.0f), nullptr);
    ASSERT_TRUE(Physics()->bGrounded);
    NHealthComponent* const health = Strike(1.0f);
    KnockbackDriver driver(health);
    int steps = 0;
    while (Position().x < kWallStop - 1e-3f && steps < 60) {
        Step(Move(0.0f));
        ++steps;
    }
    ASSERT_LT(steps, 60) << "the push reaches the wall";
    EXPECT_NEAR(Position().x, kWallStop, 1e-3f);
    EXPECT_FLOAT_EQ(health->KnockbackSpeed, 0.0f) << "the wall met while standing ends the push";
    EXPECT_FALSE(health->IsKnockedBack());
    Steps(10, Move(0.0f));
    EXPECT_NEAR(Position().x, kWallStop, 1e-3f);
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-4f);
}

TEST_F(KnockbackSimulation, WithoutTheWallHookThePushKeepsPressingIntoTheWall) {
    ASSERT_NE(Spawn(200.0f, 10.0f), nullptr);
    NCollisionHooks hooks = NCollisionHooks::Get();
    hooks.stopKnockbackAtWall = nullptr;
    NCollisionHooks::Set(hooks);
    NHealthComponent* const health = Strike(1.0f);
    KnockbackDriver driver(health);
    Steps(8, Move(0.0f));
    EXPECT_NEAR(Position().x, kWallStop, 1e-3f);
    EXPECT_GT(health->KnockbackSpeed, 10.0f) << "still pushing";
}

TEST_F(KnockbackSimulation, KnockedAwayFromTheWallThePushDecaysOverTheFloor) {
    ASSERT_NE(Spawn(200.0f, 10.0f), nullptr);
    NHealthComponent* const health = Strike(-1.0f);
    KnockbackDriver driver(health);
    float const dt = kStep;
    float speed = -128.0f, x = Position().x;
    for (int step = 0; step < 60 && speed != 0.0f; ++step) {
        Step(Move(0.0f));
        // Pushed by the speed of the step while it exceeds 10, then the speed decays by a fifteenth.
        if (std::fabs(speed) > 10.0f) x += speed * dt;
        speed += (4.0f * dt) * (0.0f - speed);
        if (std::fabs(speed) < 4.0f) speed = 0.0f;
        ASSERT_NEAR(Position().x, x, 1e-3f) << "step " << step;
        ASSERT_FLOAT_EQ(health->KnockbackSpeed, speed) << "step " << step;
    }
    EXPECT_FLOAT_EQ(health->KnockbackSpeed, 0.0f);
    EXPECT_LT(Position().x, 200.0f - 25.0f) << "about 128 / 4 units in all, minus the weak tail";
}

TEST_F(KnockbackSimulation, AnActorHeldByItsHurtHealthDoesNotMoveWhileOneMerelyHurtWalksOn) {
    struct Case {
        char const* name;
        bool freeze;
        int hurtState;
        float health;
        bool moves;
    };
    Case const cases[] = {
        {"not hurt", false, NHealthComponent::kNotHurt, 1.0f, true},
        {"hurt, still standing", false, NHealthComponent::kHurt, 1.0f, true},
        {"hurt and freezing", true, NHealthComponent::kHurt, 1.0f, false},
        {"hurt to nothing", false, NHealthComponent::kHurt, 0.0f, false},
        {"dying boss", false, NHealthComponent::kBossDying, 0.0f, false},
    };
    for (Case const& c : cases) {
        ASSERT_NE(Spawn(100.0f, 10.0f), nullptr) << c.name;
        Step(Move(0.0f));
        NHealthComponent* const health = actor->AddComponent<NHealthComponent>();
        health->bFreezeWhenStunned = c.freeze;
        health->MyHurtState = c.hurtState;
        health->Health = c.health;
        float const start = Position().x;
        Steps(10, Move(1.0f));
        if (c.moves) EXPECT_GT(Position().x, start + 1.0f) << c.name;
        else EXPECT_FLOAT_EQ(Position().x, start) << c.name;
        NEntityFactory::DestroyEntity(actor);
        actor = nullptr;
    }
}

}  // namespace
