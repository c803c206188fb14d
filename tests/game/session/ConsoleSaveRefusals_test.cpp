// The console's ways of bringing a save in, typed where one must not come: where no game is in play (the
// title, its options and their pages, the credits, the save-slot screen), "forcerebuild", "forceload" and
// "forcesave" are refused with a line and the next new game and Continue have their hero, drawn and walking
// by the keys; from the blow that empties the hero's hearts, "forcerebuild", "attract record", "attract
// play" and the quick load are refused and the game-over card follows, the loss counted in the slot; and a
// replay typed in play gives the keys back when it has played to its end, with a line, the pause menu's
// question then saying that no slot keeps the run. Met by the keys on the virtual display, the lines typed
// at the console.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "NDefaultConfirmationMenu.h"
#include "NHealthComponent.h"
#include "NInputRecorder.h"
#include "NMenuLabel.h"
#include "NPhysicsComponent.h"
#include "NRenderableComponent.h"
#include "NRenderableInterface.h"
#include "NRenderer.h"
#include "NSpatialComponent.h"
#include "Player.h"
#include "TitleKeys.h"
#include "support/FrameReadBack.h"
#include "support/TestFiles.h"

namespace console_save_refusals {

// A pass is one fixed step of 1/60 s whatever the machine's speed, and the console takes the developer's
// commands.
constexpr char kSettings[] = "DoLogging: false\r\nDevMode: true\r\nFixedEngineFPS: 60\r\nRecGameFPS: 60\r\n\r\n";
// How far the hero must walk by the keys to count as walking: two tiles.
constexpr float kWalked = 32.0f;
// The pixels of the window that must change as the hero is hidden for him to count as drawn: his sprite
// covers some 12 by 16 of the console's pixels, over 100 of the window's at 320 by 240.
constexpr int kHeroPixels = 60;

// How a game is brought into play before it is left for the title.
enum class WayIn { kSaveSlot, kQuickStart };

class ConsoleSaveRefusals : public TitleKeysTest {
protected:
    // Into play: by the keys from the title through the save-slot screen's first slot, or by the developer's
    // quick start on the command line, into the City's start room.
    void StartInPlay(WayIn way) {
        if (way == WayIn::kSaveSlot) {
            ASSERT_NO_FATAL_FAILURE(OpenTitle(kSettings));
            ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
            ASSERT_NO_FATAL_FAILURE(PlayTheSelectedSlot());
            return;
        }
        FontWatchedGame* const started = new FontWatchedGame();
        started->commandLine = "QuickStart \"QP_Quenor Prefabs.qdd\" City 0 0 useprefab";
        ASSERT_NO_FATAL_FAILURE(Start(kSettings + std::string(test_support::kSmallWindowVideo), started));
        test_support::StartPushingKeys();
        ASSERT_NE(Cast<Player>(Hero()), nullptr) << "the quick start begins in play";
        NPhysicsComponent* const physics = Hero()->GetComponent<NPhysicsComponent>();
        ASSERT_NE(physics, nullptr);
        ASSERT_TRUE(RunUntil([&] { return physics->bGrounded && MenusAtRest() && NMenuMgr::GetInstance()->IsEmpty(); }, 600)) << "the hero never landed";
    }

    FontWatchedGame* Watched() const { return static_cast<FontWatchedGame*>(game); }
    NEntity* Hero() const { return game->PlayerEntity; }
    float HeroX() const {
        NSpatialComponent* const spatial = Hero() != nullptr ? Hero()->GetComponent<NSpatialComponent>() : nullptr;
        return spatial != nullptr ? spatial->Game_Curr.Position.x : std::nanf("");
    }
    // The test saves on the disk, every profile's (the front end's profile is not always the slot's), by path.
    std::map<std::string, std::string> TestSaves() const {
        std::map<std::string, std::string> saves;
        std::error_code error;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(userDir.Join("Halvane/Ferrowyn/Saves"), error)) {
            if (entry.path().parent_path().filename() == "cc_test_save" && entry.is_regular_file()) saves[entry.path().string()] = ReadFileBytes(entry.path().string());
        }
        return saves;
    }

