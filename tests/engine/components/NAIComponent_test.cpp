// AI: behaviour sets read and merged, weighted draws, steps run by the fixed step with their waits,
// temporary sets and the return of the base set, choices made from inside a running behaviour, the
// distance budget, turning, dormancy until seen, the hold of a hurt state, death, the physics hooks,
// and the saved state.
#include "NAIComponent.h"

#include <string>
#include <vector>

#include "HealthTestSupport.h"
#include "NCamera.h"
#include "NCollisionResult.h"
#include "NFacingComponent.h"
#include "NGameplayHooks.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "NTickableManager.h"
#include "engine/entity/EntityTestSupport.h"

using namespace EntityTest;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Sentences go to the record; "choose" and "run <name>" act on the AI of the sentence's self.
void Act(NString const& text, NHandle self, NHandle) {
    Ran().push_back(text.text);
    std::string const s = text.text;
    NAIComponent* const ai = CastRelated<NAIComponent>(self.GetObject());
    if (ai == nullptr) return;
    if (s == "choose") ai->ChooseBehavior();
    if (s.rfind("run ", 0) == 0) ai->RunBehavior(NHashedString(s.substr(4).c_str()));
    if (s == "kill") ai->Kill();
    if (s == "walk") ai->SetMoveAttempt(NVec3(1.0f, 0.0f, 0.0f), true, 32.0f);
    if (s == "turn") ai->Turn();
}

std::string Behavior(char const* name, float weight, std::string const& steps) {
    return std::string("<Behavior Name=\"") + name + "\" Weight=\"" + std::to_string(weight) + "\">" + steps + "</Behavior>";
}
std::string Act(char const* text) { return std::string("<Action Text=\"") + text + "\"/>"; }
std::string Wait(char const* seconds) { return std::string("<Wait Time=\"") + seconds + "\"/>"; }

class AITest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&Act, &Queue, &Condition, nullptr, nullptr, nullptr});
    }
    void TearDown() override {
        NGameplayHooks::Set(NGameplayHooks{});
        NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
        Fixture::TearDown();
    }
    NAIComponent* Build(std::string const& ai, std::string const& more = "", char const* name = "ai.ndd") {
        std::string const xml = "<AI>" + ai + "</AI>" + more;
        AddDefinition(name, xml.c_str());
        entity = NEntityFactory::BuildEntity(Defs({name}), NHashedString("NEntity"), NHandle(), kNoGUID);
        return entity != nullptr ? entity->GetComponent<NAIComponent>() : nullptr;
    }
    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, kStep);
    }
    static int Count(char const* sentence) {
        int n = 0;
        for (std::string const& s : Ran()) n += s == sentence ? 1 : 0;
        return n;
    }
    NEntity* entity = nullptr;
};

TEST_F(AITest, TwoSetsMergeIntoOneListAndTheDefinitionKeysAreRead) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("A", 1, "") + "<Note/>" + Behavior("B", 2, "") + "</BehaviorSet><BehaviorSet/>"
                                   "<BehaviorSet>" + Behavior("C", 0, "") + "</BehaviorSet>",
                                   "");
    ASSERT_EQ(ai->ActiveSet.behaviors.count, 3u);
    EXPECT_FLOAT_EQ(ai->ActiveSet.behaviors[1].Weight, 2.0f);
    EXPECT_EQ(ai->ActiveSet.behaviors[2].node.GetKeyValue(NHashedString("Name")).ToHashedString(false), NHashedString("C"));
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, -1);
    EXPECT_FLOAT_EQ(ai->ActiveSet.WaitTime, -1.0f);
    EXPECT_EQ(ai->GetPriority(), -50);
    NAIComponent* const keyed = Build("<BehaviorSet/>", "", "keys.ndd");
    EXPECT_FALSE(keyed->IgnoresHintWalls());
    AddDefinition("keys2.ndd", "<AI IgnoreHintWalls=\"yes\" IgnoreAllHintWalls=\"on\" SuppressUntilVisible=\"t\" RNG=\"Brain\"/>");
    NAIComponent* const set = NEntityFactory::BuildEntity(Defs({"keys2.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID)->GetComponent<NAIComponent>();
    EXPECT_TRUE(set->IgnoresHintWalls());
    EXPECT_TRUE(set->IgnoresAllHintWalls());
    EXPECT_TRUE(set->SuppressUntilVisible);
    EXPECT_EQ(set->MyRNGName, NHashedString("brain"));
}

TEST_F(AITest, WithoutAGeneratorTheFirstBehaviourIsDrawnAndWeightsOfNothingDrawNothing) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("Zero", 0, "") + Behavior("One", 1, "") + "</BehaviorSet>");
    ai->ChooseBehavior();
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, 0);  // a draw of 0 meets the first threshold, weight 0 or not
    NAIComponent* const none = Build("<BehaviorSet>" + Behavior("A", 0, "") + Behavior("B", 0, "") + "</BehaviorSet>", "", "none.ndd");
    // No behaviour: the index stays -1 and the component draws again every second fixed step.
    none->UpdateBehavior(kStep);
    EXPECT_EQ(none->ActiveSet.MyBehaviorIndex, -1);
    EXPECT_FLOAT_EQ(none->ActiveSet.WaitTime, 0.0f);
    none->UpdateBehavior(kStep);
    EXPECT_FLOAT_EQ(none->ActiveSet.WaitTime, -kStep);
    none->UpdateBehavior(kStep);
    EXPECT_FLOAT_EQ(none->ActiveSet.WaitTime, 0.0f);
}

