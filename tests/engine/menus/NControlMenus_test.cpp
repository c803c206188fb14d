// The bindings browser and the capture page on a control configuration of the test's own: the columns,
// their links and labels, the bindings listed per device in use, Reset and Clear behind their questions,
// and the capture's answers read from the keyboard (a new key, Backspace, Escape), its prompt and the
// bindings file it writes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MenuTestSupport.h"
#include "NControlConfig.h"
#include "NControlGroup.h"
#include "NDefaultBindingMenu.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultControlGroupsMenu.h"
#include "NDefinedInput.h"
#include "NInputHandler.h"
#include "NMenuLabel.h"
#include "NNamedControl.h"
#include "NPath.h"
#include "support/PushedKeys.h"

namespace {

// The keys the test holds down by hand, read by the input handler at each frame.
uint8_t sKeys[CompleteInputState::kKeyCount];

NDefinedInput Key(int scancode) { return NDefinedInput::Button(NDefinedInput::kButtonKey, scancode); }

class ControlMenusTest : public MenuTest {
protected:
    void SetUpGame() override {
        MenuTest::SetUpGame();
        std::memset(sKeys, 0, sizeof(sKeys));
        NInputHandler::SetKeyboardMouseReader(&test_support::ReadHeldKeys, sKeys);
        controls = NControlConfig::GetInstance();
        controls->AddControlGroup(NHashedString("Play"), false, true, false, false);
        controls->AddNamedControl(NHashedString("Play"), NHashedString("Jump"), false);
        controls->AddNamedControl(NHashedString("Play"), NHashedString("Secret"), true);
        controls->AddNamedControl(NHashedString("Play"), NHashedString("Fire"), false);
        controls->AddControlGroup(NHashedString("Hidden"), false, true, false, true);
        controls->AddNamedControl(NHashedString("Hidden"), NHashedString("Ghost"), false);
        controls->AddControlGroup(NHashedString("Locked"), false, false, false, false);
        controls->AddNamedControl(NHashedString("Locked"), NHashedString("Look"), false);
        controls->AddDefinedInput(NHashedString("Play"), NHashedString("Jump"), Key(44));
        controls->AddDefinedInput(NHashedString("Play"), NHashedString("Jump"), NDefinedInput::Button(NDefinedInput::kButtonController, 0));
        controls->AddDefinedInput(NHashedString("Play"), NHashedString("Fire"), Key(29));
        controls->AddDefinedInput(NHashedString("Locked"), NHashedString("Look"), Key(15));
    }
    void TearDownGame() override {
        NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);
        MenuTest::TearDownGame();
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
    }
    void Settle() {
        for (int i = 0; i < 40 && !(mgr->IsIdle() && mgr->requests.count == 0); ++i) Frame();
        Frame();
    }
    // One frame: the devices read (keys as sKeys holds them), then the menus.
    void Frame() {
        NInputHandler::GetInstance()->Update(0.1f);
        Frames(1);
    }
    void Tap(int scancode) {
        sKeys[scancode] = 1;
        Frame();
        sKeys[scancode] = 0;
        Frame();
    }
    int Count(char const* group, char const* control) {
        NNamedControl const* const c = controls->GetNamedControl(NHashedString(group), NHashedString(control));
        return c != nullptr ? static_cast<int>(c->definedInputs.count) : -1;
    }
    bool Has(char const* group, char const* control, NDefinedInput const& input) {
        NNamedControl const* const c = controls->GetNamedControl(NHashedString(group), NHashedString(control));
        for (uint32_t i = 0; c != nullptr && i < c->definedInputs.count; ++i) {
            if (NDefinedInput::IsSameBinding(c->definedInputs[i], input)) return true;
        }
        return false;
    }
    NControlConfig* controls = nullptr;
};