    // From the selected slot through the level's opening into play, the hero standing on the floor.
    void PlayTheSelectedSlot() {
        ASSERT_NO_FATAL_FAILURE(PlaySelectedSlot(true));
        ASSERT_NE(Cast<Player>(Hero()), nullptr) << "the game has its hero";
        NPhysicsComponent* const physics = Hero()->GetComponent<NPhysicsComponent>();
        ASSERT_NE(physics, nullptr);
        ASSERT_TRUE(RunUntil([&] { return physics->bGrounded; }, 600)) << "the hero never landed";
    }

    // The window's pixels that change when the hero's pictures are hidden, drawn without a step between the
    // two: 0 when he is not drawn. The frames are drawn once before, so that the texts queued by the last pass
    // are drawn in neither.
    int HeroPixelsDrawn() {
        NRenderableComponent* const shown = Hero() != nullptr ? Hero()->GetComponent<NRenderableComponent>() : nullptr;
        if (shown == nullptr) return 0;
        int const width = NRenderer::GetInstance()->backBufferWidth, height = NRenderer::GetInstance()->backBufferHeight;
        game->Render();
        game->Render();
        std::vector<uint32_t> const with = test_support::ReadBackFrameTopDown(width, height);
        std::vector<bool> wasVisible;
        bool const componentVisible = shown->visible;
        for (NUtilMap<NRenderableInterface*, NHashedString>::Iter it(shown->renderables); it.valid(); it.next()) {
            wasVisible.push_back(it.node->value != nullptr && it.node->value->visible);
            if (it.node->value != nullptr) it.node->value->visible = false;
        }
        shown->visible = false;
        game->Render();
        std::vector<uint32_t> const without = test_support::ReadBackFrameTopDown(width, height);
        size_t k = 0;
        for (NUtilMap<NRenderableInterface*, NHashedString>::Iter it(shown->renderables); it.valid(); it.next(), ++k) {
            if (it.node->value != nullptr) it.node->value->visible = wasVisible[k];
        }
        shown->visible = componentVisible;
        int changed = 0;
        for (size_t i = 0; i < with.size() && i < without.size(); ++i) changed += (with[i] & 0xFFFFFFu) != (without[i] & 0xFFFFFFu) ? 1 : 0;
        return changed;
    }

    // The hero is drawn, and Right held walks him two tiles.
    void ExpectTheHeroDrawnAndWalking(char const* game) {
        SCOPED_TRACE(game);
        EXPECT_GT(HeroPixelsDrawn(), kHeroPixels) << "the hero is not drawn";
        float const from = HeroX();
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
        bool const walked = RunUntil([&] { return HeroX() > from + kWalked; }, 240);
        ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
        RunPassWithAStep();
        EXPECT_TRUE(walked) << "Right held moved the hero from x " << from << " to " << HeroX();
    }

    // The menu entry selected by Down and opened by Return; the page it opened on top.
    NGameMenu* OpenByKeys(char const* id) {
        NMenuMgr* const menus = NMenuMgr::GetInstance();
        NGameMenu* const from = menus->GetTopMenu();
        if (!SelectByKeys(SDL_SCANCODE_DOWN, id)) return nullptr;
        Tap(SDL_SCANCODE_RETURN);
        if (!RunUntil(&MenusAtRest, 600) || menus->GetTopMenu() == from) return nullptr;
        return menus->GetTopMenu();
    }
    void Back() {
        Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(RunUntil(&MenusAtRest, 600));
    }