TEST_F(AITest, DrawsFollowTheWeightsAndTrailingWeightsOfNothingAreNeverDrawn) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("Rare", 1, "") + Behavior("Common", 3, "") + Behavior("Never", 0, "") + "</BehaviorSet>",
                                   "<RNG/>");
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        ai->ChooseBehavior();
        ASSERT_GE(ai->ActiveSet.MyBehaviorIndex, 0);
        ++counts[ai->ActiveSet.MyBehaviorIndex];
    }
    EXPECT_NEAR(counts[0] / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.03);
    EXPECT_EQ(counts[2], 0);
    EXPECT_FLOAT_EQ(ai->ActiveSet.behaviors[0].Threshold, 0.25f);
    EXPECT_FLOAT_EQ(ai->ActiveSet.behaviors[2].Threshold, 1.0f);
}

TEST_F(AITest, StepsRunInOrderAndAWaitHoldsTheNextStepForItsTime) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("Patrol", 1, Act("one") + Act("two") + Wait("0.5") + Act("three")) + "</BehaviorSet>");
    Step();  // the draw
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, 0);
    Step();  // both actions in one pass, then the wait begins
    EXPECT_EQ(Ran(), (std::vector<std::string>{"one", "two"}));
    int held = 1;
    while (Count("three") == 0 && held < 100) {
        Step();
        ++held;
    }
    EXPECT_EQ(held, 30);  // half a second at 60 steps a second
}

TEST_F(AITest, ABehaviourThatRunsOutIsFollowedByTheNextDrawInTheSamePass) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("Empty", 1, "") + Behavior("Other", 0, Act("x")) + "</BehaviorSet>");
    Step();
    ai->ActiveSet.MyBehaviorTagIndex = 0;
    ai->ActiveSet.WaitTime = 0.0f;
    Step();  // runs out at once and draws again
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, 0);
    EXPECT_EQ(ai->ActiveSet.MyBehaviorTagIndex, 0);
    EXPECT_FLOAT_EQ(ai->ActiveSet.WaitTime, 0.0f);
    EXPECT_TRUE(ai->bNeedsReset);  // without a temporary set in use it stays set
}

TEST_F(AITest, RunningANamedBehaviourStartsItAndAnUnknownNameDraws) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("A", 1, Act("a")) + Behavior("B", 1, Act("b")) + "</BehaviorSet>");
    ai->RunBehavior(NHashedString("b"));
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, 1);
    EXPECT_EQ(ai->ActiveSet.MyBehaviorTagIndex, 0);
    ai->RunBehavior(NHashedString("Nobody"));
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, 0);  // drawn (0 without a generator)
}

