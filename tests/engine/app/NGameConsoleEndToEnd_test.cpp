// The console in the running application: key and text events pushed into SDL's queue while the real
// start-up, main loop and shutdown run (under a virtual display), typing a command that changes a
// configuration variable, which must then be in "Config.ini" when the program has ended.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "NBaseGame.h"
#include "NCore.h"
#include "NInputHandler.h"
#include "NPath.h"
#include "support/LoadedLibraries.h"
#include "support/PushedKeys.h"
#include "support/TestFiles.h"

namespace {

void PushText(char const* text) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The application, typing at the keyboard on given passes of its loop.
class TypingGame : public NBaseGame {
public:
    int pass = 0;
    bool PumpEvents() override {
        if (pass == 0) {
            test_support::KeepLoadedLibraries();  // the window exists; the shutdown at the end closes the display
            test_support::WatchPushedKeys();
        }
        switch (pass++) {
        case 10:  // the console key, and the text it types, which the console must not take
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_GRAVE, true)) << SDL_GetError();
            PushText("`");
            break;
        case 11:
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_GRAVE, false)) << SDL_GetError();
            break;
        case 13:
            PushText("set ShowFPS");
            break;
        case 14:
            PushText(" true");
            break;
        case 16:
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, true)) << SDL_GetError();
            break;
        case 17:
            EXPECT_TRUE(test_support::PushKey(SDL_SCANCODE_RETURN, false)) << SDL_GetError();
            break;
        default:
            break;
        }
        return NBaseGame::PumpEvents();
    }
};

TEST(GameConsoleEndToEnd, TypingSetIntoTheRunningConsoleChangesConfigIni) {
    ScopedUserDir userDir("vork_console_e2e");
    ASSERT_TRUE(userDir.IsValid());
    NCore::SetQuitting(false);
    NCore* const previous = NCore::PeekInstance();
    TypingGame* const game = new TypingGame();
    NCore::SetInstance(game);
    game->Run(nullptr, 0, "QuitAfterFrames 30", 0);

    EXPECT_GE(game->pass, 30);
    EXPECT_TRUE(game->console.IsOpen());
    EXPECT_STREQ(game->console.GetMemoryLine(23), "set ShowFPS true");
    NString const configFolder = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), false);
    std::string const config = ReadFileBytes(std::string(configFolder.text) + game->GetPreferencesFileName());
    std::string const memory = ReadFileBytes(std::string(configFolder.text) + game->GetConsoleMemoryFileName());

    test_support::StopWatchingPushedKeys();
    delete game;
    NCore::SetInstance(previous);
    NCore::SetQuitting(false);

    EXPECT_NE(config.find("ShowFPS: true\r\n"), std::string::npos) << config;
    EXPECT_EQ(memory, "MemoryLine00: set ShowFPS true\r\n");
}

}  // namespace