    // The force commands typed at the console, each refused with its line; nothing of the test save comes in
    // (no hero, no room) and the test saves on the disk are as they were.
    void ExpectTheForceCommandsRefused(char const* where, std::map<std::string, std::string> const& testSaves,
                                       std::vector<char const*> const& commands = {"forcerebuild", "forceload", "forcesave"}) {
        SCOPED_TRACE(where);
        for (char const* command : commands) {
            ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole(command));
            EXPECT_EQ(ConsoleLine(), std::string("There is no game in play for \"") + command + "\": start one (Play), then type it in play.");
        }
        RunPassWithAStep();
        EXPECT_EQ(Hero(), nullptr) << "a hero was built behind the front end";
        ASSERT_NE(game->GetWorldComponent(), nullptr);
        EXPECT_EQ(game->GetWorldComponent()->CurLoc.Map, NHashedString()) << "a room was built behind the front end";
        EXPECT_TRUE(TestSaves() == testSaves) << "a test save was written";
    }

    // The dying hero: his hearts empty and the death's own sequence not begun yet.
    bool DyingBeforeTheDeathsSequence() const {
        Player* const hero = Cast<Player>(Hero());
        return hero != nullptr && hero->IsDying() && Running("Death and Dying") == nullptr;
    }
};

// The force commands typed at every screen of the front end after a game was played and saved by
// "forcesave": refused each time, with a line, nothing built behind the screen. Then Continue in the slot
// played, and a new game in an empty slot, each with the hero drawn and walking. Before, "forcerebuild" at
// the title brought the test save's session in behind it, and the new game after showed its room and HUD but
// no hero.
class ConsoleSaveRefusalsAfterPlay : public ConsoleSaveRefusals, public ::testing::WithParamInterface<WayIn> {};

TEST_P(ConsoleSaveRefusalsAfterPlay, TheForceCommandsWhereNoGameIsInPlayBringNothingInAndTheNextGamesHaveTheirHero) {
    ASSERT_NO_FATAL_FAILURE(StartInPlay(GetParam()));
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("forcesave"));
    std::map<std::string, std::string> const testSave = TestSaves();
    ASSERT_EQ(testSave.size(), 1u) << "forcesave in play wrote the slot's test save";
    ASSERT_FALSE(testSave.begin()->second.empty());
    ASSERT_NO_FATAL_FAILURE(BackToTheTitleByThePauseMenu());

    // At the title's menu the rebuild alone, then Play and the first slot (continued where its own game was
    // played, a new game after the quick start).
    ASSERT_FALSE(Title()->pressStartView) << "the pause menu's way leads to the title's menu";
    ASSERT_NO_FATAL_FAILURE(ExpectTheForceCommandsRefused("the title's menu", testSave, {"forcerebuild"}));
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    ASSERT_NO_FATAL_FAILURE(PlayTheSelectedSlot());
    ASSERT_NO_FATAL_FAILURE(ExpectTheHeroDrawnAndWalking(GetParam() == WayIn::kSaveSlot ? "Continue" : "a new game in the first slot"));

    // At the title's prompt, the options, a page of them and the credits, then at the save-slot screen, and the
    // second slot, empty, for a new game.
    ASSERT_NO_FATAL_FAILURE(BackToTheTitleByThePauseMenu());
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->pressStartView && Title()->IsSettled() && MenusAtRest(); })) << "Escape leads to the prompt";
    ASSERT_NO_FATAL_FAILURE(ExpectTheForceCommandsRefused("the title's prompt", testSave));
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && !Title()->pressStartView && Title()->IsSettled() && MenusAtRest(); })) << "no menu view";
    ASSERT_NE(OpenByKeys("Options"), nullptr) << "the title's Options";
    ASSERT_NO_FATAL_FAILURE(ExpectTheForceCommandsRefused("the options", testSave));
    ASSERT_NE(OpenByKeys("Game"), nullptr) << "the game options page";
    ASSERT_NO_FATAL_FAILURE(ExpectTheForceCommandsRefused("the game options page", testSave));
    ASSERT_NO_FATAL_FAILURE(Back());
    ASSERT_NE(OpenByKeys("Credits"), nullptr) << "the credits";
    ASSERT_NO_FATAL_FAILURE(ExpectTheForceCommandsRefused("the credits", testSave));
    ASSERT_NO_FATAL_FAILURE(Back());
    ASSERT_NO_FATAL_FAILURE(Back());
    ASSERT_TRUE(RunUntil([] { return Title() != nullptr && Title()->IsSettled() && MenusAtRest(); })) << "Escape leads back to the title";
    ASSERT_TRUE(SelectByKeys(SDL_SCANCODE_UP, "PlayGame"));
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    ASSERT_NO_FATAL_FAILURE(ExpectTheForceCommandsRefused("the save-slot screen", testSave));
    Tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Screen()->selectedSlot, 1) << "Down selects the second slot";
    ASSERT_NO_FATAL_FAILURE(PlayTheSelectedSlot());
    EXPECT_EQ(game->CurrentProfile, NHashedString("slot2"));
    ASSERT_NO_FATAL_FAILURE(ExpectTheHeroDrawnAndWalking("a new game in the second slot"));
}

