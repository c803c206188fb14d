#pragma once
// A new game on the television as a player meets it, at a window size: for the tests that read back the
// set's picture.

#include <gtest/gtest.h>

#include <string>

#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "NewGameStart.h"
#include "QuenorGame.h"
#include "QuenorGameRunFixture.h"

class TelevisionRunTest : public QuenorGameRunTest {
protected:
    // The game started in a window of that size with the television switched on (the game starts in
    // high-performance mode) and no "CRT", "NTSC" or "Lighting" settings, a new game entered in slot one, the
    // splash and the land's title card behind it, then passes more passes of the loop. Skips the test when
    // the display cannot show the window whole, before made (the game object, of the test's class) is made.
    template <typename Game>
    void StartOnTheTelevision(int width, int height, std::string const& seed, Game*& made, int passes) {
        std::string const tooLarge = WindowLargerThanTheDisplay(width, height);
        if (!tooLarge.empty()) GTEST_SKIP() << tooLarge;
        made = new Game();
        ASSERT_NO_FATAL_FAILURE(Start("FixedSeed: " + seed + "\r\nFixedEngineFPS: 60\r\nFixedGameFPS: 60\r\nMinGameFPS: 0\r\nHighPerfMode: false\r\n\r\n[Video]\r\nFullscreen: false\r\nWidthWindowed: " +
                                          std::to_string(width) + "\r\nHeightWindowed: " + std::to_string(height) + "\r\nDelayPresentation: true\r\n",
                                      made));
        ASSERT_EQ(NRenderer::GetInstance()->backBufferWidth, width);
        ASSERT_EQ(NRenderer::GetInstance()->backBufferHeight, height);
        game->fadeOutLevel = 1.0f;
        game->SetUpScreenGroups();
        game->ApplyHighPerfMode();
        ASSERT_NO_FATAL_FAILURE(EnterNewGameInSlotOne(*game));
        ASSERT_TRUE(game->IsCRTSimulationActive());
        // The start-up splash is behind a player who has reached a new game (its cinematics were stopped
        // with the front end's sequences); the land's title card and its filmic camera play first, and the
        // room as play shows it comes after.
        for (uint32_t i = 0; i < game->splashCinematics.count; ++i) NBaseGame::DeleteSplashCinematic(game->splashCinematics[i]);
        game->splashCinematics.setSize(0);
        bool const settled = RunUntil([this] { return game->GetFilmicEffectOpacity() == 0.0f && !NSubroutineMgr::GetInstance()->IsGameInputBlocked(); }, 2000);
        ASSERT_TRUE(settled) << "filmic " << game->GetFilmicEffectOpacity() << " blocked " << NSubroutineMgr::GetInstance()->IsGameInputBlocked() << " menus "
                             << NMenuMgr::GetInstance()->menus.count << " cinematics " << game->splashCinematics.count;
        for (int i = 0; i < passes; ++i) game->RunPass();
    }
};
