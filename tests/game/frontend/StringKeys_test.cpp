// Every string key the game asks the localisation for is in the English string files it ships, so that no
// player ever reads a placeholder such as "[String QuenorMenus.PauseMenu.TerminationWarning not found]":
// the keys its definitions name (a dialog's, an option's or an item's "Section" and "Text", with the file of
// their "File" or else the campaign's and the game's own "Strings" files) and the keys its code names in
// full (a file, a section and a key as three names, or a card text of the session's file). Every shipped
// language only translates keys English has: a key it lacks falls back to the English text, and a key
// English lacks would be a text no lookup ever reaches.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "NINIFile.h"

namespace {

std::string const kDataDir = std::string(VORK_ENGINE_DATA_DIR) + "/..";
std::string const kSourceDir = std::string(VORK_ENGINE_DATA_DIR) + "/../..";

// The string files the game loads, by the name lookups use, and where their English text lies.
struct StringFile {
    char const* name;
    char const* path;
};
StringFile const kEnglishFiles[] = {
    {"Startup", "engine/Startup.txt"},       {"General", "engine/General.txt"},       {"Input", "engine/Input.txt"},
    {"EngineControls", "engine/EngineControls.txt"}, {"Menus", "engine/Menus.txt"},   {"Controls", "game/Controls.txt"},
    {"QuenorMenus", "game/QuenorMenus.txt"}, {"QuenorGame", "game/QuenorGame.txt"},   {"Vendors", "game/Vendors.txt"},
    {"SessionEvents", "game/SessionEvents.txt"}, {"QK_Strings", "game/QK_Strings.txt"}, {"QP_Strings", "game/QP_Strings.txt"},
};
// A definition's texts without a "File" are looked up in the "Strings" file of the campaign, then of the game.
char const* const kStringsFiles[] = {"QP_Strings", "QK_Strings"};

struct AskedKey {
    std::string file, section, key, where;
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ReadWhole(std::string const& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Every regular file under the folder whose name ends in one of the endings, with its path.
void ListFiles(std::string const& folder, std::vector<std::string> const& endings, std::vector<std::string>& out) {
    DIR* const dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (dirent* const entry = readdir(dir)) {
        std::string const name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string const path = folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            ListFiles(path, endings, out);
            continue;
        }
        for (std::string const& ending : endings) {
            if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) out.push_back(path);
        }
    }
    closedir(dir);
}

class StringKeys : public ::testing::Test {
protected:
    void SetUp() override {
        for (StringFile const& f : kEnglishFiles) {
            auto file = std::make_unique<NINIFile>();
            ASSERT_TRUE(file->Load((kDataDir + "/" + f.path).c_str(), true, false, false)) << f.path;
            english[Lower(f.name)] = std::move(file);
        }
    }

    NINIFile const* English(std::string const& name) const {
        auto const it = english.find(Lower(name));
        return it != english.end() ? it->second.get() : nullptr;
    }
    // Whether the English file has the key; a file name that is no string file has none.
    bool Has(AskedKey const& k) const {
        NHashedString const section = k.section.empty() ? NHashedString() : NHashedString(k.section.c_str());
        if (k.file == "Strings") {
            for (char const* name : kStringsFiles) {
                if (English(name)->HasValue(section, NHashedString(k.key.c_str()))) return true;
            }
            return false;
        }
        NINIFile const* const file = English(k.file);
        return file != nullptr && file->HasValue(section, NHashedString(k.key.c_str()));
    }

