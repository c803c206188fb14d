/*
 * Tests the configuration that maps device inputs to named controls, from creating groups and
 * bindings to the values and answers the controls give. The tests of live values write key, pad,
 * mouse or joystick state straight into the input handler, advance the configuration by one update
 * pass, then read values or ask press and hold queries. The configuration, the handler and the
 * translator are singletons, so a fixture destroys them around each test, while file-level
 * counters record the callbacks. Two kinds of pass run on one clock: a control's value moves in
 * its own group's pass, and what a press query answers depends on which pass is asking.
 */
#include "NControlConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "NControl2D.h"
#include "NControlGroup.h"
#include "NInputHandler.h"
#include "NInputTranslator.h"
#include "NMutualInputRule.h"
#include "NNamedControl.h"
#include "SDL.h"

namespace {

NDefinedInput Key(int scancode) { return NDefinedInput::Button(NDefinedInput::kButtonKey, scancode); }

// Records every category change the configuration reports.
int32_t gChanges[8][2];
// Counts past the eight stored pairs, so a flood of notifications still shows up in the count
// without writing beyond gChanges.
int gChangeCount = 0;
void RecordCategoryChange(int32_t before, int32_t after) {
    if (gChangeCount < 8) {
        gChanges[gChangeCount][0] = before;
        gChanges[gChangeCount][1] = after;
    }
    ++gChangeCount;
}

// File-level because the callbacks are plain function pointers with no fixture to reach; SetUp
// sets both counters back to 0.
int gDefaultsCalls = 0;
// Registered as a default-bindings routine, so it takes no arguments and finds the configuration
// through GetInstance. Giving Jump alone a binding lets a test tell the defaults apart from
// whatever was bound before.
void AddTestDefaults() {
    ++gDefaultsCalls;
    NControlConfig::GetInstance()->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
}

// Gives each test fresh singletons. The raw pointers are fetched anew in SetUp and become stale
// once TearDown destroys the instances, so nothing may keep them beyond a test.
class ControlConfigTest : public ::testing::Test {
protected:
    NControlConfig* config = nullptr;
    NInputHandler* handler = nullptr;
    // Running clock handed to Update. Both kinds of pass advance it, so press times and repeat
    // delays are measured on one time line.
    float time = 0.0f;

    // Destroys before creating, so a test starts clean whatever ran earlier in the process. The
    // blocked query is set through a static function rather than the instance, which is why it is
    // cleared separately.
    void SetUp() override {
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NControlConfig::SetGameInputBlockedQuery(nullptr);
        handler = NInputHandler::GetInstance();
        config = NControlConfig::GetInstance();
        gChangeCount = 0;
        gDefaultsCalls = 0;
    }
    void TearDown() override {
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NControlConfig::SetGameInputBlockedQuery(nullptr);
    }

    // A fixed-step group "Gameplay" with Jump, Bomb and Enter, and a per-frame group "Menus" with Accept.
    void MakeGroups() {
        // Creation order matters to several tests: Gameplay gets index 0 and Menus 1, and Jump,
        // Bomb and Enter get 0, 1 and 2 inside their group. The index lookups, the record channels
        // and the dump all expect this order.
        config->AddControlGroup("Gameplay", true, true, false, false);
        config->AddNamedControl("Gameplay", "Jump", false);
        config->AddNamedControl("Gameplay", "Bomb", false);
        // The last argument hides the control from the visible count: Gameplay has three controls,
        // but CountVisibleControls reports 2.
        config->AddNamedControl("Gameplay", "Enter", true);
        config->AddControlGroup("Menus", false, false, true, false);
        config->AddNamedControl("Menus", "Accept", false);
    }

    // One frame of device state: the keys listed are down, everything else up.
    void Frame(std::initializer_list<int> keysDown) {
        // The old keys must be saved before they are cleared, because a change is found by
        // comparing the two states. Keys alone are shifted here; tests that use pad buttons, axes
        // or the joystick set those fields themselves.
        std::memcpy(handler->previous.keys, handler->current.keys, sizeof(handler->current.keys));
        std::memset(handler->current.keys, 0, sizeof(handler->current.keys));
        for (int k : keysDown) handler->current.keys[k] = 1;
    }

    // Runs one update of the given pass. The clock moves first, so the first step of a test with
    // dt 0.03 is seen at time 0.03, not 0.
    void Step(int pass, float dt) {
        time += dt;
        config->Update(pass, dt, time);
    }

    // A fixed-step group "Overworld" with North, South, East and West on W, S, D and A, and the two-axis
    // control over them (first axis North to South, second West to East).
    NControl2D* MakeOverworldStick() {
        config->AddControlGroup("Overworld", false, true, false, false);
        char const* names[4] = {"North", "South", "East", "West"};
        int const keys[4] = {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_A};
        // names and keys are parallel arrays: the same i picks a control and the key bound to it.
        for (int i = 0; i < 4; ++i) {
            config->AddNamedControl("Overworld", names[i], false);
            config->AddDefinedInput("Overworld", names[i], Key(keys[i]));
        }
        return config->AddControl2D("Overworld", "North", "South", "East", "West");
    }