TEST_F(AITest, ATemporarySetReplacesTheListUntilOneOfItsBehavioursRunsOut) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("Base", 1, Act("base") + "<BehaviorSet>" + Behavior("Temp", 1, Act("temp")) +
                                   "</BehaviorSet>" + Act("not reached")) + "</BehaviorSet>");
    Step();  // draw
    Step();  // "base", then the set step ends the pass and replaces the list
    EXPECT_EQ(Ran(), (std::vector<std::string>{"base"}));
    EXPECT_TRUE(ai->bDirtySet);
    ASSERT_EQ(ai->ActiveSet.behaviors.count, 1u);
    EXPECT_EQ(ai->ActiveSet.behaviors[0].node.GetKeyValue(NHashedString("Name")).ToHashedString(false), NHashedString("Temp"));
    Step();  // "temp" runs and its behaviour runs out: the base list comes back with the draw
    EXPECT_EQ(Count("temp"), 1);
    EXPECT_FALSE(ai->bDirtySet);
    EXPECT_EQ(ai->ActiveSet.behaviors[0].node.GetKeyValue(NHashedString("Name")).ToHashedString(false), NHashedString("Base"));
}

// A step that makes its own AI draw again while the list would be rebuilt under the running pass: the
// change waits for the end of the pass (no step of the old record runs after it, nothing freed is read).
TEST_F(AITest, AChoiceMadeByARunningStepThatRebuildsTheListTakesEffectAfterThePass) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("Base", 1, Act("base") + "<BehaviorSet>" + Behavior("Temp", 1, Act("temp") + Act("choose") +
                                   Act("after choose") + Act("more") + Act("more")) + "</BehaviorSet>") + "</BehaviorSet>");
    Step(2);  // the temporary set is in place
    ASSERT_TRUE(ai->bDirtySet);
    ai->bNeedsReset = true;  // as after a behaviour of the temporary set ran out
    Step();
    // "choose" rebuilds the list: put off, it ends the pass after its step and then runs.
    EXPECT_EQ(Count("temp"), 1);
    EXPECT_EQ(Count("after choose"), 0);
    EXPECT_FALSE(ai->bDirtySet);
    EXPECT_EQ(ai->ActiveSet.behaviors[0].node.GetKeyValue(NHashedString("Name")).ToHashedString(false), NHashedString("Base"));
    EXPECT_EQ(ai->ActiveSet.MyBehaviorTagIndex, 0);
    Step();
    EXPECT_EQ(Count("base"), 2);
}

TEST_F(AITest, AChoiceMadeByARunningStepEndsThePassAndTakesEffectAfterIt) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("Loop", 1, Act("first") + Act("choose") + Act("after")) + "</BehaviorSet>");
    Step(2);  // ended after "choose", which then drew the behaviour again from its start
    EXPECT_EQ(Ran(), (std::vector<std::string>{"first", "choose"}));
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, 0);
    EXPECT_EQ(ai->ActiveSet.MyBehaviorTagIndex, 0);
    Step();
    EXPECT_EQ(Count("first"), 2);
    // Naming a behaviour from a step works the same way.
    NAIComponent* const runner = Build("<BehaviorSet>" + Behavior("A", 1, Act("a") + Act("run B") + Act("a2")) + Behavior("B", 1, Act("b")) +
                                       "</BehaviorSet>", "", "runner.ndd");
    Ran().clear();
    runner->RunBehavior(NHashedString("A"));
    runner->UpdateBehavior(kStep);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"a", "run B"}));
    EXPECT_EQ(runner->ActiveSet.MyBehaviorIndex, 1);
    runner->UpdateBehavior(kStep);
    EXPECT_EQ(Count("b"), 1);
}

TEST_F(AITest, AKilledAIStopsForGoodAndStaysDeadThroughASave) {
    NAIComponent* const ai = Build("<BehaviorSet>" + Behavior("A", 1, Act("a")) + "</BehaviorSet>");
    ai->SetMoveAttempt(NVec3(30.0f, 0.0f, 0.0f), true, 10.0f);
    ai->Kill();
    EXPECT_TRUE(ai->IsSuppressed());
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, 0.0f);
    EXPECT_FALSE(ai->GetJumpAttempt());
    EXPECT_FLOAT_EQ(ai->MoveAttemptDist, -1.0f);
    Step(5);
    EXPECT_TRUE(Ran().empty());
    NDefFileNode block;
    ai->WriteSerialData(block);
    NAIComponent* const again = Build("<BehaviorSet>" + Behavior("A", 1, Act("a")) + "</BehaviorSet>", "", "again.ndd");
    again->ReadDefinition(block, true);
    EXPECT_TRUE(again->bDead);
    Step(5);
    EXPECT_TRUE(Ran().empty());
}

