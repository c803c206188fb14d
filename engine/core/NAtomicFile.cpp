#include "NAtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NLogger.h"
#include "NStringMgr.h"

namespace {

NAtomicFileFaultHook sFaultHook = nullptr;

bool StepAllowed(char const* step) { return sFaultHook == nullptr || sFaultHook(step); }

bool Fail(char const* step, char const* path, int error) {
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

}  // namespace

bool WriteAllBytes(int fd, void const* data, size_t size, bool (*allowWrite)()) {
    unsigned char const* bytes = static_cast<unsigned char const*>(data);
    while (size > 0) {
        if (allowWrite != nullptr && !allowWrite()) {
            errno = EIO;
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

NString GetAtomicTempPrefix(char const* path) { return NString(path) + ".tmp-"; }

bool WriteFileAtomically(char const* path, void const* data, size_t size) {
    if (path == nullptr || path[0] == '\0') return false;
    if (data == nullptr && size > 0) return false;
    // A folder, FIFO or device where the file should be is not the player's data to replace; lstat, so
    // that a link is replaced by the file as before (the rename never writes through it).
    struct stat existing;
    if (lstat(path, &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        LogFailure(FormatString("\"%s\" could not be written: something that is not a regular file is there", path));
        return false;
    }
    NString temp = GetAtomicTempPrefix(path) + "XXXXXX";

    int fd = -1;
    errno = 0;
    // mkstemp makes the file with a name no other writer has, readable and writable by its owner only
    // (0600), like the folders user files live in.
    if (StepAllowed("open")) fd = mkostemp(temp.text, O_CLOEXEC);
    else errno = EACCES;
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
        return Fail(failedStep, path, error);
    }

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
