// The real program's start in a user folder where an earlier run was killed in the middle of writing its
// files: the temporary files of those writes are removed, beside the settings and in the save folders,
// and nothing else of the player's is touched.

#include <gtest/gtest.h>

#include <string>

#include "NBaseGame.h"
#include "WholeProgramRun.h"

namespace {

TEST(StrayFilesAtStart, TheStartRemovesTheTemporaryFilesOfWritesCutShortAndKeepsTheRest) {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (the test command provides a virtual one)";
    WholeProgramRun run("vork_stray_files");
    std::string const product = run.userDir.Join("Halvane/VORK Base Game/");
    struct Entry {
        char const* path;
        bool removed;
    };
    Entry const files[] = {
        {"Config/ControlBindings.bnd.tmp-q3XzL0", true},
        {"Config/Config.ini.tmp-AAAAAA", true},
        {"Saves/temp/slot1/packages.nsd.tmp-Zz0099", true},
        {"Saves/temp/slot1/packages.nsd", false},
        {"Config/MyNotes.tmp-txt", false},
    };
    for (Entry const& e : files) ASSERT_TRUE(WriteFileBytes(product + e.path, "kept as it was"));
    ASSERT_NO_FATAL_FAILURE(run.Start(std::string("[Video]\r\nFullscreen: false\r\nWidthWindowed: 320\r\nHeightWindowed: 240\r\n")));
    for (Entry const& e : files) {
        EXPECT_EQ(PathExists(product + e.path), !e.removed) << e.path;
        if (!e.removed) {
            EXPECT_EQ(ReadFileBytes(product + e.path), "kept as it was") << e.path;
        }
    }
    run.Stop();
    std::string const log = ReadFileBytes(product + "Logs/Log.txt");
    EXPECT_NE(log.find("ControlBindings.bnd.tmp-q3XzL0\", left by a write that was cut short"), std::string::npos) << log;
}

}  // namespace