TEST_F(AITest, ASavedAIComesBackAtItsBehaviourStepAndWaitWithItsWaitingSet) {
    std::string const sets = "<BehaviorSet>" + Behavior("A", 1, Act("a")) + Behavior("B", 1, Act("b1") + Wait("2") + Act("b2")) + "</BehaviorSet>";
    NAIComponent* const ai = Build(sets);
    ai->RunBehavior(NHashedString("B"));
    Step(3);
    ai->SetMoveAttempt(NVec3(5.0f, 0.0f, 0.0f), true, 12.0f);
    ai->SetFakingNonSentience(true);
    ai->bNewSetIncoming = true;
    NDefFileNode waiting;
    waiting.name = NHashedString("BehaviorSet");
    waiting.children.push(NDefFileNode());
    ai->NewSetNode = waiting;
    NDefFileNode block;
    ai->WriteSerialData(block);
    NAIComponent* const again = Build(sets, "", "again.ndd");
    again->ReadDefinition(block, true);
    EXPECT_EQ(again->ActiveSet.MyBehaviorIndex, 1);
    EXPECT_EQ(again->ActiveSet.MyBehaviorTagIndex, ai->ActiveSet.MyBehaviorTagIndex);
    EXPECT_FLOAT_EQ(again->ActiveSet.WaitTime, ai->ActiveSet.WaitTime);
    EXPECT_FLOAT_EQ(again->MoveAttempt.x, 5.0f);
    EXPECT_TRUE(again->bJumpAttempt);
    EXPECT_FLOAT_EQ(again->MoveAttemptDist, 12.0f);
    EXPECT_TRUE(again->bFakingNonSentience);
    EXPECT_TRUE(again->bNewSetIncoming);
    EXPECT_EQ(again->NewSetNode.name, NHashedString("BehaviorSet"));
    EXPECT_EQ(again->NewSetNode.children.count, 1u);
    // Indices from a damaged save are checked where they are used: no step is read outside the list.
    NDefFileNode bad;
    NSerialComponent::WriteEZInt(bad, NHashedString("ActiveSet.MyBehaviorIndex"), 7);
    NSerialComponent::WriteEZInt(bad, NHashedString("ActiveSet.MyBehaviorTagIndex"), -5);
    NSerialComponent::WriteEZFloat(bad, NHashedString("ActiveSet.WaitTime"), 0.0f);
    again->bNewSetIncoming = false;
    again->ReadDefinition(bad, true);
    again->UpdateBehavior(kStep);
    NSerialComponent::WriteEZInt(bad, NHashedString("ActiveSet.MyBehaviorIndex"), 1);
    again->ReadDefinition(bad, true);
    again->UpdateBehavior(kStep);
    EXPECT_GE(again->ActiveSet.MyBehaviorTagIndex, 0);
}

TEST_F(AITest, TheDistanceBudgetCountsOnlyMotionAlongTheMove) {
    NAIComponent* const ai = Build("", "<Spatial/>");
    NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
    ai->SetMoveAttempt(NVec3(1.0f, 0.0f, 0.0f), true, 32.0f);
    auto move = [&](float dx, float dy) {
        spatial->Game_Prev.Position = spatial->Game_Curr.Position;
        spatial->Game_Curr.Position += NVec3(dx, dy, 0.0f);
        ai->PostTick(kTickGroupFixedStep, kStep);
    };
    move(0.0f, 50.0f);  // across: does not count
    EXPECT_FLOAT_EQ(ai->MoveAttemptDist, 32.0f);
    move(20.0f, 5.0f);
    EXPECT_FLOAT_EQ(ai->MoveAttemptDist, 12.0f);
    move(12.0f, 0.0f);
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, 0.0f);
    EXPECT_FALSE(ai->GetJumpAttempt());
    EXPECT_FLOAT_EQ(ai->MoveAttemptDist, -1.0f);
    ai->SetMoveAttempt(NVec3(1.0f, 0.0f, 0.0f), false, -1.0f);
    move(500.0f, 0.0f);
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, 1.0f);  // -1 never ends by itself
}

