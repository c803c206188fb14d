/*
 * Checks how a text is found for a key path made of file, section and key: first in the files of
 * the current language, then in the default ones, and otherwise as a bracketed placeholder.
 * Default files are registered and then loaded in two passes, and a language is laid over them
 * from a known prefix or from the user's localisation folder. Further tests cover the masking test
 * mode, the refusal of names that are paths, the share of translated keys, and the CSV export,
 * which is built from the default files.
 */
#include "NLocMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "NAtomicFile.h"
#include "NINIFile.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

// Data sources: the default files at the top of a folder source, a known language "Deutsch" under the
// prefix "Lang/Deutsch/", and the user's localisation folder with a language "Piglatin" of its own.
class LocMgrTest : public ::testing::Test {
protected:
    // The user folder is redirected by an environment variable into this temporary folder, so the
    // tests do not work on the real one.
    TempFolder temp{"vork_loc"};
    ScopedEnvVar userDir{"VORK_USER_DIR"};
    NLocMgr* loc = nullptr;
    std::string userLoc;

    void SetUp() override {
        ASSERT_TRUE(temp.IsValid());
        // Has to be set before the localisation folder is asked for, since that folder is found
        // through it.
        userDir.Set(temp.Join("user").c_str());
        Data("Startup.txt", "Autoglottonym: English\r\nSplashText: Press start\r\n");
        // The text starts with a UTF-8 byte order mark and a comment line, neither of which may
        // become part of the first key. Counting Empty, the file has six keys: one in the null
        // section, three in VideoMenu and two in Greeting.
        Data("Menus.txt",
             "\xEF\xBB\xBF; the engine's menus\r\nBack: Go back\r\n[VideoMenu]\r\nBack: Back\r\nResolution: Resolution\r\nVSync = Sync\r\n"
             "[Greeting]\r\nHello: Hello, World!\r\nEmpty:\r\n");
        Data("General.txt", "[A]\r\n1: one\r\n2: two\r\n3: three\r\n4: four\r\n[B]\r\n5: five\r\n");
        // The literal is split after \xBC because a hex escape takes every hex digit that follows,
        // and the c of cke is one.
        Data("Lang/Deutsch/Startup.txt", "Autoglottonym: Deutsch\r\nSplashText: Dr\xC3\xBC" "cke Start\r\n");
        Data("Lang/Deutsch/Menus.txt", "[VideoMenu]\r\nBack: Zur\xC3\xBC" "ck\r\nBack: Zur\xC3\xBC" "ck!\r\n");
        NStreamMgr::GetInstance()->AddFolder(temp.Join("data").c_str());
        loc = NLocMgr::GetInstance();
        loc->AddKnownLanguage("Deutsch", "Lang/Deutsch/");
        for (char const* file : {"Startup.txt", "General.txt", "Menus.txt"}) loc->AddStringFile(file);
        // The first pass loads just the startup file, the second brings in the others.
        loc->SetDefaultPath(true);
        loc->SetDefaultPath(false);
        userLoc = NLocMgr::GetUserLocalizationFolder().text;
        ASSERT_FALSE(userLoc.empty());
    }
    void TearDown() override {
        NLocMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    void Data(std::string const& name, std::string const& bytes) { ASSERT_TRUE(WriteFileBytes(temp.Join("data/" + name), bytes)); }
    void User(std::string const& name, std::string const& bytes) { ASSERT_TRUE(WriteFileBytes(userLoc + name, bytes)); }
    std::string Text(char const* keyPath) const { return loc->GetStringFromKeyPath(keyPath).text; }
};

TEST_F(LocMgrTest, LookupFollowsTheLocalizedThenTheDefaultFileThenThePlaceholders) {
    struct Case {
        char const* language;
        bool testMode;
        char const* keyPath;
        char const* expected;
        int encoding;
    };
    // The last number is the encoding of the returned text: 2 for the one with a two-byte letter,
    // 1 for the plain ASCII ones. Masking brings it back to 1, as an X for each byte leaves only
    // ASCII: the German text for Back is eight bytes long and gives eight X.
    Case const cases[] = {
        {"", false, "Menus.VideoMenu.Back", "Back", 1},
        {"", false, "menus.videomenu.back", "Back", 1},  // every part ignores case
        {"", false, "Menus.Back", "Go back", 1},          // two parts: the null section
        {"", false, "Menus.VideoMenu.VSync", "Sync", 1},  // "=" separates too
        {"", false, "Menus.VideoMenu.X.Resolution", "Resolution", 1},  // parts between the second and the last are ignored
        {"Deutsch", false, "Menus.VideoMenu.Back", "Zur\xC3\xBC" "ck!", 2},  // the later of two equal keys
        {"Deutsch", false, "Menus.VideoMenu.Resolution", "Resolution", 1},   // missing from the translation
        {"Deutsch", false, "Startup.Autoglottonym", "Deutsch", 1},
        {"Deutsch", false, "General.A.1", "one", 1},                        // no translated file at all
        {"", false, "Menus.VideoMenu.Nope", "[String Menus.VideoMenu.Nope not found]", 1},
        {"", false, "Nope.VideoMenu.Back", "[File Nope for string VideoMenu.Back not found]", 1},
        {"", false, "Menus.Nope", "[String Menus.NULL.Nope not found]", 1},
        {"", false, "Menus", "[String Menus.NULL.Menus not found]", 1},  // one word: file and key at once
        {"", false, "Menus.Greeting.Empty", "", 1},
        {"", true, "Menus.Greeting.Hello", "XXXXXX XXXXXX", 1},
        {"Deutsch", true, "Menus.VideoMenu.Back", "XXXXXXXX", 1},  // each byte of a two-byte letter masked
        {"", true, "Menus.VideoMenu.Nope", "[String Menus.VideoMenu.Nope not found]", 1},  // placeholders stay
    };
    for (Case const& c : cases) {
        // Each case sets language and mode anew, as both persist in the manager; an empty name
        // succeeds and drops the language.
        ASSERT_TRUE(loc->SetLocalizedPath(c.language, false));
        loc->testMode = c.testMode;
        NString const text = loc->GetStringFromKeyPath(c.keyPath);
        EXPECT_STREQ(text.text, c.expected) << c.language << " " << c.keyPath;
        EXPECT_EQ(text.encoding, c.encoding) << c.keyPath;
    }
}

TEST_F(LocMgrTest, MaskingKeepsControlBytesAndSpaces) {
    NINIFile* const file = new NINIFile();
    file->SetValue(NHashedString(), NHashedString("Lines"), NString("ab\ncd \t!"));
    loc->defaultFiles.insert(file, NHashedString("Memory"));
    loc->testMode = true;
    // Tab, line feed and space are kept and the other bytes, punctuation too, become X: the runs
    // ab, cd and ! give XX, XX and X.
    EXPECT_STREQ(loc->GetString(NHashedString("Memory"), NHashedString(), NHashedString("Lines")).text, "XX\nXX \tX");
}

TEST_F(LocMgrTest, TheFirstDefaultPassLoadsOnlyTheCaseExactStartupFile) {
    // SetUp has already loaded everything, so a new manager is needed; the stream manager stays
    // and still supplies the data folder.
    NLocMgr::DestroyInstance();
    loc = NLocMgr::GetInstance();
    loc->AddStringFile("Menus.txt");
    loc->AddStringFile("Startup.txt");
    loc->AddStringFile("startup.txt");  // hashes like Startup, but is not the startup file
    ASSERT_EQ(loc->tableOfContents.count, 3u);
    // The startup mark depends on the exact file name, while the hashed name ignores case, so
    // entry 2 has the name Startup without the mark.
    EXPECT_TRUE(loc->tableOfContents[1].startup);
    EXPECT_FALSE(loc->tableOfContents[2].startup);
    EXPECT_EQ(loc->tableOfContents[2].name, NHashedString("Startup"));
    loc->SetDefaultPath(true);
    EXPECT_EQ(loc->defaultFiles.count, 1u);
    EXPECT_EQ(Text("Startup.SplashText"), "Press start");
    EXPECT_EQ(Text("Menus.VideoMenu.Back"), "[File Menus for string VideoMenu.Back not found]");
    loc->SetDefaultPath(false);  // "startup.txt" replaces the file of the same name
    // Three registered files but two loaded ones, as the two spellings share one key in the map.
    EXPECT_EQ(loc->defaultFiles.count, 2u);
    EXPECT_EQ(Text("Menus.VideoMenu.Back"), "Back");
    NUtilVector<NString> paths;
    loc->GetStringFileList(paths);
    ASSERT_EQ(paths.count, 3u);
    EXPECT_STREQ(paths[2].text, "startup.txt");
}

TEST_F(LocMgrTest, CompletionCountsTheDefaultKeysTheLanguageCovers) {
    // The share is counted over the default keys, thirteen in all: five in General, six in Menus,
    // two in Startup. Menus lacks only Empty here. The surplus section C adds to neither side of
    // the fraction.
    User("Piglatin/General.txt", "[A]\r\n1: oneway\r\n2: otway\r\n3: eethray\r\n[C]\r\n4: ourfay\r\n");
    User("Piglatin/Menus.txt", "Back: oback\r\n[VideoMenu]\r\nBack: ackbay\r\nResolution: x\r\nVSync: x\r\n[Greeting]\r\nHello: x\r\n");
    EXPECT_EQ(loc->GetLocalizationFraction(), 0.0f);
    ASSERT_TRUE(loc->SetLocalizedPath("Piglatin", false));
    // General: 3 of 5 (key 4 is in the wrong section); Menus: 5 of 6; Startup: 0 of 2 (no file).
    EXPECT_FLOAT_EQ(loc->GetLocalizationFraction(), 8.0f / 13.0f);
    EXPECT_EQ(Text("Menus.VideoMenu.Back"), "ackbay");
    EXPECT_EQ(Text("General.C.4"), "ourfay");  // served, though it counts for nothing
    ASSERT_TRUE(loc->SetLocalizedPath("", false));
    EXPECT_EQ(loc->GetLocalizationFraction(), 0.0f);
    EXPECT_EQ(loc->localizedFiles.count, 0u);
    EXPECT_FALSE(loc->localizedPathSet);
}

TEST_F(LocMgrTest, AStartupOnlyLanguageLoadsOnlyItsStartupFile) {
    ASSERT_TRUE(loc->SetLocalizedPath("Deutsch", true));
    EXPECT_EQ(loc->localizedFiles.count, 1u);
    EXPECT_EQ(Text("Startup.Autoglottonym"), "Deutsch");
    EXPECT_EQ(Text("Menus.VideoMenu.Back"), "Back");
    EXPECT_TRUE(loc->localizedPathSet);
    EXPECT_STREQ(loc->currentLanguage.text, "Deutsch");
}

TEST_F(LocMgrTest, LanguageNamesThatLeadOutOfTheLocalisationFolderAreRefused) {
    // A file the hostile names would reach: beside the localisation folder, and above it.
    User("../Menus.txt", "[VideoMenu]\r\nBack: escaped\r\n");
    User("Piglatin/Menus.txt", "[VideoMenu]\r\nBack: ackbay\r\n");
    // A valid language is loaded first, so that a refusal which still changed something would show
    // in the name and text below.
    ASSERT_TRUE(loc->SetLocalizedPath("Piglatin", false));
    // The names cover parent steps, both kinds of slash and an absolute path; a language name has
    // to be one single folder name.
    for (char const* name : {"..", "../Localization/Piglatin", "Piglatin/..", "Piglatin\\..\\..", "/tmp", "a/b"}) {
        EXPECT_FALSE(loc->SetLocalizedPath(name, false)) << name;
        EXPECT_FALSE(loc->ApplyLanguageSetting(name)) << name;
        EXPECT_STREQ(loc->currentLanguage.text, "Piglatin") << name;  // nothing changed
        EXPECT_EQ(Text("Menus.VideoMenu.Back"), "ackbay") << name;
        NUtilVector<NLocKey> keys;
        keys.push(NLocKey(NHashedString("Menus"), NHashedString("VideoMenu"), NHashedString("Back")));
        // This call does not report a refusal: it returns one text per key, and for a bad name
        // these are the default texts.
        NUtilVector<NString> const texts = loc->GetStringsForLanguage(NString(name), keys);
        ASSERT_EQ(texts.count, 1u);
        EXPECT_STREQ(texts[0].text, "Back") << name;  // the default text, not the file outside
    }
}

TEST_F(LocMgrTest, TheTestLanguageMasksDefaultTextsWithoutLoadingALanguage) {
    ASSERT_TRUE(loc->ApplyLanguageSetting("Deutsch"));
    EXPECT_EQ(Text("Startup.Autoglottonym"), "Deutsch");
    // XXX is not a folder but the switch for test mode. It unloads Deutsch as well, so the masked
    // text is the default English, seven letters and thus seven X.
    ASSERT_TRUE(loc->ApplyLanguageSetting("XXX"));
    EXPECT_TRUE(loc->testMode);
    EXPECT_EQ(loc->localizedFiles.count, 0u);
    EXPECT_EQ(Text("Startup.Autoglottonym"), "XXXXXXX");
    ASSERT_TRUE(loc->ApplyLanguageSetting(""));
    EXPECT_FALSE(loc->testMode);
    EXPECT_EQ(Text("Startup.Autoglottonym"), "English");
}

TEST_F(LocMgrTest, TextsOfAnotherLanguageLeaveTheCurrentOneAlone) {
    User("Piglatin/Startup.txt", "Autoglottonym: Igpay\r\n");
    ASSERT_TRUE(loc->SetLocalizedPath("Piglatin", false));
    // Piglatin covers one of the thirteen default keys, so this is 1/13. The comparison at the end
    // can be exact because the value must not change at all.
    float const fraction = loc->GetLocalizationFraction();
    NUtilVector<NLocKey> keys;
    keys.push(NLocKey(NHashedString("Startup"), NHashedString(), NHashedString("Autoglottonym")));
    keys.push(NLocKey(NHashedString("Menus"), NHashedString("VideoMenu"), NHashedString("Resolution")));  // default text
    keys.push(NLocKey(NHashedString("Startup"), NHashedString(), NHashedString("SplashText")));
    // Unlike a lookup by key path, which answers with a placeholder, this one leaves the text
    // empty, and its place in the result still matches the key.
    keys.push(NLocKey(NHashedString("Menus"), NHashedString("VideoMenu"), NHashedString("Nope")));  // nowhere: empty
    keys.push(NLocKey(NHashedString("Nope"), NHashedString(), NHashedString("Nope")));              // no default file: empty
    NUtilVector<NString> const texts = loc->GetStringsForLanguage(NString("Deutsch"), keys);
    ASSERT_EQ(texts.count, 5u);
    EXPECT_STREQ(texts[0].text, "Deutsch");
    EXPECT_STREQ(texts[1].text, "Resolution");
    EXPECT_STREQ(texts[2].text, "Dr\xC3\xBC" "cke Start");
    EXPECT_EQ(texts[2].encoding, 2);
    EXPECT_STREQ(texts[3].text, "");
    EXPECT_STREQ(texts[4].text, "");
    EXPECT_EQ(Text("Startup.Autoglottonym"), "Igpay");
    EXPECT_EQ(loc->GetLocalizationFraction(), fraction);
}

TEST_F(LocMgrTest, RawLookupTellsWhichCopyHoldsTheKey) {
    ASSERT_TRUE(loc->SetLocalizedPath("Deutsch", false));
    loc->testMode = true;
    struct Case {
        char const* file;
        char const* section;
        char const* key;
        bool exists;
        bool inLocalized;
    } const cases[] = {
        {"Menus", "VideoMenu", "Back", true, true},
        {"Menus", "VideoMenu", "Resolution", true, false},
        {"Menus", "VideoMenu", "Nope", false, false},
        {"Nope", "VideoMenu", "Back", false, false},
    };
    for (Case const& c : cases) {
        // Starts as true so that an expected false proves that the call writes it, also when the
        // key is nowhere.
        bool inLocalized = true;
        EXPECT_EQ(loc->LookupRawString(NHashedString(c.file), NHashedString(c.section), NHashedString(c.key), inLocalized), c.exists) << c.key;
        EXPECT_EQ(inLocalized, c.inLocalized) << c.key;
    }
}

TEST_F(LocMgrTest, TheLanguageListHoldsKnownLanguagesThenUserFoldersButNeverEnglish) {
    loc->AddKnownLanguage("Francais", "Lang/Francais/");
    loc->AddKnownLanguage("deutsch", "Lang/Deutsch/");  // the same language: name and prefix overwritten
    EXPECT_EQ(loc->knownLanguages.count, 2u);
    User("Piglatin/Startup.txt", "Autoglottonym: Igpay\r\n");
    User("Piglatin/Old/Startup.txt", "x: y\r\n");  // nested: not a language of its own
    User("english/Startup.txt", "x: y\r\n");
    User("DEUTSCH/Startup.txt", "x: y\r\n");
    User("Elvish/Menus.txt", "x: y\r\n");
    NUtilVector<NString> list;
    loc->GetLanguageList(list);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.count; ++i) names.push_back(list[i].text);
    // Two known languages, then the user folders in sorted order. The folder english is left out
    // as the default language, and DEUTSCH because it repeats a known one in other letters.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2], "Elvish");
    EXPECT_EQ(names[3], "Piglatin");
    EXPECT_TRUE((names[0] == "deutsch" && names[1] == "Francais") || (names[0] == "Francais" && names[1] == "deutsch"));
}

