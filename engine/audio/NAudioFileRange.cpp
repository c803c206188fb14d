/*
 * Reads one byte range of a larger file through its own stdio handle. Open checks the range
 * against the file's real length, then Read and Seek move the handle and position together, so the
 * end of the entry is judged from position alone.
 */
#include "NAudioFileRange.h"

bool NAudioFileRange::Open(char const* holdingPath, int64_t entryOffset, int64_t entrySize) {
    Close();
    if (holdingPath == nullptr || entryOffset < 0 || entrySize < 0) return false;
    FILE* const opened = std::fopen(holdingPath, "rb");
    if (opened == nullptr) return false;
    if (fseeko(opened, 0, SEEK_END) != 0) {
        std::fclose(opened);
        return false;
    }
    int64_t const total = ftello(opened);
    // Comparing with total - entryOffset avoids a sum that could overflow: in a 1000-byte file,
    // offset 900 with size 101 is refused because only 100 bytes remain.
    if (total < 0 || entryOffset > total || entrySize > total - entryOffset || fseeko(opened, entryOffset, SEEK_SET) != 0) {
        std::fclose(opened);
        return false;
    }
    file = opened;
    offset = entryOffset;
    size = entrySize;
    position = 0;
    return true;
}

void NAudioFileRange::Close() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    offset = 0;
    size = 0;
    position = 0;
}

size_t NAudioFileRange::Read(void* destination, size_t length) {
    if (file == nullptr || destination == nullptr || position >= size) return 0;
    int64_t const left = size - position;
    if (static_cast<int64_t>(length) > left) length = static_cast<size_t>(left);
    size_t const got = std::fread(destination, 1, length, file);
    position += static_cast<int64_t>(got);
    return got;
}

bool NAudioFileRange::Seek(int64_t target) {
    // A target equal to size is allowed; the next Read then returns 0.
    if (file == nullptr || target < 0 || target > size) return false;
    if (fseeko(file, offset + target, SEEK_SET) != 0) return false;
    position = target;
    return true;
}
