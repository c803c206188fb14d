#include "NPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "NCore.h"

char const* const kPathRootPart = "$ROOT$";
char const* const kPathHomePart = "~";

namespace {

// Permissions of the per-user folders (private to the user) and of every other folder made here
// (the umask narrows them as usual).
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kFolderMode = 0777;

// First guess for the buffers that system calls fill; they double until the answer fits.
constexpr size_t kInitialPathBuffer = 256;

// The user root's fallback below the home folder.
char const* const kDefaultDataHome = "/.local/share";

bool IsAnchorPart(NString const& part) {
    if (part.EqualsNoCase(kPathHomePart) || part.EqualsNoCase(kPathRootPart)) return true;
    return part.length > 0 && part.text[part.length - 1] == ':';
}

// An anchor that already stands first after collapsing: the root (its text emptied), the home marker or a drive.
bool IsCollapsedAnchor(NString const& part) { return part.length == 0 || IsAnchorPart(part); }

// The text without trailing "/", except that a lone "/" stays.
NString WithoutTrailingSlashes(NString const& path) {
    int end = path.length;
    while (end > 1 && path.text[end - 1] == '/') --end;
    return path.Left(end);
}

char const* NonEmptyEnv(char const* name) {
    char const* value = getenv(name);
    return (value != nullptr && value[0] != 0) ? value : nullptr;
}

// The folder the user folders live in, without a trailing "/"; empty when the environment names none.
NString GetUserRoot() {
    if (char const* userDir = NonEmptyEnv("VORK_USER_DIR")) return WithoutTrailingSlashes(NString::FromText(userDir));
    // XDG_DATA_HOME counts only as an absolute path; anything else is to be ignored.
    char const* xdg = NonEmptyEnv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return WithoutTrailingSlashes(NString::FromText(xdg));
    char const* home = NonEmptyEnv("HOME");
    if (home == nullptr) return NString();
    return WithoutTrailingSlashes(NString::FromText(home)) + kDefaultDataHome;
}

// Creates every missing folder along the path (each prefix ending at a "/", and the whole path).
void MakeFoldersAlong(NString const& path, mode_t mode) {
    for (int i = 1; i <= path.length; ++i) {
        if (i < path.length && path.text[i] != '/') continue;
        NString const prefix = path.Left(i);
        if (!IsDirectory(prefix.text)) mkdir(prefix.text, mode);
    }
}

}  // namespace

NString ConvertBackslashes(NString const& path) { return path.Replace("\\", "/"); }

NUtilVector<NString> SplitPath(NString const& path) {
    NString const converted = ConvertBackslashes(path);
    NUtilVector<NString> parts;
    int start = 0;
    for (int i = 0; i <= converted.length; ++i) {
        if (i < converted.length && converted.text[i] != '/') continue;
        parts.push(converted.Mid(start, i - start));
        start = i + 1;
    }
    if (parts[0].length == 0) parts[0] = kPathRootPart;
    return parts;
}

void CollapsePath(NUtilVector<NString>& parts) {
    uint32_t n = 0;
    while (n < parts.count) {
        NString const& part = parts[n];
        if (part.length == 0 || part == ".") {
            parts.erase(n, 1);
        } else if (IsAnchorPart(part)) {
            parts.erase(0, n);
            if (parts[0].EqualsNoCase(kPathRootPart)) parts[0] = "";
            n = 1;
        } else if (part == ".." && n > 0 && parts[n - 1] != "..") {
            if (n == 1 && IsCollapsedAnchor(parts[0])) {
                // Nothing lies above the root or a drive: the ".." goes and the anchor stays. Above "~"
                // lies a folder that cannot be named without expanding it, so the ".." stays.
                if (parts[0] == kPathHomePart) ++n;
                else parts.erase(n, 1);
            } else {
                parts.erase(n - 1, 2);
                --n;
            }
        } else {
            ++n;
        }
    }
}

NString JoinPath(NUtilVector<NString> const& parts, int trailingMode, bool createFolders) {
    NString joined;
    // No parts name the starting folder itself: never a root.
    if (parts.count == 0) return joined;
    for (uint32_t i = 0; i < parts.count; ++i) {
        joined += parts[i];
        if (i + 1 < parts.count) {
            joined += "/";
            if (createFolders) MakeDirectory(joined.text);
        }
    }
    // A lone root part is the root in every mode, not the empty (relative) path.
    bool const loneRoot = parts.count == 1 && parts[0].length == 0;
    bool trailing = loneRoot;
    if (trailingMode == kPathTrailingSlash) trailing = true;
    else if (trailingMode != kPathNoTrailingSlash && !trailing) trailing = IsDirectory(joined.text);
    if (trailing) {
        joined += "/";
        if (createFolders) MakeDirectory(joined.text);
    }
    return joined;
}

NString CombinePaths(NString const& base, NString const& path, int trailingMode, bool createFolders) {
    NUtilVector<NString> parts = SplitPath(base);
    NUtilVector<NString> const more = SplitPath(path);
    for (uint32_t i = 0; i < more.count; ++i) parts.push(more[i]);
    CollapsePath(parts);
    return JoinPath(parts, trailingMode, createFolders);
}

NString NormalizePath(NString const& path, int trailingMode, bool createFolders) {
    NUtilVector<NString> parts = SplitPath(path);
    CollapsePath(parts);
    return JoinPath(parts, trailingMode, createFolders);
}

