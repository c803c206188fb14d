// The campaign's four theme maps: names and order, palettes and tunes drawn from the sets (no tune on
// two maps), narrators with their areas, the boss and miniboss rules over many seeds, the "Ignore" mark
// and the generation target, and data that leaves a choice empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CampaignThemes.h"
#include "DefinitionTestSupport.h"
#include "World.h"

namespace {

// One authored region of a theme map: its bounds and its properties as XML.
struct ThemeRegion {
    RoomRect bounds;
    std::string properties;
};

// The theme maps the loader hands out, by theme name.
std::map<std::string, std::vector<ThemeRegion> >& Library() {
    static std::map<std::string, std::vector<ThemeRegion> > library;
    return library;
}

std::vector<std::string>& Loaded() {
    static std::vector<std::string> loaded;
    return loaded;
}

// Fills the World as the map reader does: the regions, then the three index lists by marker.
bool LoadTheme(World& world, NHashedString name) {
    Loaded().push_back(name.GetString());
    auto const found = Library().find(name.GetString());
    if (found == Library().end()) return false;
    for (ThemeRegion const& r : found->second) {
        MapRegion region;
        region.bounds = r.bounds;
        NDefFile file;
        file.LoadXMLFromText(r.properties.c_str(), static_cast<int>(r.properties.size()));
        region.properties = file;
        int const index = static_cast<int>(world.fileRegions.push(region)) - 1;
        if (!region.properties.GetChildByName(NHashedString("BossRoom"))->dummy) world.bossRoomRegions.push(index);
        if (!region.properties.GetChildByName(NHashedString("MinibossRoom"))->dummy) world.miniBossRoomRegions.push(index);
        if (!region.properties.GetChildByName(NHashedString("Narrative"))->dummy) world.narrativeRegions.push(index);
    }
    return true;
}

std::string Narrative(char const* use, std::vector<char const*> const& narrators) {
    std::string xml = std::string("<Narrative Use='") + use + "'>";
    for (char const* n : narrators) xml += std::string("<Narrator Name='") + n + "'/>";
    return xml + "</Narrative>";
}

std::string Bosses(char const* node, std::vector<std::string> const& bosses) {
    std::string xml = std::string("<") + node + ">";
    for (std::string const& b : bosses) xml += "<Boss " + b + "/>";
    return xml + "</" + node + ">";
}

char const* const kThemes[] = {"City", "Wilderness", "Catacombs", "Hive"};

// Every theme: three narrative regions (intro has two narrators over two regions), a boss arena naming
// the theme's own boss and the previous theme's boss, and a miniboss arena naming a fresh miniboss and
// (from the second theme on) the previous theme's boss as a conditional miniboss.
void FillStandardLibrary() {
    Library().clear();
    for (int t = 0; t < 4; ++t) {
        std::vector<ThemeRegion>& regions = Library()[kThemes[t]];
        regions.push_back({RoomRect(0, 0, 4, 2), Narrative("Intro", {"Wren", "Owl"})});
        regions.push_back({RoomRect(10, 0, 16, 4), Narrative("intro", {"Wren"})});
        regions.push_back({RoomRect(0, 10, 2, 12), Narrative("Middle", {"Mole"})});
        regions.push_back({RoomRect(0, 20, 6, 22), Narrative("Outro", {"Crow"})});
        regions.push_back({RoomRect(0, 30, 1, 31), Narrative("Elsewhere", {"Nobody"})});
        std::vector<std::string> bosses = {std::string("Name='Boss") + kThemes[t] + "'"};
        if (t > 0) bosses.push_back(std::string("Name='Boss") + kThemes[t - 1] + "'");
        regions.push_back({RoomRect(0, 40, 8, 44), Bosses("BossRoom", bosses)});
        std::vector<std::string> minis = {std::string("Name='Mini") + kThemes[t] + "'"};
        if (t > 0) minis.push_back(std::string("Name='Boss") + kThemes[t - 1] + "' Cond='true'");
        regions.push_back({RoomRect(0, 50, 4, 52), Bosses("MinibossRoom", minis)});
    }
}

class CampaignThemesTest : public DefinitionTest::DefinitionsFixture {
protected:
    World world;
    NUtilVector<CampaignMap> maps;