// Looking for a language reads the user's folder and writes nothing into it: asking whether a name is a
// language, applying a setting that names none, listing the languages and reading the texts of a language
// no folder holds leave a user folder without a localisation folder as it was; and a language folder the
// player made is still found there.
TEST(LocMgrUserFolder, LookingForALanguageLeavesTheUserFolderAsItWas) {
    TempFolder temp{"vork_loc_look"};
    ASSERT_TRUE(temp.IsValid());
    ScopedEnvVar userDir{"VORK_USER_DIR", temp.Join("user").c_str()};
    std::filesystem::path const user(temp.Join("user"));
    // The folder must exist before contents() is called, as the directory iterator throws on a
    // path that is not there.
    ASSERT_TRUE(std::filesystem::create_directories(user));
    auto const contents = [&user] {
        std::vector<std::string> names;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(user)) names.push_back(entry.path().string());
        return names;
    };
    NLocMgr* const loc = NLocMgr::GetInstance();
    loc->AddKnownLanguage("Deutsch", "Lang/Deutsch/");
    loc->AddStringFile("Menus.txt");
    NUtilVector<NLocKey> keys;
    keys.push(NLocKey(NHashedString("Menus"), NHashedString("VideoMenu"), NHashedString("Back")));

    EXPECT_FALSE(loc->IsKnownLanguage("Klingon"));
    EXPECT_TRUE(loc->IsKnownLanguage("deutsch"));
    EXPECT_FALSE(loc->ApplyLanguageSetting("Klingon"));
    NUtilVector<NString> list;
    loc->GetLanguageList(list);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(loc->GetStringsForLanguage(NString("Klingon"), keys).count, 1u);
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(contents().empty()) << "made in the user folder: " << contents().front();

    // The player's own language folder.
    std::string const elvish = NLocMgr::GetUserLocalizationFolder().text + std::string("Elvish");
    ASSERT_TRUE(std::filesystem::create_directories(elvish));
    std::vector<std::string> const before = contents();
    EXPECT_TRUE(loc->IsKnownLanguage("Elvish"));
    EXPECT_FALSE(loc->IsKnownLanguage("Klingon"));
    loc->GetLanguageList(list);
    // One known language and Elvish. The list still held the earlier result, so a count of 2 also
    // shows that GetLanguageList replaces what it is given.
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(contents(), before);
    NLocMgr::DestroyInstance();
}

