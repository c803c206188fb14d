#include "NStreamMgr.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "NFileUtils.h"
#include "NPackFile.h"
#include "NStream.h"

NStreamMgr* NStreamMgr::instance = nullptr;

namespace {

bool IsFolderAt(char const* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// A regular file: not a folder (which fopen would open for reading), a FIFO or a device (which could block).
bool IsFileAt(char const* path)
{
    return ::FileExists(path);
}

bool EqualsNoCase(char const* a, char const* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// A folder's entries as last listed, and its modification time then. Every name a package holds that is
// not also loose is first looked for in the folder sources without regard to case, which lists a folder
// each time: a start-up would list the program's folder hundreds of times. A listing is used again while
// the folder keeps the time it had (adding, removing or renaming an entry changes it), and only when that
// time was a second older than the listing: a file system keeps times in coarse ticks, and an entry made
// in the same tick just after the listing would leave the time as it was.
struct FolderListing {
    timespec modified;
    std::vector<std::string> names;
};

constexpr time_t kSettledSeconds = 1;

std::mutex& ListingsLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, FolderListing>& Listings()
{
    static std::map<std::string, FolderListing> listings;
    return listings;
}

// The names in the folder (a path, "." for the working folder); false when it cannot be listed.
bool ListFolder(char const* folder, std::vector<std::string>& names)
{
    struct stat info;
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    {
        std::lock_guard<std::mutex> const hold(ListingsLock());
        auto const known = Listings().find(folder);
        if (known != Listings().end() && known->second.modified.tv_sec == info.st_mtim.tv_sec && known->second.modified.tv_nsec == info.st_mtim.tv_nsec) {
            names = known->second.names;
            return true;
        }
    }
    DIR* dir = opendir(folder);
    if (dir == nullptr)
        return false;
    names.clear();
    while (dirent const* entry = readdir(dir))
        names.push_back(entry->d_name);
    closedir(dir);
    std::lock_guard<std::mutex> const hold(ListingsLock());
    if (std::time(nullptr) - info.st_mtim.tv_sec > kSettledSeconds)
        Listings()[folder] = FolderListing{info.st_mtim, names};
    else
        Listings().erase(folder);
    return true;
}

// The entry of folder (a prefix: empty or ending in "/") whose name is part without regard to case and
// which is a folder (wantFolder) or not. When several match, the first in byte order, so that the answer
// does not depend on the order the system lists them in.
bool FindEntryNoCase(NString const& folder, NString const& part, bool wantFolder, NString& found)
{
    std::vector<std::string> names;
    if (!ListFolder(folder.length > 0 ? folder.text : ".", names))
        return false;
    bool any = false;
    for (std::string const& name : names) {
        if (!EqualsNoCase(name.c_str(), part.text))
            continue;
        NString const candidate = folder + NString::FromText(name.c_str());
        if (IsFolderAt(candidate.text) != wantFolder)
            continue;
        if (!any || std::strcmp(name.c_str(), found.text) < 0) {
            found = NString::FromText(name.c_str());
            any = true;
        }
    }
    return any;
}

// The name under the folder with every part that is missing as written matched without regard to case.
// Empty, "." and ".." parts are kept as written.
bool ResolveNoCase(NString const& folder, char const* name, NString& path)
{
    NString current = folder;
    char const* part = name;
    for (;;) {
        char const* const slash = std::strchr(part, '/');
        bool const last = slash == nullptr;
        int const length = last ? static_cast<int>(std::strlen(part)) : static_cast<int>(slash - part);
        NString const partText = NString::FromBytes(part, length);
        if (length == 0 || partText == "." || partText == "..") {
            if (last)
                return false;
            current += partText;
        } else {
            NString const exact = current + partText;
            bool const exactFits = last ? IsFileAt(exact.text) : IsFolderAt(exact.text);
            NString matched;
            if (exactFits)
                matched = partText;
            else if (!FindEntryNoCase(current, partText, !last, matched))
                return false;
            current += matched;
        }
        if (last)
            break;
        current += "/";
        part = slash + 1;
    }
    if (!IsFileAt(current.text))
        return false;
    path = current;
    return true;
}

bool HasLetter(char const* text)
{
    for (; *text != '\0'; ++text) {
        if ((*text >= 'A' && *text <= 'Z') || (*text >= 'a' && *text <= 'z'))
            return true;
    }
    return false;
}

// The path of the file for name in a folder source, when there is one.
bool FindInFolder(NString const& folder, char const* name, NString& path)
{
    path = folder + NString::FromText(name);
    if (IsFileAt(path.text))
        return true;
    return HasLetter(name) && ResolveNoCase(folder, name, path);
}

int ErrorOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// The size of the regular file at the path; -1 when it cannot be opened or measured, or does not fit an int.
int RegularFileSize(char const* path)
{
    FILE* file = OpenRegularFile(path, -1);
    if (file == nullptr)
        return -1;
    long const size = GetOpenFileSize(file);
    std::fclose(file);
    return size >= 0 && size <= INT_MAX ? static_cast<int>(size) : -1;
}

}  // namespace

NStreamMgr* NStreamMgr::GetInstance()
{
    if (instance == nullptr)
        instance = new NStreamMgr();
    return instance;
}

void NStreamMgr::DestroyInstance()
{
    delete instance;
    instance = nullptr;
}

NStreamMgr::NStreamMgr()
{
    NStream::SetSourceOpener(&NStreamMgr::OpenForStream);
}

NStreamMgr::~NStreamMgr()
{
    RemoveAllSources();
    if (NStream::GetSourceOpener() == &NStreamMgr::OpenForStream)
        NStream::SetSourceOpener(nullptr);
}

bool NStreamMgr::AddPackage(char const* path)
{
    if (path == nullptr || path[0] == '\0' || !::FileExists(path))
        return false;
    NPackFile* package = new NPackFile();
    if (!package->OpenForReading(path)) {
        // A package that cannot be read would serve nothing: it is not added.
        delete package;
        return false;
    }
    StreamSource source;
    source.package = package;
    sources.push(source);
    return true;
}

void NStreamMgr::AddFolder(char const* folder)
{
    if (folder == nullptr)
        return;
    StreamSource source;
    source.folder = NString::FromText(folder);
    if (source.folder.length > 0 && source.folder.text[source.folder.length - 1] != '/')
        source.folder += "/";
    sources.push(source);
}

void NStreamMgr::RemovePackage(char const* path)
{
    if (path == nullptr)
        return;
    for (uint32_t i = sources.count; i-- > 0;) {
        NPackFile* const package = sources[i].package;
        if (package == nullptr || package->path == nullptr || std::strcmp(package->path, path) != 0)
            continue;
        package->Close();
        delete package;
        sources.erase(i, 1);
    }
}

void NStreamMgr::RemoveFolder(char const* folder)
{
    if (folder == nullptr)
        return;
    NString const text = NString::FromText(folder);
    for (uint32_t i = sources.count; i-- > 0;) {
        if (!sources[i].IsPackage() && sources[i].folder == text)
            sources.erase(i, 1);
    }
}

void NStreamMgr::RemoveAllSources()
{
    for (uint32_t i = 0; i < sources.count; ++i) {
        if (sources[i].package != nullptr) {
            sources[i].package->Close();
            delete sources[i].package;
            sources[i].package = nullptr;
        }
    }
    sources.free();
}

int NStreamMgr::GetSourceCount() const
{
    return static_cast<int>(sources.count);
}

NStreamMgr::StreamSource const* NStreamMgr::GetSource(int index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= sources.count)
        return nullptr;
    return &sources[static_cast<uint32_t>(index)];
}

int NStreamMgr::FindSourceAndPath(char const* name, int flags, NString& path) const
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    for (uint32_t i = 0; i < sources.count; ++i) {
        StreamSource const& source = sources[i];
        if (source.IsPackage()) {
            if ((flags & kLookInPackages) != 0 && source.package->Contains(name))
                return static_cast<int>(i);
        } else if ((flags & kLookInFolders) != 0 && FindInFolder(source.folder, name, path)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int NStreamMgr::FindSource(char const* name, int flags) const
{
    NString path;
    return FindSourceAndPath(name, flags, path);
}

bool NStreamMgr::FileExists(char const* name, int flags) const
{
    return FindSource(name, flags) >= 0;
}

int NStreamMgr::GetFileSize(char const* name, int flags) const
{
    NString path;
    StreamSource const* const source = GetSource(FindSourceAndPath(name, flags, path));
    if (source == nullptr)
        return -1;
    if (source->IsPackage())
        return source->package->GetFileSize(name);
    return RegularFileSize(path.text);
}

bool NStreamMgr::ReadFile(char const* name, char** buffer, int* size, int flags, bool addTerminator) const
{
    if (buffer == nullptr || size == nullptr)
        return false;
    *buffer = nullptr;
    *size = -1;
    NString path;
    StreamSource const* const source = GetSource(FindSourceAndPath(name, flags, path));
    if (source == nullptr)
        return false;
    if (source->IsPackage())
        return source->package->ReadFile(name, buffer, size);

    FILE* file = OpenRegularFile(path.text, -1);
    if (file == nullptr)
        return false;
    long const length = GetOpenFileSize(file);
    // The size is reported as an int, and the terminator needs one byte more.
    if (length < 0 || length > INT_MAX - 1) {
        std::fclose(file);
        return false;
    }
    char* data = new char[static_cast<size_t>(length) + (addTerminator ? 1 : 0)];
    size_t const read = std::fread(data, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    if (read != static_cast<size_t>(length)) {
        delete[] data;
        return false;
    }
    if (addTerminator)
        data[length] = '\0';
    *buffer = data;
    *size = static_cast<int>(length);
    return true;
}

int NStreamMgr::OpenFile(FILE** file, char const* name, int flags) const
{
    int64_t size = -1;
    return OpenFileSized(file, &size, name, flags);
}

int NStreamMgr::OpenFileSized(FILE** file, int64_t* size, char const* name, int flags) const
{
    if (file == nullptr)
        return EINVAL;
    *file = nullptr;
    *size = -1;
    NString path;
    StreamSource const* const source = GetSource(FindSourceAndPath(name, flags, path));
    if (source != nullptr) {
        if (source->IsPackage()) {
            int const result = source->package->OpenFileAt(file, name);
            if (result == 0) {
                *size = source->package->GetFileSize(name);
            } else if (*file != nullptr) {
                std::fclose(*file);  // opened but not positioned at the entry
                *file = nullptr;
            }
            return result;
        }
    } else if ((flags & kOpenPlainPath) != 0 && name != nullptr && name[0] != '\0') {
        path = NString::FromText(name);
    } else {
        return ENOENT;  // 2: the name is in no source
    }
    errno = 0;
    *file = OpenRegularFile(path.text, -1);
    return *file != nullptr ? 0 : ErrorOr(ENOENT);
}

int NStreamMgr::OpenStream(NStream& stream, char const* name) const
{
    // The stream opens through OpenForStream, which this manager installed when it was created.
    return stream.Open(name, NStream::kModeRead);
}

int NStreamMgr::OpenForStream(FILE** file, int64_t* size, char const* path)
{
    return GetInstance()->OpenFileSized(file, size, path, kLookInSources | kOpenPlainPath);
}

bool NStreamMgr::GetFileLocation(char const* name, int* size, int* offset, char** containerPath, int flags) const
{
    if (size == nullptr || offset == nullptr)
        return false;
    *size = -1;
    *offset = -1;
    NString path;
    StreamSource const* const source = GetSource(FindSourceAndPath(name, flags, path));
    if (source == nullptr)
        return false;
    if (source->IsPackage()) {
        char* packagePath = nullptr;
        bool const found = source->package->GetFileLocation(name, size, offset, &packagePath);
        if (containerPath != nullptr)
            *containerPath = packagePath;
        return found;
    }
    int const length = RegularFileSize(path.text);
    if (length < 0)
        return false;
    *size = length;
    *offset = 0;
    return true;
}

void NStreamMgr::ListFiles(NUtilVector<NString>& out, char const* pattern, bool recursive) const
{
    for (uint32_t i = 0; i < sources.count; ++i) {
        StreamSource const& source = sources[i];
        if (source.IsPackage())
            source.package->ListFiles(out, pattern);
        else if (pattern != nullptr)
            GlobFiles(source.folder.text, pattern, &out, recursive, nullptr);
    }
}