TEST_F(AITest, TurningSwapsLeftAndRightAndKeepsTheMovesLength) {
    NAIComponent* const ai = Build("", "<Facing Facing=\"right\"/>");
    NFacingComponent* const facing = entity->GetComponent<NFacingComponent>();
    ai->SetMoveAttempt(NVec3(30.0f, 40.0f, 0.0f), false, -1.0f);
    ai->Turn();
    EXPECT_EQ(facing->facing, NFacingComponent::kLeft);
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, -50.0f);
    facing->facing = NFacingComponent::kUp;
    ai->Turn();
    EXPECT_EQ(facing->facing, NFacingComponent::kUp);
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().y, -50.0f);
}

NCamera* gCamera = nullptr;
NCamera* TestCamera() { return gCamera; }
NEntity* gPlayer = nullptr;
NHandle TestPlayer() { return gPlayer != nullptr ? gPlayer->GetHandle() : NHandle(); }

TEST_F(AITest, ADormantAIWakesTheFirstTimeTheCameraSeesItsEntity) {
    std::string const steps = "<BehaviorSet>" + Behavior("A", 1, Act("a")) + "</BehaviorSet>";
    // Without an animation component the sprite counts as seen at once; with one and no frame it is a point.
    NAIComponent* const ai = Build(steps + "", "<Anim/><Spatial><Position><Vector X=\"200\" Y=\"0\"/></Position></Spatial>"
                                               "<Collision><Primitive Name=\"Body\" Type=\"Box\" Default=\"true\"><Extents><Vector X=\"8\" Y=\"8\"/></Extents></Primitive></Collision>");
    ai->SuppressUntilVisible = true;
    EXPECT_TRUE(ai->IsSuppressed());  // no camera: stays dormant
    NCamera camera(90.0f, 1.0f, 1.0f, 100.0f);
    camera.SetProjection(true, 100.0f);  // 100 by 100 around the eye
    camera.SetPosition(NVec3(0.0f, 0.0f, -10.0f));
    gCamera = &camera;
    NEntityFactory::GameHooks hooks = {};
    hooks.getDefaultCameraForComponents = &TestCamera;
    NEntityFactory::SetGameHooks(hooks);
    EXPECT_TRUE(ai->IsSuppressed());  // its box reaches x 192: out of view
    Step(3);
    EXPECT_TRUE(Ran().empty());
    camera.SetPosition(NVec3(150.0f, 0.0f, -10.0f));  // the view reaches x 200
    EXPECT_FALSE(ai->IsSuppressed());
    camera.SetPosition(NVec3(-500.0f, 0.0f, -10.0f));
    EXPECT_FALSE(ai->IsSuppressed());  // seen once is enough
    // Neither a box nor an animation to look at: awake at the first look.
    NAIComponent* const plain = Build("", "<Spatial><Position><Vector X=\"9000\"/></Position></Spatial>", "plain.ndd");
    plain->SuppressUntilVisible = true;
    EXPECT_FALSE(plain->IsSuppressed());
    gCamera = nullptr;
}

