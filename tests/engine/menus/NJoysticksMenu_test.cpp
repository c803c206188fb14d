// The joysticks page on SDL's virtual joysticks: the device lines with the "Selected" mark, choosing a
// device or "None" and what that stores in the "Input" section, and the button-picture spinner.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "MenuTestSupport.h"
#include "NDefaultJoysticksMenu.h"
#include "NInputHandler.h"
#include "NMenuUnderlay.h"

namespace {

class JoysticksMenuTest : public MenuTest {
protected:
    void SetUpGame() override {
        MenuTest::SetUpGame();
        sdlReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    }
    void TearDownGame() override {
        NInputHandler::DestroyInstance();
        if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
        if (sdlReady) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        MenuTest::TearDownGame();
    }
    void AttachPad() {
        ASSERT_TRUE(sdlReady) << SDL_GetError();
        virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        ASSERT_GE(virtualIndex, 0) << SDL_GetError();
    }
    NHashedString Input(char const* key) { return config->GetHashedString(NHashedString("Input"), NHashedString(key)); }
    // A stored name as text; no name at all reads as the empty text.
    std::string InputText(char const* key) {
        char const* const text = Input(key).GetString();
        return text != nullptr ? text : "";
    }
    bool sdlReady = false;
    int virtualIndex = -1;
};

TEST_F(JoysticksMenuTest, WithoutDevicesOnlyNoneIsListedAndChoosingItStoresNoController) {
    NDefaultJoysticksMenu menu;
    ASSERT_EQ(menu.buttons.count, 5u);  // Back, spinner, wizard, None, heading
    std::string const none = menu.buttons[3]->text.text;
    EXPECT_EQ(none, std::string(NGameMenu::GetMenuString("JoysticksMenu", "Selected").text) + " " + NGameMenu::GetMenuString("JoysticksMenu", "None").text);
    EXPECT_FLOAT_EQ(menu.buttons[3]->anchorY, 168.8f);
    for (uint32_t i = 0; i < menu.underlays.count; ++i) {
        EXPECT_GE(menu.underlays[i]->width, 960.0f);
        EXPECT_FLOAT_EQ(menu.underlays[i]->anchorX, 512.0f);
    }
    menu.SelectButton(3);
    menu.Send(kMenuMsgAccept);
    EXPECT_EQ(InputText("Controller"), "");
    EXPECT_FALSE(config->GetBool(NHashedString("Input"), NHashedString("UsePreferredController")));
}

TEST_F(JoysticksMenuTest, TheGlyphSpinnerCyclesThroughTheFamiliesAndStoresThem) {
    NDefaultJoysticksMenu menu;
    menu.SelectButton(NDefaultJoysticksMenu::kGlyphSpinner);
    struct Case {
        MenuMessageType kind;
        int choice;
        char const* stored;
    };
    Case const cases[] = {{kMenuMsgLeft, 3, "gen"},  {kMenuMsgRight, 0, ""},   {kMenuMsgAccept, 1, "xbox"},
                          {kMenuMsgRight, 2, "ps"},  {kMenuMsgRight, 3, "gen"}, {kMenuMsgRight, 0, ""}};
    for (Case const& c : cases) {
        menu.Send(c.kind);
        EXPECT_EQ(menu.glyphChoice, c.choice) << c.stored;
        EXPECT_EQ(Input("GlyphSet"), NHashedString(c.stored)) << c.stored;
        EXPECT_EQ(menu.selected, NDefaultJoysticksMenu::kGlyphSpinner);  // the rebuild keeps the selection
    }
    // A value that names no family reads as the default.
    Set("Input", "GlyphSet", "sega");
    NDefaultJoysticksMenu other;
    EXPECT_EQ(other.glyphChoice, 0);
}

TEST_F(JoysticksMenuTest, AVirtualPadIsListedAndChoosingItStoresItsKey) {
    AttachPad();
    Set("Input", "ShowDeviceGUIDs", "true");
    NDefaultJoysticksMenu menu;
    NInputHandler* const input = NInputHandler::GetInstance();
    ASSERT_EQ(input->devices.count, 1u);
    ASSERT_EQ(menu.buttons.count, 6u);
    AvailableEnumedJoystick const& pad = input->devices[0];
    std::string const line = menu.buttons[3]->text.text;
    std::string const details = std::string(" (") + pad.glyphFamily.GetString() + ", " + pad.deviceKey.GetString() + ")";
    EXPECT_NE(line.find(std::string(pad.GetProductName().text) + details), std::string::npos) << line;

    menu.SelectButton(3);
    menu.Send(kMenuMsgAccept);
    EXPECT_EQ(input->activeDevice, 0);
    EXPECT_EQ(Input("Controller"), pad.deviceKey);
    EXPECT_TRUE(config->GetBool(NHashedString("Input"), NHashedString("UsePreferredController")));
    std::string const selectedMark = NGameMenu::GetMenuString("JoysticksMenu", "Selected").text;
    EXPECT_EQ(std::string(menu.buttons[3]->text.text).rfind(selectedMark + " ", 0), 0u);  // the mark moved to it
    EXPECT_EQ(std::string(menu.buttons[4]->text.text), NGameMenu::GetMenuString("JoysticksMenu", "None").text);

    // "None" deselects it again.
    menu.SelectButton(4);
    menu.Send(kMenuMsgAccept);
    EXPECT_EQ(input->GetActiveDevice(), nullptr);
    EXPECT_EQ(InputText("Controller"), "");
    EXPECT_FALSE(config->GetBool(NHashedString("Input"), NHashedString("UsePreferredController")));
}

}  // namespace
