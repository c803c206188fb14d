#pragma once
// The whole contents of a text or data file, read for one of the engine's parsers (INI, XML, definition
// files): from a plain path, or through the stream sources (packages, then folders, in their order).
// Reading through the sources gives exactly the file's bytes, also for a file inside a package.

class NDataFileBytes {
public:
    char* data;  // the bytes and one terminating zero (owned, delete[]), or null
    int size;    // bytes without the terminator; 0 when nothing was read

    NDataFileBytes() : data(nullptr), size(0) {}
    ~NDataFileBytes() { Free(); }
    NDataFileBytes(NDataFileBytes const&) = delete;
    NDataFileBytes& operator=(NDataFileBytes const&) = delete;

    // Reads the file: from the plain path when plainFile is set and a file of at least one byte is there,
    // else through the stream sources. False, with nothing held, when the file is missing or unreadable.
    bool Read(char const* path, bool plainFile);
    bool ReadPlain(char const* path);    // the plain path only; false for a missing or empty file
    bool ReadFromSources(char const* path);  // the stream sources only (packages and folders)
    void Free();
};
