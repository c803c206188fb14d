// Text entry: typing with the input handler's key repeat, the capacity, deleting and moving, Accept and
// Cancel, the placeholder, the shrinking scale and the blink; and the test menu the console opens.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MenuTestSupport.h"
#include "NConfigSlider.h"
#include "NDefaultTextEntryMenu.h"
#include "NMenuLabel.h"
#include "NMenuTextEntry.h"

namespace {

class TextEntryTest : public MenuTest {
protected:
    void SetUpGame() override {
        MenuTest::SetUpGame();
        input = NInputHandler::GetInstance();
        Clear();
        std::memcpy(input->previous.keys, input->current.keys, sizeof(input->current.keys));
    }
    void Clear() { std::memset(input->current.keys, 0, sizeof(input->current.keys)); }
    // One frame of the handler: the keys held now; the repeat timer runs down by dt.
    void Hold(std::initializer_list<SDL_Scancode> keys, float dt = 0.016f) {
        input->previous = input->current;
        Clear();
        for (SDL_Scancode key : keys) input->current.keys[key] = 1;
        input->current.keyRepeatTimer -= dt;
    }
    NInputHandler* input = nullptr;
};

TEST_F(TextEntryTest, TypingFollowsTheKeyRepeatAndTheCapacity) {
    NTextEntryBackend backend;
    Hold({SDL_SCANCODE_A});
    EXPECT_TRUE(backend.Update());
    EXPECT_STREQ(backend.GetText().text, "a");
    float held = 0.0f;
    int typed = 1;
    // Held: the second character after 0.25 s, then one every 0.05 s.
    while (held < 0.40f) {
        Hold({SDL_SCANCODE_A}, 0.01f);
        held += 0.01f;
        if (backend.Update()) ++typed;
    }
    EXPECT_EQ(typed, 5);  // the press, then at 0.25, 0.30, 0.35 and 0.40 s

    backend.SetText(NString(""));
    Hold({});
    Hold({SDL_SCANCODE_B, SDL_SCANCODE_C});  // two keys in one frame: one character
    backend.Update();
    EXPECT_EQ(backend.length, 1);
    Hold({});
    Hold({SDL_SCANCODE_GRAVE});  // the console key never types
    backend.Update();
    EXPECT_EQ(backend.length, 1);

    backend.SetText(NString("abcdefghijklmnopqrstuvwxyz"));  // cut to the capacity
    EXPECT_EQ(backend.length, 24);
    Hold({});
    Hold({SDL_SCANCODE_Z});
    EXPECT_FALSE(backend.Update());
    EXPECT_EQ(backend.length, 24);
    Hold({});
    Hold({SDL_SCANCODE_BACKSPACE});
    EXPECT_TRUE(backend.Update());
    EXPECT_EQ(backend.length, 23);
}

TEST_F(TextEntryTest, EditingKeysMoveAndDeleteInsideTheText) {
    NTextEntryBackend backend;
    backend.SetText(NString("abcd"));
    struct Step {
        SDL_Scancode key;
        char const* text;
        int cursor;
    };
    Step const steps[] = {
        {SDL_SCANCODE_LEFT, "abcd", 3},   {SDL_SCANCODE_LEFT, "abcd", 2},  {SDL_SCANCODE_BACKSPACE, "acd", 1}, {SDL_SCANCODE_DELETE, "ad", 1},
        {SDL_SCANCODE_HOME, "ad", 0},     {SDL_SCANCODE_BACKSPACE, "ad", 0}, {SDL_SCANCODE_X, "xad", 1},       {SDL_SCANCODE_END, "xad", 3},
        {SDL_SCANCODE_DELETE, "xad", 3},  {SDL_SCANCODE_RIGHT, "xad", 3},
    };
    for (Step const& s : steps) {
        Hold({});
        Hold({s.key});
        backend.Update();
        EXPECT_STREQ(backend.GetText().text, s.text) << SDL_GetScancodeName(s.key);
        EXPECT_EQ(backend.cursor, s.cursor) << SDL_GetScancodeName(s.key);
    }
    backend.pasteSource = NString("\n   \n  pasted words  \nnext");
    Hold({});
    Hold({SDL_SCANCODE_LCTRL, SDL_SCANCODE_V});
    EXPECT_TRUE(backend.Update());
    EXPECT_STREQ(backend.GetText().text, "xadpasted words");
    // A cut never splits a character: two-byte letters fill 24 bytes only as far as whole ones fit.
    backend.SetText(NString("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x\xC3\xA9"));
    EXPECT_EQ(backend.length, 23);
}

TEST(TextEntryBackend, PastedMarkerByteLastInTheFieldIsOneByteOfText) {
    // Pasted text is plain bytes: a 0x7F that fills the field's last place is no escape to step over.
    NTextEntryBackend backend;
    std::string const pasted = std::string(static_cast<size_t>(backend.capacity - 1), 'a') + "\x7F";
    backend.pasteSource = NString::FromText(pasted.c_str());
    backend.Paste();
    NString const text = backend.GetText();
    EXPECT_EQ(std::string(text.text, static_cast<size_t>(text.length)), pasted);
}

TEST_F(TextEntryTest, AcceptCommitsCancelRestoresAndThePlaceholderShowsOnlyWhenIdle) {
    NGameMenu* const menu = new NGameMenu();
    NMenuTextEntry* const field = new NMenuTextEntry();
    field->SetFont(font);
    field->SetTextScale(1.0f);
    field->SetText(NString("old"));
    field->SetPosition(0, 512.0f, 300.0f);
    menu->AddButton(field);
    menu->fadeInTime = 0.0f;
    mgr->OpenMenu(menu, kMenuNavUp);
    Frames(1);

    Input("Accept");  // starts editing: the field is the message target now
    EXPECT_EQ(menu->edited, 0);
    EXPECT_TRUE(field->editing);
    EXPECT_EQ(game->textInputStack.count, 1u);
    Hold({});
    Hold({SDL_SCANCODE_N});
    Frames(1);  // the update reads the keys while the menus pause the game
    EXPECT_STREQ(field->text.text, "oldn");
    Input("Cancel");
    EXPECT_STREQ(field->text.text, "old");
    EXPECT_FALSE(field->editing);
    EXPECT_EQ(menu->edited, -1);
    EXPECT_EQ(game->textInputStack.count, 0u);

    Input("Accept");
    Hold({});
    Hold({SDL_SCANCODE_BACKSPACE});
    Frames(1);
    Input("Accept");
    EXPECT_STREQ(field->committed.text, "ol");
    EXPECT_EQ(mgr->menus.count, 1u);  // Accept in the field never reached the menu's own Accept

    field->SetText(NString(""));
    field->SetPlaceholder(NString("Name"));
    EXPECT_STREQ(field->GetDisplayText().text, "Name");
    field->SetEditing(true);
    EXPECT_STREQ(field->GetDisplayText().text, "");
    field->SetEditing(false);

    // A text wider than the screen shrinks the scale, which never grows back.
    field->SetTextScale(2.0f);
    float const scale = field->textScale;
    field->SetText(NString("WWWWWWWWWWWWWWWWWWWWWWWW"));
    EXPECT_LT(field->textScale, scale);
    EXPECT_LE(field->width, 1024.0f + 0.01f);
    float const shrunk = field->textScale;
    field->SetText(NString("W"));
    EXPECT_FLOAT_EQ(field->textScale, shrunk);

    EXPECT_TRUE(NMenuTextEntry::CursorVisible(0.0f));
    EXPECT_TRUE(NMenuTextEntry::CursorVisible(0.19f));
    EXPECT_FALSE(NMenuTextEntry::CursorVisible(0.2f));
    EXPECT_TRUE(NMenuTextEntry::CursorVisible(0.79f));
}

TEST_F(TextEntryTest, TheTestMenuHoldsItsWidgetsAndClosesByItsButtons) {
    for (bool withCancel : {false, true}) {
        NDefaultTextEntryMenu* const menu = new NDefaultTextEntryMenu(withCancel);
        menu->SetMessage(NString("Test Menu"));
        EXPECT_STREQ(menu->messageLabel->text.text, "Test Menu");
        EXPECT_STREQ(menu->entry->text.text, "Text Entry");
        EXPECT_FLOAT_EQ(menu->buttons[0]->anchorX, withCancel ? 256.0f : 512.0f);
        float opacity = 0.7f;
        menu->OverrideBackdropOpacity(opacity, false);
        EXPECT_FLOAT_EQ(opacity, 0.0f);
        menu->fadeInTime = 0.0f;
        menu->fadeOutTime = 0.0f;
        mgr->OpenMenu(menu, kMenuNavUp);
        Frames(1);
        Input("Cancel");
        Frames(1);
        EXPECT_EQ(mgr->menus.count, withCancel ? 0u : 1u) << withCancel;
        if (!withCancel) {
            menu->SelectButton(0);
            Input("Accept");
            Frames(1);
            EXPECT_EQ(mgr->menus.count, 0u);
        }
    }
}

}  // namespace

