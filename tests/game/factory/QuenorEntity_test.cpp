// The game's generic actor in the trial room: its AI's intent walks and jumps it through its physics,
// unless the AI sleeps, the actor is stunned or it has no AI; a body without physics only drifts; and
// nothing moves in a per-frame pass.
#include "game/factory/GameTestBed.h"

#include "NAIComponent.h"
#include "NHealthComponent.h"
#include "QuenorEntity.h"

namespace {

// A walker a little smaller than the player, standing on the left floor (its top at y 192).
constexpr char kWalker[] =
    "<Class Name=\"QuenorEntity\"/><Spatial/>"
    "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"4\" Y=\"6\"/></Extents></Primitive></Collision>"
    "<Physics><Constants Name=\"Walk\" Default=\"true\" FootSpeed=\"40\" JumpTime=\"0.3\"><Jump Height=\"24\"/></Constants></Physics>";

class Actor : public GameTest::Bed {
protected:
    // Below the soft and hard blocks, clear of them, on the floor of the room's lower left.
    NEntity* Walker(char const* extra, float x = 20.0f) { return Build(std::string(kWalker) + extra, x, 185.0f); }
    static NVec3 At(NEntity* e) { return e->GetComponent<NSpatialComponent>()->Game_Curr.Position; }
};

TEST_F(Actor, TheGameBuildsItByClassName) {
    NEntity* const walker = Walker("");
    ASSERT_NE(walker, nullptr);
    EXPECT_NE(Cast<QuenorEntity>(walker), nullptr);
    // "QuenorEntity" in any case is the game's class; the engine's names stay the engine's.
    NEntity* const made = CreateGameEntity(NHashedString("QUENORENTITY"));
    EXPECT_NE(Cast<QuenorEntity>(made), nullptr);
    delete made;
    EXPECT_EQ(CreateGameEntity(NHashedString("NEntity")), nullptr);
}

TEST_F(Actor, ItsAIsIntentMovesItOnlyWhileItIsAwakeAndUnhurt) {
    struct Case {
        char const* what;
        char const* extra;
        bool asleep, stunned;
        float expectedDx;  // after one second of "walk right"
    } const cases[] = {
        {"awake", "<AI/>", false, false, 40.0f},
        {"faking non-sentience", "<AI/>", true, false, 0.0f},
        {"stunned with freezing", "<AI/><Health Default=\"3\" Max=\"3\" StunTime=\"5\" Freeze=\"true\"/>", false, true, 0.0f},
        {"without an AI", "", false, false, 0.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        NEntity* const walker = Walker(c.extra);
        ASSERT_NE(walker, nullptr);
        Steps(30);  // settles onto the floor
        float const x0 = At(walker).x;
        EXPECT_NEAR(At(walker).y, 192.0f - 6.0f - PlayerTest::kMargin, 0.5f);
        NAIComponent* const ai = walker->GetComponent<NAIComponent>();
        if (ai != nullptr) ai->SetFakingNonSentience(c.asleep);
        if (c.stunned) {
            NHealthComponent* const health = walker->GetComponent<NHealthComponent>();
            health->MyHurtState = NHealthComponent::kHurt;
            health->RemStunTime = 5.0f;
        }
        for (int i = 0; i < 60; ++i) {
            if (ai != nullptr) ai->SetMoveAttempt(NVec3(1.0f, 0.0f, 0.0f), false, 0.0f);
            Step();
        }
        EXPECT_NEAR(At(walker).x - x0, c.expectedDx, 2.0f);
        NEntityFactory::DestroyEntity(walker);
    }
}

TEST_F(Actor, AJumpAttemptLiftsItAsATapAndItLandsAgain) {
    // Never held across steps: each jump is cut to the short height its constants give a tap.
    struct Case {
        char const* scalar;
        float low, high;
    } const cases[] = {{"1", 22.0f, 26.0f}, {"0.28", 1.0f, 12.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.scalar);
        std::string const walker = std::string(kWalker).replace(std::string(kWalker).find("JumpTime"), 0, std::string("ShortJumpScalar=\"") + c.scalar + "\" ");
        NEntity* const jumper = Build(walker + "<AI/>", 40.0f, 185.0f);  // between the blocks, under the ledge
        ASSERT_NE(jumper, nullptr);
        Steps(30);
        float const floor = At(jumper).y;
        NAIComponent* const ai = jumper->GetComponent<NAIComponent>();
        ai->SetMoveAttempt(NVec3(), true, 0.0f);
        float highest = floor;
        for (int i = 0; i < 90; ++i) {
            Step();
            ai->SetMoveAttempt(NVec3(), false, 0.0f);
            highest = std::min(highest, At(jumper).y);
        }
        EXPECT_GT(floor - highest, c.low);
        EXPECT_LT(floor - highest, c.high);
        EXPECT_NEAR(At(jumper).y, floor, 0.5f);
        NEntityFactory::DestroyEntity(jumper);
    }
}

TEST_F(Actor, WithoutPhysicsItOnlyDriftsAndAPerFramePassLeavesItAlone) {
    NEntity* const drifter = Build("<Class Name=\"QuenorEntity\"/><Spatial/><AI/>", 100.0f, 40.0f);
    ASSERT_NE(drifter, nullptr);
    drifter->GetComponent<NSpatialComponent>()->Game_Curr.Velocity = NVec3(30.0f, 0.0f, 0.0f);
    drifter->GetComponent<NAIComponent>()->SetMoveAttempt(NVec3(-1.0f, 0.0f, 0.0f), true, 0.0f);
    NTickableManager::GetInstance()->Tick(kTickGroupGameFrame, 1.0f);
    EXPECT_NEAR(At(drifter).x, 100.0f, 0.001f);
    Steps(60);
    EXPECT_NEAR(At(drifter).x, 130.0f, 0.5f);  // its own velocity, no intent, no gravity
    EXPECT_NEAR(At(drifter).y, 40.0f, 0.001f);
}

TEST_F(Actor, AKnockedBackActorIsPushedByItsHealth) {
    NEntity* const walker = Walker("<AI/><Health Default=\"3\" Max=\"3\"/>", 30.0f);
    ASSERT_NE(walker, nullptr);
    Steps(30);
    float const x0 = At(walker).x;
    NHealthComponent* const health = walker->GetComponent<NHealthComponent>();
    health->KnockbackSpeed = 100.0f;
    health->KnockbackFalloff = 4.0f;
    Steps(30);
    EXPECT_GT(At(walker).x - x0, 10.0f);
    EXPECT_LT(std::fabs(health->KnockbackSpeed), 100.0f);
}

}  // namespace
