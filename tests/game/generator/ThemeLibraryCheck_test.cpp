// The theme-library check: what a library lacks is reported by cell-flag value, region kind and spawn
// kind; and the option lists, palette and music sets the game ships pass it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ChunkCatalogue.h"
#include "DefinitionTestSupport.h"
#include "GenTestLibrary.h"
#include "LayoutRegion.h"
#include "NDefMgr.h"
#include "NStreamMgr.h"
#include "SubpaletteLookup.h"
#include "ThemeLibraryCheck.h"
#include "World.h"
#include "support/TestFiles.h"

namespace {

// Checks the theme-library check from two sides. The first test builds a complete library in
// memory, spoils one thing per case and compares the three reported lists with a table. The
// fixture tests then mount the game's package, put its option lists into that same complete
// library, and follow the names in the lists, palette sets and music sets to real data. They also
// collect the definitions generation would spawn and look for each in the package. The values here
// index a chunk's tagCounters, so their order must match that array.
enum { E, H, F, C, N, R };

// A library that lacks nothing: chunks for flags 0x00, 0x03 and 0x43, spawn points of every kind, the
// authored areas with their names, and option lists answering every role.
struct Library {
    World world;
    OpportunityLists lists;

    // Puts a chunk at column x, row 0, replacing the one already there; the cases below spoil a
    // library by calling this again with fewer tags or other flags. Only the door, right and left
    // flags are turned into chunk bytes, so any other bit in flags is dropped: 0x03 opens both
    // sides and 0x43 adds the door.
    void AddChunk(int x, int flags, std::vector<int> const& tags) {
        LayoutChunk chunk;
        chunk.bytes[0] = (flags & CellFlags::Door) ? 1 : 0;
        chunk.bytes[1] = (flags & CellFlags::OpenRight) ? 1 : 0;
        chunk.bytes[5] = (flags & CellFlags::OpenLeft) ? 1 : 0;
        for (int t : tags) ++chunk.tagCounters[t];
        world.chunks[x][0] = chunk;
    }

    // Regions live in world.fileRegions and the kind lists hold only indices into it. The index is
    // taken after the push, as count - 1, so the first region added gets 0.
    void AddRegion(NUtilVector<int>& list, char const* xml) {
        MapRegion region;
        NDefFile file;
        file.LoadXMLFromText(xml, static_cast<int>(std::strlen(xml)));
        region.properties = file;
        world.fileRegions.push(region);
        list.push(static_cast<int>(world.fileRegions.count) - 1);
    }

    // Every template asks for the "Enemy" tag, whatever list it goes into, so the lists differ in
    // this library only by role.
    static void Add(NUtilVector<OpportunityTemplate>& list, int role) {
        OpportunityTemplate t;
        t.Src = NString("X.ndd");
        t.Count = 1;
        t.Role = role;
        t.Tags.push(NHashedString("Enemy"));
        list.push(t);
    }

    // The order of the calls matters to the cases below: the narratives become file regions 0 to 2
    // with the outro last, the miniboss room 3 and the boss room 4, and the kRoleAny enemy
    // template lands at index 1, where one case erases it.
    Library() {
        AddChunk(0, 0x00, {E, H, F});
        AddChunk(1, 0x03, {C, N});
        AddChunk(2, 0x43, {R});
        AddRegion(world.narrativeRegions, "<Narrative Use='Intro'><Narrator Name='Wren'/></Narrative>");
        AddRegion(world.narrativeRegions, "<Narrative Use='middle'><Narrator Name='Wren'/></Narrative>");
        AddRegion(world.narrativeRegions, "<Narrative Use='Outro'><Narrator Name='Wren'/></Narrative>");
        AddRegion(world.miniBossRoomRegions, "<MinibossRoom><Boss Name='Wisp'/></MinibossRoom>");
        AddRegion(world.bossRoomRegions, "<BossRoom><Boss Name='Golem'/></BossRoom>");
        Add(lists.enemies, kRolePrimary);
        Add(lists.enemies, kRoleAny);
        for (NUtilVector<OpportunityTemplate>* list : {&lists.treasure, &lists.rewards, &lists.shops, &lists.inns, &lists.vanguard, &lists.seeker}) {
            Add(*list, kRoleNone);
        }
    }
};

// Copies into a standard vector so that EXPECT_EQ can compare and print it; the comparison also
// fixes the order in which the report lists its values.
std::vector<int> Ints(NUtilVector<int> const& list) {
    std::vector<int> out;
    for (uint32_t i = 0; i < list.count; ++i) out.push_back(list[i]);
    return out;
}

std::vector<std::string> Kinds(NUtilVector<NHashedString> const& list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.count; ++i) out.push_back(list[i].GetString());
    return out;
}

