// The title screen as a player meets it, on the virtual display with pushed keys: the logo and the prompt
// naming the start key (which follows a rebinding), a press sliding into the menu, Options with each of
// its pages, Exit asking first and quitting, Play starting the save-slot screen; demo mode's fall back
// to the prompt, the demo reset key's countdown back to the title, and a recorded demonstration that a
// key stops.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <cstdio>
#include <string>
#include <vector>

#include "AttractMode.h"
#include "CreditsMenu.h"
#include "DemoIdleMenu.h"
#include "NControlConfig.h"
#include "NCore.h"
#include "NDefaultConfirmationMenu.h"
#include "NDefaultControlsTopMenu.h"
#include "NDefaultLanguageMenu.h"
#include "NDefaultVideoMenu.h"
#include "NInputRecorder.h"
#include "NMenuLabel.h"
#include "NMenuMgr.h"
#include "NStreamMgr.h"
#include "NSubPalMgr.h"
#include "NSubroutineMgr.h"
#include "QuenorAudioMenu.h"
#include "QuenorCRTTopMenu.h"
#include "FontWatchedGame.h"
#include "QuenorGameOptionsMenu.h"
#include "QuenorGameRunFixture.h"
#include "QuenorOptionsMenu.h"
#include "QuenorTitleScreenMenu.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/PushedKeys.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

using WatchedGame = FontWatchedGame;

// Lit pixels (any channel above a dim glow) in the rows [top, bottom) of the last frame.
int LitPixels(int top, int bottom) {
    std::vector<uint32_t> const frame = test_support::ReadBackFrameTopDown(kWidth, kHeight);
    int lit = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t const p = frame[static_cast<size_t>(y * kWidth + x)];
            if (((p >> 16) & 0xFF) > 48 || ((p >> 8) & 0xFF) > 48 || (p & 0xFF) > 48) ++lit;
        }
    }
    return lit;
}

class FrontendTitleTest : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // The game with its start-up splashes put away and the title screen opened as they would open it.
    void OpenTitle(std::string const& topLines) {
        watched = new WatchedGame();
        ASSERT_NO_FATAL_FAILURE(Start("DoLogging: false\r\n" + topLines + "\r\n" + test_support::kSmallWindowVideo, watched));
        test_support::StartPushingKeys();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        game->ShowFirstScreen();
        ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && Title()->IsSettled(); })) << "the title never settled";
    }

    void Passes(int count) {
        for (int i = 0; i < count; ++i) game->RunPass();
    }
    static NGameMenu* Top() { return NMenuMgr::GetInstance()->GetTopMenu(); }
    static QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(Top()); }
    // From the prompt into the settled menu view.
    void OpenMenuView() {
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled(); })) << "no menu view";
    }
    // Moves the selection to the widget of that id with the arrow keys.
    void SelectWithKeys(char const* id, SDL_Scancode key = SDL_SCANCODE_DOWN) {
        NHashedString const wanted(id);
        for (int i = 0; i < 8 && Top() != nullptr && Top()->GetSelectedId() != wanted; ++i) Tap(key);
        ASSERT_NE(Top(), nullptr);
        ASSERT_EQ(Top()->GetSelectedId(), wanted) << id;
    }
    bool PromptQueued(std::string const& text) const {
        return std::find(watched->queued.begin(), watched->queued.end(), text) != watched->queued.end();
    }

    WatchedGame* watched = nullptr;
};

TEST_F(FrontendTitleTest, ThePromptAndTheLogoThenAPressSlidesIntoTheMenuAndPlayOpensTheSaveSlotScreen) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    QuenorTitleScreenMenu* title = Title();
    EXPECT_TRUE(title->pressStartView);
    Passes(2);
    EXPECT_TRUE(PromptQueued("Press Enter")) << (watched->queued.empty() ? std::string("nothing queued") : watched->queued[0]);
    EXPECT_EQ(NSubPalMgr::GetInstance()->GetFadeLevel(), 0.0f) << "the palette faded in";
    // The logo stands in the upper part of the picture: hiding it darkens those rows.
    int const withLogo = LitPixels(kHeight / 8, kHeight / 2);
    title->ShowLogo(false);
    Passes(2);
    int const withoutLogo = LitPixels(kHeight / 8, kHeight / 2);
    title->ShowLogo(true);
    EXPECT_GT(withLogo, withoutLogo + kWidth * kHeight / 40) << withLogo << " lit with the logo, " << withoutLogo << " without";

    // A press slides into the menu view; the prompt is gone.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(title->pressStartView);
    EXPECT_TRUE(RunUntil([&] { return title->IsSettled(); }, 200));
    Passes(2);
    EXPECT_FALSE(PromptQueued("Press Enter"));
    ASSERT_EQ(title->buttons.count, 3u);
    EXPECT_EQ(title->GetSelectedId(), NHashedString("PlayGame"));

    // Play: the title closes and the save-slot screen runs.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->IsEmpty(); }, 300)) << "the title stayed open";
    EXPECT_TRUE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Three Slot")));
    EXPECT_NE(game->ActiveThreeSlot, nullptr) << "the game keeps the running save-slot screen";
}

