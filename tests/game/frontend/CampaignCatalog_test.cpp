// The campaign catalogue over campaign files in a stream source: which files are campaigns, whether each
// and each of its maps carries the entry data a start needs, and what an unreadable file lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "CampaignCatalog.h"
#include "NDefFileNode.h"
#include "NDefMgr.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

class Catalog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid());
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    void TearDown() override {
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    // The fixture's text compiled into the folder as a campaign file of that name.
    void Compile(char const* fixture, char const* name) {
        NDefFile file;
        ASSERT_TRUE(file.LoadXML((std::string(VORK_FIXTURES_DIR) + "/campaigns/" + fixture).c_str(), true)) << fixture;
        ASSERT_TRUE(file.SaveNDD(folder.Join(name).c_str())) << name;
    }
    void Serve() { NStreamMgr::GetInstance()->AddFolder((folder.Path() + "/").c_str()); }
    static std::string Names(NUtilVector<CampaignCatalogEntry> const& list) {
        std::string names;
        for (uint32_t i = 0; i < list.count; ++i) names += std::string(list[i].fileName.text) + (list[i].hasEntryData ? "+ " : "- ");
        return names;
    }
    TempFolder folder{"quenor_catalog"};
};

TEST_F(Catalog, OnlyCampaignsAreListedWithWhetherTheyNameTheirEntryMap) {
    Compile("Alpha.qdd.xml", "Alpha.qdd");
    Compile("Beta.qdd.xml", "Beta.qdd");
    Compile("Kernel.qdd.xml", "Kernel.qdd");
    ASSERT_TRUE(WriteFileBytes(folder.Join("Broken.qdd"), std::string(".ndd\1\0\2\0garbage", 15)));
    ASSERT_TRUE(WriteFileBytes(folder.Join("Empty.qdd"), std::string()));
    std::filesystem::create_directories(folder.Join("sub"));
    Compile("Alpha.qdd.xml", "sub/Deep.qdd");  // not in the source's top folder
    Compile("Alpha.qdd.xml", "Alpha.ndd");     // not a campaign file's name
    Serve();

    NUtilVector<CampaignCatalogEntry> list;
    ListCampaignFiles(list);
    std::multiset<std::string> listed;
    for (uint32_t i = 0; i < list.count; ++i) listed.insert(std::string(list[i].fileName.text) + (list[i].hasEntryData ? "+" : "-"));
    EXPECT_EQ(listed, (std::multiset<std::string>{"Alpha.qdd+", "Beta.qdd-"})) << Names(list);

    // A second call appends the same campaigns again.
    ListCampaignFiles(list);
    EXPECT_EQ(list.count, 4u);
}

TEST_F(Catalog, NoCampaignFilesLeaveTheListAsItWas) {
    Serve();
    NUtilVector<CampaignCatalogEntry> list;
    CampaignCatalogEntry kept;
    kept.fileName = "Kept.qdd";
    list.push(kept);
    ListCampaignFiles(list);
    ASSERT_EQ(list.count, 1u);
    EXPECT_STREQ(list[0].fileName.text, "Kept.qdd");
}

TEST_F(Catalog, MapsAreListedInFileOrderWithTheirEntryData) {
    Compile("Alpha.qdd.xml", "Alpha.qdd");
    Compile("Beta.qdd.xml", "Beta.qdd");
    Serve();
    CampaignCatalogEntry alpha;
    alpha.fileName = "Alpha.qdd";
    NUtilVector<MapCatalogEntry> maps;
    ListCampaignMaps(alpha, maps);
    std::string shown;
    for (uint32_t i = 0; i < maps.count; ++i) shown += std::string(maps[i].mapName.text) + (maps[i].hasEntryData ? "+ " : "- ");
    EXPECT_EQ(shown, "Meadow+ Cellar- Tower- ") << "a map without a name is skipped; MapX alone is no entry data";

    struct Case {
        char const* file;
    } const empty[] = {{"Beta.qdd"}, {"Missing.qdd"}, {"Kernel.qdd"}};
    for (Case const& c : empty) {
        CampaignCatalogEntry entry;
        entry.fileName = c.file;
        NUtilVector<MapCatalogEntry> none;
        ListCampaignMaps(entry, none);
        EXPECT_EQ(none.count, 0u) << c.file;
    }
}

}  // namespace
