// The real start-up stages, a few frames and the shutdown under a virtual display: the window is cleared
// to the background colour the player's configuration file asks for, through the engine's render path
// from the engine package, and a lost device costs one frame.

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "NBaseGame.h"
#include "NCore.h"
#include "NRenderer.h"
#include "NStartup.h"
#include "WholeProgramRun.h"

namespace {

TEST(BaseGameRun, TheWindowIsClearedToTheConfiguredBackgroundColour) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_run");

    // A small window, an orange background, a square game image (so the window keeps an orange margin
    // left and right of the final pass's viewport), and the frame kept on the back buffer until the next pass.
    std::string const config =
        "DoLogging: true\r\n"
        "\r\n"
        + std::string(test_support::kSmallWindowVideo) +
        "FixedAspectRatio: 1.000000\r\n"
        "BackgroundColor: 1.000000, 0.500000, 0.000000, 1.000000\r\n";
    ASSERT_NO_FATAL_FAILURE(run.Start(config));
    NBaseGame* const game = run.game;
    EXPECT_EQ(game->RequestedWidth, 320);
    EXPECT_EQ(game->RequestedHeight, 240);

    game->RunPass();  // presents the start-up frame first, then draws this one

    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(10, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_NEAR(pixel[1], 127, 1);
    EXPECT_EQ(pixel[2], 0);
    // Inside the viewport the final pass shows the game image, empty and so black.
    glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);

    // A lost device: the pass draws nothing and resets the renderer; the next pass draws again.
    NRenderer* const renderer = NRenderer::GetInstance();
    renderer->SetDeviceLost(true);
    game->RunPass();
    EXPECT_FALSE(renderer->bDeviceLost);
    game->RunPass();
    glReadPixels(10, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);

    run.Stop();
    EXPECT_FALSE(run.pumpedAfterExit);
    EXPECT_FALSE(run.threadsOutlivedShutdown);

    // The file was read (the window had its size) and written back at shutdown with the colour kept.
    std::string const saved = ReadFileBytes(run.ConfigPath());
    EXPECT_NE(saved.find("BackgroundColor: 1.000000, 0.500000, 0.000000, 1.000000\r\n"), std::string::npos) << saved;
    std::string const log = ReadFileBytes(run.userDir.Join("Halvane/VORK Base Game/Logs/Log.txt"));
    size_t const lost = log.find("#### NBaseGame::OnLostDevice");
    size_t const reset = log.find("### Resetting due to inability to render due to lost device");
    ASSERT_NE(lost, std::string::npos) << log;
    ASSERT_NE(reset, std::string::npos) << log;
    EXPECT_LT(lost, reset);
}

// Threads of this process whose name begins so (Mesa names its rasterizer's "llvmpipe-0", "llvmpipe-1"...).
int ThreadsNamed(char const* prefix) {
    int found = 0;
    DIR* const tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    while (dirent const* const task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.compare(0, std::strlen(prefix), prefix) == 0) ++found;
    }
    closedir(tasks);
    return found;
}

// Mesa 22.3's software renderer, drawing on threads of its own, can free a finished batch's fence while the
// thread that finished it still signals it, and the heap it damages ends the game long after. The game asks
// it to draw on the game's thread; a count the environment gives is kept. A value Mesa reads no number from
// (set but empty, as "LP_NUM_THREADS= quenor" sets it, or a word) gives a thread per core, and a negative
// number its most threads, so neither is a count: the game's thread draws then too.
TEST(BaseGameRun, MesasSoftwareRendererDrawsOnTheGamesThreadUnlessTheEnvironmentAsksForThreads) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    ScopedEnvVar threads(NStartup::kSoftwareRasterizerThreadsVariable);
    struct Case {
        char const* environment;  // null: not set
        int rasterizerThreads;
        char const* after;  // the variable once the game has started
    };
    // Each start makes a screen of its own, whose threads end with its shutdown: a case after one that drew
    // on threads counts only its own.
    Case const cases[] = {{"", 0, "0"}, {"-1", 0, "0"}, {"2", 2, "2"}, {nullptr, 0, "0"}, {"several", 0, "0"}, {"0", 0, "0"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.environment == nullptr ? "not set" : c.environment[0] == '\0' ? "set, empty" : c.environment);
        threads.Set(c.environment);
        WholeProgramRun run("vork_rasterizer");
        ASSERT_NO_FATAL_FAILURE(run.Start("DoLogging: false\r\n\r\n" + std::string(test_support::kSmallWindowVideo)));
        char const* const renderer = reinterpret_cast<char const*>(glGetString(GL_RENDERER));
        if (renderer == nullptr || std::strstr(renderer, "llvmpipe") == nullptr) GTEST_SKIP() << "not Mesa's software renderer: " << (renderer != nullptr ? renderer : "?");
        run.game->RunPass();
        EXPECT_EQ(ThreadsNamed("llvmpipe-"), c.rasterizerThreads);
        char const* const now = getenv(NStartup::kSoftwareRasterizerThreadsVariable);
        EXPECT_STREQ(now != nullptr ? now : "(not set)", c.after);
    }
}

}  // namespace