TEST_F(FrontendTitleTest, ThePromptFollowsARebindingOfTheStartControl) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    Passes(2);
    ASSERT_TRUE(PromptQueued("Press Enter"));
    NUtilVector<NDefinedInput> keys;
    keys.push(NDefinedInput::Button(NDefinedInput::kButtonKey, SDL_SCANCODE_SPACE));
    NControlConfig::GetInstance()->SetControlBindings(NHashedString("VisOnly"), NHashedString("PressStart"), keys);
    Passes(2);
    EXPECT_TRUE(PromptQueued("Press Space")) << (watched->queued.empty() ? std::string("nothing queued") : watched->queued[0]);
}

TEST_F(FrontendTitleTest, OptionsOpensTheOptionsMenuAndEachEntryItsPage) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Options"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<QuenorOptionsMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300)) << "no options menu";
    struct Page {
        char const* id;
        bool (*is)(NGameMenu*);
    } const pages[] = {
        {"CRT", [](NGameMenu* m) { return dynamic_cast<QuenorCRTTopMenu*>(m) != nullptr; }},
        {"Video", [](NGameMenu* m) { return dynamic_cast<NDefaultVideoMenu*>(m) != nullptr; }},
        {"Audio", [](NGameMenu* m) { return dynamic_cast<QuenorAudioMenu*>(m) != nullptr; }},
        {"Controls", [](NGameMenu* m) { return dynamic_cast<NDefaultControlsTopMenu*>(m) != nullptr; }},
        {"Language", [](NGameMenu* m) { return dynamic_cast<NDefaultLanguageMenu*>(m) != nullptr; }},
        {"Game", [](NGameMenu* m) { return dynamic_cast<QuenorGameOptionsMenu*>(m) != nullptr; }},
        {"Credits", [](NGameMenu* m) { return dynamic_cast<CreditsMenu*>(m) != nullptr; }},
    };
    for (Page const& page : pages) {
        SCOPED_TRACE(page.id);
        ASSERT_NO_FATAL_FAILURE(SelectWithKeys(page.id));
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([&] { return page.is(Top()) && NMenuMgr::GetInstance()->IsIdle(); }, 300))
            << "the page did not open; on top: " << (Top() != nullptr ? typeid(*Top()).name() : "nothing");
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(RunUntil([&] { return dynamic_cast<QuenorOptionsMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300))
            << "Cancel did not come back to the options";
    }
    // Back returns to the title's menu view.
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Back"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    EXPECT_FALSE(Title()->pressStartView);
}

TEST_F(FrontendTitleTest, ExitAsksFirstAndYesQuits) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Exit"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<NDefaultConfirmationMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    // No leaves the title as it was.
    NDefaultConfirmationMenu* question = dynamic_cast<NDefaultConfirmationMenu*>(Top());
    EXPECT_STREQ(question->message->text.text, "Leave Ferrowyn for now?");
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("No", SDL_SCANCODE_RIGHT));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    EXPECT_FALSE(NCore::IsQuitting());
    // Yes quits.
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Exit"));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<NDefaultConfirmationMenu*>(Top()) != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300));
    ASSERT_NO_FATAL_FAILURE(SelectWithKeys("Yes", SDL_SCANCODE_LEFT));
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return NCore::IsQuitting(); }, 300)) << "Yes did not quit";
}

