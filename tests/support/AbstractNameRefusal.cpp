// Preloaded into a program (LD_PRELOAD, after the sanitizer's runtime) to stand for a sandbox that refuses
// abstract unix socket names: every bind() to one fails with EACCES. Sockets to paths, and connections
// (the X display's), go on as ever.

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>

extern "C" int bind(int fd, sockaddr const* address, socklen_t length) {
    using BindFunction = int (*)(int, sockaddr const*, socklen_t);
    static BindFunction const next = reinterpret_cast<BindFunction>(dlsym(RTLD_NEXT, "bind"));
    bool const abstract = address != nullptr && address->sa_family == AF_UNIX && length > offsetof(sockaddr_un, sun_path) &&
                          reinterpret_cast<sockaddr_un const*>(address)->sun_path[0] == '\0';
    if (abstract || next == nullptr) {
        errno = EACCES;
        return -1;
    }
    return next(fd, address, length);
}
