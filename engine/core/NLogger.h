#pragma once
// Time-stamped log lines: to "Log.txt" in the user's logs folder and to standard output. Every line
// opens, writes and closes the file, so nothing is lost in a crash and nothing stays open. The first
// line a logger instance writes truncates the file (a new run); later lines append. While the file
// lines are held (a program's start, until it knows the user folder is its own), they wait in memory
// instead: a second running copy must not empty the first one's log. A copy that cannot make the user
// folder its own drops them and writes no file at all.
//
// Callers test NCore::GetInstance()->DoLogging() first, format with FormatTempString and pass the text
// here. The text is written as it is: a percent sign in it is never taken as a format. Log.txt is
// written only when it is a regular file (a FIFO or device there would block or swallow the lines).

#include <cstddef>
#include <cstdio>

#include "NMutex.h"
#include "NString.h"

class NLogger {
public:
    bool wroteThisRun;  // false until this run's first line reached the file
    FILE* file;         // stays null: every line opens and closes the file itself
    NMutex mutex;       // lines from different threads never interleave

    static NLogger* GetInstance();   // the logger, created on first use (which makes sure the logs folder exists)
    static void DestroyInstance();   // deletes the logger; the next GetInstance starts a new run

    bool LogToFile(char const* text);     // appends "<time>: text\r\n" to Log.txt (the run's first line truncates); true even when the file cannot be opened
    // From now on the lines for Log.txt are kept in memory (at most kMaxHeldBytes; later ones are counted
    // and dropped) instead of written; standard output and standard error get theirs as ever. Process-wide:
    // a logger made anew meanwhile holds them too.
    static void HoldFileLines();
    // Ends the holding: the kept lines go to Log.txt in their order (the first of them starting the run's
    // file, as a first line does), and so do later lines. A process that never ends it (a second copy)
    // never touches the file. Also ends DropFileLines.
    static void ReleaseFileLines();
    // Ends the holding without writing: the kept lines are dropped, and no later line of the process
    // reaches Log.txt (a copy that cannot tell whether another one runs with its user folder leaves that
    // one's log alone); standard output and standard error get theirs as ever. HoldFileLines starts over.
    static void DropFileLines();
    // A start logs a few kilobytes before it may write; the bound only keeps a runaway from growing.
    static constexpr size_t kMaxHeldBytes = 1024 * 1024;
    bool LogToConsole(char const* text);  // writes "<time>: text\r\n" to standard output; returns true
    bool LogToStandardError(char const* text);  // writes "<program>: text\n" to standard error; returns true
    void Close();                         // closes file when it is set
    NString GetLogFilePath() const;       // the user's logs folder followed by "Log.txt"; empty when there is no user folder

    static NString FormatTimePrefix(double seconds);  // "%010.4f: " of the seconds, e.g. "00012.3456: "

private:
    // Writes whole lines to Log.txt (truncating it first when this run has written nothing yet); the
    // caller holds mutex.
    void WriteToFile(char const* bytes, size_t size);

    NLogger();
    ~NLogger();
    NLogger(NLogger const&) = delete;
    NLogger& operator=(NLogger const&) = delete;
};

// The usual log call: the line goes to the log file and the console when NCore's DoLogging is on.
void LogLine(char const* text);
inline void LogLine(NString const& text) { LogLine(text.text); }

// Problems the player must hear of reach standard error and the log file whatever DoLogging says.
// A warning is something the program worked around (a damaged file set aside, a default used); a failure
// is something it could not do or lost (a file not written, a start that could not complete), and makes
// the program's exit status non-zero.
void LogWarning(char const* text);
inline void LogWarning(NString const& text) { LogWarning(text.text); }
void LogFailure(char const* text);
inline void LogFailure(NString const& text) { LogFailure(text.text); }
int GetLoggedFailureCount();    // failures logged since the process started (or the last reset)
void ResetLoggedFailureCount();  // for tests that provoke failures on purpose