    void SetUp() override {
        DefinitionTest::DefinitionsFixture::SetUp();
        FillStandardLibrary();
        Loaded().clear();
        DefinitionTest::AddDefinition("QP_Subpalettes.ndd",
                                      "<Subpalettes><Subpalette Name='A'/><Subpalette Name='B'/><Subpalette Name='C'/><Subpalette Name='D'/></Subpalettes>");
        DefinitionTest::AddDefinition("OpList_Palettes.ndd",
                                      "<Set Name='Main'><Palette Fore='b' Back='C'/><Palette Fore='D' Back='A'/><Palette Fore='D'/></Set>"
                                      "<Set Name='Shop'><Palette Fore='C' Back='C'/></Set><Set Name='Inn'><Palette Fore='D' Back='B'/></Set>"
                                      "<Set Name='Vanguard'><Palette Fore='B' Back='B'/></Set><Set Name='Seeker'><Palette Fore='A' Back='D'/></Set>"
                                      "<Set Name='Challenge'><Palette Fore='C' Back='D'/></Set><Set Name='Other'><Palette Fore='D' Back='D'/></Set>");
        std::string music;
        for (char const* set : {"Main", "Shop", "Challenge", "Boss"}) {
            music += std::string("<Set Name='") + set + "'>";
            for (int i = 0; i < 4; ++i) music += std::string("<Music Name='") + set + std::to_string(i) + "'/>";
            music += "<Music/></Set>";
        }
        DefinitionTest::AddDefinition("OpList_Music.ndd", music.c_str());
    }
};

TEST_F(CampaignThemesTest, FourMapsInThemeOrderWithPalettesTunesAndNarratorsFromTheData) {
    NMersenne generator(77u);
    ASSERT_TRUE(GenerateCampaignMaps(world, maps, nullptr, generator, &LoadTheme));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"City", "Wilderness", "Catacombs", "Hive"}));
    ASSERT_EQ(maps.count, 4u);
    std::set<std::string> tunes[4];
    for (int t = 0; t < 4; ++t) {
        CampaignMap const& m = maps[static_cast<uint32_t>(t)];
        SCOPED_TRACE(kThemes[t]);
        EXPECT_EQ(m.campaignName, NHashedString(kThemes[t]));
        EXPECT_EQ(m.nextCampaignName, NHashedString(kThemes[(t + 1) % 4]));
        EXPECT_EQ(m.final, t == 3);
        EXPECT_TRUE(m.hasIntroArea && m.hasMiddleArea && m.hasOutroArea);
        // Main draws between (1, 2) and (3, 0); the pair without "Back" is no choice.
        EXPECT_TRUE((m.mainPalette.fore == 1 && m.mainPalette.back == 2) || (m.mainPalette.fore == 3 && m.mainPalette.back == 0));
        EXPECT_EQ(m.shopPalette.fore, 2);
        EXPECT_EQ(m.innPalette.fore, 3);
        EXPECT_EQ(m.innPalette.back, 1);
        EXPECT_EQ(m.vanguardPalette.back, 1);
        EXPECT_EQ(m.seekerPalette.back, 3);
        EXPECT_EQ(m.challengePalette.fore, 2);
        NString const* const music[] = {&m.musicName, &m.shopMusic, &m.challengeMusic, &m.bossMusic};
        char const* const sets[] = {"Main", "Shop", "Challenge", "Boss"};
        for (int s = 0; s < 4; ++s) {
            std::string const tune = music[s]->text;
            EXPECT_EQ(tune.substr(0, tune.size() - 1), sets[s]);
            EXPECT_TRUE(tunes[s].insert(tune).second) << tune << " on two maps";
        }
        EXPECT_STREQ(m.finalBossMusic.text, m.bossMusic.text);
        // Intro: Wren (regions 0 or 1) or Owl (region 0); the sizes are the region's halved.
        std::string const intro = m.introNarrator.text;
        EXPECT_TRUE(intro == "Wren.ndd" || intro == "Owl.ndd") << intro;
        if (intro == "Owl.ndd") EXPECT_EQ(m.introRegion, 0);
        EXPECT_EQ(m.introAreaSize.width, m.introRegion == 0 ? 2 : 3);
        EXPECT_EQ(m.introAreaSize.height, m.introRegion == 0 ? 1 : 2);
        EXPECT_STREQ(m.middleNarrator.text, "Mole.ndd");
        EXPECT_EQ(m.middleRegion, 2);
        EXPECT_EQ(m.middleAreaSize.width, 1);
        EXPECT_STREQ(m.outroNarrator.text, "Crow.ndd");
        EXPECT_EQ(m.outroAreaSize.width, 3);
        EXPECT_EQ(m.bossRegion, 5);
        EXPECT_EQ(m.minibossRegion, 6);
        EXPECT_EQ(m.bossAreaSize.width, 4);
        EXPECT_EQ(m.bossAreaSize.height, 2);
        EXPECT_EQ(m.minibossAreaSize.width, 2);
    }

    // The same generator state gives the same campaign.
    NMersenne again(77u);
    NUtilVector<CampaignMap> twice;
    ASSERT_TRUE(GenerateCampaignMaps(world, twice, nullptr, again, &LoadTheme));
    for (uint32_t t = 0; t < 4; ++t) {
        EXPECT_STREQ(twice[t].bossTemplate.text, maps[t].bossTemplate.text);
        EXPECT_STREQ(twice[t].minibossTemplate.text, maps[t].minibossTemplate.text);
        EXPECT_STREQ(twice[t].introNarrator.text, maps[t].introNarrator.text);
        EXPECT_STREQ(twice[t].musicName.text, maps[t].musicName.text);
        EXPECT_EQ(twice[t].mainPalette.fore, maps[t].mainPalette.fore);
        EXPECT_EQ(twice[t].introRegion, maps[t].introRegion);
    }
    EXPECT_EQ(generator.GetUInt32(), again.GetUInt32());
}