    // Gives direct access to the control object, bypassing the queries, so a test can tune its
    // curve or see its stored value even while queries are blocked.
    NNamedControl* Control(char const* group, char const* control) { return config->GetNamedControl(group, control); }
};

TEST_F(ControlConfigTest, CreationRefusesDuplicatesAndMissingGroups) {
    MakeGroups();
    // Each refused call returns null and must leave nothing behind, which the three counts below
    // confirm: still two groups, no two-axis control and no rule.
    EXPECT_EQ(config->AddControlGroup("Gameplay", false, false, false, false), nullptr);
    EXPECT_EQ(config->AddNamedControl("Gameplay", "Jump", false), nullptr);
    EXPECT_EQ(config->AddNamedControl("Nowhere", "Jump", false), nullptr);
    EXPECT_EQ(config->AddControl2D("Nowhere", "N", "S", "E", "W"), nullptr);
    NUtilVector<NHashedString> names;
    EXPECT_EQ(config->AddMutualInputRule("Nowhere", names), nullptr);
    EXPECT_EQ(config->groups.count, 2u);
    EXPECT_EQ(config->controls2D.count, 0u);
    EXPECT_EQ(config->mutualRules.count, 0u);

    NNamedControl const* jump = Control("Gameplay", "Jump");
    ASSERT_NE(jump, nullptr);
    // A new control starts neutral: power 1 leaves the reading's shape alone, and an infinite
    // pressTime stands for "not pressed", the state it also returns to on release.
    EXPECT_EQ(jump->power, 1.0f);
    EXPECT_EQ(jump->pressThreshold, 1.0f);
    EXPECT_TRUE(std::isinf(jump->pressTime));
    EXPECT_EQ(jump->definedInputs.count, 0u);
}

TEST_F(ControlConfigTest, LookupsAndEnumeration) {
    MakeGroups();
    // Differs from Menus in the last flag alone, which keeps it out of CountVisibleGroups (2 of 3)
    // while lookups and enumeration still find it.
    config->AddControlGroup("Hidden", false, false, true, true);
    EXPECT_EQ(config->FindControlGroupIndex("Menus"), 1);
    EXPECT_EQ(config->FindControlGroupIndex("Nowhere"), -1);
    EXPECT_EQ(config->FindNamedControlIndex("Gameplay", "Enter"), 2);
    EXPECT_EQ(config->FindNamedControlIndex("Nowhere", "Enter"), -1);
    EXPECT_TRUE(config->GetControlGroupName(0) == NHashedString("Gameplay"));
    // With three groups the valid indices are 0 to 2, so 3 is the first one past the end.
    // Out-of-range indices and unknown groups both answer with the shared empty name instead of
    // failing.
    EXPECT_TRUE(config->GetControlGroupName(3) == gEmptyHashedString);
    EXPECT_TRUE(config->GetControlName("Gameplay", 1) == NHashedString("Bomb"));
    EXPECT_TRUE(config->GetControlName("Gameplay", 3) == gEmptyHashedString);
    EXPECT_TRUE(config->GetControlName("Nowhere", 0) == gEmptyHashedString);

    // Serves as both index and count: the loop ends at the first index for which GetControlGroupAt
    // returns false, which leaves the number of groups in it.
    int groups = 0;
    NControlGroup* group = nullptr;
    while (config->GetControlGroupAt(groups, group)) ++groups;
    EXPECT_EQ(groups, 3);
    NNamedControl* control = nullptr;
    EXPECT_TRUE(config->GetNamedControlAt("Gameplay", 2, control));
    EXPECT_FALSE(config->GetNamedControlAt("Gameplay", 3, control));
    EXPECT_FALSE(config->GetNamedControlAt("Nowhere", 0, control));
    EXPECT_EQ(config->GetNamedControlCount("Gameplay"), 3);
    EXPECT_EQ(config->GetNamedControlCount("Nowhere"), 0);
    EXPECT_EQ(config->CountVisibleGroups(), 2);
    EXPECT_EQ(config->CountVisibleControls("Gameplay"), 2);

    // An unknown group has no control left unbound, so the answer is true. Callers can't use this
    // function to test whether a group exists.
    EXPECT_TRUE(config->AreAllControlsBound("Nowhere"));
    EXPECT_FALSE(config->AreAllControlsBound("Menus"));
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_RETURN));
    EXPECT_TRUE(config->AreAllControlsBound("Menus"));
}

TEST_F(ControlConfigTest, AnInputDrivesOneControlOfAGroupUnlessARuleJoinsThem) {
    MakeGroups();
    // The second call takes Space away from Jump, since within a group the latest binding wins.
    // Jump ends with 0 inputs and Bomb with 1.
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
    config->AddDefinedInput("Gameplay", "Bomb", Key(SDL_SCANCODE_SPACE));
    EXPECT_EQ(Control("Gameplay", "Jump")->definedInputs.count, 0u);
    EXPECT_EQ(Control("Gameplay", "Bomb")->definedInputs.count, 1u);

    // Other groups keep their own copy.
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_SPACE));
    EXPECT_EQ(Control("Gameplay", "Bomb")->definedInputs.count, 1u);

    NUtilVector<NHashedString> joined;
    joined.push("Jump");
    joined.push("Enter");
    // Once the rule names both Jump and Enter, binding Return to Enter no longer removes it from
    // Jump. Bomb is not in the rule and stays exclusive.
    ASSERT_NE(config->AddMutualInputRule("Gameplay", joined), nullptr);
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_RETURN));
    config->AddDefinedInput("Gameplay", "Enter", Key(SDL_SCANCODE_RETURN));
    EXPECT_EQ(Control("Gameplay", "Jump")->definedInputs.count, 1u);
    EXPECT_EQ(Control("Gameplay", "Enter")->definedInputs.count, 1u);

    // A binding the control already has moves to the end, one copy.
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_W));
    // Jump holds Return, then W. Adding Return again drops the old entry and appends it, giving W,
    // Return instead of three entries; the effective list keeps the same length.
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_RETURN));
    NNamedControl const* jump = Control("Gameplay", "Jump");
    ASSERT_EQ(jump->definedInputs.count, 2u);
    EXPECT_EQ(jump->definedInputs[0].index, SDL_SCANCODE_W);
    EXPECT_EQ(jump->definedInputs[1].index, SDL_SCANCODE_RETURN);
    EXPECT_EQ(jump->effectiveInputs.count, 2u);
}

