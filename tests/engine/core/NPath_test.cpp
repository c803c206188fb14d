/*
 * Checks the path functions in two groups. The plain tests cover splitting, collapsing and joining
 * path text, and converting between absolute and relative paths. The NPathFolders tests also work
 * on the disk and on environment variables, which choose the user and resource folders. Both the
 * environment and the working folder belong to the whole process, so the fixture puts them back
 * after each test. Paths that can't be built come back empty.
 */
#include "NPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestFiles.h"

namespace {

// Copies by the stored length, so the result stays valid after a temporary NString is gone.
std::string Str(NString const& text) { return std::string(text.text, static_cast<size_t>(text.length)); }

// Joins the parts with "|" so one string comparison covers their count, order and text. Empty
// parts stay visible, as in "a||b|".
std::string Parts(NUtilVector<NString> const& parts) {
    std::string joined;
    for (uint32_t i = 0; i < parts.count; ++i) joined += (i ? "|" : "") + Str(parts[i]);
    return joined;
}

// Saves the environment variables that steer the folders and restores them afterwards; makes a fresh temporary folder.
class NPathFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(tempFolder.IsValid());
        temp = tempFolder.Path();
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
        savedCwd = cwd;
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by then.
    void TearDown() override { EXPECT_EQ(0, chdir(savedCwd.c_str())); }
    // Returns the permission bits alone. A missing path gives 0, which matches no expected mode.
    static mode_t Mode(std::string const& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    ScopedEnvVar userDir{"VORK_USER_DIR"}, xdgDataHome{"XDG_DATA_HOME"}, home{"HOME"}, dataDir{"VORK_DATA_DIR"};
    TempFolder tempFolder{"vork_path"};
    std::string temp, savedCwd;
};

}  // namespace

TEST(NPath, SplitPath) {
    struct Case {
        char const* path;
        char const* parts;
    };
    // An empty first part becomes the "$ROOT$" marker, which is why "" and "/a" both start with
    // it. Later empty parts are kept here and dropped only on collapsing.
    Case const cases[] = {
        {"a\\b/c", "a|b|c"},
        {"/a", "$ROOT$|a"},
        {"", "$ROOT$"},
        {"a//b/", "a||b|"},
        {"~/x", "~|x"},
    };
    for (Case const& c : cases) EXPECT_EQ(c.parts, Parts(SplitPath(c.path))) << c.path;
}

TEST(NPath, NormalizePath) {
    struct Case {
        char const* path;
        int mode;
        char const* normalized;
    };
    // A ".." cancels the part before it or stays if none is left: in "a/../../b" the first removes
    // "a" and the second remains. A "~", a drive or the root marker in the middle discards what
    // precedes it, and the marker is matched ignoring case.
    Case const cases[] = {
        {"/a/./b/../c", kPathNoTrailingSlash, "/a/c"},
        {"a/../../b", kPathNoTrailingSlash, "../b"},
        {"x/~/y", kPathNoTrailingSlash, "~/y"},
        {"x/C:/y", kPathNoTrailingSlash, "C:/y"},
        {"x//y", kPathTrailingSlash, "x/y/"},
        {"a\\b\\..\\c", kPathNoTrailingSlash, "a/c"},
        {"x/$root$/y", kPathNoTrailingSlash, "/y"},
        {"../../a", kPathNoTrailingSlash, "../../a"},
        {"a/b/../..", kPathNoTrailingSlash, ""},
        // Nothing lies above the root or a drive; above "~" lies what cannot be named.
        {"/../a", kPathNoTrailingSlash, "/a"},
        {"/..", kPathNoTrailingSlash, "/"},
        {"C:/../a", kPathNoTrailingSlash, "C:/a"},
        {"~/../a", kPathNoTrailingSlash, "~/../a"},
        // The root alone stays the root in every mode, and no parts never become the root.
        {"/", kPathNoTrailingSlash, "/"},
        {"/", kPathTrailingSlash, "/"},
        {".", kPathTrailingSlash, ""},
    };
    for (Case const& c : cases) EXPECT_EQ(c.normalized, Str(NormalizePath(c.path, c.mode, false))) << c.path;
}

