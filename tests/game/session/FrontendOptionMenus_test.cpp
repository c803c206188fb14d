// The game's options page (the dialog boxes' style) and its audio page (three volumes and the reverb) in
// the started game, with its menu font and texts: each spinner step flips its setting at once and tells the game, which
// hands the music stream its reverb; a volume slider moves by its step and leaves the reverb alone; Accept
// on a spinner changes nothing; Back and Cancel close the page and keep what was chosen.

#include <gtest/gtest.h>

#include <string>

#include "NConfigFile.h"
#include "NConfigSlider.h"
#include "NMenuButton.h"
#include "NMenuMgr.h"
#include "NMenuUnderlay.h"
#include "QuenorAudioMenu.h"
#include "QuenorGameFixture.h"
#include "QuenorGameOptionsMenu.h"
#include "QuenorGameRunFixture.h"

namespace {

class FrontendOptionMenusTest : public QuenorGameRunTest {
protected:
    void SetUp() override {
        QuenorGameRunTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(Start(std::string("DoLogging: false\r\nQuickStart: true\r\n\r\n") + test_support::kSmallWindowVideo));
        NMenuMgr::GetInstance()->DeleteAllMenus();
        config = NConfigFile::GetInstance();
        // The game's music stream is lent back before the game shuts down.
        stream.previous = game->MultiSynthStream;
        game->MultiSynthStream = &stream;
    }
    void TearDown() override {
        if (game != nullptr) {
            NMenuMgr::GetInstance()->DeleteAllMenus();
            game->MultiSynthStream = stream.previous;
        }
        QuenorGameRunTest::TearDown();
    }
    void Set(char const* section, char const* name, char const* text) {
        config->SetVariableFromText(section != nullptr ? NHashedString(section) : NHashedString(), NHashedString(name), text);
    }

    static int IndexOf(NGameMenu const& menu, char const* id) {
        for (uint32_t i = 0; i < menu.buttons.count; ++i) {
            if (menu.buttons[i]->id == NHashedString(id)) return static_cast<int>(i);
        }
        return -1;
    }
    // A new page of the kind opened on the menu stack with its spinner selected; the spinner, or null.
    template <class Page>
    NMenuButton* OpenAtSpinner(Page*& menu, char const* id) {
        menu = new Page();
        if (!NMenuMgr::GetInstance()->OpenMenu(menu, kMenuNavUp)) return nullptr;
        NMenuMgr::GetInstance()->ProcessRequests();
        int const spinner = IndexOf(*menu, id);
        if (spinner <= 0) return nullptr;
        menu->SelectButton(spinner);
        return menu->buttons[static_cast<uint32_t>(spinner)];
    }
    static std::string Text(NMenuButton const* b) { return b->text.text != nullptr ? b->text.text : ""; }
    bool Opaque() { return config->GetBool(NHashedString(), NHashedString("OpaqueDialogBoxes")); }
    bool Reverb() { return config->GetBool(NHashedString("Audio"), NHashedString("Reverb")); }

    struct LentStream : RecordingStream {
        NAudioInterface* previous = nullptr;
    } stream;
    NConfigFile* config = nullptr;
};

TEST_F(FrontendOptionMenusTest, EachStepOfTheDialogSpinnerFlipsTheStyleAtOnceAndClosingKeepsIt) {
    Set(nullptr, "OpaqueDialogBoxes", "true");
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    QuenorGameOptionsMenu* menu = nullptr;
    NMenuButton* const button = OpenAtSpinner(menu, "SpinnerButton_DIALOG");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Text(button), "< Dialog boxes: Opaque >");
    menu->Send(kMenuMsgRight);
    EXPECT_FALSE(Opaque());
    EXPECT_EQ(Text(button), "< Dialog boxes: See-through >");
    menu->Send(kMenuMsgLeft);
    EXPECT_TRUE(Opaque()) << "two steps give the first style back, whichever way";
    menu->Send(kMenuMsgAccept);
    EXPECT_TRUE(Opaque()) << "Accept on the spinner changes nothing";
    EXPECT_EQ(mgr->GetTopMenu(), menu);
    // One more step, then Cancel.
    menu->Send(kMenuMsgLeft);
    menu->Send(kMenuMsgCancel);
    mgr->ProcessRequests();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr) << "Cancel closes the page";
    EXPECT_FALSE(Opaque()) << "and keeps the style chosen";
    // A page built now starts from the setting.
    QuenorGameOptionsMenu again;
    EXPECT_EQ(Text(again.buttons[static_cast<uint32_t>(IndexOf(again, "SpinnerButton_DIALOG"))]), "< Dialog boxes: See-through >");
}

