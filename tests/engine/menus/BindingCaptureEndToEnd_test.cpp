// Rebinding a control in the running program under a virtual display: from the title screen, SDL key
// events open the options, the controls page and the bindings browser, choose the "Utility" group and its
// console control, and press F5 in the capture page. The program then leaves; a second run finds F5 bound
// to the control, read back from "ControlBindings.bnd".

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "NBaseGame.h"
#include "NControlConfig.h"
#include "NCore.h"
#include "NDefaultBindingMenu.h"
#include "NDefaultControlGroupsMenu.h"
#include "NDefaultControlsTopMenu.h"
#include "NDefaultOptionsMenu.h"
#include "NDefaultTitleScreenMenu.h"
#include "NDefinedInput.h"
#include "NInputHandler.h"
#include "NMenuMgr.h"
#include "NNamedControl.h"
#include "support/LoadedLibraries.h"
#include "support/PushedKeys.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

namespace {

bool HasKey(NHashedString group, NHashedString control, int scancode) {
    NNamedControl const* const c = NControlConfig::GetInstance()->GetNamedControl(group, control);
    if (c == nullptr) return false;
    for (uint32_t i = 0; i < c->definedInputs.count; ++i) {
        if (NDefinedInput::IsSameBinding(c->definedInputs[i], NDefinedInput::Button(NDefinedInput::kButtonKey, scancode))) return true;
    }
    return false;
}

// Walks the menus by keys (one press per idle frame, released the frame after) when rebinding is set;
// otherwise only records whether the binding is in effect and leaves.
class RebindingGame : public NBaseGame {
public:
    bool rebinding = true;
    int pass = 0;
    int step = 0;
    std::vector<std::string> visited;  // the pages the keys reached, in order
    bool boundInMenu = false;          // the browser listed the new binding after the capture
    bool boundAtStart = false;         // the binding was in effect in the first idle frame

    bool PumpEvents() override {
        if (pass == 0) test_support::StartPushingKeys();
        ++pass;
        NMenuMgr* const mgr = NMenuMgr::GetInstance();
        NGameMenu* const top = mgr->GetTopMenu();
        bool const ready = mgr->IsIdle() && mgr->requests.count == 0 && top != nullptr;
        // A pass that lets the last key go presses none.
        if (!keys.ReleasePressedKey() && ready) Walk(top);
        return NBaseGame::PumpEvents();
    }

private:
    void Visit(char const* page, SDL_Scancode key, int next) {
        visited.push_back(page);
        keys.Press(key);
        step = next;
    }
    void Walk(NGameMenu* top) {
        NHashedString const utility("Utility");
        NHashedString const console("OpenConsole");
        auto* const title = dynamic_cast<NDefaultTitleScreenMenu*>(top);
        auto* const options = dynamic_cast<NDefaultOptionsMenu*>(top);
        auto* const controlsPage = dynamic_cast<NDefaultControlsTopMenu*>(top);
        auto* const groups = dynamic_cast<NDefaultControlGroupsMenu*>(top);
        auto* const capture = dynamic_cast<NDefaultBindingMenu*>(top);
        if (!rebinding) {
            if (title != nullptr && step == 0) {
                boundAtStart = HasKey(utility, console, SDL_SCANCODE_F5);
                step = 1;
                Exit();
            }
            return;
        }
        switch (step) {
        case 0: if (title != nullptr && title->fadeTimeLeft < 0.0f) Visit("title", SDL_SCANCODE_DOWN, 1); break;
        case 1: if (title != nullptr && title->selected == 1) Visit("title:Options", SDL_SCANCODE_RETURN, 2); break;
        case 2: if (options != nullptr) Visit("options", SDL_SCANCODE_DOWN, 3); break;
        case 3: if (options != nullptr) Visit("options", SDL_SCANCODE_DOWN, 4); break;
        case 4: if (options != nullptr) Visit("options", SDL_SCANCODE_DOWN, 5); break;
        case 5:
            if (options != nullptr && options->GetSelectedId() == NHashedString("Controls")) Visit("options:Controls", SDL_SCANCODE_RETURN, 6);
            break;
        case 6: if (controlsPage != nullptr) Visit("controls:Bindings", SDL_SCANCODE_RETURN, 7); break;
        // Up from Back runs through the left column from its foot: Reset, Clear, the last group.
        case 7: if (groups != nullptr && groups->selected == NDefaultControlGroupsMenu::kBack) Visit("groups:Back", SDL_SCANCODE_UP, 8); break;
        case 8: if (groups != nullptr && groups->selected == NDefaultControlGroupsMenu::kReset) Visit("groups:Reset", SDL_SCANCODE_UP, 20); break;
        case 20: if (groups != nullptr && groups->selected == NDefaultControlGroupsMenu::kClear) Visit("groups:Clear", SDL_SCANCODE_UP, 21); break;
        case 21:
            if (groups != nullptr && groups->GetSelectedButton() != nullptr && groups->groupButtons.contains(groups->GetSelectedButton())) {
                Visit("groups:last group", SDL_SCANCODE_UP, 9);
            }
            break;
        case 9:
            if (groups != nullptr && groups->GetSelectedButton() != nullptr && groups->groupButtons.contains(groups->GetSelectedButton())) {
                Visit("groups:Utility", SDL_SCANCODE_RETURN, 10);
            }
            break;
        case 10:
            if (groups != nullptr && NControlConfig::GetInstance()->GetControlGroupName(groups->selectedGroup) == utility) {
                Visit("groups:to controls", SDL_SCANCODE_RIGHT, 11);
            }
            break;
        case 11:
            if (groups != nullptr && groups->GetSelectedButton() != nullptr && groups->controlEntries.contains(groups->GetSelectedButton())) {
                Visit("groups:OpenConsole", SDL_SCANCODE_RETURN, 12);
            }
            break;
        case 12: if (capture != nullptr && capture->control == console) Visit("capture", SDL_SCANCODE_F5, 13); break;
        case 13:
            if (groups != nullptr) {
                boundInMenu = HasKey(utility, console, SDL_SCANCODE_F5);
                Visit("groups:leave", SDL_SCANCODE_ESCAPE, 14);
            }
            break;
        case 14:
            if (controlsPage != nullptr) {
                step = 15;
                Exit();
            }
            break;
        default: break;
        }
    }