TEST_F(ControlConfigTest, ClearingAndResettingBindings) {
    MakeGroups();
    config->defaultBindingsRoutine.functions.push(&AddTestDefaults);
    config->AddDefinedInput("Gameplay", "Bomb", Key(SDL_SCANCODE_B));
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_RETURN));

    config->ClearUserBindings();  // Gameplay is rebindable, Menus is not
    EXPECT_EQ(Control("Gameplay", "Bomb")->definedInputs.count, 0u);
    // Clearing must also rebuild the effective list, since that is the one the controls are read
    // from; a stale entry there would keep a cleared key working.
    EXPECT_EQ(Control("Gameplay", "Bomb")->effectiveInputs.count, 0u);
    EXPECT_EQ(Control("Menus", "Accept")->definedInputs.count, 1u);

    // Binds Bomb again so the reset has something to remove. Unlike ClearUserBindings, the reset
    // also empties Menus before it runs the default routines, which here bind Jump alone.
    config->AddDefinedInput("Gameplay", "Bomb", Key(SDL_SCANCODE_B));
    config->ResetToDefaultBindings();
    EXPECT_EQ(gDefaultsCalls, 1);
    EXPECT_EQ(Control("Gameplay", "Bomb")->definedInputs.count, 0u);
    EXPECT_EQ(Control("Menus", "Accept")->definedInputs.count, 0u);
    ASSERT_EQ(Control("Gameplay", "Jump")->effectiveInputs.count, 1u);

    config->ClearControlBindings("Gameplay", "Jump");
    EXPECT_EQ(Control("Gameplay", "Jump")->effectiveInputs.count, 0u);
    config->ClearControlBindings("Nowhere", "Jump");  // nothing but the rebuild
}

TEST_F(ControlConfigTest, ControlsReadTheirBindingsInTheirPassOnly) {
    MakeGroups();
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_SPACE));
    Frame({SDL_SCANCODE_SPACE});
    // One key is bound in both groups, so the pass alone decides which control sees it: after the
    // per-frame update Accept reads 1 while Jump is still 0.
    Step(NControlConfig::kPassPerFrame, 0.016f);
    EXPECT_EQ(config->GetControlValue("Menus", "Accept"), 1.0f);
    EXPECT_EQ(config->GetControlValue("Gameplay", "Jump"), 0.0f);
    Step(NControlConfig::kPassFixedStep, 0.016f);
    EXPECT_EQ(config->GetControlValue("Gameplay", "Jump"), 1.0f);
    EXPECT_TRUE(config->WasControlPressed("Gameplay", "Jump", 0.5f));
    EXPECT_TRUE(config->IsControlHeld("Gameplay", "Jump", 0.5f));
    // This query looks at the value before the last update. Jump went from 0 to 1, so it was below
    // 0.5 although it is held now.
    EXPECT_TRUE(config->WasControlBelow("Gameplay", "Jump", 0.5f));
    EXPECT_FALSE(config->WasControlReleased("Gameplay", "Jump", 0.5f));
    EXPECT_TRUE(config->IsAnyControlActive());

    // Key up and one more fixed step: Jump goes from 1 to 0, which is a release at 0.5 and no
    // longer a press.
    Frame({});
    Step(NControlConfig::kPassFixedStep, 0.016f);
    EXPECT_TRUE(config->WasControlReleased("Gameplay", "Jump", 0.5f));
    EXPECT_FALSE(config->WasControlPressed("Gameplay", "Jump", 0.5f));

    // Missing names answer false or 0.
    EXPECT_EQ(config->GetControlValue("Gameplay", "Nothing"), 0.0f);
    // A threshold of 0 would be met even by a control at rest, and below 1 would be true of one,
    // so these false answers come from the missing group and not from a value of 0.
    EXPECT_FALSE(config->IsControlHeld("Nowhere", "Jump", 0.0f));
    EXPECT_FALSE(config->WasControlBelow("Nowhere", "Jump", 1.0f));
}

TEST_F(ControlConfigTest, UnboundControlStaysAtRest) {
    MakeGroups();
    // A key is down, but Bomb has no binding, so neither its value nor the overall activity check
    // may react.
    Frame({SDL_SCANCODE_SPACE});
    Step(NControlConfig::kPassFixedStep, 0.016f);
    NNamedControl const* bomb = Control("Gameplay", "Bomb");
    EXPECT_EQ(bomb->value, 0.0f);
    EXPECT_FALSE(bomb->active);
    EXPECT_FALSE(config->WasControlPressed("Gameplay", "Bomb", 0.5f));
    EXPECT_FALSE(config->IsAnyControlActive());
}