INSTANTIATE_TEST_SUITE_P(WaysIntoPlay, ConsoleSaveRefusalsAfterPlay, ::testing::Values(WayIn::kSaveSlot, WayIn::kQuickStart),
                         [](::testing::TestParamInfo<WayIn> const& info) { return info.param == WayIn::kSaveSlot ? "SaveSlot" : "QuickStart"; });

// Every way of bringing a save in, typed while the hero's dying flashes run (the blow has emptied his hearts,
// the death's own sequence has not begun): each refused with its line, the hero left as he is, and the
// game-over card follows, the loss counted in the slot's streak. Before, "attract play" replayed in the death's
// place (the hero back with full hearts, no card, no loss) and "attract record" rebuilt the session.
TEST_F(ConsoleSaveRefusals, NoSaveComesInFromTheBlowThatEmptiesTheHearts) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(kSettings));
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    ASSERT_NO_FATAL_FAILURE(PlayTheSelectedSlot());
    // Something to bring in by each way: the test save, the quick save, a recording with its saved state.
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("forcesave"));
    ASSERT_TRUE(game->QuickSave());
    game->ExecuteConsoleLine("attract record walk");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kRecording);
    ASSERT_TRUE(RunSteps(20)) << "game time stood still";
    game->ExecuteConsoleLine("attract stop walk");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);

    NEntity* const hero = Hero();
    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("die"));
    ASSERT_TRUE(DyingBeforeTheDeathsSequence()) << "the hero's dying flashes";
    struct Way {
        char const* line;  // typed at the console; null for the quick load, which no key reaches
        char const* answer;
    };
    Way const ways[] = {
        {"forcerebuild", "The session is closing; nothing was rebuilt."},
        {"attract record again", "The game in play is closing; nothing is recorded."},
        {"attract play walk", "The attract recording \"walk\" is not played while the hero's death, the game-over card or the ending runs."},
        {nullptr, nullptr},
    };
    for (Way const& way : ways) {
        SCOPED_TRACE(way.line != nullptr ? way.line : "the quick load");
        ASSERT_TRUE(DyingBeforeTheDeathsSequence()) << "typed after the first part of the death";
        if (way.line != nullptr) {
            ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole(way.line));
            EXPECT_EQ(ConsoleLine(), way.answer);
        } else {
            EXPECT_FALSE(game->QuickLoad());
        }
        EXPECT_EQ(Hero(), hero) << "the session was rebuilt";
        EXPECT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);
        NHealthComponent* const health = Hero()->GetComponent<NHealthComponent>();
        EXPECT_LE(health->Health + health->Shield, 0.0f) << "the hero's hearts were filled again";
    }
    ASSERT_TRUE(RunUntil([] { return Running("Game Over Card") != nullptr; }, 600)) << "the death goes on to the game-over card";
    ASSERT_TRUE(RunUntil([] { return Running("Game Over Card") == nullptr && Title() != nullptr && Title()->IsSettled(); }, 900)) << "no title after the game over";
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    game->RunPass();
    EXPECT_TRUE(test_support::HoldsText(Watched()->queued, "STREAK -1")) << "the loss is the slot's";
}