TEST_F(CampaignThemesTest, BossesAndMinibossesNeverRepeatAndAConditionalMinibossFollowsItsBoss) {
    std::set<std::string> conditionalSeen;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        NMersenne generator(seed);
        ASSERT_TRUE(GenerateCampaignMaps(world, maps, nullptr, generator, &LoadTheme)) << seed;
        std::vector<std::string> bosses, minis;
        for (uint32_t t = 0; t < 4; ++t) {
            bosses.push_back(maps[t].bossTemplate.text);
            minis.push_back(maps[t].minibossTemplate.text);
        }
        for (int t = 0; t < 4; ++t) {
            for (int u = t + 1; u < 4; ++u) {
                EXPECT_NE(bosses[t], bosses[u]) << "seed " << seed;
                EXPECT_NE(minis[t], minis[u]) << "seed " << seed;
                EXPECT_NE(minis[t], bosses[u]) << "a miniboss returns as a later boss, seed " << seed;
            }
            if (minis[t].rfind("Boss", 0) == 0) {
                // A conditional miniboss: only after it was an earlier map's boss, never on the first map.
                EXPECT_GT(t, 0);
                EXPECT_NE(std::find(bosses.begin(), bosses.begin() + t, minis[t]), bosses.begin() + t) << "seed " << seed;
                conditionalSeen.insert(minis[t]);
            }
        }
    }
    EXPECT_FALSE(conditionalSeen.empty()) << "a boss returning as a later miniboss never happened";
}