bool IsAbsolutePath(NString const& path) {
    NUtilVector<NString> const parts = SplitPath(path);
    return parts.count > 0 && parts[0].EqualsNoCase(kPathHomePart);
}

bool IsRelativePath(NString const& path) { return !IsAbsolutePath(path); }

NString MakeAbsolutePath(NString const& path, int trailingMode, bool createFolders) {
    if (IsAbsolutePath(path)) return NormalizePath(path, trailingMode, createFolders);
    return CombinePaths(GetCurrentDirectory(), path, trailingMode, createFolders);
}

NString MakeRelativePath(NString const& from, NString const& to, int trailingMode, bool createFolders) {
    // Joined without a trailing "/": an existing folder's final "/" would split into one more part of from.
    NUtilVector<NString> const fromParts = SplitPath(MakeAbsolutePath(from, kPathNoTrailingSlash, false));
    NUtilVector<NString> const toParts = SplitPath(MakeAbsolutePath(to, kPathNoTrailingSlash, false));
    uint32_t common = 0;
    while (common < fromParts.count && common < toParts.count && fromParts[common].EqualsNoCase(toParts[common])) ++common;
    NUtilVector<NString> parts;
    for (uint32_t i = common; i < fromParts.count; ++i) parts.push(NString(".."));
    for (uint32_t i = common; i < toParts.count; ++i) parts.push(toParts[i]);
    CollapsePath(parts);
    return JoinPath(parts, trailingMode, createFolders);
}

NString GetCurrentDirectory() {
    for (size_t size = kInitialPathBuffer;; size *= 2) {
        std::unique_ptr<char[]> buffer(new char[size]);
        if (getcwd(buffer.get(), size) != nullptr) return NString::FromText(buffer.get());
        if (errno != ERANGE) return NString();
    }
}

NString GetPathExtension(NString const& path) {
    int lastDot = -1;  // in the last part only: a separator forgets earlier dots
    for (int i = 0; i < path.length; ++i) {
        char const c = path.text[i];
        if (c == '/' || c == '\\') lastDot = -1;
        else if (c == '.') lastDot = i;
    }
    return lastDot < 0 ? NString() : path.Mid(lastDot + 1, path.length - lastDot - 1);
}

bool IsDirectory(char const* path) {
    if (path == nullptr || path[0] == 0) return false;
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int MakeDirectory(char const* path) {
    if (path == nullptr || path[0] == 0) return -1;
    return mkdir(path, kFolderMode);
}

namespace {

// The publisher's product folder under the user root, ending in "/"; its folders made along it only when
// asked. Empty without a user root, publisher or product.
NString ProductFolder(char const* publisher, char const* product, bool create) {
    if (publisher == nullptr || publisher[0] == 0 || product == nullptr || product[0] == 0) return NString();
    NString const root = GetUserRoot();
    if (root.length == 0) return NString();
    NString path = root;
    if (path != "/") path += "/";
    path += publisher;
    path += "/";
    path += product;
    if (create) MakeFoldersAlong(path, kPrivateFolderMode);
    path += "/";
    return path;
}

NString UserDataPath(char const* product, char const* subFolder, bool createProduct, bool createSubFolder) {
    NCore* core = NCore::GetInstance();
    if (core == nullptr) return NString();
    NString path = ProductFolder(core->GetPublisherName(), product, createProduct);
    if (path.length == 0) return path;
    if (subFolder != nullptr && subFolder[0] != 0) {
        path += subFolder;
        if (createSubFolder) MakeDirectory(path.text);
    }
    return path;
}

}  // namespace

NString GetApplicationSupportPath(char const* publisher, char const* product) { return ProductFolder(publisher, product, true); }

NString GetUserDataPath(char const* product, char const* subFolder, bool create) { return UserDataPath(product, subFolder, true, create); }

NString FindUserDataPath(char const* product, char const* subFolder) { return UserDataPath(product, subFolder, false, false); }

NString GetUserDataFilePath(NString const& relativePath, int trailingMode) {
    NCore* core = NCore::GetInstance();
    if (core == nullptr) return NString();
    NString const base = GetUserDataPath(core->GetLocalAppDataPathName(), "", false);
    if (base.length == 0) return base;
    return CombinePaths(base, relativePath, trailingMode, true);
}

NString GetBundleResourcesDirectory() {
    if (char const* dataDir = NonEmptyEnv("VORK_DATA_DIR")) return MakeAbsolutePath(NString::FromText(dataDir), kPathNoTrailingSlash, false);
    for (size_t size = kInitialPathBuffer;; size *= 2) {
        std::unique_ptr<char[]> buffer(new char[size]);
        ssize_t const length = readlink("/proc/self/exe", buffer.get(), size);
        if (length < 0) return NString();
        if (static_cast<size_t>(length) < size) {
            NString const exe = NString::FromBytes(buffer.get(), static_cast<int>(length));
            int slash = exe.length - 1;
            while (slash > 0 && exe.text[slash] != '/') --slash;
            return slash <= 0 ? NString("/") : exe.Left(slash);
        }
        // A full buffer may hold a cut-off path: try again with more room.
    }
}

bool GetBundleResourcesPath(char* buffer, unsigned long size) {
    if (buffer == nullptr || size == 0) return false;
    NString const folder = GetBundleResourcesDirectory();
    if (folder.length == 0 || static_cast<unsigned long>(folder.length) + 1 > size) {
        buffer[0] = 0;
        return false;
    }
    memcpy(buffer, folder.text, static_cast<size_t>(folder.length) + 1);
    return true;
}
