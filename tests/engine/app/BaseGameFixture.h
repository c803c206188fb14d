#pragma once
// The set-up the application's tests share: a game object of the test's own class installed as the core
// in a private user folder, with a desktop of 1920 by 1080 and the configuration store at hand. When the
// test ends, every engine singleton the run may have made goes, then the game object, and the previous
// core and a cleared quit flag are put back. A fixture adds its own steps in SetUpGame and TearDownGame.

#include <gtest/gtest.h>

#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NSubroutineMgr.h"
#include "support/TestFiles.h"

// What pre-initialisation does with the game's variables: register with callbacks deferred, then run them.
inline void RegisterConfigVarsAsPreinit(NBaseGame* game) {
    NConfigFile* const config = NConfigFile::GetInstance();
    config->SetDeferCallbacks(true);
    game->registerConfigVars();
    config->SetDeferCallbacks(false);
    game->configVarsPending = false;
}

template <class Game>
class BaseGameFixture : public ::testing::Test {
protected:
    explicit BaseGameFixture(char const* userDirPrefix) : userDir(userDirPrefix) {}

    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        previous = NCore::PeekInstance();
        game = new Game();
        NCore::SetInstance(game);
        game->DesktopWidth = 1920;
        game->DesktopHeight = 1080;
        config = NConfigFile::GetInstance();
        SetUpGame();
    }

    void TearDown() override {
        TearDownGame();
        if (game != nullptr) {
            // Frame statistics are made by the start-up or by the test, and freed only by the shutdown.
            delete[] game->frameTimes;
            game->frameTimes = nullptr;
            delete[] game->stepNums;
            game->stepNums = nullptr;
        }
        NSubroutineMgr::DestroyInstance();
        NMenuMgr::DestroyInstance();
        NControlConfig::DestroyInstance();
        NInputHandler::DestroyInstance();
        NInputTranslator::DestroyInstance();
        NInputRecorder::DestroyInstance();
        NRenderer::DestroyInstance();
        NAudioMgr::DestroyInstance();
        NLocMgr::DestroyInstance();
        NConfigFile::DestroyInstance();
        NLogger::DestroyInstance();
        delete game;
        game = nullptr;
        NCore::SetInstance(previous);
        NCore::SetQuitting(false);
    }

    // Runs once the game is installed; an ASSERT here fails the test before its body runs.
    virtual void SetUpGame() {}
    // Runs first when the test ends, while the game and the singletons are still there.
    virtual void TearDownGame() {}

    void RegisterConfigVars() { RegisterConfigVarsAsPreinit(game); }

    // The frame-time and step-count statistics, zeroed, as the start-up makes them.
    void MakeFrameStatistics() {
        game->frameTimes = new float[game->GetNumFrameTimes()]();
        game->stepNums = new float[game->GetNumStepNums()]();
    }

    // Sets a variable from text as a configuration file would (a null section is the unnamed one).
    void Set(char const* section, char const* name, char const* text) {
        ASSERT_TRUE(config->SetVariableFromText(section != nullptr ? NHashedString(section) : NHashedString(), name, text)) << name;
    }

    ScopedUserDir userDir;
    NCore* previous = nullptr;
    Game* game = nullptr;
    NConfigFile* config = nullptr;
};
