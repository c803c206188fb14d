// Holds the abstract socket name that marks a user folder as in use by a copy of the game, for the user who
// starts it, as someone else may: as another user, listening or merely bound. The name is worked out here
// from the recipe the game uses (the user's number and a 64-bit FNV-1a hash of the folder's resolved path),
// so a test that finds the game unaffected must also see the game say the name is taken.
// Usage: vork_instance_name_holder FOLDER listening|bound [USER]
//   FOLDER    the product's user folder, ending in "/"
//   USER      the user to hold it as (the holder must start as root); the name stays the starting user's
// Prints "holding" on its own line once it holds the name, then holds it until it is ended.

#include <grp.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool const listening = argc >= 3 && std::strcmp(argv[2], "listening") == 0;
    if (argc < 3 || argc > 4 || (!listening && std::strcmp(argv[2], "bound") != 0)) {
        std::fprintf(stderr, "usage: %s FOLDER listening|bound [USER]\n", argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (realpath(argv[1], resolved) == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    uint64_t hash = 14695981039346656037ull;
    for (char const* c = resolved; *c != '\0'; ++c) {
        hash ^= static_cast<unsigned char>(*c);
        hash *= 1099511628211ull;
    }
    sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    int const written = std::snprintf(address.sun_path + 1, sizeof(address.sun_path) - 1, "vork-instance-%u-%016llx", static_cast<unsigned>(getuid()),
                                      static_cast<unsigned long long>(hash));
    socklen_t const length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
    if (argc == 4) {
        uid_t const user = static_cast<uid_t>(std::strtoul(argv[3], nullptr, 10));
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) {
            std::perror("becoming the other user");
            return 1;
        }
    }
    int const fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr const*>(&address), length) != 0 || (listening && listen(fd, 1) != 0)) {
        std::perror("holding the name");
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    for (;;) pause();
}
