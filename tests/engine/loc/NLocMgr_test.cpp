#include "NLocMgr.h"

#include <gtest/gtest.h>

namespace {

class LocMgrTest : public ::testing::Test {
protected:
    void TearDown() override { NLocMgr::DestroyInstance(); }
};

TEST_F(LocMgrTest, MissingStringsGiveTheirPlaceholder) {
    NString const text = NLocMgr::GetInstance()->GetString(NHashedString("Menus"), NHashedString("Pause"), NHashedString("Resume"));
    EXPECT_TRUE(text == "[String Menus.Pause.Resume not found]") << text.text;
}

TEST_F(LocMgrTest, TableOfContentsKeepsOrderAndMarksStartupFiles) {
    NLocMgr* loc = NLocMgr::GetInstance();
    loc->AddStringFile("Localization/en/Startup.txt");
    loc->AddStringFile("Localization\\en\\Menus.txt");
    ASSERT_EQ(loc->tableOfContents.count, 2u);
    EXPECT_TRUE(loc->tableOfContents[0].startup);
    EXPECT_EQ(loc->tableOfContents[1].baseName, NHashedString("Menus"));
    EXPECT_FALSE(loc->tableOfContents[1].startup);
    NUtilVector<NString> paths;
    loc->GetTableOfContentsPaths(paths);
    ASSERT_EQ(paths.count, 2u);
    EXPECT_TRUE(paths[1] == "Localization\\en\\Menus.txt");
}

TEST_F(LocMgrTest, AKnownLanguageIsReplacedByKey) {
    NLocMgr* loc = NLocMgr::GetInstance();
    loc->AddKnownLanguage("fr", "Francais");
    loc->AddKnownLanguage("FR", "French");
    EXPECT_EQ(loc->knownLanguages.count, 1u);
    EXPECT_TRUE(loc->knownLanguages[NHashedString("fr")].value == "French");
}

}  // namespace
