/*
 * Reads a whole file into one owned buffer, from a plain path or the stream sources; either way
 * the old contents are freed first, and data and size are set only on success.
 */
#include "NDataFileBytes.h"

#include <cstdio>

#include "NFileUtils.h"
#include "NStreamMgr.h"

bool NDataFileBytes::Read(char const* path, bool plainFile) {
    if (plainFile && ReadPlain(path)) return true;
    return ReadFromSources(path);
}

bool NDataFileBytes::ReadPlain(char const* path) {
    Free();
    if (path == nullptr || path[0] == '\0') return false;
    char* buffer = nullptr;
    int const n = ReadRegularFile(path, -1, &buffer, false);
    if (n <= 0 || buffer == nullptr) {
        delete[] buffer;
        return false;
    }
    data = buffer;
    size = n;
    return true;
}

bool NDataFileBytes::ReadFromSources(char const* path) {
    Free();
    if (path == nullptr || path[0] == '\0') return false;
    char* buffer = nullptr;
    int n = -1;
    // Unlike ReadPlain, this accepts a length of zero as success, provided a buffer came back.
    if (!NStreamMgr::GetInstance()->ReadFile(path, &buffer, &n, NStreamMgr::kLookInSources, true) || buffer == nullptr || n < 0) {
        delete[] buffer;
        return false;
    }
    data = buffer;
    size = n;
    return true;
}

void NDataFileBytes::Free() {
    delete[] data;
    data = nullptr;
    size = 0;
}
