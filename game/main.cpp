// The program entry: obtains the one game object through the game's accessor, runs it and deletes it.
// The exit status is 0 for a run that started and lost nothing; 1 when the start failed or a failure was
// logged (a file not written, a file that could not be kept), as standard error and "Log.txt" say.

#include <cstdint>
#include <cstring>

#include <string>

#include "NLogger.h"
#include "NQuitSignal.h"
#include "QuenorGame.h"

namespace {

// Runs the application on the game object and deletes it afterwards. The first, second and fourth
// start arguments carry nothing on this platform.
int RunGameApplication(void* arg1, intptr_t arg2, char const* commandLine, int arg4) {
    QuenorGame* const game = QuenorGame::GetInstance();
    if (game != nullptr) game->Run(arg1, arg2, commandLine, arg4);
    else LogFailure("The game object could not be made");
    NCore* const application = NCore::PeekInstance();
    // A thread that outlived the shutdown may still reach the application object: it stays, and the
    // process ends around it.
    if (application != nullptr && (game == nullptr || !game->threadsOutlivedShutdown)) {
        delete application;
        NCore::SetInstance(nullptr);
    }
    return GetLoggedFailureCount() > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all, so that a quit signal during the start still ends the run through the shutdown.
    InstallQuitSignalHandlers();
    // The arguments become one command-line text for the start-up's two command-line passes; an
    // argument holding a separator is quoted so that it stays one token. (A plain string: nothing of the
    // engine may run before the game object exists, or the core would make a plain object of its own.)
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += " ";
        bool const quote = argv[i][0] == '\0' || strpbrk(argv[i], " \t\r\n\v\f") != nullptr;
        if (quote) commandLine += "\"";
        commandLine += argv[i];
        if (quote) commandLine += "\"";
    }
    return RunGameApplication(nullptr, 0, commandLine.c_str(), 1);
}
