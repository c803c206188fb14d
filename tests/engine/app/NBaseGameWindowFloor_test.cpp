// A window size in Config.ini too small to show anything: the real program starts with the window at the
// smallest usable size, warns in its log, never writes the smaller size back to the file, and does not let
// the window be made smaller than that.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "NBaseGame.h"
#include "NWindow.h"
#include "WholeProgramRun.h"

namespace {

TEST(WindowSizeFloor, ASizeTooSmallInConfigIniOpensTheWindowAtTheFloorWarnsAndIsNotWrittenBack) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    struct Case {
        char const* width;
        char const* height;
        char const* warning;
        int shownWidth, shownHeight;  // the window as it comes up
        char const* written;          // the line Config.ini holds afterwards
    };
    Case const cases[] = {
        {"800", "0", "Video.HeightWindowed = 0 is outside 240 to 16384; using 240", 800, 240, "HeightWindowed: 240\r\n"},
        {"800", "-5", "Video.HeightWindowed = -5 is outside 240 to 16384; using 240", 800, 240, "HeightWindowed: 240\r\n"},
        {"800", "1", "Video.HeightWindowed = 1 is outside 240 to 16384; using 240", 800, 240, "HeightWindowed: 240\r\n"},
        {"0", "600", "Video.WidthWindowed = 0 is outside 320 to 16384; using 320", 320, 600, "WidthWindowed: 320\r\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " by " + c.height);
        WholeProgramRun run("vork_window_floor");
        ASSERT_NO_FATAL_FAILURE(run.Start(std::string("[Video]\r\nFullscreen: false\r\nWidthWindowed: ") + c.width + "\r\nHeightWindowed: " + c.height + "\r\n"));
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(run.game->MainWindow->GetSDLWindow(), &width, &height);
        EXPECT_EQ(width, c.shownWidth);
        EXPECT_EQ(height, c.shownHeight);
        EXPECT_EQ(run.game->GameHeight, height);
        SDL_GetWindowMinimumSize(run.game->MainWindow->GetSDLWindow(), &width, &height);
        EXPECT_EQ(width, 320) << "the border cannot be dragged smaller either";
        EXPECT_EQ(height, 240);
        run.Stop();

        std::string const saved = ReadFileBytes(run.ConfigPath());
        EXPECT_NE(saved.find(c.written), std::string::npos) << saved;
        std::string const log = ReadFileBytes(run.userDir.Join("Halvane/VORK Base Game/Logs/Log.txt"));
        EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    }
}

}  // namespace