TEST_F(ControlMenusTest, TheBrowserListsVisibleGroupsAndControlsWithTheirLinks) {
    mgr->OpenMenu(game->GetControlGroupsMenu(), kMenuNavUp);
    Settle();
    NDefaultControlGroupsMenu* const menu = dynamic_cast<NDefaultControlGroupsMenu*>(mgr->GetTopMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->selected, NDefaultControlGroupsMenu::kBack);  // Back, not the first group
    // Two visible groups (5, 6), two visible controls (7, 8) of "Play", the page's heading (9).
    ASSERT_EQ(menu->buttons.count, 10u);
    EXPECT_EQ(menu->groupButtons.count, 2u);
    EXPECT_EQ(menu->controlEntries.count, 2u);
    EXPECT_EQ(menu->groupButtons[menu->buttons[6]], 2);   // "Locked" keeps its index in the full list
    EXPECT_EQ(menu->controlEntries[menu->buttons[8]], 2); // "Fire", after the hidden "Secret"
    struct Case {
        int widget;
        int up, down, left, right;
    };
    // Up and Down run through the left column as it stands and Back under it: Back, the groups, Clear,
    // Reset, Back again; so every row is reached from Back, where the page opens.
    Case const cases[] = {
        {2, 3, 5, 3, 3},   // Back: up to Reset at the column's foot, down to the first group
        {3, 4, 2, 2, 2},   // Reset
        {4, 6, 3, 2, 2},   // Clear
        {5, 2, 6, 7, 7},   // first group: up to Back, sideways to the first control
        {6, 5, 4, 7, 7},   // last group: down to Clear
        {7, 2, 8, 5, 5},   // first control
        {8, 7, 2, 5, 5},   // last control
    };
    for (Case const& c : cases) {
        int const* links = menu->buttons[static_cast<uint32_t>(c.widget)]->links;
        EXPECT_EQ(links[NMenuButton::kLinkUp], c.up) << c.widget;
        EXPECT_EQ(links[NMenuButton::kLinkDown], c.down) << c.widget;
        EXPECT_EQ(links[NMenuButton::kLinkLeft], c.left) << c.widget;
        EXPECT_EQ(links[NMenuButton::kLinkRight], c.right) << c.widget;
    }
    // Without a game controller only the key of "Jump" is listed: one text after the name, no comma.
    std::string const jump = menu->buttons[7]->text.text;
    EXPECT_NE(jump.find(": "), std::string::npos);
    EXPECT_EQ(jump.find(", "), std::string::npos);
    // The second control stands in the second row, beside the second group.
    EXPECT_FLOAT_EQ(menu->buttons[8]->anchorY, menu->buttons[6]->anchorY);
    EXPECT_GT(menu->buttons[8]->anchorY, menu->buttons[7]->anchorY);
}

TEST_F(ControlMenusTest, AGroupThePlayerMayNotRebindIsShownAsLabelsUnlessInDeveloperMode) {
    for (bool devMode : {false, true}) {
        Set(nullptr, "DevMode", devMode ? "true" : "false");
        NDefaultControlGroupsMenu menu;
        menu.SelectButton(6);  // "Locked"
        menu.Send(kMenuMsgAccept);
        EXPECT_EQ(menu.selectedGroup, 2);
        EXPECT_EQ(menu.selected, 6);  // the selection stays on the group's button
        if (!devMode) {
            ASSERT_EQ(menu.buttons.count, 10u);  // the CannotBind line, one label and the page's heading
            EXPECT_NE(dynamic_cast<NMenuLabel*>(menu.buttons[7]), nullptr);
            EXPECT_FLOAT_EQ(menu.buttons[7]->anchorY, menu.buttons[5]->anchorY);  // the first row
            NMenuButton* const look = menu.buttons[8];
            EXPECT_NE(dynamic_cast<NMenuLabel*>(look), nullptr);
            EXPECT_FALSE(look->Selectable());
            // The third row: a line is left free under the CannotBind line.
            EXPECT_NEAR(look->anchorY - menu.buttons[7]->anchorY, 2.0f * (menu.buttons[6]->anchorY - menu.buttons[5]->anchorY), 0.001f);
            EXPECT_EQ(menu.buttons[5]->links[NMenuButton::kLinkLeft], -1);
            EXPECT_EQ(menu.buttons[6]->links[NMenuButton::kLinkRight], -1);
        } else {
            ASSERT_EQ(menu.buttons.count, 9u);
            EXPECT_EQ(dynamic_cast<NMenuLabel*>(menu.buttons[7]), nullptr);
            EXPECT_TRUE(menu.buttons[7]->Selectable());
            EXPECT_EQ(menu.buttons[5]->links[NMenuButton::kLinkLeft], 7);
        }
    }
}