TEST_F(AITest, FacingThePlayerMeansThePlayerLiesOnTheSideTheEntityFaces) {
    NAIComponent* const ai = Build("", "<Facing Facing=\"right\"/><Spatial><Position><Vector X=\"10\"/></Position></Spatial>");
    EXPECT_FALSE(ai->IsFacingPlayer());  // no player
    AddDefinition("player.ndd", "<Spatial><Position><Vector X=\"30\"/></Position></Spatial>");
    gPlayer = NEntityFactory::BuildEntity(Defs({"player.ndd"}), NHashedString("NEntity"), NHandle(), kNoGUID);
    NGameplayHooks::Set(NGameplayHooks{&TestPlayer, nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_TRUE(ai->IsFacingPlayer());
    entity->GetComponent<NFacingComponent>()->facing = NFacingComponent::kLeft;
    EXPECT_FALSE(ai->IsFacingPlayer());
    gPlayer->GetComponent<NSpatialComponent>()->Game_Curr.Position.x = 10.0f;
    EXPECT_TRUE(ai->IsFacingPlayer());  // level with it counts
    gPlayer = nullptr;
}

TEST_F(AITest, TheAITakesOverThePhysicsWallAndUngroundHooks) {
    NAIComponent* const ai = Build("<Event Name=\"OnHitWall\"><Action Text=\"bump\"/></Event>", "<Physics/><Spatial/>");
    NPhysicsComponent* const physics = entity->GetComponent<NPhysicsComponent>();
    EXPECT_EQ(physics->OnHitWallHooks.functions.count, 1u);
    EXPECT_EQ(physics->OnUngroundHooks.functions.count, 1u);
    NCollisionResult contact;
    physics->OnHitWallHooks(entity, contact);
    EXPECT_EQ(Count("bump"), 1);
    ai->SetMoveAttempt(NVec3(1.0f, 0.0f, 0.0f), true, -1.0f);
    physics->OnUngroundHooks(entity);
    EXPECT_FALSE(ai->GetJumpAttempt());
}

}  // namespace

namespace {

// Enemies whose health can hold them: an incapacitated entity's AI neither steps, counts its waits, draws,
// nor offers its move, and takes up where it stood once the hurt state ends.
class AIHurtTest : public HealthTest::Fixture {
protected:
    void SetUp() override {
        HealthTest::Fixture::SetUp();
        NDefinedComponent::SetLogicHooks(NDefinedComponent::LogicHooks{&Act, &Queue, &Condition, nullptr, nullptr, nullptr});
    }
    void TearDown() override {
        NEntityFactory::SetGameHooks(NEntityFactory::GameHooks{});
        HealthTest::Fixture::TearDown();
    }
    // A walking enemy (walk, a wait of 0.5 s, turn; then the next draw) with the given health block.
    NEntity* MakeWalker(std::string const& healthBlock, std::string const& more = "") {
        return Make("<Allegiance Name=\"Enemy\"/>" + healthBlock + "<Sprite Subpalette=\"Own\"/><Spatial/><Renderable/><Facing Facing=\"right\"/>" + more +
                    "<AI><BehaviorSet>" + Behavior("Pace", 1, Act("walk") + Wait("0.5") + Act("turn")) + "</BehaviorSet></AI>");
    }
    static void Stun(NEntity* target, NEntity* attacker) {
        DamageInstance blow = Blow(attacker, 1.0f);
        target->GetComponent<NHealthComponent>()->ApplyDamage(blow);
    }
    // Fixed steps until the sentence is next recorded; -1 when it is not within the limit.
    static int StepsUntil(char const* sentence, int limit = 200) {
        int const before = Count(sentence);
        for (int n = 1; n <= limit; ++n) {
            NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, kStep);
            if (Count(sentence) > before) return n;
        }
        return -1;
    }
    static void Step(int n) {
        for (int i = 0; i < n; ++i) NTickableManager::GetInstance()->Tick(kTickGroupFixedStep, kStep);
    }
    static int Count(char const* sentence) {
        int n = 0;
        for (std::string const& s : Ran()) n += s == sentence ? 1 : 0;
        return n;
    }
};

TEST_F(AIHurtTest, AStunnedEnemyNeitherDrawsNorMovesAndThinksAgainWhereItStoodOnceTheStunEnds) {
    NEntity* const enemy = MakeWalker("<Health Max=\"5\" Default=\"5\" StunTime=\"0.5\" Freeze=\"true\"/>");
    NEntity* const attacker = MakeAttacker();
    NAIComponent* const ai = enemy->GetComponent<NAIComponent>();
    NHealthComponent* const health = enemy->GetComponent<NHealthComponent>();

    // Stunned before its first draw: no behaviour is drawn for the whole half second.
    Stun(enemy, attacker);
    ASSERT_TRUE(health->IsIncapacitated());
    Step(29);
    EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, -1);
    EXPECT_TRUE(Ran().empty());
    int const toRecover = StepsUntil("walk");
    EXPECT_GE(toRecover, 1);
    EXPECT_LE(toRecover, 4);  // the stun's last step, the draw, the first step
    EXPECT_FALSE(health->IsIncapacitated());
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, 1.0f);
    EXPECT_TRUE(ai->GetJumpAttempt());

    // Stunned ten steps into the wait: the wait, the step and the move all stand still.
    Step(10);
    float const waitLeft = ai->ActiveSet.WaitTime;
    int const stepAt = ai->ActiveSet.MyBehaviorTagIndex;
    Stun(enemy, attacker);
    ASSERT_TRUE(health->IsIncapacitated());
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, 0.0f) << "no move is offered while stunned";
    EXPECT_FALSE(ai->GetJumpAttempt());
    Step(29);
    EXPECT_FLOAT_EQ(ai->ActiveSet.WaitTime, waitLeft);
    EXPECT_EQ(ai->ActiveSet.MyBehaviorTagIndex, stepAt);
    EXPECT_EQ(Count("turn"), 0);
    EXPECT_EQ(Count("walk"), 1);
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, 0.0f);

    // Once the stun ends the move comes back and the wait runs out its remaining 19 steps, however long
    // the stun held it.
    int held = 29;
    while (health->IsIncapacitated() && held < 100) {
        Step(1);
        ++held;
    }
    EXPECT_GE(held, 30);
    EXPECT_LE(held, 31);
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, 1.0f);
    EXPECT_EQ(StepsUntil("turn"), 19);
    EXPECT_FLOAT_EQ(ai->GetMoveAttempt().x, -1.0f);
    // The behaviour has run out: the next one is drawn and walks.
    int const toWalk = StepsUntil("walk");
    EXPECT_GE(toWalk, 1);
    EXPECT_LE(toWalk, 2);
}