TEST_F(ControlConfigTest, DefaultCurveGivesKeysOneSticksTheirReadingAndMouseItsSum) {
    MakeGroups();
    struct Case {
        char const* what;
        float expected;
    };
    // Two keys on one control: the sum 2 is capped by the ramp.
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_A));
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_B));
    // A stick half pushed.
    config->AddDefinedInput("Gameplay", "Bomb", NDefinedInput::Axis(NDefinedInput::kAxisXboxLSX, 1.0f));
    // Two mouse axes: their plain sum times mouseScale.
    config->AddDefinedInput("Gameplay", "Enter", NDefinedInput::Axis(NDefinedInput::kAxisMouseX, 1.0f));
    config->AddDefinedInput("Gameplay", "Enter", NDefinedInput::Axis(NDefinedInput::kAxisMouseY, 1.0f));
    // Mouse motion is turned into a rate and then scaled: (2 + 3) x invFrameTime 10 x 0.5 = 25.
    // The result is above 1 because the ramp that caps keys doesn't apply to it.
    Control("Gameplay", "Enter")->mouseScale = 0.5f;

    // Pad axes are read for an open controller, so one is marked open, and all six axes get a
    // value so that the left stick's X is the sole pad input.
    handler->openControllerIndex = 0;
    handler->current.padAxes.setSize(6);
    for (uint32_t i = 0; i < 6; ++i) handler->current.padAxes[i] = 0;
    // Half travel past the dead zone: 8192 + 11264 = 19456, which reads as (19456 - 8192) / 22528
    // = 0.5.
    handler->current.padAxes[0] = static_cast<int16_t>(8192 + 22528 / 2);
    handler->invFrameTime = 10.0f;
    handler->current.mouseDeltaX = 2;
    handler->current.mouseDeltaY = 3;
    handler->current.keys[SDL_SCANCODE_A] = 1;
    handler->current.keys[SDL_SCANCODE_B] = 1;
    Step(NControlConfig::kPassFixedStep, 0.016f);

    Case const cases[] = {{"Jump", 1.0f}, {"Bomb", 0.5f}, {"Enter", 25.0f}};
    for (Case const& c : cases) EXPECT_NEAR(config->GetControlValue("Gameplay", c.what), c.expected, 1e-5f) << c.what;
    // raw keeps the sum before the curve, so two keys give 2 here while the control's value stays
    // at 1.
    EXPECT_EQ(Control("Gameplay", "Jump")->raw, 2.0f);
    EXPECT_TRUE(Control("Gameplay", "Enter")->mouseDriven);
}

TEST_F(ControlConfigTest, RampHoldsAtItsStartForTheDelayThenRises) {
    MakeGroups();
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
    NNamedControl* jump = Control("Gameplay", "Jump");
    // The value starts at 0.3 on the press instead of jumping to 1. The key's raw reading of 1
    // passes the press threshold of 0.5, which starts the delay.
    jump->rampStart = 0.3f;
    jump->pressThreshold = 0.5f;
    jump->rampDelay = 0.2f;
    jump->rampRate = 5.0f;
    float const dt = 0.03f;

    Frame({SDL_SCANCODE_SPACE});
    // The press begins in the first step (time 0.03); the value stays 0.3 while time <= 0.23, then the
    // ramp closes rampRate x dt = 15% of the remaining distance to 1 each step.
    float const pressTime = 0.03f;
    float expected = 0.3f;
    for (int step = 0; step < 30; ++step) {
        Step(NControlConfig::kPassFixedStep, dt);
        // Sets up the key state for the next step; the step just taken used the state set before
        // it. The key stays down throughout, so the press time must not move.
        Frame({SDL_SCANCODE_SPACE});
        // The first rise comes at step 7, time 0.24, just past 0.23: 0.3 + 0.15 x 0.7 = 0.405.
        // Each later step closes 15% of what is left, so the value nears 1 without passing it and
        // is about 0.98 after step 29.
        if (time > pressTime + 0.2f) expected += 0.15f * (1.0f - expected);
        EXPECT_NEAR(jump->value, expected, 1e-4f) << "step " << step;
    }
    EXPECT_GT(jump->value, 0.9f);

    // Letting go resets the ramp to its start.
    Frame({});
    Step(NControlConfig::kPassFixedStep, dt);
    // The value drops to 0 at once, with no ramp down, while ramp and pressTime return to their
    // starting state so the next press begins with a new delay.
    EXPECT_EQ(jump->value, 0.0f);
    EXPECT_EQ(jump->ramp, 0.3f);
    EXPECT_TRUE(std::isinf(jump->pressTime));
}

TEST_F(ControlConfigTest, PowerAndScaleShapeTheOutput) {
    MakeGroups();
    config->AddDefinedInput("Gameplay", "Bomb", NDefinedInput::Axis(NDefinedInput::kAxisXboxLSX, 1.0f));
    NNamedControl* bomb = Control("Gameplay", "Bomb");
    bomb->power = 2.0f;
    bomb->scale = 3.0f;
    handler->openControllerIndex = 0;
    handler->current.padAxes.setSize(6);
    for (uint32_t i = 0; i < 6; ++i) handler->current.padAxes[i] = 0;
    handler->current.padAxes[0] = static_cast<int16_t>(8192 + 22528 / 2);
    Step(NControlConfig::kPassFixedStep, 0.016f);
    // Power is applied before scale: 0.5 squared is 0.25, times 3 gives 0.75. The other order
    // would give 1.5 squared, 2.25.
    EXPECT_NEAR(bomb->value, 0.25f * 3.0f, 1e-6f);
}

TEST_F(ControlConfigTest, RepeatFiresOnThePressThenAfterTheDelayThenAtTheInterval) {
    MakeGroups();
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_RETURN));
    float const dt = 0.03f;
    NUtilVector<int> fired;  // step numbers at which the repeat fired
    for (int step = 0; step < 40; ++step) {
        Frame({SDL_SCANCODE_RETURN});
        Step(NControlConfig::kPassPerFrame, dt);
        if (config->IsControlRepeating("Menus", "Accept")) fired.push(step);
    }
    // Press at step 0; then at the first step at or after 0.35 s and every 0.075 s from there (0.35, 0.425,
    // 0.5 ...), each counted from when it fell due, not from the step that took it (which made it 0.09 s).
    int const expected[] = {0, 12, 15, 17, 20, 22, 25, 27, 30, 32, 35, 37};
    ASSERT_EQ(fired.count, sizeof(expected) / sizeof(expected[0]));
    for (uint32_t i = 0; i < fired.count; ++i) EXPECT_EQ(fired[i], expected[i]) << i;
    EXPECT_FALSE(config->IsControlRepeating("Menus", "Nothing"));
}