// ---- Export -------------------------------------------------------------------------------------

class LocExportTest : public LocMgrTest {
protected:
    // Runs the base setup for the folders, then starts over with an empty manager, so the table
    // holds just what each test puts in through Defaults.
    void SetUp() override {
        LocMgrTest::SetUp();
        NLocMgr::DestroyInstance();
        loc = NLocMgr::GetInstance();
    }
    std::string Exported(char const* name = "table.csv") const { return ReadFileBytes(userLoc + "English/" + name); }
    void Defaults(char const* file, char const* text) {
        NINIFile* const ini = new NINIFile();
        ini->LoadFromMemory(text, static_cast<int>(strlen(text)), false, false);
        loc->defaultFiles.insert(ini, NHashedString(file));
    }
};

TEST_F(LocExportTest, WithoutDefaultFilesTheTableHoldsOnlyItsHeader) {
    ASSERT_TRUE(loc->ExportCSV());
    EXPECT_EQ(Exported(), "Entry,English,Translated\r\n");
}

TEST_F(LocExportTest, TextsAreGroupedByUseThenLengthThenLettersAndQuotedWhenNeeded) {
    Defaults("Menus", "Back: Back\r\nNo: No\r\n[A]\r\nSave: Save\r\nSave2: save!\r\nQuote: Say \"hi\"\r\nBlank:\r\n[B]\r\nBack: Back\r\nAbc: Abc\r\nSave: Save\r\n");
    Defaults("General", "Back: Back\r\nList: one, two\r\nNo: No\r\nEsc: a\\nb\r\n");
    ASSERT_TRUE(loc->ExportCSV());
    std::string const table = Exported();
    // Texts are grouped by their letters alone, in lower case, so Save and save! share a group of
    // three uses, though each keeps its own row. In the groups of one, the letters are counted:
    // onetwo has six, sayhi five, abc three and the empty text none.
    EXPECT_EQ(table,
              "Entry,English,Translated\r\n"
              "1,Back,\r\n"                // three keys; ties with the Save group, "back" sorts first
              "2,Save,\r\n"                // Save and save! are one group of three, in byte order
              "3,save!,\r\n"
              "4,No,\r\n"                  // two keys
              "5,\"one, two\",\r\n"        // groups of one: the longer letters first
              "6,\"Say \"\"hi\"\"\",\r\n"
              "7,Abc,\r\n"                 // "abc" before "anb"
              "8,a\\nb,\r\n"               // backslash-n written as it is
              "9,,\r\n");                  // the empty text last
    ASSERT_TRUE(loc->ExportCSV());
    EXPECT_EQ(Exported(), table);  // the same file again
}

TEST_F(LocExportTest, NamesWithAFolderAreRefusedAndFailedWritesReported) {
    Defaults("Menus", "Back: Back\r\n");
    for (char const* name : {"../table.csv", "a/b.csv", "..\\t.csv", "..", ".", ""}) {
        EXPECT_FALSE(loc->ExportCSV(name)) << name;
    }
    // From the English folder, where tables are written, ../table.csv would have landed here.
    EXPECT_FALSE(PathExists(userLoc + "table.csv"));
    ASSERT_TRUE(loc->ExportCSV("mine.csv"));
    EXPECT_EQ(Exported("mine.csv"), "Entry,English,Translated\r\n1,Back,\r\n");

    // The hook answers false for the step named write, which makes that step fail, and true for
    // the others.
    SetAtomicFileFaultHook([](char const* step) { return std::string(step) != "write"; });
    EXPECT_FALSE(loc->ExportCSV("mine.csv"));
    // The hook stays set until it is replaced, so it has to go before any later file write.
    SetAtomicFileFaultHook(nullptr);
    EXPECT_EQ(Exported("mine.csv"), "Entry,English,Translated\r\n1,Back,\r\n");  // the earlier table stays whole
}

}  // namespace