TEST(ThemeLibraryCheckTest, EachLackIsReportedByValueKindOrSpawnKind) {
    NUtilVector<int> required;
    for (int v : {0x00, 0x03, 0x43}) required.push(v);
    struct Case {
        char const* what;
        void (*spoil)(Library&);
        std::vector<int> cellFlags;
        std::vector<int> regionKinds;
        std::vector<std::string> spawnKinds;
    };
    // Some lacks spread and some do not. With only flying points left, "Enemy" and "Hanging" are
    // reported but no region kind; with all three gone, region kinds 1 and 13 fail as well.
    // Turning chunk 2 into a second 0x03 chunk keeps its R tag, so only flag 0x43 is missing.
    // Index 99 lies past the five file regions and must be reported as kind 15.
    std::vector<Case> const cases = {
        {"nothing", [](Library&) {}, {}, {}, {}},
        {"no door chunk", [](Library& l) { l.AddChunk(2, 0x03, {R}); }, {0x43}, {}, {}},
        {"no NPC point", [](Library& l) { l.AddChunk(1, 0x03, {C}); }, {}, {2, 3, 4, 8, 9, 11, 12}, {"NPC"}},
        {"no reward point", [](Library& l) { l.AddChunk(2, 0x43, {}); }, {}, {13}, {"ChallengeReward"}},
        {"enemies only flying", [](Library& l) { l.AddChunk(0, 0x00, {F}); }, {}, {}, {"Enemy", "Hanging"}},
        {"no enemy point", [](Library& l) { l.AddChunk(0, 0x00, {}); }, {}, {1, 13}, {"Enemy", "Hanging", "Flying"}},
        {"no secondary enemies", [](Library& l) { l.lists.enemies.erase(1, 1); }, {}, {1, 13}, {}},
        {"a primary-only list", [](Library& l) { l.lists.shops[0].Role = kRolePrimary; }, {}, {8}, {}},
        {"no treasure list", [](Library& l) { l.lists.treasure.free(); }, {}, {14}, {}},
        {"an outro without narrator", [](Library& l) { l.world.fileRegions[2].properties.children[0].children.free(); }, {}, {4}, {}},
        {"no boss name", [](Library& l) { l.world.bossRoomRegions.free(); }, {}, {16}, {}},
        {"a miniboss list past the regions", [](Library& l) { l.world.miniBossRoomRegions[0] = 99; }, {}, {15}, {}},
    };
    for (Case const& c : cases) {
        // A fresh library for each case, since spoil changes it in place and one lack must not
        // leak into the next.
        Library library;
        c.spoil(library);
        ThemeLibraryReport const report = CheckThemeLibrary(library.world, library.lists, required);
        EXPECT_EQ(Ints(report.missingCellFlags), c.cellFlags) << c.what;
        EXPECT_EQ(Ints(report.missingRegionKinds), c.regionKinds) << c.what;
        EXPECT_EQ(Kinds(report.missingOpportunityKinds), c.spawnKinds) << c.what;
        EXPECT_EQ(report.Complete(), c.cellFlags.empty() && c.regionKinds.empty() && c.spawnKinds.empty()) << c.what;
        // The description must be empty exactly when the report is complete, so a failed check can
        // always say why.
        EXPECT_EQ(report.Describe().length == 0, report.Complete()) << c.what << ": " << report.Describe().text;
    }
}

// The game's own option lists, palette sets and music sets, as the build packs them.
class ShippedListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Definitions held from an earlier test are dropped, so that they are read again once the
        // package is mounted.
        NDefMgr::DestroyInstance();
        package = ProgramFolder() + "/Quenor.npk";
    }
    void TearDown() override {
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
    }
    std::string package;
};

