#include "NAtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NLogger.h"
#include "NStringMgr.h"

namespace {

NAtomicFileFaultHook sFaultHook = nullptr;
NAtomicFileFaultHook sNoteHook = nullptr;

// What refused this thread's last write (an errno value), 0 after a write that went through.
thread_local int sLastError = 0;

// Whether the hook lets the step go ahead. A refusal leaves in errno the error the hook set, or 0.
bool StepAllowed(char const* step) {
    if (sFaultHook == nullptr) return true;
    errno = 0;
    return sFaultHook(step);
}

// The error a refused step reports: errno when set, else the given one.
int ErrorOr(int fallback) { return errno != 0 ? errno : fallback; }

bool Fail(char const* step, char const* path, int error) {
    sLastError = error;
    LogFailure(FormatString("\"%s\" could not be written (%s: %s)", path, step, strerror(error)));
    return false;
}

// The folder part of a path ("." for a bare file name).
NString FolderOf(char const* path) {
    char const* slash = strrchr(path, '/');
    if (slash == nullptr) return NString(".");
    if (slash == path) return NString("/");
    return NString::FromBytes(path, static_cast<int>(slash - path));
}

bool WriteAllowed() { return StepAllowed("write"); }

// The temporary files of the writes in progress, for a signal that ends the process halfway through one
// (a second quit signal): the handler unlinks them, so no stray file outlives the process. A slot is
// free (0), being filled (1) or holds a name (2); a write that finds none free goes on unregistered.
constexpr int kPendingSlots = 4;
struct PendingTemp {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
PendingTemp sPending[kPendingSlots];

// The slot that now holds the name; -1 when none was free or the name is too long.
int RegisterPending(char const* temp) {
    size_t const length = strlen(temp);
    if (length >= PATH_MAX) return -1;
    for (int i = 0; i < kPendingSlots; ++i) {
        int expected = 0;
        if (!sPending[i].state.compare_exchange_strong(expected, 1)) continue;
        memcpy(sPending[i].path, temp, length + 1);
        sPending[i].state.store(2);
        return i;
    }
    return -1;
}

void ReleasePending(int slot) {
    if (slot >= 0) sPending[slot].state.store(0);
}

// Whether the name is one the writer gives its temporary files: something, ".tmp-", and the six letters
// or digits mkstemp puts in place of its XXXXXX.
bool IsTempName(char const* name) {
    static char const kMark[] = ".tmp-";
    constexpr size_t kMarkLength = sizeof(kMark) - 1;
    constexpr size_t kRandomLength = 6;
    size_t const length = strlen(name);
    if (length <= kMarkLength + kRandomLength) return false;
    char const* const random = name + length - kRandomLength;
    if (memcmp(random - kMarkLength, kMark, kMarkLength) != 0) return false;
    for (size_t i = 0; i < kRandomLength; ++i) {
        char const c = random[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Where the bytes for path go: path itself, or for a symbolic link the regular file it leads to (a player
// who keeps a file elsewhere and links it in keeps the link and has the file there brought up to date).
// False, with the failure logged, when something that is not a regular file is there or a link leads to
// one, or to nothing: that is never the player's data to replace, whatever it is.
bool ResolveTarget(char const* path, NString& target) {
    struct stat existing;
    if (lstat(path, &existing) != 0) {
        target = NString(path);
        return true;  // nothing there yet: the file is made
    }
    if (S_ISREG(existing.st_mode)) {
        target = NString(path);
        return true;
    }
    if (!S_ISLNK(existing.st_mode)) {
        LogFailure(FormatString("\"%s\" could not be written: something that is not a regular file is there", path));
        return false;
    }
    char* const resolved = realpath(path, nullptr);
    struct stat led;
    bool const regular = resolved != nullptr && stat(resolved, &led) == 0 && S_ISREG(led.st_mode);
    if (regular) target = NString(resolved);
    else LogFailure(FormatString("\"%s\" could not be written: it is a link that leads to %s", path, resolved != nullptr ? "something that is not a regular file" : "nothing"));
    std::free(resolved);
    return regular;
}

}  // namespace

bool WriteAllBytes(int fd, void const* data, size_t size, bool (*allowWrite)()) {
    unsigned char const* bytes = static_cast<unsigned char const*>(data);
    while (size > 0) {
        if (allowWrite != nullptr && !allowWrite()) {
            errno = ErrorOr(EIO);
            return false;
        }
        ssize_t const written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void SetAtomicFileFaultHook(NAtomicFileFaultHook hook) { sFaultHook = hook; }

void SetAtomicFileNoteHook(NAtomicFileFaultHook hook) { sNoteHook = hook; }

NString GetAtomicTempPrefix(char const* path) { return NString(path) + ".tmp-"; }

int GetLastAtomicWriteError() { return sLastError; }

bool WriteFileAtomically(char const* givenPath, void const* data, size_t size) {
    sLastError = 0;
    if (givenPath == nullptr || givenPath[0] == '\0') return false;
    if (data == nullptr && size > 0) return false;
    NString target;
    if (!ResolveTarget(givenPath, target)) return false;
    char const* const path = target.text;
    NString temp = GetAtomicTempPrefix(path) + "XXXXXX";

    int fd = -1;
    int pending = -1;
    errno = 0;
    if (!StepAllowed("open")) {
        errno = ErrorOr(EACCES);
    } else {
        // A quit signal that ends the process (a second one) between the file's making and its noting
        // would leave it behind: the quit signals wait until it is noted, and come then. The game's other
        // threads are SDL's, which keep them blocked for good: the signal waits for this thread, rather than
        // going to another one meanwhile.
        sigset_t quitSignals;
        sigset_t previous;
        sigemptyset(&quitSignals);
        sigaddset(&quitSignals, SIGINT);
        sigaddset(&quitSignals, SIGTERM);
        sigaddset(&quitSignals, SIGHUP);
        bool const blocked = pthread_sigmask(SIG_BLOCK, &quitSignals, &previous) == 0;
        // mkstemp makes the file with a name no other writer has, readable and writable by its owner only
        // (0600), like the folders user files live in.
        fd = mkostemp(temp.text, O_CLOEXEC);
        int const madeError = errno;
        if (fd >= 0) {
            if (sNoteHook != nullptr) sNoteHook("note");
            pending = RegisterPending(temp.text);
        }
        if (blocked) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        errno = madeError;
    }
    if (fd < 0) return Fail("open", path, errno != 0 ? errno : EIO);

    char const* failedStep = nullptr;
    int error = 0;
    if (!WriteAllBytes(fd, data, size, WriteAllowed)) failedStep = "write";
    else if (!StepAllowed("sync") || fsync(fd) != 0) failedStep = "sync";
    if (failedStep != nullptr) error = errno != 0 ? errno : EIO;
    bool const closeAllowed = StepAllowed("close");
    int const closed = close(fd);  // always, or a refused step would leak the descriptor
    if ((!closeAllowed || closed != 0) && failedStep == nullptr) {
        failedStep = "close";
        error = errno != 0 ? errno : EIO;
    }
    if (failedStep == nullptr && (!StepAllowed("rename") || rename(temp.text, path) != 0)) {
        failedStep = "rename";
        error = errno != 0 ? errno : EIO;
    }
    if (failedStep != nullptr) {
        unlink(temp.text);
        ReleasePending(pending);
        return Fail(failedStep, path, error);
    }
    ReleasePending(pending);

    // The rename is in place; flushing the folder makes it durable. A failure here is logged, but the
    // new file is already whole and in place, so the write counts as done.
    NString const folder = FolderOf(path);
    int const dirFd = StepAllowed("syncfolder") ? open(folder.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dirFd < 0 || fsync(dirFd) != 0) {
        LogWarning(FormatString("The folder \"%s\" could not be flushed after writing \"%s\": %s", folder.text, path, strerror(errno != 0 ? errno : EIO)));
    }
    if (dirFd >= 0) close(dirFd);
    return true;
}

bool WriteFileAtomically(NString const& path, NString const& contents) {
    return WriteFileAtomically(path.text, contents.text, contents.length > 0 ? static_cast<size_t>(contents.length) : 0);
}

bool KeepFileAside(char const* path, char const* suffix, NString* keptAs, int* error) {
    if (error != nullptr) *error = 0;
    if (path == nullptr || path[0] == '\0' || suffix == nullptr) {
        if (error != nullptr) *error = EINVAL;
        return false;
    }
    for (int number = 1; number <= kMaxKeptAside; ++number) {
        NString const name = number == 1 ? NString(path) + suffix : FormatString("%s%s.%d", path, suffix, number);
        // The rename itself refuses to replace what is there, so that a name found free cannot be taken
        // between the look and the move; a file system that cannot say so gets the look alone.
        int moved = renameat2(AT_FDCWD, path, AT_FDCWD, name.text, RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat there;
            if (lstat(name.text, &there) == 0) {
                errno = EEXIST;
            } else {
                moved = rename(path, name.text);
            }
        }
        if (moved == 0) {
            if (keptAs != nullptr) *keptAs = name;
            return true;
        }
        if (errno == EEXIST) continue;
        if (error != nullptr) *error = errno;
        return false;
    }
    return false;
}

void RemovePendingAtomicTempFiles() {
    for (PendingTemp& slot : sPending) {
        if (slot.state.load() == 2) unlink(slot.path);
    }
}

int RemoveStrayAtomicTempFiles(char const* folder, int depth) {
    if (folder == nullptr || folder[0] == '\0') return 0;
    DIR* const dir = opendir(folder);
    if (dir == nullptr) return 0;
    int removed = 0;
    size_t const folderLength = strlen(folder);
    bool const slashed = folder[folderLength - 1] == '/';
    while (dirent const* const entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        NString const path = FormatString(slashed ? "%s%s" : "%s/%s", folder, entry->d_name);
        struct stat found;
        if (lstat(path.text, &found) != 0) continue;
        if (S_ISDIR(found.st_mode)) {
            if (depth > 0) removed += RemoveStrayAtomicTempFiles(path.text, depth - 1);
        } else if (S_ISREG(found.st_mode) && IsTempName(entry->d_name)) {
            if (unlink(path.text) == 0) {
                ++removed;
                LogLine(FormatString("Removed \"%s\", left by a write that was cut short", path.text));
            }
        }
    }
    closedir(dir);
    return removed;
}
