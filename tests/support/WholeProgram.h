#pragma once
// One whole run of an application, as the running program makes it, for tests that drive it under a
// virtual display: the application becomes the core instance, runs until it ends or its time limit
// passes, and is read while it still stands; then it goes and the core gets back the instance it had.

#include <string>

#include "NCore.h"
#include "support/LoadedLibraries.h"
#include "support/PushedKeys.h"
#include "support/TestFiles.h"

namespace test_support {

// The video section of a whole-program test's settings: a small window whose last frame stays on the back
// buffer until the next pass, where the test can read it. Settings of the section may follow.
constexpr char kSmallWindowVideo[] = "[Video]\r\nFullscreen: false\r\nWidthWindowed: 320\r\nHeightWindowed: 240\r\nDelayPresentation: true\r\n";

// The program's settings file inside a user folder.
inline std::string ConfigFileIn(ScopedUserDir const& userDir) { return userDir.Join("Halvane/VORK Base Game/Config/Config.ini"); }

// The time limit of a whole-program test, in seconds of the program's timer: a run that reaches it has
// stalled somewhere. Time, not a count of passes: the pages' fades and the music's pauses wait on the
// clock, and a fast machine runs a small window at thousands of passes a second, a slow one at a hundred.
constexpr int kWholeProgramTimeLimit = 120;

// What a test that pushes keys does in the running program's first pass, once the window and SDL's events
// are up: keeps the loaded libraries mapped past the shutdown and has the input handler read the pushed keys.
inline void StartPushingKeys() {
    KeepLoadedLibraries();
    WatchPushedKeys();
}

// Runs the application (owned from then on) until it ends or the time limit passes, hands it to read while
// it stands, then stops any pushed-key watch, deletes it and restores the core instance and quitting flag.
// Whether the run ended by itself, before the time limit.
template <typename Application, typename Reader>
bool RunWholeProgram(Application* application, Reader&& read) {
    NCore::SetQuitting(false);
    NCore* const previous = NCore::PeekInstance();
    NCore::SetInstance(application);
    std::string const switches = "QuitAfterSeconds " + std::to_string(kWholeProgramTimeLimit);
    application->Run(nullptr, 0, switches.c_str(), 0);
    bool const endedByItself = !application->quitByAutomation;
    read(static_cast<Application const&>(*application));
    StopWatchingPushedKeys();
    delete application;
    NCore::SetInstance(previous);
    NCore::SetQuitting(false);
    return endedByItself;
}

}  // namespace test_support