TEST(NPath, PathExtensionAndAbsoluteness) {
    // The text after the last dot of the last part counts. A dot in a folder name doesn't, whether
    // "/" or a backslash follows that folder.
    EXPECT_EQ("gz", Str(GetPathExtension("dir.old/name.tar.gz")));
    EXPECT_EQ("", Str(GetPathExtension("dir.old/name")));
    EXPECT_EQ("", Str(GetPathExtension("dir.old\\name")));
    EXPECT_EQ("", Str(GetPathExtension("name.")));
    EXPECT_EQ("txt", Str(GetPathExtension("a/.b/c.txt")));

    EXPECT_TRUE(IsAbsolutePath("~/a"));
    EXPECT_TRUE(IsAbsolutePath("~"));
    EXPECT_FALSE(IsAbsolutePath("/a"));  // rooted paths are made absolute by collapsing instead
    EXPECT_FALSE(IsAbsolutePath("a/~"));
    EXPECT_TRUE(IsRelativePath("a/b"));
    // Each backslash becomes one "/", and doubled separators aren't merged.
    EXPECT_EQ("X//Y//", Str(ConvertBackslashes("X\\\\Y\\/")));
}

TEST(NPath, AbsoluteAndRelativePaths) {
    std::string const cwd = Str(GetCurrentDirectory());
    // With an empty working folder the next expectation would shrink to "/a/b" and lose its
    // meaning.
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(cwd + "/a/b", Str(MakeAbsolutePath("a/b", kPathNoTrailingSlash, false)));
    EXPECT_EQ("/a/b", Str(MakeAbsolutePath("/a/b", kPathNoTrailingSlash, false)));
    EXPECT_EQ("~/a", Str(MakeAbsolutePath("~/a", kPathNoTrailingSlash, false)));

    // The shared part "a" is skipped, one ".." leaves "b", and "c/d" follows.
    EXPECT_EQ("../c/d", Str(MakeRelativePath("/a/b", "/a/c/d", kPathNoTrailingSlash, false)));
    EXPECT_EQ("../c/d/", Str(MakeRelativePath("/A/b", "/a/c/d", kPathTrailingSlash, false)));  // parts compared ignoring case
    EXPECT_EQ("", Str(MakeRelativePath("/a/b", "/a/b", kPathNoTrailingSlash, false)));
    // An existing folder as the starting point: its parts are not miscounted by a trailing "/".
    EXPECT_EQ("x", Str(MakeRelativePath("/tmp", "/tmp/x", kPathNoTrailingSlash, false)));
}

TEST_F(NPathFolders, JoinPathCreatesEveryFolderAlongThePath) {
    NUtilVector<NString> parts = SplitPath((temp + "/one/two/three").c_str());
    // Collapses the parts in place; both joins below reuse them.
    CollapsePath(parts);
    EXPECT_EQ(temp + "/one/two/three", Str(JoinPath(parts, kPathNoTrailingSlash, true)));
    EXPECT_TRUE(IsDirectory((temp + "/one/two").c_str()));
    EXPECT_FALSE(IsDirectory((temp + "/one/two/three").c_str()));  // no final "/": the last part is not made
    // The final "/" marks the last part as a folder too, so this call makes "three". It has to
    // come after the check that "three" is absent.
    EXPECT_EQ(temp + "/one/two/three/", Str(JoinPath(parts, kPathTrailingSlash, true)));
    EXPECT_TRUE(IsDirectory((temp + "/one/two/three").c_str()));
    // The automatic mode appends "/" for an existing folder only.
    EXPECT_EQ(temp + "/one/", Str(NormalizePath((temp + "/one").c_str(), kPathTrailingAuto, false)));
    EXPECT_EQ(temp + "/none", Str(NormalizePath((temp + "/none").c_str(), kPathTrailingAuto, false)));
    EXPECT_FALSE(IsDirectory(nullptr));
    EXPECT_FALSE(IsDirectory(""));
}

TEST_F(NPathFolders, LongPathsAreNeverCut) {
    // Deeper than any fixed 260- or 4096-byte buffer, made one relative step at a time.
    std::string const step(100, 'd');
    ASSERT_EQ(0, chdir(temp.c_str()));
    std::string expected = temp;
    // 45 steps of 101 bytes add 4545 to the temporary path. Each call gets only a 100-byte name,
    // because Linux refuses a single path argument beyond 4096 bytes.
    for (int i = 0; i < 45; ++i) {
        ASSERT_EQ(0, MakeDirectory(step.c_str()));
        ASSERT_EQ(0, chdir(step.c_str()));
        expected += "/" + step;
    }
    std::string const cwd = Str(GetCurrentDirectory());
    EXPECT_EQ(expected.size(), cwd.size());
    EXPECT_EQ(expected, cwd);
    EXPECT_EQ(expected + "/f.txt", Str(MakeAbsolutePath("f.txt", kPathNoTrailingSlash, false)));
}

