// The end of a run: what the player changed is saved, the engine's singletons are destroyed once each, in
// their fixed order, and a wait for worker threads that outlives its limit leaves alive everything a
// running thread may still use.

#include "NShutdown.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <vector>

#include "BaseGameFixture.h"
#include "NGlyphSetMgr.h"
#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NCollisionSpace.h"
#include "NConfigFile.h"
#include "NGLObjMgr.h"
#include "NControlConfig.h"
#include "NHandleTable.h"
#include "NInputHandler.h"
#include "NInputRecorder.h"
#include "NInputTranslator.h"
#include "NLangMgr.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NRenderer.h"
#include "NStringMgr.h"
#include "NSubPalMgr.h"
#include "NShaderMgr.h"
#include "NTexMgr.h"
#include "NThreadTagger.h"
#include "NTickableManager.h"
#include "support/TestFiles.h"

namespace {

// The order in which the singletons go: what is saved and what refers to handles first, the renderer
// before the texture and shader managers, the hashed-name table after everything that hashes names,
// the logger, configuration store and thread registry last.
char const* const kExpectedOrder[] = {
    "NSerialResource", "NDefMgr",          "NSubPalMgr",     "NMenuMgr",        "NCollisionSpace", "NGlyphSetMgr",  "NHandleTable",
    "NGLObjMgr",       "NRenderer",        "NAudioMgr",      "NStringMgr",      "NInputRecorder",  "NTickableManager",
    "NHashedStringTable", "NControlConfig", "NInputHandler", "NInputTranslator", "NTexMgr",        "NShaderMgr",     "NStreamMgr",
    "NSubroutineMgr",  "NLogger",          "NLocMgr",        "NLangMgr",        "NSteamworks",     "NConfigFile",   "NThreadTagger",
};
constexpr int kExpectedCount = static_cast<int>(sizeof(kExpectedOrder) / sizeof(kExpectedOrder[0]));

// A singleton whose existence the test can see without creating it.
struct Probe {
    char const* name;
    bool (*alive)();
    void (*create)();
};
Probe const kProbes[] = {
    {"NSubPalMgr", [] { return NSubPalMgr::PeekInstance() != nullptr; }, [] { NSubPalMgr::GetInstance(); }},
    {"NMenuMgr", [] { return NMenuMgr::PeekInstance() != nullptr; }, [] { NMenuMgr::GetInstance(); }},
    {"NCollisionSpace", [] { return NCollisionSpace::PeekInstance() != nullptr; }, [] { NCollisionSpace::GetInstance(); }},
    {"NGlyphSetMgr", [] { return NGlyphSetMgr::PeekInstance() != nullptr; }, [] { NGlyphSetMgr::GetInstance(); }},
    {"NHandleTable", [] { return NHandleTable::PeekInstance() != nullptr; }, [] { NHandleTable::GetInstance(); }},
    {"NGLObjMgr", [] { return NGLObjMgr::PeekInstance() != nullptr; }, [] { NGLObjMgr::GetInstance(); }},
    {"NRenderer", [] { return NRenderer::PeekInstance() != nullptr; }, [] { NRenderer::GetInstance(); }},
    {"NAudioMgr", [] { return NAudioMgr::PeekInstance() != nullptr; }, [] { NAudioMgr::GetInstance(); }},
    {"NStringMgr", [] { return NStringMgr::PeekInstance() != nullptr; }, [] { NStringMgr::GetInstance(); }},
    {"NInputRecorder", [] { return NInputRecorder::PeekInstance() != nullptr; }, [] { NInputRecorder::GetInstance(); }},
    {"NTickableManager", [] { return NTickableManager::PeekInstance() != nullptr; }, [] { NTickableManager::GetInstance(); }},
    {"NControlConfig", [] { return NControlConfig::PeekInstance() != nullptr; }, [] { NControlConfig::GetInstance(); }},
    {"NInputHandler", [] { return NInputHandler::PeekInstance() != nullptr; }, [] { NInputHandler::GetInstance(); }},
    {"NInputTranslator", [] { return NInputTranslator::PeekInstance() != nullptr; }, [] { NInputTranslator::GetInstance(); }},
    {"NTexMgr", [] { return NTexMgr::PeekInstance() != nullptr; }, [] { NTexMgr::GetInstance(); }},
    {"NShaderMgr", [] { return NShaderMgr::PeekInstance() != nullptr; }, [] { NShaderMgr::GetInstance(); }},
    {"NLocMgr", [] { return NLocMgr::PeekInstance() != nullptr; }, [] { NLocMgr::GetInstance(); }},
    {"NLangMgr", [] { return NLangMgr::PeekInstance() != nullptr; }, [] { NLangMgr::GetInstance(); }},
    {"NThreadTagger", [] { return NThreadTagger::PeekInstance() != nullptr; }, [] { NThreadTagger::GetInstance(); }},
};

int RowOf(char const* name) {
    for (int i = 0; i < kExpectedCount; ++i) {
        if (std::string(kExpectedOrder[i]) == name) return i;
    }
    return -1;
}

std::vector<std::string> sRowsSeen;
std::vector<std::string> sProblems;

// At each row: the singletons of earlier rows are gone (and stay gone: nothing destroyed later made them
// again), those of this row and later ones still exist.
void CheckRow(char const* name) {
    int const row = static_cast<int>(sRowsSeen.size());
    sRowsSeen.push_back(name);
    for (Probe const& probe : kProbes) {
        int const probeRow = RowOf(probe.name);
        bool const alive = probe.alive();
        if (probeRow < row && alive) sProblems.push_back(std::string(probe.name) + " alive again at row " + name);
        if (probeRow >= row && !alive) sProblems.push_back(std::string(probe.name) + " gone before row " + name);
    }
}

TEST(ShutdownOrder, EverySingletonIsDestroyedOnceInTheFixedOrder) {
    gHandleTableDestroyed = false;  // an earlier shutdown in this process marked the table gone
    for (Probe const& probe : kProbes) {
        ASSERT_GE(RowOf(probe.name), 0) << probe.name;
        probe.create();
        ASSERT_TRUE(probe.alive()) << probe.name;
    }
    sRowsSeen.clear();
    sProblems.clear();
    NShutdown::stepObserver = &CheckRow;
    NShutdown::DestroySingletons();
    NShutdown::stepObserver = nullptr;

    ASSERT_EQ(NShutdown::kStepCount, kExpectedCount);
    ASSERT_EQ(sRowsSeen.size(), static_cast<size_t>(kExpectedCount));
    for (int i = 0; i < kExpectedCount; ++i) EXPECT_EQ(sRowsSeen[static_cast<size_t>(i)], kExpectedOrder[i]) << "row " << i;
    for (std::string const& problem : sProblems) ADD_FAILURE() << problem;
    for (Probe const& probe : kProbes) EXPECT_FALSE(probe.alive()) << probe.name << " outlived the shutdown";

    // Every row destroys something.
    for (int i = 0; i < NShutdown::kStepCount; ++i) EXPECT_NE(NShutdown::kSteps[i].destroy, nullptr) << NShutdown::kSteps[i].name;

    // A second pass finds nothing to destroy twice.
    NShutdown::DestroySingletons();
    for (Probe const& probe : kProbes) EXPECT_FALSE(probe.alive()) << probe.name;
    gHandleTableDestroyed = false;  // later tests in this process may use handles again
}

TEST(ShutdownWait, ADeadlockCheckTimeOfZeroOrLessStillBoundsTheWait) {
    struct Case {
        float configured, limit;
    };
    Case const cases[] = {{10.0f, 10.0f}, {0.25f, 0.25f}, {0.0f, NBaseGame::kFallbackDeadlockSeconds}, {-3.0f, NBaseGame::kFallbackDeadlockSeconds}};
    for (Case const& c : cases) EXPECT_FLOAT_EQ(NBaseGame::DeadlockWaitLimit(c.configured), c.limit) << c.configured;
    EXPECT_FLOAT_EQ(NBaseGame::DeadlockWaitLimit(std::numeric_limits<float>::quiet_NaN()), NBaseGame::kFallbackDeadlockSeconds);
    EXPECT_GT(NBaseGame::kFallbackDeadlockSeconds, 0.0f);
}

// A game installed as the core, its variables registered as the start-up registers them.
NBaseGame* StartGame() {
    NBaseGame* const game = new NBaseGame();
    NCore::SetInstance(game);
    RegisterConfigVarsAsPreinit(game);
    return game;
}

// After a shutdown: handles may be used again, and the previous core is back.
void EndGame(NBaseGame* game, NCore* previous) {
    gHandleTableDestroyed = false;
    delete game;
    NCore::SetInstance(previous);
}

std::atomic<bool> sReleaseThread{false};

int WaitForRelease(void*) {
    while (!sReleaseThread.load()) SDL_Delay(1);
    return 0;
}

TEST(ShutdownWait, AThreadThatOutlivesTheWaitKeepsTheSingletonsAlive) {
    ScopedUserDir userDir("vork_shutdown");
    ScopedEnvVar headless("VORK_HEADLESS", "1");  // the deadlock warning goes to the log, not to a box
    NCore* const previous = NCore::PeekInstance();
    NBaseGame* const game = StartGame();
    ASSERT_TRUE(NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), "DeadlockCheckTime", "0.2"));

    sReleaseThread = false;
    SDL_Thread* const thread = NThreadTagger::CreateThread(&WaitForRelease, nullptr, "Stuck Thread");
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(NThreadTagger::AreOtherThreadsRunning());
    NTickableManager::GetInstance();
    gHandleTableDestroyed = false;  // an earlier shutdown in this process marked the table gone
    NHandleTable::GetInstance();

    game->Shutdown();

    EXPECT_TRUE(game->threadsOutlivedShutdown);
    // What the thread may reach is all still there.
    EXPECT_NE(NThreadTagger::PeekInstance(), nullptr);
    EXPECT_NE(NTickableManager::PeekInstance(), nullptr);
    EXPECT_NE(NStringMgr::PeekInstance(), nullptr);
    EXPECT_NE(NHandleTable::PeekInstance(), nullptr);
    // What the player changed was saved before the wait.
    EXPECT_TRUE(PathExists(userDir.Join("Halvane/VORK Base Game/Config/Config.ini")));
    std::string const log = ReadFileBytes(userDir.Join("Halvane/VORK Base Game/Logs/Log.txt"));
    EXPECT_NE(log.find("Possible deadlock waiting for threads to shut down."), std::string::npos) << log;
    EXPECT_NE(log.find("Stuck Thread"), std::string::npos) << log;

    // The thread (detached) ends and leaves the registry; the singletons can go now.
    sReleaseThread = true;
    EXPECT_TRUE(game->WaitForThreads(30.0f));
    NShutdown::DestroySingletons();
    EndGame(game, previous);
}

