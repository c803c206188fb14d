#include "NQuitSignal.h"

#include <SDL.h>
#include <signal.h>

#include <cstring>

#include "NAtomicFile.h"
#include "NMessageBox.h"

namespace {

volatile sig_atomic_t sQuitSignal = 0;

void OnQuitSignal(int signalNumber) {
    if (sQuitSignal != 0) {
        // Asked twice: the player means it. A write cut short leaves no temporary file behind.
        RemovePendingAtomicTempFiles();
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        return;
    }
    sQuitSignal = signalNumber;
    // A modal box up now (a failed start's reason, a start-up warning) would keep the program from ever
    // getting to its quit: it goes, and no other comes up.
    EndMessageBoxesForQuit();
}

}  // namespace

void InstallQuitSignalHandlers() {
    // SDL would otherwise turn the signals into a quit event only after its start, and only while the
    // event queue is pumped; the handler here covers the whole run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // file operations in progress carry on instead of failing with EINTR
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A closed terminal or a logout hangs up: the player is gone, and the session is kept as on any quit.
    sigaction(SIGHUP, &action, nullptr);
}

int GetQuitSignal() { return sQuitSignal; }

void ClearQuitSignal() {
    sQuitSignal = 0;
    AllowMessageBoxesAgain();
}
