#pragma once
// The recorded playthrough's common road: the program started on the virtual display with a fixed seed and
// one fixed step of 1/60 s per pass of its loop, so that a run of passes meets the same maps, the same
// random draws and the same moments on every machine; the menu walk from the title into play (the menus
// read keys the input recorder does not keep, so both the recording run and the replay push them at the
// same passes); and the milestones a run reaches, watched pass by pass.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "NDataComponent.h"
#include "NDialogConsumerComponent.h"
#include "NHealthComponent.h"
#include "NInputRecorder.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NSubroutineMgr.h"
#include "Player.h"
#include "QuenorGameRunFixture.h"
#include "QuenorTitleScreenMenu.h"
#include "ThreeSlot.h"
#include "WorldComponent.h"
#include "support/PushedKeys.h"

namespace playthrough {

// The seed every session of the playthrough draws its maps from, and the C library's random stream's
// seed, set again at the start of each stage so that no earlier pass's draws carry into it.
constexpr uint32_t kSeed = 20261213u;
constexpr unsigned kRandSeed = 43u;

// The program's settings: one engine frame and one game step of 1/60 s each (a pass runs exactly one step
// whatever the machine's speed), recordings at the same step, the fixed seed, a small window.
inline std::string Settings() {
    return "DoLogging: true\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nRecGameFPS: 60\r\nMinGameFPS: 0\r\nFixedSeed: " + std::to_string(kSeed) +
           "\r\n\r\n" + std::string(test_support::kSmallWindowVideo);
}

// The recordings of the three stages of play, made by the recording run and shipped with the game's data.
constexpr char kFirstLife[] = "Playthrough_1.nir";
constexpr char kSecondLife[] = "Playthrough_2.nir";
constexpr char kThirdLife[] = "Playthrough_3.nir";

inline NSubroutine* Running(char const* name) { return NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString(name)); }
inline ThreeSlot* SlotScreen() { return static_cast<ThreeSlot*>(Running(ThreeSlot::kSubroutineName)); }
// The shop's row a life buys: throwing daggers, the cheapest thing that stays in the pack (the herbs and
// potions are used up as they are bought), within the purse a treasure chest fills.
constexpr char kBoughtItem[] = "Dagger";

// What runs while a boss introduces itself.
constexpr char kBossIntro[] = "The Boss Intro";

// The text of the selected option of an open conversation, or empty.
inline std::string SelectedOption(NDialogConsumerComponent* dialog) {
    if (dialog == nullptr || !dialog->IsShown() || dialog->selected < 0 || dialog->selected >= static_cast<int>(dialog->GetOptions().count)) return std::string();
    NString const& text = dialog->GetOptions()[static_cast<uint32_t>(dialog->selected)].text;
    return text.text != nullptr ? std::string(text.text, static_cast<size_t>(text.length)) : std::string();
}
// Whether an open conversation offers a row that begins with the item's name.
inline bool Offers(NDialogConsumerComponent* dialog, char const* item) {
    if (dialog == nullptr || !dialog->IsShown()) return false;
    for (uint32_t i = 0; i < dialog->GetOptions().count; ++i) {
        char const* const text = dialog->GetOptions()[i].text.text;
        if (text != nullptr && std::string(text).rfind(item, 0) == 0) return true;
    }
    return false;
}

inline QuenorTitleScreenMenu* Title() { return dynamic_cast<QuenorTitleScreenMenu*>(NMenuMgr::GetInstance()->GetTopMenu()); }

}  // namespace playthrough

class PlaythroughRun : public QuenorGameRunTest {
protected:
    void TearDown() override {
        test_support::StopWatchingPushedKeys();
        QuenorGameRunTest::TearDown();
    }