TEST(ShutdownWait, WithoutWorkerThreadsTheSingletonsGoAndTheRunEnds) {
    ScopedUserDir userDir("vork_shutdown_clean");
    NCore* const previous = NCore::PeekInstance();
    NBaseGame* const game = StartGame();
    ASSERT_TRUE(NConfigFile::GetInstance()->SetVariableFromText(NHashedString(), "DeadlockCheckTime", "0"));
    NThreadTagger::GetInstance();
    NTickableManager::GetInstance();

    game->Shutdown();

    EXPECT_FALSE(game->threadsOutlivedShutdown);
    EXPECT_EQ(NThreadTagger::PeekInstance(), nullptr);
    EXPECT_EQ(NTickableManager::PeekInstance(), nullptr);
    EXPECT_TRUE(PathExists(userDir.Join("Halvane/VORK Base Game/Config/Config.ini")));
    EndGame(game, previous);
}

TEST(ShutdownSaves, TheControllerInUseIsSavedForTheNextStart) {
    ScopedUserDir userDir("vork_shutdown_controller");
    NCore* const previous = NCore::PeekInstance();
    NBaseGame* const game = StartGame();
    NInputHandler* const input = NInputHandler::GetInstance();
    AvailableEnumedJoystick pad;
    pad.deviceKey = NHashedString("045e028e_00");
    input->devices.push(pad);
    input->activeDevice = 0;

    game->Shutdown();

    std::string const saved = ReadFileBytes(userDir.Join("Halvane/VORK Base Game/Config/Config.ini"));
    size_t const section = saved.find("[Input]\r\n");
    size_t const controller = saved.find("Controller: 045e028e_00\r\n");
    ASSERT_NE(section, std::string::npos) << saved;
    ASSERT_NE(controller, std::string::npos) << saved;
    EXPECT_LT(section, controller);
    EndGame(game, previous);
}

}  // namespace
