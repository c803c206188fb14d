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
        // A closed terminal hangs up more than once: the shell passes its SIGHUP on to the game, and the
        // kernel sends its own as the shell's session ends (its SIGCONT between them). That is still the one
        // request already noted, and the shutdown that writes the player's files must go on.
        if (signalNumber == SIGHUP) return;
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

// Nothing to do: the write that met a reader that is gone fails with EPIPE, which every writer takes as a
// failed write, instead of the signal's default ending the program.
void OnBrokenPipe(int) {}

}  // namespace

void InstallQuitSignalHandlers() {
    // SDL would otherwise turn the signals into a quit event only after its start, and only while the
    // event queue is pumped; the handler here covers the whole run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = &OnQuitSignal;
    // One quit signal's handler at a time: the first request is noted whole before another is looked at.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = SA_RESTART;  // file operations in progress carry on instead of failing with EINTR
    // A closed terminal or a logout hangs up: the player is gone, and the session is kept as on any quit.
    int const quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int const signalNumber : quitSignals) {
        // A hangup or an interrupt the program was started with ignored stays ignored: whoever started it so
        // meant it to go on ("nohup" through a closed terminal, a script's background job through the Ctrl+C
        // meant for the script's foreground). SIGTERM, the way to stop a program politely, always asks.
        struct sigaction previous;
        if (signalNumber != SIGTERM && sigaction(signalNumber, nullptr, &previous) == 0 && (previous.sa_flags & SA_SIGINFO) == 0 &&
            previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signalNumber, &action, nullptr);
    }
    // The output read through a pipe whose reader is gone ("| tee" in a terminal that closed, a pager
    // quit): the log lines of the quit would otherwise end the program before its shutdown writes the
    // player's files. A handler rather than ignoring the signal, which programs started from here would
    // inherit.
    struct sigaction brokenPipe;
    memset(&brokenPipe, 0, sizeof(brokenPipe));
    brokenPipe.sa_handler = &OnBrokenPipe;
    sigemptyset(&brokenPipe.sa_mask);
    brokenPipe.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &brokenPipe, nullptr);
}

int GetQuitSignal() { return sQuitSignal; }

void ClearQuitSignal() {
    sQuitSignal = 0;
    AllowMessageBoxesAgain();
}