TEST_F(CampaignThemesTest, AnIgnoredRegionCountsOnlyWhenItHoldsTheTargetsChunkOnItsMap) {
    for (char const* theme : kThemes) {
        std::vector<ThemeRegion>& regions = Library()[theme];
        regions[0].properties += "<Ignore/>";  // the two-narrator intro region
    }
    GenerationTarget target;
    target.mapName = NHashedString("Catacombs");
    target.chunkX = 1;
    target.chunkY = 1;  // inside region 0
    bool owlSeen = false;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        NMersenne generator(seed);
        ASSERT_TRUE(GenerateCampaignMaps(world, maps, &target, generator, &LoadTheme));
        for (uint32_t t = 0; t < 4; ++t) {
            if (t == 2) {
                owlSeen = owlSeen || std::string(maps[t].introNarrator.text) == "Owl.ndd";
                continue;
            }
            EXPECT_STREQ(maps[t].introNarrator.text, "Wren.ndd") << kThemes[t];
            EXPECT_EQ(maps[t].introRegion, 1) << kThemes[t];
        }
    }
    EXPECT_TRUE(owlSeen) << "the target's region stays usable on its own map";
}

TEST_F(CampaignThemesTest, EmptyOrShortChoicesKeepDefaultsAndNeverIndexOutsideAList) {
    // One tune per set: the first map takes it, the others find the sets empty. No palettes at all.
    DefinitionTest::AddDefinition("OpList_Music.ndd", "<Set Name='Main'><Music Name='Only'/></Set><Set Name='Boss'/>");
    DefinitionTest::AddDefinition("OpList_Palettes.ndd", "<Set Name='Main'/>");
    // The Hive has no middle narrator and no outro region.
    Library()["Hive"].erase(Library()["Hive"].begin() + 2, Library()["Hive"].begin() + 4);
    NMersenne generator(9u);
    ASSERT_TRUE(GenerateCampaignMaps(world, maps, nullptr, generator, &LoadTheme));
    ASSERT_EQ(maps.count, 4u);
    EXPECT_STREQ(maps[0].musicName.text, "Only");
    for (uint32_t t = 1; t < 4; ++t) {
        EXPECT_STREQ(maps[t].musicName.text, "") << t;
        EXPECT_STREQ(maps[t].bossMusic.text, "") << t;
        EXPECT_EQ(maps[t].mainPalette.fore, 0);
        EXPECT_EQ(maps[t].challengePalette.back, 0);
    }
    EXPECT_TRUE(maps[3].hasIntroArea);
    EXPECT_FALSE(maps[3].hasMiddleArea);
    EXPECT_FALSE(maps[3].hasOutroArea);
    EXPECT_STREQ(maps[3].middleNarrator.text, "");
    EXPECT_TRUE(maps[2].hasMiddleArea);

    // Bosses that cannot be assigned (one boss name for four maps) end after a bounded number of rounds.
    for (char const* theme : kThemes) {
        for (ThemeRegion& r : Library()[theme]) {
            if (r.properties.find("BossRoom") != std::string::npos && r.properties.find("MinibossRoom") == std::string::npos) r.properties = Bosses("BossRoom", {"Name='Same'"});
        }
    }
    NMersenne stuck(9u);
    EXPECT_FALSE(GenerateCampaignMaps(world, maps, nullptr, stuck, &LoadTheme));
    EXPECT_EQ(maps.count, 4u);
    // A theme that does not load is reported; its map still comes, without narrators or bosses.
    Library().erase("Wilderness");
    FillStandardLibrary();
    Library().erase("Wilderness");
    NMersenne missing(9u);
    EXPECT_FALSE(GenerateCampaignMaps(world, maps, nullptr, missing, &LoadTheme));
    EXPECT_EQ(maps.count, 4u);
    EXPECT_FALSE(maps[1].hasIntroArea);
}

}  // namespace
