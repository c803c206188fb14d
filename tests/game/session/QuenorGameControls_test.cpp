// The game's control groups and their default bindings: the groups before the engine's, every control's
// keyboard, controller and joystick defaults in order, the key C given to "AltWeapon" alone, the mutual
// rule of "Jump" and "Enter", the overworld's two-axis control, and the bindings surviving a round trip
// through "ControlBindings.bnd".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NControl2D.h"
#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NDefinedInput.h"
#include "NNamedControl.h"
#include "QuenorGameFixture.h"

namespace {

// One binding flattened to three plain values, so that button and axis bindings can stand in the
// same list; kind decides how value is to be read.
struct Expected {
    int kind;     // NDefinedInput::kKindButton or kKindAxis
    int source;
    float value;  // button index, or the axis speed
};

// With these short names {B, Key, 80} reads as a keyboard button with index 80, and {X, 34, -1} as
// axis source 34 at speed -1.
constexpr int B = NDefinedInput::kKindButton;
constexpr int X = NDefinedInput::kKindAxis;
constexpr int Key = NDefinedInput::kButtonKey;
constexpr int Pad = NDefinedInput::kButtonController;
constexpr int Joy = NDefinedInput::kButtonJoystick;

class QuenorGameControlsTest : public QuenorGameTest {
protected:
    // The configuration is reached through one shared instance, so the reset puts every test on
    // the default bindings before it reads or changes them.
    void SetUpGame() override {
        game->CreateControls();
        NControlConfig::GetInstance()->ResetToDefaultBindings();
    }

    // Copies the bindings in their stored order. An unknown group or control gives an empty list,
    // the same as a control with nothing bound, so a misspelt name fails against any row that
    // expects bindings.
    static std::vector<Expected> Bindings(char const* group, char const* control) {
        std::vector<Expected> out;
        NNamedControl const* const c = NControlConfig::GetInstance()->GetNamedControl(NHashedString(group), NHashedString(control));
        if (c == nullptr) return out;
        for (uint32_t i = 0; i < c->definedInputs.count; ++i) {
            NDefinedInput const& input = c->definedInputs[i];
            out.push_back({input.kind, input.source, input.kind == NDefinedInput::kKindAxis ? input.speed : static_cast<float>(input.index)});
        }
        return out;
    }