TEST_F(NPathFolders, UserFolderRootFollowsTheEnvironment) {
    // The override wins over the other variables, and its trailing slashes are dropped before the
    // publisher is added.
    setenv("VORK_USER_DIR", (temp + "/user//").c_str(), 1);
    EXPECT_EQ(temp + "/user/Pub/Prod/", Str(GetApplicationSupportPath("Pub", "Prod")));
    EXPECT_EQ(0700u, Mode(temp + "/user"));
    EXPECT_EQ(0700u, Mode(temp + "/user/Pub"));
    EXPECT_EQ(0700u, Mode(temp + "/user/Pub/Prod"));

    unsetenv("VORK_USER_DIR");
    setenv("XDG_DATA_HOME", (temp + "/xdg").c_str(), 1);
    EXPECT_EQ(temp + "/xdg/Pub/Prod/", Str(GetApplicationSupportPath("Pub", "Prod")));

    // A relative XDG_DATA_HOME is passed over, so the root falls back to .local/share under HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", (temp + "/home").c_str(), 1);
    EXPECT_EQ(temp + "/home/.local/share/Pub/Prod/", Str(GetApplicationSupportPath("Pub", "Prod")));
    EXPECT_TRUE(IsDirectory((temp + "/home/.local/share/Pub/Prod").c_str()));

    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(0, GetApplicationSupportPath("Pub", "Prod").length);
    // A usable root is set again, so the empty results below can only come from the missing
    // publisher or product.
    setenv("VORK_USER_DIR", temp.c_str(), 1);
    EXPECT_EQ(0, GetApplicationSupportPath(nullptr, "Prod").length);
    EXPECT_EQ(0, GetApplicationSupportPath("Pub", "").length);
}

TEST_F(NPathFolders, UserDataPaths) {
    setenv("VORK_USER_DIR", temp.c_str(), 1);
    std::string const product = temp + "/Halvane/VORK Core/";  // the plain core's publisher and product
    EXPECT_EQ(product + "Config/", Str(GetUserDataPath("VORK Core", "Config/", true)));
    EXPECT_TRUE(IsDirectory((product + "Config").c_str()));
    // With false the path is still returned, but no folder is made.
    EXPECT_EQ(product + "Logs/", Str(GetUserDataPath("VORK Core", "Logs/", false)));
    EXPECT_FALSE(IsDirectory((product + "Logs").c_str()));
    EXPECT_EQ(product, Str(GetUserDataPath("VORK Core", nullptr, true)));

    // The trailing mode treats the whole path as a folder and creates it, with the backslash read
    // as a separator. Without it, as for a.sav below, the last part is left as a file name.
    EXPECT_EQ(product + "Saves/Slot 1/", Str(GetUserDataFilePath("Saves\\Slot 1", kPathTrailingSlash)));
    EXPECT_TRUE(IsDirectory((product + "Saves/Slot 1").c_str()));
    EXPECT_EQ(product + "Saves/a.sav", Str(GetUserDataFilePath("Saves/./a.sav", kPathNoTrailingSlash)));
    EXPECT_FALSE(IsDirectory((product + "Saves/a.sav").c_str()));

    unsetenv("VORK_USER_DIR");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(0, GetUserDataPath("VORK Core", "Config/", true).length);
    EXPECT_EQ(0, GetUserDataFilePath("Saves", kPathTrailingSlash).length);  // never a path relative to the working folder
}

TEST_F(NPathFolders, ResourcesFolder) {
    unsetenv("VORK_DATA_DIR");
    // Without the override the resources are expected beside the running program, whose path Linux
    // gives through this link.
    std::string const exeFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(exeFolder, Str(GetBundleResourcesDirectory()));

    // The test makes neither this folder nor "rel/data", so an override is returned whether or not
    // it exists.
    setenv("VORK_DATA_DIR", (temp + "/data/").c_str(), 1);
    EXPECT_EQ(temp + "/data", Str(GetBundleResourcesDirectory()));
    ASSERT_EQ(0, chdir(temp.c_str()));
    setenv("VORK_DATA_DIR", "rel/data", 1);
    // Compared with the reported working folder rather than temp, since the system resolves links
    // in the path it reports.
    EXPECT_EQ(Str(GetCurrentDirectory()) + "/rel/data", Str(GetBundleResourcesDirectory()));

    std::string const folder = Str(GetBundleResourcesDirectory());
    // Exactly the text plus its terminator. The "?" filling shows that the terminator is really
    // written.
    std::string buffer(folder.size() + 1, '?');
    EXPECT_TRUE(GetBundleResourcesPath(&buffer[0], buffer.size()));
    EXPECT_EQ(folder, std::string(buffer.c_str()));
    // One byte short: refused, never cut.
    EXPECT_FALSE(GetBundleResourcesPath(&buffer[0], folder.size()));
    // A refusal leaves an empty string, so a caller that ignores the result reads no partial path.
    EXPECT_EQ('\0', buffer[0]);
    EXPECT_FALSE(GetBundleResourcesPath(nullptr, 10));
}
