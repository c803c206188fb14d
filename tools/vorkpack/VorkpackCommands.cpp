#include "VorkpackCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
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

// A name as a terminal shows it safely: control bytes and the backslash as "\\xHH", the rest as it is.
std::string EscapeName(char const* name) {
    std::string out;
    for (char const* p = name; *p != '\0'; ++p) {
        unsigned char const c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The descriptor that closes itself.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int value) : fd(value) {}
    Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (fd >= 0) close(fd);
        fd = other.fd;
        other.fd = -1;
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// Opens (making it when missing) the folder part inside parent without following a link: a link the
// target folder already holds is refused, never written through. why names the failure.
Descriptor OpenFolderIn(int parent, std::string const& part, std::string& why) {
    if (mkdirat(parent, part.c_str(), 0755) != 0 && errno != EEXIST) {
        why = std::strerror(errno);
        return Descriptor();
    }
    int const fd = openat(parent, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) why = errno == ELOOP || errno == ENOTDIR ? "a link or a file is in the way" : std::strerror(errno);
    return Descriptor(fd);
}

// Splits a checked entry name at its "/" separators.
std::vector<std::string> SplitName(std::string const& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t const slash = name.find('/', start);
        parts.push_back(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// What is already at a path inside the target folder that extracting must not go through or replace: a
// link anywhere, a folder where a file goes, or anything but a folder where a folder goes. Null when the
// way is clear (missing parts are made later).
char const* CheckExisting(fs::path const& path, bool wantFolder) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return nullptr;
    if (S_ISLNK(info.st_mode)) return "a symbolic link is there";
    if (wantFolder && !S_ISDIR(info.st_mode)) return "something that is not a folder is there";
    if (!wantFolder && !S_ISREG(info.st_mode)) return "something that is not a regular file is there";
    return nullptr;
}

}  // namespace

char const* CheckEntryName(char const* name) {
    if (name == nullptr || name[0] == '\0') return "empty name";
    size_t const length = std::strlen(name);
    if (length > static_cast<size_t>(NPackFileContent::kMaxNameLength)) return "name longer than a package entry allows";
    if (name[0] == '/' || name[0] == '\\') return "absolute name";
    if (length >= 2 && name[1] == ':') return "absolute name (drive letter)";
    if (std::strchr(name, '\\') != nullptr) return "backslash in name";
    for (char const* p = name; *p != '\0'; ++p) {
        unsigned char const c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) return "control byte in name";
    }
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
        std::printf("%s\t%u\t%u\n", EscapeName(entry->name).c_str(), entry->offset, entry->size);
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

    // The whole directory is checked, every entry read and the target folder looked at before anything
    // is written, so that a hostile package or folder writes nothing at all.
    struct Item {
        int index;
        std::string name;
        std::vector<std::string> parts;
        std::unique_ptr<char[]> bytes;
        int size;
    };
    std::vector<Item> items;
    std::unordered_map<std::string, std::string> files;  // case-folded name -> name, of the entries written
    std::set<std::string> folders;                       // case-folded folder names the entries need
    for (int i = 0; i < package.GetEntryCount(); ++i) {
        char const* name = package.GetEntry(i)->name;
        if (char const* why = CheckEntryName(name)) {
            Fail("refusing entry \"%s\": %s", EscapeName(name).c_str(), why);
            return kExitFailed;
        }
        // The engine serves the first entry of a name; later ones are never read, so they are not written.
        if (!files.emplace(FoldCase(name), name).second) {
            std::fprintf(stderr, "vorkpack: skipping entry %d \"%s\": an earlier entry has the same name\n", i, name);
            continue;
        }
        Item item{i, name, SplitName(name), nullptr, 0};
        std::string prefix;
        for (size_t p = 0; p + 1 < item.parts.size(); ++p) {
            prefix += (p > 0 ? "/" : "") + item.parts[p];
            folders.insert(FoldCase(prefix));
        }
        items.push_back(std::move(item));
    }
    for (Item const& item : items) {
        if (folders.count(FoldCase(item.name)) != 0) {
            Fail("refusing entry \"%s\": it is also a folder of other entries", item.name.c_str());
            return kExitFailed;
        }
    }
    for (Item& item : items) {
        char* bytes = nullptr;
        package.ReadFileByIndex(item.index, &bytes, &item.size);
        if (bytes == nullptr) {
            Fail("cannot read entry \"%s\" from the package", item.name.c_str());
            return kExitFailed;
        }
        item.bytes.reset(bytes);
        fs::path path = folder;
        for (size_t p = 0; p < item.parts.size(); ++p) {
            path /= item.parts[p];
            if (char const* why = CheckExisting(path, p + 1 < item.parts.size())) {
                Fail("refusing to write %s: %s", path.c_str(), why);
                return kExitFailed;
            }
        }
    }
    package.Close();

    std::error_code error;
    fs::create_directories(folder, error);
    Descriptor root(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0) {
        Fail("cannot open the folder %s: %s", folder.c_str(), std::strerror(errno));
        return kExitFailed;
    }
    for (Item const& item : items) {
        // Every folder and the file are made relative to the folder above them, never following a link,
        // so nothing that appears meanwhile can lead the writes outside the target folder.
        Descriptor parent(dup(root.fd));
        std::string why;
        for (size_t p = 0; p + 1 < item.parts.size() && parent.fd >= 0; ++p) parent = OpenFolderIn(parent.fd, item.parts[p], why);
        Descriptor file;
        if (parent.fd >= 0) {
            file = Descriptor(openat(parent.fd, item.parts.back().c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
            struct stat info;
            if (file.fd < 0) why = errno == ELOOP ? "a symbolic link is there" : std::strerror(errno);
            else if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) why = "something that is not a regular file is there";
            else if (ftruncate(file.fd, 0) != 0) why = std::strerror(errno);
            else why.clear();
        }
        size_t const size = static_cast<size_t>(item.size);
        bool ok = why.empty();
        for (size_t done = 0; ok && done < size;) {
            ssize_t const written = write(file.fd, item.bytes.get() + done, size - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                why = std::strerror(errno);
                ok = false;
                break;
            }
            done += static_cast<size_t>(written);
        }
        if (ok && close(file.fd) != 0) {
            why = std::strerror(errno);
            ok = false;
        }
        if (ok) file.fd = -1;
        if (!ok) {
            Fail("cannot write %s: %s", (folder / item.name).c_str(), why.c_str());
            return kExitFailed;
        }
    }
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
    // Only a regular file: a FIFO would block, a folder or device is no text.
    int const fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info;
    if (fd < 0) return false;
    FILE* file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        close(fd);
        return false;
    }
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

std::vector<std::string> SplitLines(std::string const& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace vorkpack
