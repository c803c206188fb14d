// Packages are outside input: any bytes must either be refused as a whole or give a directory whose every
// entry can be read within the file. An accepted package is then modified (an entry removed, one added),
// packed and read back, which must leave every other entry's bytes unchanged.


#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzMemoryFile.h"
#include "NPackFile.h"
#include "NStream.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    FuzzMemoryFile input(data, size);
    if (input.fd < 0) return 0;

    NPackFile package;
    if (!package.OpenForReading(input.path.c_str())) {
        if (package.GetLastError()[0] == '\0') std::abort();  // refused without a reason
        return 0;
    }
    int const count = package.GetEntryCount();
    std::vector<std::string> contents;
    for (int i = 0; i < count; ++i) {
        NPackFileContent const* entry = package.GetEntry(i);
        if (static_cast<uint64_t>(entry->offset) + entry->size > size) std::abort();  // accepted beyond the file
        char* bytes = nullptr;
        int length = 0;
        package.ReadFileByIndex(i, &bytes, &length);
        if (bytes == nullptr || length != static_cast<int>(entry->size)) std::abort();
        if (std::memcmp(bytes, data + entry->offset, entry->size) != 0) std::abort();
        contents.emplace_back(bytes, static_cast<size_t>(length));
        delete[] bytes;
        // The first entry of each name is the one served by name.
        if (package.FindEntry(entry->name) > i) std::abort();

        // A bounded stream over the entry never reads into the bytes after it.
        FILE* at = nullptr;
        if (package.OpenFileAt(&at, entry->name) == 0) {
            NStream stream;
            stream.OpenRange(at, package.GetFileSize(entry->name));
            std::vector<char> all(static_cast<size_t>(package.GetFileSize(entry->name)) + 8);
            if (stream.ReadBytes(all.data(), static_cast<int64_t>(all.size())) != package.GetFileSize(entry->name)) std::abort();
        }
    }
    NUtilVector<NString> names;
    package.ListFiles(names, "*.txt");
    package.ListFiles(names, nullptr);
    package.Close();

    // Modify the package in the memory file: remove the first entry, add one, pack, and read it all back.
    if (count > 64) return 0;  // keeps each run fast; the reading above covers large directories
    std::string const copyPath = input.path;  // the memory file is writable through its path too
    NPackFile modify;
    if (!modify.OpenForModifying(copyPath.c_str())) return 0;  // an older layout with data inside the header
    std::string const removedName = count > 0 ? std::string(modify.GetEntry(0)->name) : std::string();
    if (count > 0) modify.RemoveFile(removedName.c_str());
    modify.AddData("fuzz/added.bin", "added", 5);
    if (!modify.Close()) std::abort();

    NPackFile reread;
    if (!reread.OpenForReading(copyPath.c_str())) std::abort();  // a package written here must read back
    int const expected = count > 0 ? count : 1;  // one removed, one added
    if (reread.GetEntryCount() != expected) std::abort();
    NPackFileContent const* added = reread.GetEntry(expected - 1);
    if (std::strcmp(added->name, "fuzz/added.bin") != 0) std::abort();
    char* addedBytes = nullptr;
    int addedSize = 0;
    reread.ReadFileByIndex(expected - 1, &addedBytes, &addedSize);
    if (addedBytes == nullptr || std::string(addedBytes, static_cast<size_t>(addedSize)) != "added") std::abort();
    delete[] addedBytes;
    for (int i = 1; i < count; ++i) {
        char* bytes = nullptr;
        int length = 0;
        reread.ReadFileByIndex(i - 1, &bytes, &length);
        if (bytes == nullptr || std::string(bytes, static_cast<size_t>(length)) != contents[static_cast<size_t>(i)]) std::abort();
        delete[] bytes;
    }
    reread.Close();
    return 0;
}
