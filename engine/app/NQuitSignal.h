#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a service manager, a closed terminal) ask the program to
// quit the way closing its window does: the handler only notes the request, and the main loop's event pump
// turns it into the normal shutdown, which writes the player's files. The platform's modal box, when one is
// up, goes at once (and none comes up after), so that the program gets to its quit. A second signal, when
// the first is not yet heeded, ends the process the default way.

// Installs the handlers (and keeps SDL from installing its own); call once, before anything else starts.
void InstallQuitSignalHandlers();
int GetQuitSignal();  // the signal that asked to quit; 0 when none did
void ClearQuitSignal();  // forgets the request (for tests that raise a signal on purpose)
