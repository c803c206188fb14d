#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a service manager, a closed terminal) ask the program to
// quit the way closing its window does: the handler only notes the request, and the main loop's event pump
// turns it into the normal shutdown, which writes the player's files. The platform's modal box, when one is
// up, goes at once (and none comes up after), so that the program gets to its quit. A second SIGINT or
// SIGTERM after any first one ends the process the default way (Ctrl+C twice: the player means it). A
// SIGHUP after any first one changes nothing: a closed terminal hangs up several times for one request.
// SIGPIPE (the reader of the program's output is gone) ends nothing: the write fails instead. A hangup or interrupt
// the program was started with ignored ("nohup", a script's background job) stays ignored, but for SIGTERM,
// which always asks.

// Installs the handlers, SIGPIPE's too (and keeps SDL from installing its own); call once, before anything
// else starts.
void InstallQuitSignalHandlers();
int GetQuitSignal();  // the signal that asked to quit; 0 when none did
void ClearQuitSignal();  // forgets the request (for tests that raise a signal on purpose)