// A replay typed in play, run to its end with Right held through it: the keys come back with a line, and the
// held Right walks the hero on. The pause menu's question then says that no slot keeps the run, which the
// replay took out of the slot. Before, the recorder went on writing the recording's last values into the
// controls, and nothing the player pressed moved the hero until "attract stop".
TEST_F(ConsoleSaveRefusals, AReplayInPlayGivesTheKeysBackAtItsEnd) {
    ASSERT_NO_FATAL_FAILURE(OpenTitle(kSettings));
    ASSERT_NO_FATAL_FAILURE(OpenSaveSlots());
    ASSERT_NO_FATAL_FAILURE(PlayTheSelectedSlot());
    game->ExecuteConsoleLine("attract record walk");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kRecording);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, true)) << SDL_GetError();
    ASSERT_TRUE(RunSteps(30)) << "game time stood still";
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_LEFT, false)) << SDL_GetError();
    ASSERT_TRUE(RunSteps(30)) << "game time stood still";
    game->ExecuteConsoleLine("attract stop walk");
    ASSERT_EQ(NInputRecorder::GetInstance()->mode, NInputRecorder::kIdle);

    ASSERT_NO_FATAL_FAILURE(TypeAtTheConsole("attract play walk"));
    EXPECT_EQ(ConsoleLine(), "The replay takes the place of the game in play; slot \"slot1\" keeps its save as it was.");
    NInputRecorder const* const recorder = NInputRecorder::GetInstance();
    ASSERT_EQ(recorder->mode, NInputRecorder::kPlaying);
    ASSERT_TRUE(RunUntil([&] { return recorder->step > 10; }, 300)) << "the replay never began";
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, true)) << SDL_GetError();
    float const heldFrom = HeroX();
    ASSERT_TRUE(RunUntil([&] { return recorder->mode != NInputRecorder::kPlaying; }, 600)) << "the replay kept the keys after its end";
    EXPECT_LT(HeroX(), heldFrom) << "the replay walked the hero left, Right held or not";
    EXPECT_EQ(ConsoleLine(), "The attract recording \"walk\" has played to its end; the keys are the player's again.");
    float const handedBackAt = HeroX();
    bool const walked = RunUntil([&] { return HeroX() > handedBackAt + kWalked; }, 240);
    ASSERT_TRUE(test_support::PushKey(SDL_SCANCODE_RIGHT, false)) << SDL_GetError();
    RunPassWithAStep();
    EXPECT_TRUE(walked) << "the held Right moved the hero from x " << handedBackAt << " to " << HeroX();

    ASSERT_NO_FATAL_FAILURE(OpenThePauseMenusQuestion());
    NDefaultConfirmationMenu const* const question = dynamic_cast<NDefaultConfirmationMenu*>(NMenuMgr::GetInstance()->GetTopMenu());
    ASSERT_NE(question, nullptr) << "the pause menu's Title asks first";
    ASSERT_NE(question->message, nullptr);
    // As laid out in its panel, its lines broken where they fit.
    std::string asked = question->message->text.text != nullptr ? question->message->text.text : "";
    std::replace(asked.begin(), asked.end(), '\n', ' ');
    EXPECT_NE(asked.find("The run ends here; no save slot keeps it."), std::string::npos) << asked;
    EXPECT_EQ(asked.find("counts as lost"), std::string::npos) << "the question says the run counts in the slot it no longer touches: " << asked;
}

}  // namespace console_save_refusals
