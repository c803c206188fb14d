#include "VorkpackCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "NPackFile.h"

namespace fs = std::filesystem;

namespace vorkpack {

namespace {

// One line on standard error: "vorkpack: " and the reason.
void Fail(char const* format, ...) __attribute__((format(printf, 1, 2)));
void Fail(char const* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fprintf(stderr, "vorkpack: ");
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\n");
    va_end(args);
}

// Names are looked up without regard to case ('A'-'Z'), so the tool compares them the same way.
std::string FoldCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Reason(NPackFile const& package, std::string const& path) {
    if (package.GetLastError()[0] != '\0') return package.GetLastError();
    return path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
}

bool OpenPackage(NPackFile& package, std::string const& path) {
    errno = 0;
    if (package.OpenForReading(path.c_str())) return true;
    Fail("cannot read package: %s", Reason(package, path).c_str());
    return false;
}

bool WriteWholeFile(fs::path const& path, char const* bytes, int size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = size == 0 || std::fwrite(bytes, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

}  // namespace

char const* CheckEntryName(char const* name) {
    if (name == nullptr || name[0] == '\0') return "empty name";
    size_t const length = std::strlen(name);
    if (length > static_cast<size_t>(NPackFileContent::kMaxNameLength)) return "name longer than a package entry allows";
    if (name[0] == '/' || name[0] == '\\') return "absolute name";
    if (length >= 2 && name[1] == ':') return "absolute name (drive letter)";
    if (std::strchr(name, '\\') != nullptr) return "backslash in name";
    // Every part between separators must be a plain name: no "..", no ".", nothing empty.
    char const* part = name;
    for (;;) {
        char const* end = std::strchr(part, '/');
        size_t const partLength = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
        if (partLength == 0) return "empty part in name";
        if (partLength == 2 && part[0] == '.' && part[1] == '.') return "\"..\" in name";
        if (partLength == 1 && part[0] == '.') return "\".\" in name";
        if (end == nullptr) return nullptr;
        part = end + 1;
    }
}

int RunCreate(int argc, char** argv) {
    if (argc != 2) {
        Fail("create needs OUT.npk and DIR (see vorkpack --help)");
        return kExitUsage;
    }
    std::string const out = argv[0];
    fs::path const folder = argv[1];
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        Fail("not a folder: %s", folder.c_str());
        return kExitFailed;
    }

    // Every regular file under the folder, named by its path relative to it with "/" separators.
    struct Item {
        std::string name;
        fs::path disk;
    };
    std::vector<Item> items;
    fs::recursive_directory_iterator walk(folder, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (!walk->is_regular_file(error)) continue;
        // A package written inside the folder it packs must not take itself in.
        if (fs::exists(out, error) && fs::equivalent(walk->path(), out, error)) continue;
        items.push_back({fs::relative(walk->path(), folder, error).generic_string(), walk->path()});
    }
    if (error) {
        Fail("cannot list %s: %s", folder.c_str(), error.message().c_str());
        return kExitFailed;
    }
    // Sorted by bytes, so that the same folder always gives the same package.
    std::sort(items.begin(), items.end(), [](Item const& a, Item const& b) { return a.name < b.name; });

    std::unordered_map<std::string, std::string> seen;
    for (Item const& item : items) {
        if (item.name.size() > static_cast<size_t>(NPackFileContent::kMaxNameLength)) {
            Fail("name longer than a package entry allows (%d characters): %s", NPackFileContent::kMaxNameLength, item.name.c_str());
            return kExitFailed;
        }
        auto const inserted = seen.emplace(FoldCase(item.name), item.name);
        if (!inserted.second) {
            // The package could only ever serve the first of the two.
            Fail("names differ only in case: %s and %s", inserted.first->second.c_str(), item.name.c_str());
            return kExitFailed;
        }
    }

    NPackFile package;
    if (!package.Create(out.c_str())) {
        Fail("cannot create %s: %s", out.c_str(), std::strerror(errno));
        return kExitFailed;
    }
    for (Item const& item : items) {
        if (!package.AddFile(item.disk.c_str(), item.name.c_str())) {
            Fail("cannot add %s to the package", item.disk.c_str());
            package.Close();
            std::remove(out.c_str());
            return kExitFailed;
        }
    }
    if (!package.Close()) {
        Fail("cannot write %s", out.c_str());
        std::remove(out.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

int RunList(int argc, char** argv) {
    if (argc != 1) {
        Fail("list needs PKG (see vorkpack --help)");
        return kExitUsage;
    }
    NPackFile package;
    if (!OpenPackage(package, argv[0])) return kExitFailed;
    for (int i = 0; i < package.GetEntryCount(); ++i) {
        NPackFileContent const* entry = package.GetEntry(i);
        std::printf("%s\t%u\t%u\n", entry->name, entry->offset, entry->size);
    }
    package.Close();
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

int RunExtract(int argc, char** argv) {
    if (argc != 2) {
        Fail("extract needs PKG and DIR (see vorkpack --help)");
        return kExitUsage;
    }
    NPackFile package;
    if (!OpenPackage(package, argv[0])) return kExitFailed;
    fs::path const folder = argv[1];

    // Every name is checked before anything is written, so a hostile package writes nothing at all.
    for (int i = 0; i < package.GetEntryCount(); ++i) {
        char const* name = package.GetEntry(i)->name;
        if (char const* why = CheckEntryName(name)) {
            Fail("refusing entry \"%s\": %s", name, why);
            return kExitFailed;
        }
    }
    std::unordered_map<std::string, int> written;
    for (int i = 0; i < package.GetEntryCount(); ++i) {
        std::string const name = package.GetEntry(i)->name;
        // The engine serves the first entry of a name; later ones are never read, so they are not written.
        if (!written.emplace(FoldCase(name), i).second) {
            std::fprintf(stderr, "vorkpack: skipping entry %d \"%s\": an earlier entry has the same name\n", i, name.c_str());
            continue;
        }
        fs::path const target = folder / name;
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        char* bytes = nullptr;
        int size = 0;
        package.ReadFileByIndex(i, &bytes, &size);
        if (bytes == nullptr) {
            Fail("cannot read entry \"%s\" from the package", name.c_str());
            return kExitFailed;
        }
        bool const ok = WriteWholeFile(target, bytes, size);
        delete[] bytes;
        if (!ok) {
            Fail("cannot write %s: %s", target.c_str(), std::strerror(errno));
            return kExitFailed;
        }
    }
    package.Close();
    return kExitOk;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

bool ReadText(char const* path, std::string& text, size_t maxBytes) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
        if (text.size() > maxBytes) break;
    }
    bool const ok = std::ferror(file) == 0 && text.size() <= maxBytes;
    std::fclose(file);
    return ok;
}

}  // namespace vorkpack