TEST_F(ShippedListsTest, EveryListAnswersItsRolesWithDefinitionsThatExistAndEverySetNamesKnownPalettesAndTunes) {
    if (!PathExists(package)) GTEST_SKIP() << "Quenor.npk not built";
    ASSERT_TRUE(NStreamMgr::GetInstance()->AddPackage(package.c_str()));
    OpportunityLists lists;
    ReadOpportunityLists(lists);
    // The library's chunks and regions lack nothing and no cell flags are required, so whatever
    // the report names must come from the shipped lists that replace the built ones.
    Library library;
    library.lists = lists;
    ThemeLibraryReport const report = CheckThemeLibrary(library.world, library.lists, NUtilVector<int>());
    EXPECT_TRUE(report.Complete()) << report.Describe().text;
    NStreamMgr const* const streams = NStreamMgr::GetInstance();
    for (NUtilVector<OpportunityTemplate> const* list : {&lists.treasure, &lists.enemies, &lists.rewards, &lists.shops, &lists.inns, &lists.vanguard, &lists.seeker}) {
        ASSERT_GT(list->count, 0u);
        for (uint32_t i = 0; i < list->count; ++i) {
            EXPECT_TRUE(streams->FileExists((*list)[i].Src.text, 3)) << (*list)[i].Src.text;
            EXPECT_GT((*list)[i].Count, 0) << (*list)[i].Src.text;
            EXPECT_GT((*list)[i].Tags.count, 0u) << (*list)[i].Src.text;
            // The options of a template name definitions of their own, which have to exist just as
            // its main one does.
            for (uint32_t o = 0; o < (*list)[i].Options.count; ++o) EXPECT_TRUE(streams->FileExists((*list)[i].Options[o].Src.text, 3)) << (*list)[i].Options[o].Src.text;
        }
    }
    // Palette names all name sub-palettes of the file (the first is the save screen's, never a map's).
    NDefFileNode const* const palettes = NDefMgr::GetInstance()->GetDefFile(NHashedString("OpList_Palettes.ndd"));
    int pairs = 0;
    for (NDefFileNodeIter set(palettes, NHashedString("Set")); set.IsValid(); set.Next()) {
        for (NDefFileNodeIter p(set.Get(), NHashedString("Palette")); p.IsValid(); p.Next(), ++pairs) {
            // An unknown name also gives position 0, so asking for more than 0 catches both a
            // misspelt palette and the use of the first one.
            EXPECT_GT(FindSubpaletteIndex(p.Get()->GetKeyValue(NHashedString("Fore"))), 0);
            EXPECT_GT(FindSubpaletteIndex(p.Get()->GetKeyValue(NHashedString("Back"))), 0);
        }
    }
    EXPECT_GE(pairs, 6);
    // Every music set holds a tune for each of the four maps, and the tunes exist.
    NDefFileNode const* const music = NDefMgr::GetInstance()->GetDefFile(NHashedString("OpList_Music.ndd"));
    int sets = 0;
    for (NDefFileNodeIter set(music, NHashedString("Set")); set.IsValid(); set.Next(), ++sets) {
        int tunes = 0;
        for (NDefFileNodeIter m(set.Get(), NHashedString("Music")); m.IsValid(); m.Next(), ++tunes) {
            NString const file = m.Get()->GetKeyValue(NHashedString("Name")) + ".nm2";
            EXPECT_TRUE(streams->FileExists(file.text, 3)) << file.text;
        }
        EXPECT_GE(tunes, 4) << set.Get()->GetKeyValue(NHashedString("Name")).text;
    }
    EXPECT_EQ(sets, 4);
}

// Every definition the test library and the shipped lists make generation spawn is in the package, and
// a name no file provides is reported by name.
TEST_F(ShippedListsTest, EveryDefinitionGenerationSpawnsFromTheTestLibraryExistsAndAMissingOneIsNamed) {
    World world;
    if (!GenTest::LoadGenTestLibrary(world)) GTEST_SKIP() << "Quenor.npk not built";
    OpportunityLists lists;
    ReadOpportunityLists(lists);
    NUtilVector<NString> names = SpawnedDefinitionNames(world, lists);
    // The links are set on World as a whole and outlive this object, so they go back to their
    // defaults as soon as the names are collected, before an assertion can end the test early.
    World::SetLinks(World::Links());
    std::vector<std::string> listed;
    for (uint32_t i = 0; i < names.count; ++i) listed.push_back(names[i].text);
    for (char const* name : {"GenTest Golem.ndd", "GenTest Wisp.ndd", "GenTest Wren.ndd", "QK_Vendor.ndd", "QK_Healer.ndd", "QK_Event Lock Enemy.ndd",
                             "Wren Dialog Stub.ndd", "Event Lock Miniboss.ndd", "Event Lock Boss.ndd"}) {
        // Counting rather than finding shows that a definition is listed once, however many
        // regions or templates spawn it.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), std::string(name)), 1) << name;
    }
    NUtilVector<NString> missing = MissingDefinitions(names);
    for (uint32_t i = 0; i < missing.count; ++i) ADD_FAILURE() << "no data file provides " << missing[i].text;
    names.push(NString("GenTest Nobody.ndd"));
    missing = MissingDefinitions(names);
    // Exactly one is expected because the shipped names before it should all be found; the
    // assertion also guards the read of missing[0] below.
    ASSERT_EQ(missing.count, 1u);
    EXPECT_STREQ(missing[0].text, "GenTest Nobody.ndd");
}

}  // namespace