    // One pass of the loop; every pass is one fixed step.
    void Pass() {
        PushMenuKeys();
        game->PumpEvents();
        game->RunPass();
        ++passes;
    }
    // Passes until done answers true or the limit passes; whether it did.
    bool PassUntil(std::function<bool()> const& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Pass();
        }
        return done();
    }
    void Tap(SDL_Scancode key) {
        ASSERT_TRUE(test_support::PushKey(key, true)) << SDL_GetError();
        Pass();
        ASSERT_TRUE(test_support::PushKey(key, false)) << SDL_GetError();
        Pass();
    }

    // The program started (as the game given, else the fixture's own); the start-up splashes put away and
    // the title opened as they would open it.
    void OpenTitle(QuenorGame* made = nullptr) {
        ASSERT_NO_FATAL_FAILURE(Start(playthrough::Settings(), made));
        test_support::StartPushingKeys();
        NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
        NMenuMgr::GetInstance()->DeleteAllMenus();
        srand(playthrough::kRandSeed);
        game->ShowFirstScreen();
        ASSERT_TRUE(PassUntil([] { return playthrough::Title() != nullptr && playthrough::Title()->IsSettled(); }, 600)) << "the title never settled";
    }

    // From the settled title: the prompt, Play, the save-slot screen, Return on slot 1, the level's
    // opening; play begins once the title card and the intro are over.
    // saved: slot 1 holds a save (the second start, after the game over).
    void PlaySlotOneFromTitle(bool saved = false) {
        using namespace playthrough;
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(PassUntil([] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled(); }, 600)) << "no menu view";
        ASSERT_EQ(Title()->GetSelectedId(), NHashedString("PlayGame"));
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(PassUntil([] { return SlotScreen() != nullptr && SlotScreen()->elapsedTime > ThreeSlot::kFadeInEnd; }, 600)) << "Play opened no save-slot screen";
        ASSERT_EQ(SlotScreen()->selectedSlot, 0);
        ASSERT_EQ(SlotScreen()->SlotHasData(0), saved) << "slot 1's save";
        Tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(PassUntil([] { return SlotScreen() == nullptr; }, 600)) << "the save-slot screen never ended";
        ASSERT_NE(Running("Level Title Card"), nullptr) << "play opens with the level title card";
        ASSERT_TRUE(PassUntil([] { return Running("Level Title Card") == nullptr && Running("Level Intro") == nullptr; }, 900))
            << "the level's opening never ended";
        srand(kRandSeed);
    }

    // The end of a life: the dying player runs into the game-over card, and the title opens again.
    void GameOverToTheTitle() {
        using namespace playthrough;
        ASSERT_TRUE(ThePlayer() != nullptr && ThePlayer()->IsDying()) << "the player dies";
        EXPECT_LE(ThePlayer()->GetComponent<NHealthComponent>()->Health, 0.0f) << "with all its health lost";
        ASSERT_TRUE(PassUntil([] { return Running("Game Over Card") != nullptr; }, 600)) << "no game-over card";
        ASSERT_TRUE(PassUntil([] { return Running("Game Over Card") == nullptr && Title() != nullptr && Title()->IsSettled(); }, 900))
            << "the game over never reached the title";
    }

    // The recorder started at this pass: recording, or playing the named recording from the game's data at
    // once (no calm before it, as the recording had none).
    void StartRecorder(char const* playFrom) {
        NInputRecorder* const recorder = NInputRecorder::GetInstance();
        if (playFrom == nullptr) {
            recorder->Reset();
            recorder->timeStep = game->recordingStep;
            recorder->ToggleRecording();
            return;
        }
        ASSERT_TRUE(recorder->LoadFromResource(NString(playFrom))) << playFrom << " is in the game's data";
        ASSERT_GT(recorder->events.count, 0u);
        recorder->TogglePlayback();
        recorder->countdown = 0;
        ASSERT_EQ(recorder->mode, NInputRecorder::kPlaying);
    }

    // The shop's rows are chosen with the menu keys, which the recorder does not keep: the recording run and
    // the replay push them by this one rule at the start of a pass (an open listing offers the bought item
    // and another row is selected: Down, released on the next pass), so they fall on the same passes.
    void PushMenuKeys() {
        using namespace playthrough;
        if (menuDownHeld) {
            menuDownHeld = false;
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, false)) << SDL_GetError();
            return;
        }
        NDialogConsumerComponent* const dialog = ThePlayer() != nullptr ? ThePlayer()->GetComponent<NDialogConsumerComponent>() : nullptr;
        if (!Offers(dialog, kBoughtItem) || SelectedOption(dialog).rfind(kBoughtItem, 0) == 0) return;
        menuDownHeld = true;
        EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_DOWN, true)) << SDL_GetError();
    }

    Player* ThePlayer() const { return Cast<Player>(game->PlayerEntity); }
    // The coins in the player's purse.
    int Coins() const {
        NDataComponent* const data = ThePlayer() != nullptr ? ThePlayer()->GetComponent<NDataComponent>() : nullptr;
        GenericData coins;
        return data != nullptr && data->GetDatum(NHashedString("Coins"), coins) ? coins.GetInt() : 0;
    }

    int passes = 0;
    bool menuDownHeld = false;
};