    // Turns a list into text, so that one comparison covers length, order and values, and a
    // failure prints both lists whole. A value of 80 is written as 80.000000, and every entry ends
    // in a space.
    static std::string Describe(std::vector<Expected> const& list) {
        std::string text;
        for (Expected const& e : list) text += std::to_string(e.kind) + ":" + std::to_string(e.source) + ":" + std::to_string(e.value) + " ";
        return text;
    }
};

TEST_F(QuenorGameControlsTest, TheGamesGroupsComeFirstWithTheirControlsInOrder) {
    NControlConfig const* const controls = NControlConfig::GetInstance();
    EXPECT_TRUE(controls->GetControlGroupName(0) == NHashedString("Gameplay"));
    EXPECT_TRUE(controls->GetControlGroupName(1) == NHashedString("Overworld"));
    EXPECT_TRUE(controls->GetControlGroupName(2) == NHashedString("General"));
    char const* const gameplay[] = {"MoveLeft", "MoveRight", "Enter", "JumpDown", "CrouchOnly", "Jump", "Interact", "AltWeapon", "Bomb", "Status"};
    // The count is asserted before the loop, so a missing control stops the test here instead of
    // the loop asking for a name past the end.
    ASSERT_EQ(controls->GetNamedControlCount(NHashedString("Gameplay")), 10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(controls->GetControlName(NHashedString("Gameplay"), i) == NHashedString(gameplay[i])) << gameplay[i];
    char const* const overworld[] = {"MoveWest", "MoveEast", "MoveNorth", "MoveSouth"};
    ASSERT_EQ(controls->GetNamedControlCount(NHashedString("Overworld")), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(controls->GetControlName(NHashedString("Overworld"), i) == NHashedString(overworld[i])) << overworld[i];
    NControlGroup const* const group = controls->GetControlGroup(NHashedString("Gameplay"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->blockedBySubroutines);
    EXPECT_TRUE(group->userRebindable);
    EXPECT_FALSE(group->perFrame);

    // The overworld's two axes: north (negative) to south, then west to east.
    ASSERT_EQ(controls->controls2D.count, 1u);
    // Index 0 is valid only because the count was asserted to be one just above.
    NControl2D const* const stick = controls->controls2D[0];
    EXPECT_TRUE(stick->group == NHashedString("Overworld"));
    EXPECT_TRUE(stick->negativeFirst == NHashedString("MoveNorth"));
    EXPECT_TRUE(stick->positiveFirst == NHashedString("MoveSouth"));
    // The signs agree with the axis speeds expected in the next test: "MoveEast" has axis 34 at 1
    // and "MoveWest" has it at -1.
    EXPECT_TRUE(stick->positiveSecond == NHashedString("MoveEast"));
    EXPECT_TRUE(stick->negativeSecond == NHashedString("MoveWest"));
}

TEST_F(QuenorGameControlsTest, EveryControlHasItsDefaultBindingsInOrder) {
    struct Case {
        char const* group;
        char const* control;
        std::vector<Expected> bindings;
    };
    // Opposite directions share their axis sources and differ only in the sign of the speed. The
    // four overworld rows repeat those of "MoveLeft", "MoveRight", "JumpDown" and "Enter", so the
    // same input may be bound in both groups at once.
    std::vector<Case> const cases = {
        {"Gameplay", "MoveLeft", {{B, Key, 80}, {B, Key, 92}, {B, Key, 4}, {X, 34, -1}, {B, Pad, 13}, {X, 32, -1}, {X, 4, -1}}},
        {"Gameplay", "MoveRight", {{B, Key, 79}, {B, Key, 94}, {B, Key, 7}, {X, 34, 1}, {B, Pad, 14}, {X, 32, 1}, {X, 4, 1}}},
        {"Gameplay", "JumpDown", {{B, Key, 81}, {B, Key, 90}, {B, Key, 22}, {X, 35, 1}, {B, Pad, 12}, {X, 33, 1}, {X, 5, 1}}},
        // C went to "AltWeapon": no mutual rule joins the two.
        {"Gameplay", "CrouchOnly", {{B, Key, 224}, {X, 38, 1}, {X, 39, 1}, {B, Joy, 6}, {B, Joy, 7}}},
        {"Gameplay", "Jump", {{B, Key, 27}, {B, Key, 29}, {B, Key, 44}, {B, Pad, 0}, {B, Joy, 1}}},
        {"Gameplay", "Interact", {{B, Key, 8}, {B, Pad, 2}, {B, Joy, 0}}},
        {"Gameplay", "Enter", {{B, Key, 82}, {B, Key, 96}, {B, Key, 26}, {X, 35, -1}, {B, Pad, 11}, {X, 33, -1}, {X, 5, -1}}},
        {"Gameplay", "Status", {{B, Key, 43}, {B, Pad, 4}, {B, Joy, 8}}},
        {"Gameplay", "Bomb", {{B, Key, 20}, {B, Pad, 1}, {B, Joy, 2}}},
        {"Gameplay", "AltWeapon", {{B, Key, 6}, {B, Pad, 3}, {B, Joy, 3}}},
        {"Overworld", "MoveWest", {{B, Key, 80}, {B, Key, 92}, {B, Key, 4}, {X, 34, -1}, {B, Pad, 13}, {X, 32, -1}, {X, 4, -1}}},
        {"Overworld", "MoveEast", {{B, Key, 79}, {B, Key, 94}, {B, Key, 7}, {X, 34, 1}, {B, Pad, 14}, {X, 32, 1}, {X, 4, 1}}},
        {"Overworld", "MoveSouth", {{B, Key, 81}, {B, Key, 90}, {B, Key, 22}, {X, 35, 1}, {B, Pad, 12}, {X, 33, 1}, {X, 5, 1}}},
        {"Overworld", "MoveNorth", {{B, Key, 82}, {B, Key, 96}, {B, Key, 26}, {X, 35, -1}, {B, Pad, 11}, {X, 33, -1}, {X, 5, -1}}},
    };
    // The first pass checks the bindings made by SetUpGame, the second those left after the
    // defaults were set up again on top of them.
    for (int pass = 0; pass < 2; ++pass) {
        // Set up twice, the bindings stay single: an identical binding is removed before it is added.
        for (Case const& c : cases) EXPECT_EQ(Describe(Bindings(c.group, c.control)), Describe(c.bindings)) << c.group << "." << c.control;
        // No reset comes before this, so the old bindings are still there. Order survives as well
        // as number: with keys 80, 92, 4, taking out each one and adding it at the end gives 92,
        // 4, 80, then 4, 80, 92, then 80, 92, 4 again.
        game->SetUpDefaultControlBindings();
    }
    // The engine's defaults are there too.
    EXPECT_FALSE(Bindings("Menus", "Accept").empty());
}

TEST_F(QuenorGameControlsTest, JumpAndEnterMayShareAnInputWhileOtherControlsGiveItUp) {
    NControlConfig* const controls = NControlConfig::GetInstance();
    NHashedString const gameplay("Gameplay");
    // Key 27 is the first default of "Jump", so giving it to "Enter" makes the two controls share
    // it.
    NDefinedInput const keyX = NDefinedInput::Button(NDefinedInput::kButtonKey, 27);
    controls->AddDefinedInput(gameplay, NHashedString("Enter"), keyX);
    // A new binding goes to the end of the list, so back() is the one just added, while front() on
    // "Jump" shows that its first default kept its place.
    EXPECT_EQ(Bindings("Gameplay", "Enter").back().value, 27.0f);
    EXPECT_EQ(Bindings("Gameplay", "Jump").front().value, 27.0f);  // kept by the mutual rule

    NDefinedInput const keyE = NDefinedInput::Button(NDefinedInput::kButtonKey, 8);
    controls->AddDefinedInput(gameplay, NHashedString("Bomb"), keyE);
    // "Interact" loses only key 8 and keeps its controller and joystick buttons, because no mutual
    // rule joins it to "Bomb".
    EXPECT_EQ(Describe(Bindings("Gameplay", "Interact")), Describe({{B, Pad, 2}, {B, Joy, 0}}));
    EXPECT_EQ(Bindings("Gameplay", "Bomb").back().value, 8.0f);
}

TEST_F(QuenorGameControlsTest, TheBindingsSurviveARoundTripThroughTheBindingsFile) {
    NControlConfig* const controls = NControlConfig::GetInstance();
    // A player's change, so that the file and the defaults differ.
    NDefinedInput const keyF = NDefinedInput::Button(NDefinedInput::kButtonKey, 9);
    // No control in the "Gameplay" table has key 9 by default, so "Bomb" gains a fourth binding
    // and no other control there loses one.
    controls->AddDefinedInput(NHashedString("Gameplay"), NHashedString("Bomb"), keyF);
    // Both lists are copies, so they stay valid after the configuration they were read from is
    // destroyed.
    std::vector<Expected> const bomb = Bindings("Gameplay", "Bomb");
    std::vector<Expected> const west = Bindings("Overworld", "MoveWest");
    std::string const path = userDir.Join("ControlBindings.bnd");
    ASSERT_TRUE(controls->SaveBindings(path.c_str()));

    // Drops the bindings held in memory, so key 9 on "Bomb" can only come back from the file. The
    // pointer in controls is dead from here on, which is why the instance is asked for again
    // below.
    NControlConfig::DestroyInstance();
    game->CreateControls();
    NControlConfig::GetInstance()->LoadBindings(path.c_str());
    EXPECT_EQ(Describe(Bindings("Gameplay", "Bomb")), Describe(bomb));
    EXPECT_EQ(Describe(Bindings("Overworld", "MoveWest")), Describe(west));
    // Compared with literal values rather than a copy taken earlier, so a default that was wrong
    // before saving would show too.
    EXPECT_EQ(Describe(Bindings("Gameplay", "AltWeapon")), Describe({{B, Key, 6}, {B, Pad, 3}, {B, Joy, 3}}));
}

}  // namespace
