#pragma once
// The road from the title into play by the keys, as the whole-program tests of a new game walk it: the
// program started with its start-up splashes put away and the title opened as they open it, a press into
// the title's menu and Play to the save-slot screen, and Return on the selected slot through the level's
// opening into play.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "FontWatchedGame.h"
#include "NMenuMgr.h"
#include "NSubroutineMgr.h"
#include "QuenorGameRunFixture.h"
#include "QuenorTitleScreenMenu.h"
#include "ThreeSlot.h"
#include "support/PushedKeys.h"
#include "support/WholeProgram.h"

class TitleKeysTest : public QuenorGameRunTest {
protected:
    static NSubroutine* Running(char const* name) { return NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(name)); }
    static ThreeSlot* Screen() { return static_cast<ThreeSlot*>(Running(ThreeSlot::kSubroutineName)); }
    static QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }

    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // The program started with the settings (in a small window) and its start-up splashes put away, and the
    // title opened as they would open it.
    void OpenTitle(std::string const& settings = "DoLogging: false\r\n\r\n") {
        ASSERT_NO_FATAL_FAILURE(Start(settings + std::string(test_support::kSmallWindowVideo), new FontWatchedGame()));
        test_support::StartPushingKeys();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        game->ShowFirstScreen();
        ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled(); })) << "the title never settled";
    }

    // From the settled title: a press into its menu when it shows its prompt, Play, then the save-slot screen
    // once it takes input.
    void OpenSaveSlots() {
        if (Title() != nullptr && Title()->pressStartView) Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled() && MenusAtRest(); })) << "no menu view";
        ASSERT_EQ(Title()->GetSelectedId(), NHashedString("PlayGame"));
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(RunUntil([] { return Screen() != nullptr && Screen()->elapsedTime > ThreeSlot::kFadeInEnd; })) << "Play opened no save-slot screen";
        EXPECT_TRUE(NMenuMgr::GetInstance()->IsEmpty()) << "the title closed";
    }

    // Return on the selected slot; the screen fades out, the level title card runs, then (when asked to
    // wait for it) play.
    void PlaySelectedSlot(bool untilPlay) {
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_NE(Screen(), nullptr);
        ASSERT_TRUE(Screen()->chosen) << "Return chose the slot";
        ASSERT_TRUE(RunUntil([] { return Screen() == nullptr; })) << "the screen never ended";
        EXPECT_NE(Running("Level Title Card"), nullptr) << "the new game opens with the level title card";
        if (!untilPlay) return;
        ASSERT_TRUE(RunUntil([] { return Running("Level Title Card") == nullptr && Running("Level Intro") == nullptr; }))
            << "the level's opening never ended";
    }
};