TEST_F(ControlConfigTest, TwoAxisDiagonalGivesEachControlAbout0707) {
    NControl2D* stick = MakeOverworldStick();
    ASSERT_NE(stick, nullptr);

    // Keys held for one update and the value expected of each of the four directions.
    struct Case {
        std::initializer_list<int> keys;
        float north, south, east, west;
    };
    // Two keys at right angles make a vector of length 1.414; cutting it to length 1 leaves 0.7071
    // on each axis, so a diagonal is no stronger than a straight push.
    float const d = 0.70710678f;
    Case const cases[] = {
        {{SDL_SCANCODE_W}, 1, 0, 0, 0},
        {{SDL_SCANCODE_W, SDL_SCANCODE_D}, d, 0, d, 0},
        {{SDL_SCANCODE_S, SDL_SCANCODE_A}, 0, d, 0, d},
        {{SDL_SCANCODE_W, SDL_SCANCODE_S}, 0, 0, 0, 0},  // opposite keys cancel
        {{}, 0, 0, 0, 0},
    };
    // The cases share one stick with no reset between them, and the third turns right round from
    // the second. The ramp settings are untouched here, so the full value is still expected at
    // once.
    for (Case const& c : cases) {
        Frame(c.keys);
        Step(NControlConfig::kPassFixedStep, 0.02f);
        EXPECT_NEAR(config->GetControlValue("Overworld", "North"), c.north, 1e-5f);
        EXPECT_NEAR(config->GetControlValue("Overworld", "South"), c.south, 1e-5f);
        EXPECT_NEAR(config->GetControlValue("Overworld", "East"), c.east, 1e-5f);
        EXPECT_NEAR(config->GetControlValue("Overworld", "West"), c.west, 1e-5f);
    }
}

TEST_F(ControlConfigTest, TwoAxisRampRestartsOnASharpTurn) {
    NControl2D* stick = MakeOverworldStick();
    ASSERT_NE(stick, nullptr);
    // rampRate x dt is 10 x 0.05 = 0.5, so each rising step closes half the remaining distance and
    // ten steps bring East from 0.2 to well above 0.9.
    stick->rampStart = 0.2f;
    stick->pressThreshold = 0.5f;
    stick->rampRate = 10.0f;

    for (int i = 0; i < 10; ++i) {
        Frame({SDL_SCANCODE_D});
        Step(NControlConfig::kPassFixedStep, 0.05f);
    }
    EXPECT_GT(config->GetControlValue("Overworld", "East"), 0.9f);
    // A quarter turn keeps the ramp (dot product 0 is above -0.1) ...
    Frame({SDL_SCANCODE_S});
    Step(NControlConfig::kPassFixedStep, 0.05f);
    // The ramp belongs to the stick and not to a direction, so South takes over the strength East
    // had built up instead of starting at 0.2.
    EXPECT_GT(config->GetControlValue("Overworld", "South"), 0.9f);
    // ... reversing restarts it.
    Frame({SDL_SCANCODE_W});
    Step(NControlConfig::kPassFixedStep, 0.05f);
    // South to North gives a dot product of -1, below the -0.1 limit, so the ramp is back at
    // rampStart, 0.2.
    EXPECT_NEAR(config->GetControlValue("Overworld", "North"), 0.2f, 1e-6f);
}

TEST_F(ControlConfigTest, TwoAxisOverAMissingControlDoesNothing) {
    config->AddControlGroup("Overworld", false, true, false, false);
    config->AddNamedControl("Overworld", "North", false);
    config->AddDefinedInput("Overworld", "North", Key(SDL_SCANCODE_W));
    // Succeeds although three of the four controls don't exist; creation checks the group, not the
    // control names, so the update has to cope with the gaps.
    ASSERT_NE(config->AddControl2D("Overworld", "North", "South", "East", "West"), nullptr);
    Frame({SDL_SCANCODE_W});
    Step(NControlConfig::kPassFixedStep, 0.02f);  // must not read through the missing controls
    // North keeps the value from its own binding, since an incomplete two-axis control must not
    // overwrite it.
    EXPECT_EQ(config->GetControlValue("Overworld", "North"), 1.0f);
}

// What the installed query answers: whether a running sequence blocks game input.
bool gGameInputBlocked = false;
bool GameInputBlocked() { return gGameInputBlocked; }

TEST_F(ControlConfigTest, BlockedGroupsAnswerFalseWhileTheInstalledQuerySaysInputIsBlocked) {
    MakeGroups();
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_SPACE));
    NControlConfig::SetGameInputBlockedQuery(&GameInputBlocked);
    gGameInputBlocked = true;
    Frame({SDL_SCANCODE_SPACE});
    Step(NControlConfig::kPassFixedStep, 0.016f);
    Step(NControlConfig::kPassPerFrame, 0.016f);
    config->EndFixedSteps();  // asked by the frame's code, which sees the step's "Jump" too
    // Blocking is applied when a query is asked, not when the control is updated: the stored value
    // is 1 while GetControlValue answers 0.
    EXPECT_EQ(Control("Gameplay", "Jump")->value, 1.0f);
    EXPECT_EQ(config->GetControlValue("Gameplay", "Jump"), 0.0f);
    EXPECT_FALSE(config->WasControlPressed("Gameplay", "Jump", 0.5f));
    EXPECT_FALSE(config->IsControlHeld("Gameplay", "Jump", 0.5f));
    EXPECT_FALSE(config->IsControlRepeating("Gameplay", "Jump"));
    EXPECT_TRUE(config->IsControlHeld("Menus", "Accept", 0.5f)) << "a group without the flag is not blocked";
    EXPECT_TRUE(config->IsAnyControlActive()) << "blocking plays no part";
    gGameInputBlocked = false;
    // No step has run since the block was lifted, yet the hold is reported at once, because the
    // control was updated all along.
    EXPECT_TRUE(config->IsControlHeld("Gameplay", "Jump", 0.5f));
    gGameInputBlocked = true;
    NControlConfig::SetGameInputBlockedQuery(nullptr);
    EXPECT_TRUE(config->IsControlHeld("Gameplay", "Jump", 0.5f)) << "without a query nothing blocks";
}

