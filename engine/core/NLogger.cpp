#include "NLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "NAtomicFile.h"
#include "NCore.h"
#include "NPath.h"
#include "NStringMgr.h"
#include "NTimer.h"

namespace {

NLogger* sLogger = nullptr;
NMutex sInstanceMutex;  // any thread may log first

char const* const kLogFileName = "Log.txt";
char const* const kLineEnd = "\r\n";

// Failures since the process started: the program's exit status reports them.
std::atomic<int> sFailureCount{0};

// Where the lines for Log.txt go (see HoldFileLines and DropFileLines); the lines held back, whole with
// their line ends, and how many more there were than the bound lets in.
enum FileLines { kWriteLines, kHoldLines, kDropLines };
NMutex sHeldMutex;
FileLines sFileLines = kWriteLines;
std::string sHeldText;
int sHeldDropped = 0;

// "%010.4f: " of the largest float needs 39 digits, the sign, five for the decimals and two for ": ".
constexpr int kTimePrefixBuffer = 64;

}  // namespace

NLogger* NLogger::GetInstance() {
    NScopedLock lock(sInstanceMutex);
    if (sLogger == nullptr) sLogger = new NLogger();
    return sLogger;
}

void NLogger::DestroyInstance() {
    NScopedLock lock(sInstanceMutex);
    delete sLogger;
    sLogger = nullptr;
}

NLogger::NLogger() : wroteThisRun(false), file(nullptr) {
    if (NCore* core = NCore::GetInstance()) GetUserDataPath(core->GetLocalAppDataPathName(), core->GetLogsFolderName(), true);
}

NLogger::~NLogger() { Close(); }

void NLogger::Close() {
    NScopedLock lock(mutex);
    if (file != nullptr) fclose(file);
    file = nullptr;
}

NString NLogger::GetLogFilePath() const {
    NCore* core = NCore::GetInstance();
    if (core == nullptr) return NString();
    NString path = GetUserDataPath(core->GetLocalAppDataPathName(), core->GetLogsFolderName(), false);
    // Without a user folder the bare file name would land in the working folder: no path at all instead.
    if (path.length == 0) return path;
    return path + kLogFileName;
}

NString NLogger::FormatTimePrefix(double seconds) {
    char prefix[kTimePrefixBuffer];
    int const length = snprintf(prefix, sizeof(prefix), "%010.4f: ", seconds);
    if (length < 0 || length >= kTimePrefixBuffer) return NString();
    return NString(prefix);
}

// The stamp of a line logged now. Only the main thread may read gTimer itself: it updates the timer
// every frame, so other threads take the copy the timer publishes.
static float LineTimeStamp() { return NStringMgr::IsMainThread() ? gTimer.GetElapsedTime() : NTimer::GetPublishedElapsedTime(); }

void NLogger::WriteToFile(char const* bytes, size_t size) {
    NString const path = GetLogFilePath();
    if (path.length == 0) return;
    // Never blocks (a FIFO without a reader fails at once) and never follows a link the folder holds.
    int const flags = O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(path.text, flags, 0600);
    if (fd < 0 && errno == ENOENT) {
        // The user folder changed since the logger was made (tests, a new VORK_USER_DIR): make its logs folder.
        if (NCore* core = NCore::GetInstance()) GetUserDataPath(core->GetLocalAppDataPathName(), core->GetLogsFolderName(), true);
        fd = open(path.text, flags, 0600);
    }
    if (fd < 0) return;  // the lines are lost; the console copy still shows them
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (!wroteThisRun && ftruncate(fd, 0) != 0)) {
        close(fd);
        return;
    }
    // Only a line that reached the file starts the run: otherwise the next line would append to the last run's log.
    wroteThisRun = true;
    WriteAllBytes(fd, bytes, size);
    close(fd);
}

bool NLogger::LogToFile(char const* text) {
    NScopedLock lock(mutex);
    NString line = FormatTimePrefix(LineTimeStamp());
    if (text != nullptr) line += text;
    line += kLineEnd;
    {
        NScopedLock held(sHeldMutex);
        if (sFileLines == kDropLines) return true;
        if (sFileLines == kHoldLines) {
            if (sHeldText.size() + static_cast<size_t>(line.length) <= kMaxHeldBytes) sHeldText.append(line.text, static_cast<size_t>(line.length));
            else ++sHeldDropped;
            return true;
        }
    }
    WriteToFile(line.text, static_cast<size_t>(line.length));
    return true;
}

void NLogger::HoldFileLines() {
    NScopedLock held(sHeldMutex);
    sFileLines = kHoldLines;
}

void NLogger::DropFileLines() {
    NScopedLock held(sHeldMutex);
    sFileLines = kDropLines;
    std::string().swap(sHeldText);
    sHeldDropped = 0;
}

void NLogger::ReleaseFileLines() {
    // Under the logger's own lock, so that no line logged meanwhile reaches the file before the held ones.
    NLogger* const logger = GetInstance();
    NScopedLock lock(logger->mutex);
    std::string text;
    int dropped = 0;
    {
        NScopedLock held(sHeldMutex);
        if (sFileLines == kWriteLines) return;
        sFileLines = kWriteLines;
        text.swap(sHeldText);
        dropped = sHeldDropped;
        sHeldDropped = 0;
    }
    if (dropped > 0) {
        NString line = FormatTimePrefix(LineTimeStamp());
        line += FormatString("(%d more lines of the start are not in this file)", dropped);
        line += kLineEnd;
        text.append(line.text, static_cast<size_t>(line.length));
    }
    if (!text.empty()) logger->WriteToFile(text.data(), text.size());
}

bool NLogger::LogToConsole(char const* text) {
    NScopedLock lock(mutex);
    NString const prefix = FormatTimePrefix(LineTimeStamp());
    fputs(prefix.text, stdout);
    if (text != nullptr) fwrite(text, 1, static_cast<size_t>(StringLength(text)), stdout);
    fputs(kLineEnd, stdout);
    fflush(stdout);
    return true;
}

// The program's name first, as command-line programs do, so a player can tell whose lines they are.
static void WriteStandardErrorLine(char const* text) {
    NString line(program_invocation_short_name);
    line += ": ";
    if (text != nullptr) line += text;
    line += "\n";
    fflush(stdout);  // keeps the order of the two streams when both go to one place
    WriteAllBytes(STDERR_FILENO, line.text, static_cast<size_t>(line.length));
}

bool NLogger::LogToStandardError(char const* text) {
    NScopedLock lock(mutex);
    WriteStandardErrorLine(text);
    return true;
}

void LogLine(char const* text) {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr || !core->DoLogging()) return;
    NLogger* const logger = NLogger::GetInstance();
    logger->LogToFile(text);
    logger->LogToConsole(text);
}

namespace {

void LogProblem(char const* kind, char const* text) {
    NString line(kind);
    if (text != nullptr) line += text;
    // Tools that share the engine's readers have no application object, and no user folder to log into
    // (making the logger would make one).
    if (NCore::PeekInstance() == nullptr) {
        WriteStandardErrorLine(line.text);
        return;
    }
    NLogger* const logger = NLogger::GetInstance();
    logger->LogToStandardError(line.text);
    logger->LogToFile(line.text);
}

}  // namespace

void LogWarning(char const* text) { LogProblem("Warning: ", text); }

void LogFailure(char const* text) {
    sFailureCount.fetch_add(1);
    LogProblem("Error: ", text);
}

int GetLoggedFailureCount() { return sFailureCount.load(); }

void ResetLoggedFailureCount() { sFailureCount.store(0); }
