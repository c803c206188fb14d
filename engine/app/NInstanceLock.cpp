#include "NInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "NStringMgr.h"

namespace {

int sLockFd = -1;
NString sLockPath;

}  // namespace

bool NInstanceLock::Acquire(NString const& folder, NString* why, bool* heldByAnother) {
    if (heldByAnother != nullptr) *heldByAnother = false;
    NString const path = folder + kFileName;
    if (sLockFd >= 0 && sLockPath == path) return true;
    Release();
    // Never follows a link the folder holds and never blocks on a FIFO put there.
    int const fd = open(path.text, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        if (why != nullptr) *why = FormatString("the lock file \"%s\" cannot be opened: %s", path.text, strerror(errno));
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        if (why != nullptr) *why = FormatString("the lock file \"%s\" is not a regular file", path.text);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int const error = errno;
        close(fd);
        if (error == EWOULDBLOCK && heldByAnother != nullptr) *heldByAnother = true;
        if (why != nullptr) {
            if (error == EWOULDBLOCK) *why = FormatString("another copy of the game is running with the user folder \"%s\"", folder.text);
            else *why = FormatString("the lock file \"%s\" cannot be locked: %s", path.text, strerror(error));
        }
        return false;
    }
    sLockFd = fd;
    sLockPath = path;
    return true;
}

void NInstanceLock::Release() {
    if (sLockFd >= 0) close(sLockFd);
    sLockFd = -1;
    sLockPath = NString();
}