TEST_F(ControlConfigTest, ActiveCategoryFollowsTheLastChangedInputAndNotifiesOnce) {
    MakeGroups();
    config->activeCategoryChanged.functions.push(&RecordCategoryChange);
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_RETURN));
    // Two bindings from different device categories on one control let GetPreferredBinding show
    // which category is active.
    config->AddDefinedInput("Menus", "Accept", NDefinedInput::Button(NDefinedInput::kButtonController, 0));
    EXPECT_EQ(config->activeCategory, 1);

    handler->openControllerIndex = 0;
    handler->current.padButtons.setSize(15);
    for (uint32_t i = 0; i < 15; ++i) handler->current.padButtons[i] = 0;
    handler->current.padButtons[0] = 1;
    Step(NControlConfig::kPassPerFrame, 0.016f);
    EXPECT_EQ(config->activeCategory, 2);
    ASSERT_EQ(gChangeCount, 1);
    EXPECT_EQ(gChanges[0][0], 1);
    EXPECT_EQ(gChanges[0][1], 2);
    EXPECT_EQ(config->GetPreferredBinding("Menus", "Accept").source, NDefinedInput::kButtonController);

    // Held: no change, no notification.
    handler->previous.padButtons = handler->current.padButtons;
    Step(NControlConfig::kPassPerFrame, 0.016f);
    EXPECT_EQ(gChangeCount, 1);

    Frame({SDL_SCANCODE_RETURN});
    Step(NControlConfig::kPassPerFrame, 0.016f);
    // The pad button is still down, but the newly pressed key is the only input that changed, so
    // the category moves back to 1 and a second notification follows.
    EXPECT_EQ(config->activeCategory, 1);
    EXPECT_EQ(gChangeCount, 2);
    EXPECT_EQ(config->GetPreferredBinding("Menus", "Accept").source, NDefinedInput::kButtonKey);
    EXPECT_TRUE(config->GetPreferredBinding("Menus", "Nothing").IsZero());

    config->ResetActiveCategory();  // a game controller is open
    // The reset goes by which devices are open and not by the last input, so the open controller
    // wins although the keyboard was used last.
    EXPECT_EQ(config->activeCategory, 2);
}

TEST_F(ControlConfigTest, EffectiveBindingsFollowTheActiveDevicesTranslations) {
    MakeGroups();
    NDefinedInput const canonical = NDefinedInput::Button(NDefinedInput::kButtonController, 0);
    NDefinedInput const produced = NDefinedInput::Button(NDefinedInput::kButtonJoystick, 2);
    NDeviceIdentifier const pad(0x0e6f, 0x0401);
    // For this vendor and product, a binding to controller button 0 is to be read from joystick
    // button 2.
    NInputTranslator::GetInstance()->AddTranslation(pad, canonical, produced);
    NInputTranslator::GetInstance()->AddTranslation(pad, NDefinedInput::Axis(NDefinedInput::kAxisJoyPosY, 1.0f), NDefinedInput::Axis(NDefinedInput::kAxisJoyPosRotY, -1.0f));
    config->AddDefinedInput("Menus", "Accept", canonical);
    config->AddDefinedInput("Gameplay", "Jump", NDefinedInput::Axis(NDefinedInput::kAxisJoyPosY, 0.5f));

    // No device active: effective equals defined.
    NNamedControl const* accept = Control("Menus", "Accept");
    EXPECT_TRUE(NDefinedInput::IsSameBinding(accept->effectiveInputs[0], canonical));

    handler->devices.push(AvailableEnumedJoystick());
    handler->devices[0].vendorId = pad.vendorId;
    handler->devices[0].productId = pad.productId;
    handler->activeDevice = 0;
    // The device was written into the handler by hand, so the effective lists have to be rebuilt
    // explicitly before they reflect its translations.
    config->ApplyDeviceTranslations();
    EXPECT_TRUE(NDefinedInput::IsSameBinding(accept->effectiveInputs[0], produced));
    // Speed 0.5 on the same half still matches the translation of speed 1.
    NDefinedInput const& jump = Control("Gameplay", "Jump")->effectiveInputs[0];
    EXPECT_EQ(jump.source, NDefinedInput::kAxisJoyPosRotY);
    // The translation maps a positive direction to a negative one, so Jump's positive 0.5 must
    // come out below 0 on the new axis.
    EXPECT_LT(jump.speed, 0.0f);

    // The control reads joystick button 2 for it.
    handler->current.joyButtons.setSize(3);
    handler->current.joyButtons[0] = 0;
    handler->current.joyButtons[1] = 0;
    // The controller button of the original binding is never pressed, so a value of 1 for Accept
    // can only come through the translated one.
    handler->current.joyButtons[2] = 1;
    Step(NControlConfig::kPassPerFrame, 0.016f);
    EXPECT_EQ(config->GetControlValue("Menus", "Accept"), 1.0f);
}