TEST_F(ControlMenusTest, ResetAndClearActOnlyOnYesAndClearSparesLockedGroups) {
    struct Case {
        int button;
        char const* answer;
        int jump, look;  // bindings afterwards
    };
    Case const cases[] = {
        {NDefaultControlGroupsMenu::kClear, "No", 2, 1},
        {NDefaultControlGroupsMenu::kReset, "No", 2, 1},
        {NDefaultControlGroupsMenu::kClear, "Yes", 0, 1},
        {NDefaultControlGroupsMenu::kReset, "Yes", 0, 0},  // no default routine installed: every group empties
    };
    for (Case const& c : cases) {
        mgr->OpenMenu(game->GetControlGroupsMenu(), kMenuNavUp);
        Settle();
        NGameMenu* const menu = mgr->GetTopMenu();
        menu->SelectButton(c.button);
        Input("Accept");
        Settle();
        NDefaultConfirmationMenu* const question = dynamic_cast<NDefaultConfirmationMenu*>(mgr->GetTopMenu());
        ASSERT_NE(question, nullptr);
        question->SelectButton(std::string(c.answer) == "Yes" ? NDefaultConfirmationMenu::kYes : NDefaultConfirmationMenu::kNo);
        Input("Accept");
        Settle();
        EXPECT_EQ(mgr->GetTopMenu(), menu) << c.answer;  // revealed and rebuilt
        EXPECT_EQ(Count("Play", "Jump"), c.jump) << c.button << c.answer;
        EXPECT_EQ(Count("Locked", "Look"), c.look) << c.button << c.answer;
        mgr->CloseAll(kMenuNavDown);
        Settle();
    }
}

TEST_F(ControlMenusTest, TheCaptureTakesTheFirstAnswerAndWritesTheBindingsFile) {
    std::string const bindings = userDir.Join("Halvane/VORK Base Game/Config/ControlBindings.bnd");
    struct Case {
        char const* what;
        int scancode;
        int jumpAfter;      // bindings of "Jump" afterwards
        bool fileWritten;
    };
    Case const cases[] = {
        {"Escape keeps the bindings", NDefaultBindingMenu::kEscapeScancode, 2, false},
        {"a new key is appended", 7, 3, true},
        {"a key the control has is not doubled", 44, 3, true},
        {"Backspace removes every binding", NDefaultBindingMenu::kBackspaceScancode, 0, true},
    };
    for (Case const& c : cases) {
        std::remove(bindings.c_str());
        mgr->OpenMenu(game->GetControlBindingsMenu(NHashedString("Play"), NHashedString("Jump")), kMenuNavUp);
        Settle();
        NDefaultBindingMenu* const capture = dynamic_cast<NDefaultBindingMenu*>(mgr->GetTopMenu());
        ASSERT_NE(capture, nullptr) << c.what;
        EXPECT_TRUE(game->consoleKeyBlocked);
        EXPECT_TRUE(capture->cancelDisabled);
        Input("Cancel");  // the menu's Cancel does not close it
        Settle();
        EXPECT_EQ(mgr->GetTopMenu(), capture) << c.what;
        Tap(c.scancode);
        Settle();
        EXPECT_EQ(mgr->menus.count, 0u) << c.what;
        EXPECT_FALSE(game->consoleKeyBlocked);
        EXPECT_EQ(Count("Play", "Jump"), c.jumpAfter) << c.what;
        std::string const saved = ReadFileBytes(bindings);
        EXPECT_EQ(!saved.empty(), c.fileWritten) << c.what;
        if (c.fileWritten) {
            // The file alone gives the same bindings back.
            NUtilVector<NDefinedInput> before;
            before.copyFrom(controls->GetNamedControl(NHashedString("Play"), NHashedString("Jump"))->definedInputs);
            controls->ClearBindings(false);
            controls->LoadBindings(bindings.c_str());
            EXPECT_EQ(Count("Play", "Jump"), static_cast<int>(before.count)) << c.what;
            for (uint32_t i = 0; i < before.count; ++i) EXPECT_TRUE(Has("Play", "Jump", before[i])) << c.what;
        }
    }
    EXPECT_TRUE(Has("Play", "Fire", Key(29)));  // other controls untouched throughout
}

