// A fuzz input as a file in memory, reached by a path, for readers that open files by name.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzMemoryFile {
    int fd = -1;       // -1 when no file could be made: the caller skips the input
    std::string path;  // "/proc/self/fd/N"

    FuzzMemoryFile(uint8_t const* data, size_t size) {
        fd = memfd_create("fuzz_input", 0);
        if (fd < 0) return;
        size_t done = 0;
        while (done < size) {
            ssize_t const n = write(fd, data + done, size - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~FuzzMemoryFile() {
        if (fd >= 0) close(fd);
    }
    FuzzMemoryFile(FuzzMemoryFile const&) = delete;
    FuzzMemoryFile& operator=(FuzzMemoryFile const&) = delete;
};