TEST_F(ControlConfigTest, RecordChannelsSkipExcludedGroupsAndPlayBack) {
    MakeGroups();
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
    NUtilVector<NHashedString> excluded;
    excluded.push("Menus");
    NUtilVector<RecChannel> channels;
    // A stale entry: were the list not emptied first, the count would be 4 instead of Gameplay's
    // three controls.
    channels.push(RecChannel());  // emptied first
    config->BuildRecordChannels(excluded, channels);
    ASSERT_EQ(channels.count, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(channels[i].groupIndex, 0);
        EXPECT_EQ(channels[i].controlIndex, static_cast<int32_t>(i));
        EXPECT_EQ(channels[i].next, 0);
    }

    Frame({SDL_SCANCODE_SPACE});
    Step(NControlConfig::kPassFixedStep, 0.016f);
    config->RecordChannels(channels);
    EXPECT_EQ(channels[0].value, 1.0f);
    // delta is the change since the previous value: Jump went from 0 to 1.
    EXPECT_EQ(channels[0].delta, 1.0f);
    EXPECT_EQ(channels[1].value, 0.0f);

    // Live input leaves Bomb at 0, so reading 0.75 afterwards shows that playback wrote the
    // recorded value into the control.
    channels[1].value = 0.75f;
    channels.push(RecChannel());  // names no control: skipped
    // There are two groups, so index 9 is out of range, and playback must check it before looking
    // a control up.
    channels[3].groupIndex = 9;
    config->PlaybackChannels(channels);
    EXPECT_EQ(config->GetControlValue("Gameplay", "Bomb"), 0.75f);
}

TEST_F(ControlConfigTest, DumpListsEveryControlInOrder) {
    MakeGroups();
    Control("Gameplay", "Bomb")->value = 0.5f;
    NString const dump = config->DumpControls();
    // One line per control, in creation order, with four decimals. The parentheses stay empty for
    // these controls, which have no bindings.
    EXPECT_STREQ(dump.text, "Gameplay.Jump: 0.0000 ()\nGameplay.Bomb: 0.5000 ()\nGameplay.Enter: 0.0000 ()\nMenus.Accept: 0.0000 ()\n");
}

TEST_F(ControlConfigTest, ResetControlValuesReturnsEveryControlToRest) {
    MakeGroups();
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
    Frame({SDL_SCANCODE_SPACE});
    Step(NControlConfig::kPassFixedStep, 0.016f);
    // Set to a category that no open device supports, so the reset's effect on it is visible.
    config->activeCategory = NDefinedInput::kCategoryJoystick;
    config->ResetControlValues();
    NNamedControl const* jump = Control("Gameplay", "Jump");
    EXPECT_EQ(jump->value, 0.0f);
    // The previous value has to be cleared as well; left at 1 beside a value of 0, it would read
    // as a release.
    EXPECT_EQ(jump->previousValue, 0.0f);
    EXPECT_FALSE(jump->active);
    EXPECT_FALSE(config->IsAnyControlActive());
    // No device is open: the start-up's reset makes keyboard and mouse the shown category.
    EXPECT_EQ(config->activeCategory, NDefinedInput::kCategoryKeyboardMouse);
}

// Code of one pass asking about a control of the other (the fixed step about a menu key, the frame after its
// steps about a game key) sees each press once, however many fixed steps the frames run, none included.
TEST_F(ControlConfigTest, APressAnswersOnceToCodeOfTheOtherPassWhateverTheStepsAFrame) {
    MakeGroups();
    config->AddDefinedInput("Gameplay", "Jump", Key(SDL_SCANCODE_SPACE));
    config->AddDefinedInput("Menus", "Accept", Key(SDL_SCANCODE_SPACE));
    struct Held {
        bool down;  // the key during the frame
        int steps;  // fixed steps the frame runs
    };
    struct Case {
        char const* name;
        std::vector<Held> frames;
        // Counted across all steps of all frames. In the case of three steps a frame, Accept stays
        // pressed through several steps but may be reported to the first alone.
        int acceptPressesInSteps;  // the fixed step asking about the per-frame "Accept"
        int jumpPressesInFrames;   // the frame, after its steps, asking about the fixed-step "Jump"
    };
    Case const cases[] = {
        {"one step a frame", {{true, 1}, {true, 1}, {false, 1}, {false, 1}}, 1, 1},
        {"three steps a frame", {{true, 3}, {true, 3}, {false, 3}, {false, 3}}, 1, 1},
        {"a press in a frame without steps", {{true, 0}, {false, 0}, {false, 2}, {false, 1}}, 1, 0},
        {"held through frames with and without steps", {{true, 2}, {true, 0}, {true, 1}, {true, 0}, {false, 2}, {false, 1}}, 1, 1},
        {"two presses", {{true, 2}, {false, 1}, {true, 0}, {false, 2}, {false, 1}}, 2, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left, including a press not yet reported to the other
        // pass, which would otherwise be counted here.
        config->ResetControlValues();
        int accepts = 0;
        int jumps = 0;
        for (Held const& f : c.frames) {
            if (f.down) Frame({SDL_SCANCODE_SPACE});
            else Frame({});
            // The order mirrors a real frame: the per-frame update, then its fixed steps, each
            // asking about Accept, then EndFixedSteps, after which the frame may ask about Jump.
            Step(NControlConfig::kPassPerFrame, 0.05f);
            for (int i = 0; i < f.steps; ++i) {
                Step(NControlConfig::kPassFixedStep, 1.0f / 60.0f);
                if (config->WasControlPressed("Menus", "Accept", 0.5f)) ++accepts;
            }
            // Marks the steps as over, so the queries that follow count as the frame's own and see
            // a press from any of its steps.
            config->EndFixedSteps();
            if (config->WasControlPressed("Gameplay", "Jump", 0.5f)) ++jumps;
        }
        EXPECT_EQ(accepts, c.acceptPressesInSteps);
        EXPECT_EQ(jumps, c.jumpPressesInFrames);
    }
}

TEST_F(ControlConfigTest, QueriesCompareTheLastTwoValuesWithTheThreshold) {
    MakeGroups();
    struct Case {
        float previous, value, threshold;
        // pressed means previous < threshold <= value, released means value < threshold <=
        // previous, held looks at value alone and below at previous alone.
        bool pressed, released, held, below;
    };
    Case const cases[] = {
        {0.0f, 1.0f, 0.5f, true, false, true, true},
        {0.4f, 0.5f, 0.5f, true, false, true, true},     // reaching the threshold counts
        {0.5f, 0.5f, 0.5f, false, false, true, false},
        {1.0f, 0.0f, 0.5f, false, true, false, false},
        {0.5f, 0.49f, 0.5f, false, true, false, false},
        {0.2f, 0.3f, 0.5f, false, false, false, true},
        {0.0f, 0.0f, 0.0f, false, false, true, false},   // a threshold of 0 is held at rest
        {0.8f, 0.9f, 1.0f, false, false, false, true},
    };
    NNamedControl* const jump = Control("Gameplay", "Jump");
    // Asked as the fixed step asks its own group.
    config->SetQueryPass(NControlConfig::kPassFixedStep);
    for (Case const& c : cases) {
        jump->previousValue = c.previous;
        jump->value = c.value;
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.value << " at " << c.threshold);
        EXPECT_EQ(config->WasControlPressed("Gameplay", "Jump", c.threshold), c.pressed);
        EXPECT_EQ(config->WasControlReleased("Gameplay", "Jump", c.threshold), c.released);
        EXPECT_EQ(config->IsControlHeld("Gameplay", "Jump", c.threshold), c.held);
        EXPECT_EQ(config->WasControlBelow("Gameplay", "Jump", c.threshold), c.below);
        // Names that do not exist answer false or 0.
        EXPECT_FALSE(config->IsControlHeld("Gameplay", "Nothing", c.threshold));
        EXPECT_FALSE(config->WasControlBelow("Nowhere", "Jump", c.threshold));
        EXPECT_EQ(config->GetControlValue("Nowhere", "Jump"), 0.0f);
    }
}