TEST_F(ControlMenusTest, APadUnpluggedAfterItsButtonWasCapturedLeavesTheBindingsFileWhole) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    int const index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* const stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    std::string const bindings = userDir.Join("Halvane/VORK Base Game/Config/ControlBindings.bnd");

    mgr->OpenMenu(game->GetControlBindingsMenu(NHashedString("Play"), NHashedString("Fire")), kMenuNavUp);
    Settle();
    ASSERT_TRUE(NInputHandler::GetInstance()->IsGameControllerOpen());  // the page opened the pad
    // The pad's south button goes down: captured, and the page asks to close...
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickUpdate();
    Frame();
    ASSERT_TRUE(dynamic_cast<NDefaultBindingMenu*>(mgr->GetTopMenu())->done);
    // ...and the pad is pulled out before the page has faded out.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    SDL_JoystickUpdate();
    Settle();
    EXPECT_EQ(mgr->menus.count, 0u);
    NDefinedInput const south = NDefinedInput::Button(NDefinedInput::kButtonController, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(Has("Play", "Fire", south));
    EXPECT_TRUE(Has("Play", "Fire", Key(29)));

    // The file was written while the pad was there and reads back whole.
    std::string const saved = ReadFileBytes(bindings);
    ASSERT_FALSE(saved.empty());
    EXPECT_FALSE(PathExists(bindings + ".tmp"));
    controls->ClearBindings(false);
    controls->LoadBindings(bindings.c_str());
    EXPECT_TRUE(controls->refusedBindingsPath.length == 0);
    EXPECT_TRUE(Has("Play", "Fire", south));
    EXPECT_TRUE(Has("Play", "Fire", Key(29)));
    EXPECT_TRUE(Has("Play", "Jump", Key(44)));
    NInputHandler::DestroyInstance();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

TEST(BindingPrompt, TheNameIsInsertedAsTextNeverThroughAFormat) {
    struct Case {
        char const* textTemplate;
        char const* name;
        char const* expected;
    };
    Case const cases[] = {
        {"Press the new input for %s.", "Jump", "Press the new input for Jump."},
        {"%s %d %n 100%", "Fire", "Fire %d %n 100%"},           // other conversions stay as text
        {"Press %s", "50%s %n%x", "Press 50%s %n%x"},           // the name is never scanned again
        {"%s and %s", "A", "A and A"},
        {"no marker at all", "Jump", "no marker at all"},
        {"ends with %", "Jump", "ends with %"},
        {"", "Jump", ""},
    };
    for (Case const& c : cases) {
        NString const out = NDefaultBindingMenu::InsertName(NString(c.textTemplate), NString(c.name));
        EXPECT_EQ(std::string(out.text, static_cast<size_t>(out.length)), c.expected) << c.textTemplate;
    }
}

}  // namespace
