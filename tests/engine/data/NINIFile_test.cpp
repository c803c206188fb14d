/*
 * Exercises an ini store made of sections that hold keys and values, both hashed strings. Tests
 * fill it from memory, by single SetValue calls or from a file in a temporary folder, then read it
 * back by lookup or compare the exact bytes it writes. Get sits under most of the content checks
 * and turns a lookup into a plain string. A store must survive a save and reload unchanged, and a
 * failed load must leave it empty.
 */
#include "NINIFile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestFiles.h"

namespace {

class NINIFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test works with
        // an unusable folder.
        ASSERT_TRUE(temp.IsValid());
        folder = temp.Path();
    }

    TempFolder temp{"vork_ini"};
    std::string folder;
};

// The output starts as a marker, and a failed lookup leaves it alone, so "<missing>" means no such
// entry while "" means a stored empty value. A null section selects the entries that stand before
// the first header.
std::string Get(NINIFile const& file, char const* section, char const* key) {
    NString out("<missing>");
    file.GetValue(section != nullptr ? NHashedString(section) : gNullHashedString, NHashedString(key), out);
    return out.text;
}

}  // namespace

TEST_F(NINIFileTest, LoadsEntriesWithTheAskedCaseRules) {
    // The two headers and the two keys differ only in case, so the flags decide whether they
    // merge. The length passed below leaves out the literal's terminator.
    char const text[] = "early=0\n[Video]\nWidth = 640\n[video]\nwidth = 800\n";
    NINIFile insensitive;
    insensitive.LoadFromMemory(text, static_cast<int>(sizeof(text) - 1), false, false);
    EXPECT_EQ(insensitive.sections.count, 2u);  // the null section and Video
    EXPECT_EQ(Get(insensitive, nullptr, "early"), "0");
    EXPECT_EQ(Get(insensitive, "VIDEO", "WIDTH"), "800");  // the later line replaced the value

    NINIFile sensitive;
    sensitive.LoadFromMemory(text, static_cast<int>(sizeof(text) - 1), true, true);
    // The null section, Video and video: with case kept, neither header joins the other and both
    // values survive.
    EXPECT_EQ(sensitive.sections.count, 3u);
    NString out;
    EXPECT_TRUE(sensitive.GetValue(NHashedString("Video", true), NHashedString("Width", true), out));
    EXPECT_TRUE(out == "640");
    EXPECT_TRUE(sensitive.GetValue(NHashedString("video", true), NHashedString("width", true), out));
    EXPECT_TRUE(out == "800");
}

TEST_F(NINIFileTest, MissingValuesLeaveTheOutputUntouched) {
    NINIFile file;
    file.SetValue(NHashedString("S"), NHashedString("k"), NString("v"));
    NString out("keep");
    EXPECT_FALSE(file.GetValue(NHashedString("S"), NHashedString("other"), out));
    EXPECT_FALSE(file.GetValue(NHashedString("T"), NHashedString("k"), out));
    EXPECT_TRUE(out == "keep");
    EXPECT_TRUE(file.HasValue(NHashedString("S"), NHashedString("k")));
    EXPECT_FALSE(file.HasValue(NHashedString("T"), NHashedString("k")));
    file.Clear();
    EXPECT_EQ(file.sections.count, 0u);
}

TEST_F(NINIFileTest, SaveWritesHeadersKeysAndBlankLinesBetweenSections) {
    // Sections named so that A's hashed value is the smaller: registered in a bucket order we check.
    NHashedString const a("SaveTestA");
    NHashedString const b("SaveTestB");
    // Which name hashes lower is not fixed here, so the comparison decides it and the expected
    // text follows.
    NHashedString const first = a < b ? a : b;
    NHashedString const second = a < b ? b : a;
    NINIFile file;
    file.SetValue(first, NHashedString("k"), NString("v"));
    file.sections[second];  // a section without keys still gets its header
    std::string const path = folder + "/out.ini";
    ASSERT_TRUE(file.Save(path.c_str()));
    // With SaveTestA first this reads "[SaveTestA]", "k: v", an empty line, "[SaveTestB]", each
    // ended by CR LF. The empty line separates sections, so none follows the last.
    std::string const expected =
        std::string("[") + first.GetString() + "]\r\n" + NHashedString("k").GetString() + ": v\r\n\r\n[" + second.GetString() + "]\r\n";
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(NINIFileTest, EntriesBeforeTheFirstHeaderAreSavedWithoutOne) {
    NINIFile file;
    file.SetValue(gNullHashedString, NHashedString("top"), NString("1"));
    NString text;
    file.WriteText(text);
    // The key is written as the text first registered for it in the run.
    EXPECT_TRUE(text == (std::string(NHashedString("top").GetString()) + ": 1\r\n").c_str()) << text.text;
}

TEST_F(NINIFileTest, SavedTextLoadsBackTheSameStore) {
    NINIFile file;
    file.SetValue(gNullHashedString, NHashedString("Top"), NString("0"));
    // Saved as "Name: a value: with = separators". Only the first separator splits a line, so
    // those inside the value come back intact.
    file.SetValue(NHashedString("Round"), NHashedString("Name"), NString("a value: with = separators"));
    file.SetValue(NHashedString("Round"), NHashedString("Empty"), NString(""));
    file.SetValue(NHashedString("Trip"), NHashedString("Long"), NString(std::string(700, 'z').c_str()));
    std::string const path = folder + "/round.ini";
    ASSERT_TRUE(file.Save(path.c_str()));

    NINIFile back;
    ASSERT_TRUE(back.Load(path.c_str(), true, false, false));
    // The null section, Round and Trip. The lookups below use lower case, which works because the
    // file was loaded without regard to case.
    EXPECT_EQ(back.sections.count, 3u);
    EXPECT_EQ(Get(back, nullptr, "top"), "0");
    EXPECT_EQ(Get(back, "round", "name"), "a value: with = separators");
    EXPECT_EQ(Get(back, "round", "empty"), "");
    EXPECT_EQ(Get(back, "trip", "long"), std::string(700, 'z'));
}

TEST_F(NINIFileTest, MissingOrEmptyPlainFilesLeaveTheStoreEmpty) {
    NINIFile file;
    // The store is filled before each load, so a count of zero shows that a failed load also drops
    // the old content.
    file.SetValue(NHashedString("S"), NHashedString("k"), NString("v"));
    EXPECT_FALSE(file.Load((folder + "/absent.ini").c_str(), true, false, false));
    EXPECT_EQ(file.sections.count, 0u);

    std::string const empty = folder + "/empty.ini";
    WriteFileBytes(empty, "");
    file.SetValue(NHashedString("S"), NHashedString("k"), NString("v"));
    EXPECT_FALSE(file.Load(empty.c_str(), true, false, false));
    EXPECT_EQ(file.sections.count, 0u);
    EXPECT_FALSE(file.Save((folder + "/no/such/folder/x.ini").c_str()));
}
