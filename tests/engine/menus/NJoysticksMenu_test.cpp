// The joysticks page on SDL's virtual joysticks: the device lines with the "Selected" mark, choosing a
// device or "None" and what that stores in the "Input" section, and the button-picture spinner.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MenuTestSupport.h"
#include "NDefaultJoysticksMenu.h"
#include "NGlyphWizardMenu.h"
#include "NEngineControls.h"
#include "NInputTranslator.h"
#include "NInputHandler.h"
#include "NMenuUnderlay.h"
#include "support/PushedKeys.h"

namespace {

// The keys the test holds down by hand, read by the input handler at each frame.
uint8_t sKeys[CompleteInputState::kKeyCount];

class JoysticksMenuTest : public MenuTest {
protected:
    void SetUpGame() override {
        MenuTest::SetUpGame();
        sdlReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
        std::memset(sKeys, 0, sizeof(sKeys));
        NInputHandler::SetKeyboardMouseReader(&test_support::ReadHeldKeys, sKeys);
    }
    void TearDownGame() override {
        NInputHandler::SetKeyboardMouseReader(nullptr, nullptr);
        if (stick != nullptr) SDL_JoystickClose(stick);
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
        if (sdlReady) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        MenuTest::TearDownGame();
    }
    void AttachPad() {
        ASSERT_TRUE(sdlReady) << SDL_GetError();
        virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        ASSERT_GE(virtualIndex, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(virtualIndex);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
    }
    // One frame of dt seconds: the devices read, then the menus.
    void Frame(float dt = 0.05f) {
        SDL_JoystickUpdate();
        game->rawDelta = dt;
        NInputHandler::GetInstance()->Update(dt);
        Frames(1, dt);
    }
    void Settle() {
        for (int i = 0; i < 40 && !(mgr->IsIdle() && mgr->requests.count == 0); ++i) Frame();
        Frame();
    }
    // A pad button down for one frame, then up for one.
    void PadButton(int button, float dt = 0.05f) {
        SDL_JoystickSetVirtualButton(stick, button, 1);
        Frame(dt);
        SDL_JoystickSetVirtualButton(stick, button, 0);
        Frame(dt);
    }
    void Key(int scancode) {
        sKeys[scancode] = 1;
        Frame();
        sKeys[scancode] = 0;
        Frame();
    }
    NGlyphWizardMenu* OpenWizard() {
        mgr->OpenMenu(new NGlyphWizardMenu(), kMenuNavUp);
        Settle();
        for (int i = 0; i < 6; ++i) Frame();  // past the opening repeat guard
        return dynamic_cast<NGlyphWizardMenu*>(mgr->GetTopMenu());
    }
    NUtilVector<NInputTranslation> const& Translations() { return NInputTranslator::GetInstance()->GetActiveDeviceTranslations().translations; }
    SDL_Joystick* stick = nullptr;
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
    ASSERT_EQ(menu.buttons.count, 6u);  // Back, spinner, wizard, None, the list's title, the page's heading
    std::string const none = menu.buttons[3]->text.text;
    EXPECT_EQ(none, std::string(NGameMenu::GetMenuString("JoysticksMenu", "Selected").text) + " " + NGameMenu::GetMenuString("JoysticksMenu", "None").text);
    EXPECT_GT(menu.buttons[3]->top, menu.buttons[4]->top + menu.buttons[4]->height) << "the devices stand under their title";
    // The devices' panel and the options' panel: wide and centred; then Back's own panel.
    ASSERT_EQ(menu.underlays.count, 3u);
    for (uint32_t i = 0; i < 2; ++i) {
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
    ASSERT_EQ(menu.buttons.count, 7u);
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

TEST_F(JoysticksMenuTest, TheWizardStoresOnlyTheAnswersThatDifferFromTheDefaultLayout) {
    AttachPad();
    NGlyphWizardMenu* const wizard = OpenWizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(NInputHandler::GetInstance()->IsGameControllerOpen());
    EXPECT_TRUE(game->consoleKeyBlocked);
    EXPECT_EQ(wizard->steps.count, 24u);
    EXPECT_EQ(wizard->steps[10].defaultInput.source, 38);  // "lt" expects the left trigger axis
    // A earlier translation of the device goes when the wizard finishes.
    NInputTranslator::GetInstance()->AddTranslationForCurrentDevice(NDefinedInput::Button(4, 5), NDefinedInput::Button(4, 6));

    PadButton(SDL_CONTROLLER_BUTTON_B);  // asked for "a": the pad's B answers
    EXPECT_EQ(wizard->step, 1);
    PadButton(SDL_CONTROLLER_BUTTON_B, 0.01f);  // the same button again within 0.2 s: ignored
    EXPECT_EQ(wizard->step, 1);
    PadButton(SDL_CONTROLLER_BUTTON_A, 0.01f);  // another one is taken at once: "b" is the pad's A
    EXPECT_EQ(wizard->step, 2);
    Key(SDL_SCANCODE_X);                         // keys never answer
    EXPECT_EQ(wizard->step, 2);
    PadButton(SDL_CONTROLLER_BUTTON_X);          // "x" as the default
    EXPECT_EQ(wizard->step, 3);
    while (mgr->GetTopMenu() == wizard && wizard->step < 24) Key(SDL_SCANCODE_BACKSPACE);  // the rest skipped
    Settle();
    EXPECT_EQ(mgr->menus.count, 0u);
    EXPECT_FALSE(game->consoleKeyBlocked);
    NUtilVector<NInputTranslation> const& list = Translations();
    ASSERT_EQ(list.count, 2u);
    EXPECT_TRUE(NDefinedInput::IsSameBinding(list[0].source, NDefinedInput::Button(4, 0)));
    EXPECT_TRUE(NDefinedInput::IsSameBinding(list[0].target, NDefinedInput::Button(4, 1)));
    EXPECT_TRUE(NDefinedInput::IsSameBinding(list[1].source, NDefinedInput::Button(4, 1)));
    EXPECT_TRUE(NDefinedInput::IsSameBinding(list[1].target, NDefinedInput::Button(4, 0)));

    // Kept for the next start: a fresh translator reads the taught layout back from the user folder, and
    // it takes the place of what the shipped translations say for the same device.
    NInputTranslator::DestroyInstance();
    NInputTranslator::GetInstance()->AddTranslationForCurrentDevice(NDefinedInput::Button(4, 7), NDefinedInput::Button(4, 8));
    NEngineControls::LoadUserDeviceTranslations();
    NUtilVector<NInputTranslation> const& kept = Translations();
    ASSERT_EQ(kept.count, 2u);
    EXPECT_TRUE(NDefinedInput::IsSameBinding(kept[0].source, NDefinedInput::Button(4, 0)));
    EXPECT_TRUE(NDefinedInput::IsSameBinding(kept[0].target, NDefinedInput::Button(4, 1)));
    EXPECT_TRUE(NDefinedInput::IsSameBinding(kept[1].target, NDefinedInput::Button(4, 0)));
}

TEST_F(JoysticksMenuTest, EscapeLeavesTheWizardWithoutTouchingTheTranslations) {
    AttachPad();
    NGlyphWizardMenu* const wizard = OpenWizard();
    ASSERT_NE(wizard, nullptr);
    NInputTranslator::GetInstance()->AddTranslationForCurrentDevice(NDefinedInput::Button(4, 5), NDefinedInput::Button(4, 6));
    PadButton(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(wizard->step, 1);
    Key(SDL_SCANCODE_ESCAPE);
    Settle();
    EXPECT_EQ(mgr->menus.count, 0u);
    ASSERT_EQ(Translations().count, 1u);
    EXPECT_TRUE(NDefinedInput::IsSameBinding(Translations()[0].target, NDefinedInput::Button(4, 6)));
}

}  // namespace
