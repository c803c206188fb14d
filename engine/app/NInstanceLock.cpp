#include "NInstanceLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "NStringMgr.h"

namespace {

int sLockFd = -1;
NString sLockPath;
pid_t sLockOwner = 0;  // the process that took it: a forked child copies these, but holds no lock

}  // namespace

bool NInstanceLock::Acquire(NString const& folder, NString* why, bool* heldByAnother) {
    if (heldByAnother != nullptr) *heldByAnother = false;
    NString const path = folder + kFileName;
    if (sLockFd >= 0 && sLockPath == path && sLockOwner == getpid()) return true;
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
    struct flock whole;
    std::memset(&whole, 0, sizeof(whole));
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from the start, length 0: the whole file, however long
    if (fcntl(fd, F_SETLK, &whole) != 0) {
        int const error = errno;
        bool const taken = error == EACCES || error == EAGAIN;
        // Who holds it, for the message: a record lock knows its process.
        struct flock holder = whole;
        pid_t const holderPid = taken && fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK ? holder.l_pid : 0;
        close(fd);
        if (taken && heldByAnother != nullptr) *heldByAnother = true;
        if (why != nullptr) {
            if (taken && holderPid > 0) *why = FormatString("Another copy of the game (process %d) is running with the user folder \"%s\"", static_cast<int>(holderPid), folder.text);
            else if (taken) *why = FormatString("Another copy of the game is running with the user folder \"%s\"", folder.text);
            else *why = FormatString("the lock file \"%s\" cannot be locked: %s", path.text, strerror(error));
        }
        return false;
    }
    sLockFd = fd;
    sLockPath = path;
    sLockOwner = getpid();
    return true;
}

void NInstanceLock::Release() {
    if (sLockFd >= 0) close(sLockFd);
    sLockFd = -1;
    sLockPath = NString();
}
