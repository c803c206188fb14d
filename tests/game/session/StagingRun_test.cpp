// The level title card in the running game: started as the new-game code starts it, it is carried by the
// game's own loop, its lines are queued in the game's in-game font from the game's string table, its
// near-white text reaches the window only once the card has faded in, and the level intro follows it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "QuenorGameRunFixture.h"
#include "Staging_LevelTitleCard.h"
#include "support/FontQueue.h"
#include "support/FrameReadBack.h"
#include "support/LoopBudget.h"
#include "support/WholeProgram.h"

namespace {

// What a player sees each frame: the lines queued for the frame and how many bright pixels it shows.
class WatchedGame : public QuenorGame {
public:
    struct Frame {
        float cardTime;  // the card's elapsed time; -1 once it has ended
        std::vector<std::string> texts;
        int brightPixels;
    };
    std::vector<Frame> frames;

    void Render() override {
        NSubroutine* const card = NSubroutineMgr::GetInstance()->FindSubroutine(NHashedString("Level Title Card"));
        Frame frame{card != nullptr ? card->GetElapsedTime() : -1.0f, test_support::QueuedTexts(GameInGameFont), 0};
        QuenorGame::Render();
        NRenderer* const renderer = NRenderer::GetInstance();
        for (uint32_t pixel : test_support::ReadBackFrameTopDown(renderer->backBufferWidth, renderer->backBufferHeight)) {
            // The card's near-white; the room behind it is hidden.
            if (((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 200) ++frame.brightPixels;
        }
        frames.push_back(frame);
    }
};

TEST_F(QuenorGameRunTest, TheLevelTitleCardShowsTheMapsNameOnScreenAndHandsOverToTheLevelIntro) {
    WatchedGame* const watched = new WatchedGame();
    ASSERT_NO_FATAL_FAILURE(Start(std::string(test_support::kSmallWindowVideo) + "[CRT]\r\nSim: false\r\n", watched));
    NMenuMgr::GetInstance()->DeleteAllMenus();
    NSubroutineMgr::GetInstance()->StopAllSubroutinesNow();
    // The picture as play shows it: the screen groups of the game, the final pass fully open.
    game->fadeOutLevel = 1.0f;
    game->SetUpScreenGroups();
    game->ApplyHighPerfMode();
    game->world.nameHeader = NString("LEVEL 1");
    game->world.name = NString("THE HOLLOW ROAD");
    NSubroutineMgr::GetInstance()->AddSubroutine(new Staging_LevelTitleCard(true, false, Staging_LevelTitleCard::PackageMap(), -1.0f), NHashedString(),
                                                 -1);

    bool introSeen = false;
    for (test_support::LoopBudget budget(*game, 3000); budget.Left() && !(introSeen && !NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Level Intro")));
         budget.Count()) {
        game->PumpEvents();
        game->RunPass();
        introSeen = introSeen || NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Level Intro"));
    }
    ASSERT_TRUE(introSeen) << "the card hands over to the level intro";
    EXPECT_FALSE(NSubroutineMgr::GetInstance()->IsSubroutineRunning(NHashedString("Level Intro")));

    int dark = 0, held = 0;
    for (WatchedGame::Frame const& frame : watched->frames) {
        if (frame.cardTime < 0.0f) continue;
        EXPECT_TRUE(test_support::HoldsText(frame.texts, "THE HOLLOW ROAD")) << frame.cardTime;
        EXPECT_TRUE(test_support::HoldsText(frame.texts, "EXTRA LIVES: 0")) << frame.cardTime;
        if (frame.cardTime < 0.05f) {
            ++dark;
            EXPECT_EQ(frame.brightPixels, 0) << "fully faded at the start, at " << frame.cardTime;
        }
        if (frame.cardTime > 0.8f && frame.cardTime < 2.0f) {
            ++held;
            EXPECT_GT(frame.brightPixels, 100) << "the card's lines show while it holds, at " << frame.cardTime;
        }
    }
    EXPECT_GT(held, 0);
    EXPECT_GT(dark + held, 1);
}

}  // namespace