TEST_F(FrontendOptionMenusTest, TheReverbSpinnerSwitchesTheReverbAndTheGameTellsTheMusicStream) {
    Set("Audio", "Reverb", "false");
    stream.messages.clear();
    NMenuMgr* const mgr = NMenuMgr::GetInstance();
    QuenorAudioMenu* menu = nullptr;
    NMenuButton* const button = OpenAtSpinner(menu, "Spinner_Reverb");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Text(button), "< Reverb: Off >");
    menu->Send(kMenuMsgAccept);
    EXPECT_FALSE(Reverb()) << "Accept does not switch it";
    EXPECT_TRUE(stream.messages.empty());
    menu->Send(kMenuMsgLeft);
    EXPECT_TRUE(Reverb());
    EXPECT_EQ(Text(button), "< Reverb: On >");
    ASSERT_EQ(stream.messages.size(), 1u) << "the game handed the stream its reverb";
    EXPECT_NE(stream.messages.back(), 0u);
    menu->Send(kMenuMsgRight);
    EXPECT_FALSE(Reverb());
    ASSERT_EQ(stream.messages.size(), 2u);
    EXPECT_EQ(stream.messages.back(), 0u) << "reverb off is the empty message";
    menu->Send(kMenuMsgCancel);
    mgr->ProcessRequests();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
}

TEST_F(FrontendOptionMenusTest, AVolumeSliderMovesByItsStepAndLeavesTheReverbAlone) {
    struct Row {
        char const* key;
    } const rows[] = {{"Volume"}, {"MusicVolume"}, {"SoundVolume"}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.key);
        Set("Audio", row.key, "0.5");
        bool const reverb = Reverb();
        stream.messages.clear();
        QuenorAudioMenu menu;
        NConfigSlider* slider = nullptr;
        int index = -1;
        for (uint32_t i = 0; i < menu.buttons.count; ++i) {
            auto* const s = dynamic_cast<NConfigSlider*>(menu.buttons[i]);
            if (s != nullptr && s->key == NHashedString(row.key)) {
                slider = s;
                index = static_cast<int>(i);
            }
        }
        ASSERT_NE(slider, nullptr);
        menu.SelectButton(index);
        menu.Send(kMenuMsgRight);
        EXPECT_NEAR(config->GetFloat(NHashedString("Audio"), NHashedString(row.key)), 0.55f, 1e-4f);
        menu.Send(kMenuMsgLeft);
        menu.Send(kMenuMsgLeft);
        EXPECT_NEAR(config->GetFloat(NHashedString("Audio"), NHashedString(row.key)), 0.45f, 1e-4f);
        EXPECT_EQ(Reverb(), reverb);
        EXPECT_TRUE(stream.messages.empty());
    }
    // The page's panel is centred and wide, whatever its texts.
    QuenorAudioMenu menu;
    ASSERT_GE(menu.underlays.count, 1u);
    NMenuUnderlay const* const panel = menu.underlays[0];
    EXPECT_GE(panel->width, 960.0f);
    EXPECT_NEAR(panel->left + panel->width * 0.5f, 512.0f, 0.5f);
}

}  // namespace