TEST_F(FrontendTitleTest, DemoModeOffersOnlyPlayFallsBackToThePromptCountsDownToTheTitleOnItsResetKeyAndPlaysAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DemoMode: true"));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    QuenorTitleScreenMenu* const title = Title();
    ASSERT_EQ(title->buttons.count, 1u);
    EXPECT_EQ(title->GetSelectedId(), NHashedString("PlayGame"));
    // Some seconds before 20.1 s without a choice (a margin no slow frame on a loaded machine eats), then past it.
    title->demoIdleTime = QuenorTitleScreenMenu::kDemoIdleSeconds - 3.0f;
    Passes(2);
    EXPECT_FALSE(title->pressStartView);
    title->demoIdleTime = QuenorTitleScreenMenu::kDemoIdleSeconds - 0.01f;
    EXPECT_TRUE(RunUntil([&] { return title->pressStartView; }, 200)) << "the menu view stayed";

    // The reset key (Ctrl+R) asks for the countdown prompt without Resume, 5.99 s.
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_LCTRL, true));
    game->RunPass();
    Tap(SDL_SCANCODE_R);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_LCTRL, false));
    DemoIdleMenu* prompt = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (prompt = dynamic_cast<DemoIdleMenu*>(Top())) != nullptr; }, 300)) << "no countdown prompt";
    EXPECT_EQ(prompt->buttons.count, 1u) << "no Resume";
    EXPECT_LE(prompt->countdown, 5.99f);
    Passes(1);
    std::string const line = prompt->countdownLabel->text.text;
    ASSERT_EQ(line.rfind("Back to the title in ", 0), 0u) << line;
    EXPECT_EQ(std::atoi(line.c_str() + 21), static_cast<int>(prompt->countdown)) << line;
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(dynamic_cast<DemoIdleMenu*>(Top()), prompt) << "Cancel does not close it";
    prompt->countdown = 0.2f;
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && NMenuMgr::GetInstance()->menus.count == 1; }, 300)) << "no title after the countdown";
    EXPECT_TRUE(Title()->pressStartView);

    // Play starts a game at once, in the scratch profile, as the title closes.
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && Title()->IsSettled(); }));
    ASSERT_NO_FATAL_FAILURE(OpenMenuView());
    game->CurrentProfile = NHashedString("slot2");
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->IsEmpty(); }, 300)) << "the title stayed open";
    EXPECT_EQ(game->CurrentProfile, NHashedString("etc"));
    EXPECT_FALSE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Three Slot"))) << "no save-slot screen in demo mode";
}

TEST_F(FrontendTitleTest, ARecordedDemonstrationStartsFromTheIdlePromptAndAKeyStopsIt) {
    // A demonstration of this test's own: a recording whose events lie ten seconds in, so that it
    // plays until a key stops it.
    std::string const folder = userDir.Join("demo/");
    ASSERT_TRUE(WriteFileBytes(folder + "keep.txt", ""));
    NUtilVector<RecEvent> events;
    events.push(RecEvent(0, 0.0f, 600));
    events.push(RecEvent(0, 0.0f, 601));
    std::vector<uint8_t> const bytes = NInputRecorder::EncodeFile(1.0f / 60.0f, events);
    ASSERT_TRUE(WriteFileBytes(folder + "TestDemo.nir", std::string(bytes.begin(), bytes.end())));
    ASSERT_NO_FATAL_FAILURE(OpenTitle("DemoMode: true"));
    NStreamMgr::GetInstance()->AddFolder(folder.c_str());
    QuenorTitleScreenMenu::AttractRecordings.setSize(0);
    QuenorTitleScreenMenu::AttractRecordings.push(NString("TestDemo"));
    QuenorTitleScreenMenu::AttractCursor = 0;

    // Left on the prompt, the title plays the demonstration.
    Title()->timeSinceCreation = QuenorTitleScreenMenu::kAttractAfterSeconds - 0.1f;
    auto attract = [] { return dynamic_cast<AttractMode*>(NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(AttractMode::kName))); };
    ASSERT_TRUE(RunUntil([&] { return attract() != nullptr; }, 300)) << "no demonstration from the idle prompt";
    EXPECT_TRUE(RunUntil([&] { return NMenuMgr::GetInstance()->IsEmpty(); }, 300)) << "the title stays over the demonstration";
    EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying);
    // A press during the fade in is ignored; after it, it stops the demonstration at once.
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_NE(attract(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return attract() != nullptr && attract()->elapsedTime >= 1.0f; }, 600));
    EXPECT_LT(attract()->timeLimit, 0.0f) << "the recording has not run out";
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(RunUntil([&] { return attract() == nullptr; }, 10)) << "the key did not stop it";
    EXPECT_NE(NInputRecorder::GetInstance()->mode, NInputRecorder::kPlaying) << "the replay stopped with it";
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr && NMenuMgr::GetInstance()->IsIdle(); }, 300)) << "no title after the demonstration";
    EXPECT_TRUE(Title()->pressStartView);
    QuenorTitleScreenMenu::AttractRecordings.setSize(0);
}

TEST_F(FrontendTitleTest, ADemonstrationWithoutItsRecordingEndsByItselfAndReturnsToTheTitle) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(""));
    NSubroutineMgr::GetInstance()->AddSubroutine(new AttractMode(NString("NoSuchDemo")), NHashedString(AttractMode::kName), 0);
    auto running = [] { return NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString(AttractMode::kName)); };
    ASSERT_TRUE(RunUntil(running, 100));
    EXPECT_TRUE(RunUntil([&] { return !running(); }, 1200)) << "the empty demonstration never ended";
    ASSERT_TRUE(RunUntil([&] { return Title() != nullptr; }, 300));
    EXPECT_TRUE(Title()->pressStartView);
}

}  // namespace
