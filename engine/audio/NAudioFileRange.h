#pragma once
// A file's bytes inside the file that holds them: a package entry, or a whole loose file. Reads stop at the
// entry's end and positions are relative to its first byte, so a sound stored in a package is never read
// or seeked into its neighbours.

#include <cstdint>
#include <cstdio>

class NAudioFileRange {
public:
    NAudioFileRange() = default;
    ~NAudioFileRange() { Close(); }
    NAudioFileRange(NAudioFileRange const&) = delete;
    NAudioFileRange& operator=(NAudioFileRange const&) = delete;

    // Opens the holding file and positions at the entry's first byte; false (with nothing open) when the
    // file cannot be opened or the range does not lie inside it.
    bool Open(char const* holdingPath, int64_t offset, int64_t size);
    void Close();
    bool IsOpen() const { return file != nullptr; }

    size_t Read(void* destination, size_t length);  // at most the bytes left in the entry; 0 at its end or on error
    bool Seek(int64_t position);                    // relative to the entry; false outside 0..size
    int64_t Tell() const { return position; }       // relative to the entry
    int64_t Size() const { return size; }
    int64_t Offset() const { return offset; }

private:
    FILE* file = nullptr;
    int64_t offset = 0;
    int64_t size = 0;
    int64_t position = 0;
};
