#pragma once
// One whole run of an application, as the running program makes it, for tests that drive it under a
// virtual display: the application becomes the core instance, runs until it ends or its frame limit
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

// The frame limit of a whole-program test: a run that reaches it has stalled somewhere.
constexpr int kWholeProgramFrameLimit = 3000;

// What a test that pushes keys does in the running program's first pass, once the window and SDL's events
// are up: keeps the loaded libraries mapped past the shutdown and has the input handler read the pushed keys.
inline void StartPushingKeys() {
    KeepLoadedLibraries();
    WatchPushedKeys();
}

// Runs the application (owned from then on) until it ends or the frame limit passes, hands it to read while
// it stands, then stops any pushed-key watch, deletes it and restores the core instance and quitting flag.
template <typename Application, typename Reader>
void RunWholeProgram(Application* application, Reader&& read) {
    NCore::SetQuitting(false);
    NCore* const previous = NCore::PeekInstance();
    NCore::SetInstance(application);
    std::string const switches = "QuitAfterFrames " + std::to_string(kWholeProgramFrameLimit);
    application->Run(nullptr, 0, switches.c_str(), 0);
    read(static_cast<Application const&>(*application));
    StopWatchingPushedKeys();
    delete application;
    NCore::SetInstance(previous);
    NCore::SetQuitting(false);
}

}  // namespace test_support