TEST_F(ControlConfigTest, TwoAxisStickKeepsItsLengthAndMouseMotionPassesThrough) {
    config->AddControlGroup("Overworld", false, true, false, false);
    char const* names[4] = {"North", "South", "East", "West"};
    for (int i = 0; i < 4; ++i) config->AddNamedControl("Overworld", names[i], false);
    // SDL's stick Y grows downward, so North takes the negative half of the axis and South the
    // positive half.
    config->AddDefinedInput("Overworld", "North", NDefinedInput::Axis(NDefinedInput::kAxisXboxLSY, -1.0f));
    config->AddDefinedInput("Overworld", "South", NDefinedInput::Axis(NDefinedInput::kAxisXboxLSY, 1.0f));
    config->AddDefinedInput("Overworld", "East", NDefinedInput::Axis(NDefinedInput::kAxisXboxLSX, 1.0f));
    config->AddDefinedInput("Overworld", "West", NDefinedInput::Axis(NDefinedInput::kAxisXboxLSX, -1.0f));
    // A second source for West: moving the mouse left gives a negative delta, which the speed of
    // -1 turns positive.
    config->AddDefinedInput("Overworld", "West", NDefinedInput::Axis(NDefinedInput::kAxisMouseX, -1.0f));
    ASSERT_NE(config->AddControl2D("Overworld", "North", "South", "East", "West"), nullptr);
    handler->openControllerIndex = 0;
    handler->invFrameTime = 60.0f;
    handler->current.padAxes.setSize(6);
    for (uint32_t i = 0; i < 6; ++i) handler->current.padAxes[i] = 0;

    // Stick positions (x, y) in SDL units; a reading r past the dead zone is (|v| - 8192) / 22528.
    int16_t const half = static_cast<int16_t>(8192 + 22528 / 2);
    struct Case {
        char const* what;
        int16_t x, y;
        int mouseX;
        float north, south, east, west;
    };
    float const d = 0.70710678f;
    Case const cases[] = {
        {"half north", 0, static_cast<int16_t>(-half), 0, 0.5f, 0, 0, 0},
        {"half north-east keeps its length", half, static_cast<int16_t>(-half), 0, 0.5f * d * std::sqrt(2.0f), 0, 0.5f * d * std::sqrt(2.0f), 0},
        {"full south-west is cut to length 1", -32768, 32767, 0, 0, d, 0, d},
        {"inside the dead zone", 8000, -8000, 0, 0, 0, 0, 0},
        {"mouse motion passes uncapped", 0, 0, -2, 0, 0, 0, 120.0f},
    };
    for (Case const& c : cases) {
        handler->current.padAxes[0] = c.x;
        handler->current.padAxes[1] = c.y;
        handler->current.mouseDeltaX = c.mouseX;
        Step(NControlConfig::kPassFixedStep, 0.02f);
        EXPECT_NEAR(config->GetControlValue("Overworld", "North"), c.north, 1e-4f) << c.what;
        EXPECT_NEAR(config->GetControlValue("Overworld", "South"), c.south, 1e-4f) << c.what;
        EXPECT_NEAR(config->GetControlValue("Overworld", "East"), c.east, 1e-4f) << c.what;
        EXPECT_NEAR(config->GetControlValue("Overworld", "West"), c.west, 1e-4f) << c.what;
    }
}

}  // namespace
