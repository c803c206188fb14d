#pragma once
// What the menu tests share: an application of the test's own class (it records pauses, starts, resets
// and exits instead of touching a window) with the engine's variables registered, a menu font, the menu
// space mapped one to one onto window pixels, the "Menus" controls pressed by hand, and a menu that
// records every message it is sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NFont.h"
#include "NGameMenu.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NNamedControl.h"
#include "engine/app/BaseGameFixture.h"

class MenuTestGame : public NBaseGame {
public:
    std::vector<std::string> calls;
    bool startAnswer = true;
    NString resetWarning;

    void OnPauseChanged(bool paused) override { calls.push_back(paused ? "Pause" : "Resume"); }
    bool StartGame() override {
        calls.push_back("StartGame");
        return startAnswer;
    }
    void ResetGame(bool toTitle) override { calls.push_back(toTitle ? "ResetGame(title)" : "ResetGame"); }
    void EndGame() override { calls.push_back("EndGame"); }
    void Exit() override { calls.push_back("Exit"); }
    void EnterTitleScreen() override { calls.push_back("EnterTitleScreen"); }
    NString GetAdditionalDataForReset() override { return resetWarning; }
};

// A menu that keeps the kinds it receives, in order, in a shared log under its name.
class RecordingMenu : public NGameMenu {
public:
    RecordingMenu(std::vector<std::string>* record, char const* menuName) : log(record), name(menuName) {}
    void HandleMessage(MenuMessageType* kind, void* data) override {
        if (*kind != kMenuMsgUpdate || recordUpdates) log->push_back(name + ":" + std::to_string(static_cast<int>(*kind)));
        NGameMenu::HandleMessage(kind, data);
    }
    std::vector<std::string>* log;
    std::string name;
    bool recordUpdates = false;
};

class MenuTest : public BaseGameFixture<MenuTestGame> {
protected:
    MenuTest() : BaseGameFixture<MenuTestGame>("vork_menus") {}

    void SetUpGame() override {
        // Whatever an earlier test in this program left behind (the running program's controls) goes.
        NMenuMgr::DestroyInstance();
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        RegisterConfigVars();
        font = new NFont();
        game->menuFont = font;
        // One menu unit per window pixel.
        game->LayoutOffsetX = 0.0f;
        game->LayoutOffsetY = 0.0f;
        game->PixelToLayoutX = 1.0f;
        game->PixelToLayoutY = 1.0f;
        mgr = NMenuMgr::GetInstance();
    }

    void TearDownGame() override {
        NMenuMgr::DestroyInstance();
        game->menuFont = nullptr;
        delete font;
    }

    // A named control of "Menus" went down this frame (or rests).
    void Press(char const* controlName, bool pressed = true) {
        NControlConfig* const controls = NControlConfig::GetInstance();
        NHashedString const group("Menus");
        NHashedString const name(controlName);
        if (controls->GetNamedControl(group, name) == nullptr) {
            if (controls->GetControlGroup(group) == nullptr) controls->AddControlGroup(group, false, false, true, false);
            controls->AddNamedControl(group, name, false);
        }
        NNamedControl* const control = controls->GetNamedControl(group, name);
        control->value = pressed ? 1.0f : 0.0f;
        control->previousValue = 0.0f;
    }
    void ReleaseAll() {
        for (char const* name : {"NavUp", "NavDown", "NavLeft", "NavRight", "NavNext", "Accept", "Cancel", "Click"}) Press(name, false);
    }
    // One input pass with exactly this control pressed.
    void Input(char const* controlName) {
        ReleaseAll();
        Press(controlName);
        mgr->HandleInput();
        ReleaseAll();
    }

    // Frames of the manager's update on a clock that advances by step each.
    void Frames(int count, float step = 0.1f) {
        for (int i = 0; i < count; ++i) {
            clock += step;
            mgr->Update(clock);
        }
    }

    std::string LogText() { return ReadFileBytes(userDir.Join("Halvane/VORK Base Game/Logs/Log.txt")); }

    NFont* font = nullptr;
    NMenuMgr* mgr = nullptr;
    float clock = 0.0f;
};

// A plain button with an id, at a centre point.
inline NMenuButton* MakeTestButton(NFont* font, char const* id, float x, float y, char const* text = "Button") {
    NMenuButton* const button = new NMenuButton();
    button->id = NHashedString(id);
    button->SetFont(font);
    button->SetTextScale(1.0f);
    button->SetText(NString(text));
    button->SetPosition(0, x, y);
    return button;
}