    std::map<std::string, std::unique_ptr<NINIFile>> english;
};

// The value of an attribute in a tag's attribute text; empty when it has none.
std::string Attribute(std::string const& attributes, char const* name) {
    std::regex const pattern(std::string("(^|\\s)") + name + "=\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(attributes, match, pattern) ? match[2].str() : std::string();
}

// The keys the game's definitions name: every element with a "Section" and a "Text" that is looked up (not
// marked "NoLoc", and not a template whose text is filled in per row).
std::vector<AskedKey> DefinitionKeys() {
    std::vector<std::string> files;
    ListFiles(kDataDir + "/game", {".ndd.xml", ".qdd.xml"}, files);
    std::vector<AskedKey> keys;
    std::regex const tag("<([A-Za-z]+)(\\s[^>]*)>");
    for (std::string const& path : files) {
        std::string text;
        if (!ReadWhole(path, text)) continue;
        for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) {
            std::string const attributes = (*it)[2].str();
            std::string const section = Attribute(attributes, "Section");
            std::string const key = Attribute(attributes, "Text");
            if (section.empty() || key.empty()) continue;
            std::string const noLoc = Lower(Attribute(attributes, "NoLoc"));
            if (noLoc == "true" || noLoc == "yes" || noLoc == "1") continue;
            if (key.find_first_of("%[ ") != std::string::npos || section.find_first_of("%[") != std::string::npos) continue;
            std::string file = Attribute(attributes, "File");
            if (file.empty()) file = "Strings";
            keys.push_back({file, section, key, path.substr(kDataDir.size() + 1) + " <" + (*it)[1].str() + ">"});
        }
    }
    return keys;
}

// The keys the game's code names in full: three names in a row ("file", "section", "key") handed to the
// localisation, and the session's card texts (section and key of "QuenorGame").
std::vector<AskedKey> CodeKeys() {
    std::vector<std::string> files;
    ListFiles(kSourceDir + "/game", {".cpp"}, files);
    ListFiles(kSourceDir + "/engine", {".cpp"}, files);
    std::regex const triple("GetString\\(NHashedString\\(\"([^\"]+)\"\\),\\s*NHashedString\\(\"([^\"]*)\"\\),\\s*NHashedString\\(\"([^\"]+)\"\\)\\)");
    std::regex const card("CardString\\(\"([^\"]+)\",\\s*\"([^\"]+)\"\\)");
    std::vector<AskedKey> keys;
    for (std::string const& path : files) {
        std::string text;
        if (!ReadWhole(path, text)) continue;
        std::string const where = path.substr(kSourceDir.size() + 1);
        for (std::sregex_iterator it(text.begin(), text.end(), triple), end; it != end; ++it) keys.push_back({(*it)[1], (*it)[2], (*it)[3], where});
        for (std::sregex_iterator it(text.begin(), text.end(), card), end; it != end; ++it) keys.push_back({"QuenorGame", (*it)[1], (*it)[2], where});
    }
    return keys;
}

TEST_F(StringKeys, EveryKeyTheDefinitionsAskForIsInTheEnglishStringFiles) {
    std::vector<AskedKey> const keys = DefinitionKeys();
    ASSERT_GT(keys.size(), 100u) << "the definitions were read from " << kDataDir;
    for (AskedKey const& k : keys) EXPECT_TRUE(Has(k)) << k.where << " asks for " << k.file << "." << k.section << "." << k.key;
}

TEST_F(StringKeys, EveryKeyTheCodeNamesInFullIsInTheEnglishStringFiles) {
    std::vector<AskedKey> const keys = CodeKeys();
    ASSERT_GE(keys.size(), 5u) << "the code was read from " << kSourceDir;
    bool sawWarning = false;
    for (AskedKey const& k : keys) {
        sawWarning = sawWarning || k.key == "TerminationWarning";
        EXPECT_TRUE(English(k.file) != nullptr && Has(k)) << k.where << " asks for " << k.file << "." << k.section << "." << k.key;
    }
    EXPECT_TRUE(sawWarning) << "the return-to-title warning is among the keys read";
}

// A shipped language translates only keys English has, in files English has; what it leaves out is shown
// in English (the lookup falls back key by key).
TEST_F(StringKeys, EveryShippedLanguageTranslatesOnlyKeysEnglishHas) {
    std::vector<std::string> files;
    ListFiles(kDataDir + "/engine/Languages", {".txt"}, files);
    ListFiles(kDataDir + "/game/Languages", {".txt"}, files);
    ASSERT_FALSE(files.empty()) << "a translation ships";
    for (std::string const& path : files) {
        std::string const name = path.substr(path.find_last_of('/') + 1, path.size() - path.find_last_of('/') - 5);
        NINIFile const* const base = English(name);
        ASSERT_NE(base, nullptr) << path << " translates a file English does not have";
        NINIFile translated;
        ASSERT_TRUE(translated.Load(path.c_str(), true, false, false)) << path;
        int keys = 0;
        for (NUtilMapIter<NUtilMap<NString, NHashedString>, NHashedString> s(translated.sections); s.valid(); s.next()) {
            for (NUtilMapIter<NString, NHashedString> k(s.node->value); k.valid(); k.next(), ++keys) {
                EXPECT_TRUE(base->HasValue(s.node->key, k.node->key)) << path << " translates " << (s.node->key.GetString() ? s.node->key.GetString() : "")
                                                                       << "." << (k.node->key.GetString() ? k.node->key.GetString() : "")
                                                                       << ", which English does not have";
            }
        }
        EXPECT_GT(keys, 0) << path;
    }
}

// A language the game offers shows every text a player meets in it: every key of every English string file
// the game loads is translated (the names of keys and buttons, which read the same in every language, aside).
// A language's files lie under its folder in the engine's data and in the game's. The engine's own language
// list may name a sample that covers the engine's pages only, for translators and the engine's tests: the
// game's list is what the player is offered.
TEST_F(StringKeys, EveryLanguageTheGameOffersTranslatesEveryTextAPlayerMeets) {
    NINIFile list;
    ASSERT_TRUE(list.Load((kDataDir + "/game/Quenor Language List.ini").c_str(), true, false, false));
    std::map<std::string, std::unique_ptr<NINIFile>> translations;
    for (NUtilMapIter<NUtilMap<NString, NHashedString>, NHashedString> s(list.sections); s.valid(); s.next()) {
        if (s.node->key != NHashedString("Prefixes")) continue;
        for (NUtilMapIter<NString, NHashedString> k(s.node->value); k.valid(); k.next()) {
            std::string const language = k.node->key.GetString() ? k.node->key.GetString() : "";
            std::string const prefix = k.node->value.text ? k.node->value.text : "";
            for (StringFile const& f : kEnglishFiles) {
                if (std::string(f.name) == "Input") continue;  // key and button names
                NINIFile translated;
                bool const found = translated.Load((kDataDir + "/engine/" + prefix + f.name + ".txt").c_str(), true, false, false) ||
                                   translated.Load((kDataDir + "/game/" + prefix + f.name + ".txt").c_str(), true, false, false);
                int missing = 0;
                std::string firstMissing;
                NINIFile const* const base = English(f.name);
                for (NUtilMapIter<NUtilMap<NString, NHashedString>, NHashedString> bs(base->sections); bs.valid(); bs.next()) {
                    for (NUtilMapIter<NString, NHashedString> bk(bs.node->value); bk.valid(); bk.next()) {
                        if (found && translated.HasValue(bs.node->key, bk.node->key)) continue;
                        if (missing++ == 0) {
                            firstMissing = std::string(bs.node->key.GetString() ? bs.node->key.GetString() : "") + "." +
                                           (bk.node->key.GetString() ? bk.node->key.GetString() : "");
                        }
                    }
                }
                EXPECT_EQ(missing, 0) << "the game offers " << language << ", which leaves " << missing << " texts of " << f.name
                                      << " in English (" << firstMissing << " the first)";
            }
        }
    }
    // The sample stays where translators and the engine's tests find it.
    NINIFile engineList;
    ASSERT_TRUE(engineList.Load((kDataDir + "/engine/Language List.ini").c_str(), true, false, false));
    EXPECT_TRUE(engineList.HasValue(NHashedString("Prefixes"), NHashedString("Deutsch")));
}

}  // namespace