namespace {

// A menu that rebuilds its page during the frame's update, while its text field is being edited: the
// field's own message is still running when its menu drops it.
class RebuildingMenu : public NGameMenu {
public:
    explicit RebuildingMenu(NFont* menuFont) : font(menuFont) { Build(); }
    void Build() {
        NMenuTextEntry* const field = new NMenuTextEntry();
        field->SetFont(font);
        field->SetTextScale(1.0f);
        field->SetText(NString("page"));
        field->SetPosition(0, 512.0f, 300.0f);
        AddButton(field);
    }
    void HandleMessage(MenuMessageType* kind, void* data) override {
        NGameMenu::HandleMessage(kind, data);
        if (*kind == kMenuMsgUpdate && rebuild) {
            rebuild = false;
            ClearButtons();
            Build();
        }
    }
    NFont* font;
    bool rebuild = false;
};

TEST_F(TextEntryTest, AWidgetDroppedByItsMenuDuringItsOwnMessageIsNotUsedAfterwards) {
    RebuildingMenu* const menu = new RebuildingMenu(font);
    menu->fadeInTime = 0.0f;
    mgr->OpenMenu(menu, kMenuNavUp);
    Frames(1);
    Input("Accept");  // the field is edited and receives the frame's update itself
    ASSERT_EQ(menu->edited, 0);
    menu->rebuild = true;
    Hold({});
    Hold({SDL_SCANCODE_Q});
    Frames(1);  // under the address sanitizer a use of the dropped field fails here
    Frames(1);
    ASSERT_EQ(menu->buttons.count, 1u);
    EXPECT_STREQ(menu->buttons[0]->text.text, "page");
}

}  // namespace