    test_support::KeyTapper keys;
};

struct RunResult {
    std::vector<std::string> visited;
    bool boundInMenu = false;
    bool boundAtStart = false;
    bool endedByItself = false;  // before the time limit
};

RunResult RunOnce(bool rebinding) {
    RebindingGame* const game = new RebindingGame();
    game->rebinding = rebinding;
    RunResult result;
    result.endedByItself = test_support::RunWholeProgram(game, [&](RebindingGame const& played) {
        result.visited = played.visited;
        result.boundInMenu = played.boundInMenu;
        result.boundAtStart = played.boundAtStart;
    });
    return result;
}

TEST(BindingCaptureEndToEnd, AKeyCapturedThroughTheMenusIsBoundAfterARestart) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    ScopedUserDir userDir("vork_binding_e2e");
    ASSERT_TRUE(userDir.IsValid());
    ScopedEnvVar audio("SDL_AUDIODRIVER", "dummy");
    std::string const config =
        "QuickStart: true\r\n"
        "\r\n"
        "[Video]\r\n"
        "Fullscreen: false\r\n"
        "WidthWindowed: 320\r\n"
        "HeightWindowed: 240\r\n";
    std::string const bindingsPath = userDir.Join("Halvane/VORK Base Game/Config/ControlBindings.bnd");
    ASSERT_TRUE(WriteFileBytes(test_support::ConfigFileIn(userDir), config));

    RunResult const first = RunOnce(true);
    EXPECT_EQ(first.visited.size(), 16u);
    ASSERT_FALSE(first.visited.empty());
    EXPECT_EQ(first.visited.back(), "groups:leave");
    EXPECT_TRUE(first.boundInMenu);  // in effect at once, listed by the browser
    EXPECT_TRUE(first.endedByItself) << "the walk stalled until the time limit";
    std::string const saved = ReadFileBytes(bindingsPath);
    EXPECT_FALSE(saved.empty());

    RunResult const second = RunOnce(false);
    EXPECT_TRUE(second.boundAtStart);  // read back from the bindings file
    EXPECT_TRUE(second.endedByItself) << "the second run stalled until the time limit";
}

}  // namespace
