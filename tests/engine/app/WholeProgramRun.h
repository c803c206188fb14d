#pragma once
// The real program in a test: the start-up stages run on a configuration file of the test's own in a
// private user folder, headless with the dummy audio driver, under the virtual display the test command
// provides; Stop ends the run the way closing the window does and puts back the previous core and the
// working folder (the start-up enters the program's folder).

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "NBaseGame.h"
#include "NCore.h"
#include "NRenderer.h"
#include "support/LoadedLibraries.h"
#include "support/TestFiles.h"
#include "support/WholeProgram.h"

class WholeProgramRun {
public:
    explicit WholeProgramRun(char const* userDirPrefix) : userDir(userDirPrefix) {}
    ~WholeProgramRun() { Stop(); }
    WholeProgramRun(WholeProgramRun const&) = delete;
    WholeProgramRun& operator=(WholeProgramRun const&) = delete;

    // Writes the configuration file and runs preinit, init and postinit; a failed step is a fatal failure
    // of the test (ASSERT_NO_FATAL_FAILURE at the call ends it there).
    void Start(std::string const& config) {
        ASSERT_TRUE(WriteFileBytes(ConfigPath(), config));
        ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
        previous = NCore::PeekInstance();
        game = new NBaseGame();
        NCore::SetInstance(game);
        game->preinit();
        game->init();
        game->postinit();
        ASSERT_TRUE(NRenderer::GetInstance()->initialised);
        test_support::KeepLoadedLibraries();  // the shutdown closes the display
    }

    // Exits, pumps the events once more, shuts down and deletes the game; nothing when not started.
    // What the pump answered and whether threads outlived the shutdown stay for the test to check.
    void Stop() {
        if (game == nullptr) return;
        game->Exit();
        pumpedAfterExit = game->PumpEvents();
        game->Shutdown();
        threadsOutlivedShutdown = game->threadsOutlivedShutdown;
        delete game;
        game = nullptr;
        NCore::SetInstance(previous);
        NCore::SetQuitting(false);
        EXPECT_EQ(chdir(folder), 0);
    }

    std::string ConfigPath() const { return test_support::ConfigFileIn(userDir); }

    ScopedUserDir userDir;
    ScopedEnvVar headless{"VORK_HEADLESS", "1"};
    ScopedEnvVar audio{"SDL_AUDIODRIVER", "dummy"};
    NBaseGame* game = nullptr;
    bool pumpedAfterExit = false;
    bool threadsOutlivedShutdown = false;

private:
    char folder[4096] = {0};
    NCore* previous = nullptr;
};
