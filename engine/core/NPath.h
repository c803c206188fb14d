#pragma once
// Path utilities and the user's folders. Paths are growable NStrings: no path is ever truncated to fit a
// buffer; where a caller's buffer is too small the call fails.
//
// A path splits into parts at "/" (backslashes count as "/"). Special parts: "$ROOT$" stands for the
// empty first part of a path that begins with "/", "~" is the home marker (kept as written, never
// expanded), and a part ending in ":" is a drive; each of these discards the parts before it when a
// path is collapsed.
//
// User folders (Linux): the root is $VORK_USER_DIR when set (tests and scripted runs), else
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; below it the publisher folder and then
// the product folder. The resources folder is $VORK_DATA_DIR when set, else the executable's folder.

#include "NString.h"
#include "NUtilVector.h"

// Trailing modes of JoinPath and the functions built on it.
constexpr int kPathTrailingAuto = 0;       // "/" after the last part when the joined path is an existing folder
constexpr int kPathNoTrailingSlash = 1;    // no "/" after the last part
constexpr int kPathTrailingSlash = 2;      // "/" after the last part (the path names a folder)

extern char const* const kPathRootPart;    // "$ROOT$"
extern char const* const kPathHomePart;    // "~"

NString ConvertBackslashes(NString const& path);  // every backslash turned into "/"
// Backslashes converted, split at every "/" keeping empty parts; an empty first part becomes "$ROOT$".
NUtilVector<NString> SplitPath(NString const& path);
void CollapsePath(NUtilVector<NString>& parts);   // drops "" and ".", resolves "..", lets anchors discard what precedes them
// Parts joined with "/"; createFolders creates the folder at every "/" written (and the whole path when a final "/" is written).
NString JoinPath(NUtilVector<NString> const& parts, int trailingMode, bool createFolders);
NString CombinePaths(NString const& base, NString const& path, int trailingMode, bool createFolders);  // base's parts then path's, collapsed, joined
NString NormalizePath(NString const& path, int trailingMode, bool createFolders);  // collapsed and joined
bool IsAbsolutePath(NString const& path);  // the first part is "~" (case ignored); see MakeAbsolutePath for rooted paths
bool IsRelativePath(NString const& path);  // !IsAbsolutePath
// Normalised when IsAbsolutePath, else the current folder combined with the path (a rooted path discards the current folder).
NString MakeAbsolutePath(NString const& path, int trailingMode, bool createFolders);
NString MakeRelativePath(NString const& from, NString const& to, int trailingMode, bool createFolders);  // the path from the folder from to to
NString GetCurrentDirectory();             // the working folder; empty when the system cannot report it
NString GetPathExtension(NString const& path);  // text after the last "." of the last part; empty without one
bool IsDirectory(char const* path);        // an existing folder (false for null or empty)
int MakeDirectory(char const* path);       // mkdir with permissions 0777 (less the umask); the system call's result (0 or -1)

// "<user root>/<publisher>/<product>/", every missing folder along it created with permissions 0700;
// empty when there is no user root or publisher or product is null/empty.
NString GetApplicationSupportPath(char const* publisher, char const* product);
// GetApplicationSupportPath with the core's publisher, followed by subFolder; when subFolder is non-empty and
// create is set, that last folder is created (0777). Empty when there is no user folder.
NString GetUserDataPath(char const* product, char const* subFolder, bool create);
// The same path with nothing made on the disk, for a look that must leave the user's folders as they are.
NString FindUserDataPath(char const* product, char const* subFolder);
// The user-data folder (the core's product, no sub-folder) combined with the relative path, creating folders.
NString GetUserDataFilePath(NString const& relativePath, int trailingMode);
// The resources folder (no trailing "/"); empty when it cannot be found.
NString GetBundleResourcesDirectory();
// The same into a caller's buffer; false (and an empty buffer when size > 0) when it does not fit or is unknown.
bool GetBundleResourcesPath(char* buffer, unsigned long size);