TEST_F(AIHurtTest, OnlyAnIncapacitatingHurtStateHoldsTheAIFollowedThroughWeakPoints) {
    struct Case {
        char const* what;
        char const* health;
        bool weakPoint;  // the AI sits on a weak point based on the entity struck
        bool held;
    };
    Case const cases[] = {
        {"a freezing stun", "<Health Max=\"5\" Default=\"5\" StunTime=\"0.5\" Freeze=\"true\"/>", false, true},
        {"a stun without freezing", "<Health Max=\"5\" Default=\"5\" StunTime=\"0.5\"/>", false, false},
        {"the base of its weak point frozen", "<Health Max=\"5\" Default=\"5\" StunTime=\"0.5\" Freeze=\"true\"/>", true, true},
    };
    NEntity* const attacker = MakeAttacker();
    for (Case const& c : cases) {
        Ran().clear();
        NEntity* struck = nullptr;
        NEntity* thinker = nullptr;
        if (c.weakPoint) {
            struck = Make(std::string("<Allegiance Name=\"Enemy\"/>") + c.health + "<Sprite Subpalette=\"Own\"/><Basing/>");
            thinker = MakeWalker("<Health Max=\"1\" Default=\"1\" WeakPoint=\"true\"/>", "<Attach/><Basing/>");
            HealthTest::LinkBase(thinker, struck);
        } else {
            struck = thinker = MakeWalker(c.health);
        }
        NAIComponent* const ai = thinker->GetComponent<NAIComponent>();
        Stun(struck, attacker);
        ASSERT_EQ(struck->GetComponent<NHealthComponent>()->MyHurtState, NHealthComponent::kHurt) << c.what;
        Step(10);
        EXPECT_EQ(ai->IsSuppressed(), c.held) << c.what;
        EXPECT_EQ(Count("walk"), c.held ? 0 : 1) << c.what;
        EXPECT_EQ(ai->ActiveSet.MyBehaviorIndex, c.held ? -1 : 0) << c.what;
    }
}

TEST_F(AIHurtTest, AKnockbackWhileStunnedLeavesTheWalksDistanceWhole) {
    NEntity* const enemy = MakeWalker("<Health Max=\"5\" Default=\"5\" StunTime=\"0.5\" Freeze=\"true\"/>");
    NAIComponent* const ai = enemy->GetComponent<NAIComponent>();
    NSpatialComponent* const spatial = enemy->GetComponent<NSpatialComponent>();
    ai->SetMoveAttempt(NVec3(1.0f, 0.0f, 0.0f), false, 32.0f);
    auto pushed = [&](float dx) {
        spatial->Game_Prev.Position = spatial->Game_Curr.Position;
        spatial->Game_Curr.Position += NVec3(dx, 0.0f, 0.0f);
        ai->PostTick(kTickGroupFixedStep, kStep);
    };
    Stun(enemy, MakeAttacker());
    pushed(-20.0f);
    EXPECT_FLOAT_EQ(ai->MoveAttemptDist, 32.0f);
    enemy->GetComponent<NHealthComponent>()->SetHurtState(NHealthComponent::kNotHurt);
    pushed(10.0f);
    EXPECT_FLOAT_EQ(ai->MoveAttemptDist, 22.0f);
}

}  // namespace
