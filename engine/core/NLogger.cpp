#include "NLogger.h"

#include "NCore.h"
#include "NPath.h"
#include "NStringMgr.h"
#include "NTimer.h"

namespace {

NLogger* sInstance = nullptr;
NMutex sInstanceMutex;  // any thread may log first

char const* const kLogFileName = "Log.txt";
char const* const kLineEnd = "\r\n";

// "%010.4f: " of the largest float needs 39 digits, the sign, five for the decimals and two for ": ".
constexpr int kTimePrefixBuffer = 64;

}  // namespace

NLogger* NLogger::GetInstance() {
    NScopedLock lock(sInstanceMutex);
    if (sInstance == nullptr) sInstance = new NLogger();
    return sInstance;
}

void NLogger::DestroyInstance() {
    NScopedLock lock(sInstanceMutex);
    delete sInstance;
    sInstance = nullptr;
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

bool NLogger::LogToFile(char const* text) {
    NScopedLock lock(mutex);
    NString const path = GetLogFilePath();
    if (path.length == 0) return true;
    FILE* out = fopen(path.text, wroteThisRun ? "ab" : "wb");
    if (out == nullptr) return true;  // the line is lost; the console copy still shows it
    // Only a line that reached the file starts the run: otherwise the next line would append to the last run's log.
    wroteThisRun = true;
    NString const prefix = FormatTimePrefix(LineTimeStamp());
    fwrite(prefix.text, 1, static_cast<size_t>(prefix.length), out);
    if (text != nullptr) fwrite(text, 1, static_cast<size_t>(StringLength(text)), out);
    fwrite(kLineEnd, 1, 2, out);
    fclose(out);
    return true;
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

void LogLine(char const* text) {
    NCore* const core = NCore::GetInstance();
    if (core == nullptr || !core->DoLogging()) return;
    NLogger* const logger = NLogger::GetInstance();
    logger->LogToFile(text);
    logger->LogToConsole(text);
}
