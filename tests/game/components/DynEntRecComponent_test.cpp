// The record of dynamic entities per room: adding, taking a room's records, and the saved form with its
// side effect on records of entities that were saved while they lived.

#include "DynEntRecComponent.h"

#include <gtest/gtest.h>

#include "NSerialResource.h"
#include "WordedFixture.h"

namespace {

// Exercises a table of entity records kept by campaign, map and room cell. Entry makes a record,
// and the fixture hangs the component on a bare entity so the table can be called directly.
// Records enter through AddRecord and leave through TakeRoomRecords, or pass through
// WriteSerialData and ReadDefinition. Reading keeps a record only if its GUID has a package in
// NSerialResource, so Saved must be called before a restore.
DynEntRecEntry Entry(uint32_t guid, std::vector<char const*> const& files, bool writeOnce = false) {
    DynEntRecEntry entry;
    entry.guid = guid;
    for (char const* file : files) entry.defFiles.push(NHashedString(file));
    entry.writeOnce = writeOnce;
    return entry;
}

class DynEntRecTest : public WordedTest::Fixture {
protected:
    NHashedString const campaign{"Quest"};
    NHashedString const map{"Caves"};
    NEntity holder{kEnforce};
    // Borrowed from holder, which keeps the component for as long as the fixture lives.
    DynEntRecComponent* records = nullptr;

    void SetUp() override {
        WordedTest::Fixture::SetUp();
        records = holder.TryAddComponent<DynEntRecComponent>();
    }

    // The package is empty: a restore depends on its being there, not on what it holds.
    static void Saved(uint32_t guid) { NSerialResource::GetInstance()->SetPackage(guid, NSerialDataPackage(), gNullHashedString); }

    // Keeps the list's order, so comparisons check the order of the records as well as their
    // GUIDs.
    static std::vector<uint32_t> Guids(NUtilVector<DynEntRecEntry> const& list) {
        std::vector<uint32_t> guids;
        for (uint32_t i = 0; i < list.count; ++i) guids.push_back(list[i].guid);
        return guids;
    }
};

TEST_F(DynEntRecTest, AGuidIsRecordedOncePerRoomAndTakingARoomEmptiesIt) {
    records->AddRecord(campaign, map, 1, -2, Entry(0xC0000001u, {"Bat.ndd"}));
    // Differs from the first record in both file and writeOnce, so the checks after the take can
    // tell which of the two was kept.
    records->AddRecord(campaign, map, 1, -2, Entry(0xC0000001u, {"Other.ndd"}, true));  // same GUID: kept as it was
    records->AddRecord(campaign, map, 1, -2, Entry(0xC0000002u, {"Rat.ndd", "Fast.ndd"}));
    records->AddRecord(campaign, map, 3, 0, Entry(0xC0000001u, {"Bat.ndd"}));  // another room: a record of its own

    NUtilMap<RoomCell, unsigned int> cells;
    // A wrong cell is planted for this GUID to show that taking the room overwrites an existing
    // entry.
    cells[0xC0000002u].x = 99;
    NUtilVector<DynEntRecEntry> taken;
    records->TakeRoomRecords(campaign, map, 1, -2, cells, taken);
    ASSERT_EQ(Guids(taken), (std::vector<uint32_t>{0xC0000001u, 0xC0000002u}));
    EXPECT_EQ(taken[0].defFiles.count, 1u);
    EXPECT_EQ(taken[0].defFiles[0], NHashedString("Bat.ndd"));
    EXPECT_FALSE(taken[0].writeOnce);
    ASSERT_EQ(taken[1].defFiles.count, 2u);
    EXPECT_EQ(taken[1].defFiles[1], NHashedString("Fast.ndd"));
    ASSERT_EQ(cells.count, 2u);
    // The cell stored per GUID is the room's position doubled: room (1, -2) gives (2, -4).
    EXPECT_EQ(cells[0xC0000002u].x, 2);
    EXPECT_EQ(cells[0xC0000002u].y, -4);

    // Emptied so that the count below shows only what the second take delivers.
    taken.free();
    records->TakeRoomRecords(campaign, map, 1, -2, cells, taken);  // taken twice: once only
    EXPECT_EQ(taken.count, 0u);
    records->TakeRoomRecords(campaign, map, 5, 5, cells, taken);  // never recorded: nothing, no cell
    EXPECT_EQ(taken.count, 0u);
    EXPECT_EQ(cells.count, 2u);
    // This room holds a GUID that was also taken from room (1, -2), and its record is untouched by
    // that.
    EXPECT_EQ(records->GetRoom(campaign, map, 3, 0).count, 1u);
}

TEST_F(DynEntRecTest, TheSavedFormListsOnlyRoomsWithRecordsAndWriteOnceRecordsLeaveWithIt) {
    // The write-once record is still written into the block below; it is only the live table that
    // loses it afterwards.
    records->AddRecord(campaign, map, -1, 4, Entry(42, {"Bat.ndd"}, true));
    records->AddRecord(campaign, map, -1, 4, Entry(0xC0000010u, {"Rat.ndd", "Fast.ndd"}));
    records->GetRoom(campaign, NHashedString("Empty Map"), 0, 0);  // an empty room writes nothing
    records->GetRoom(NHashedString("Empty Campaign"), map, 0, 0);

    NDefFileNode block;
    // A leftover key shows that writing clears the block first instead of adding to it.
    block.SetKeyValueInt(NHashedString("Stale"), 1);
    records->WriteSerialData(block);
    EXPECT_EQ(block.keys.count, 0u);
    ASSERT_EQ(block.children.count, 1u);
    NDefFileNode const& campaignNode = block.children[0];
    EXPECT_TRUE(campaignNode.GetKeyValue(NHashedString("Name")).EqualsNoCase("Quest"));
    ASSERT_EQ(campaignNode.children.count, 1u);
    NDefFileNode const& mapNode = campaignNode.children[0];
    EXPECT_TRUE(mapNode.GetKeyValue(NHashedString("Name")).EqualsNoCase("Caves"));
    ASSERT_EQ(mapNode.children.count, 1u);
    NDefFileNode const& room = mapNode.children[0];
    EXPECT_STREQ(room.GetKeyValue(NHashedString("X")).text, "-1");
    EXPECT_STREQ(room.GetKeyValue(NHashedString("Y")).text, "4");
    ASSERT_EQ(room.children.count, 2u);
    // GUIDs are written as eight lowercase hexadecimal digits: 42 is 2 * 16 + 10, so 2a padded
    // with zeros.
    EXPECT_STREQ(room.children[0].GetKeyValue(NHashedString("GUID")).text, "0000002a");
    EXPECT_STREQ(room.children[1].GetKeyValue(NHashedString("GUID")).text, "c0000010");
    ASSERT_EQ(room.children[1].children.count, 2u);
    EXPECT_TRUE(room.children[1].children[1].GetKeyValue(NHashedString("DefFile")).EqualsNoCase("Fast.ndd"));
    // The record of the entity that was only saved is gone with the save.
    EXPECT_EQ(Guids(records->GetRoom(campaign, map, -1, 4)), (std::vector<uint32_t>{0xC0000010u}));

    // Read back into a fresh table: only the entities with saved state are recorded again.
    Saved(0xC0000010u);
    NEntity other(kEnforce);
    DynEntRecComponent* const restored = other.TryAddComponent<DynEntRecComponent>();
    restored->ReadDefinition(block, true);
    NUtilVector<DynEntRecEntry> const& back = restored->GetRoom(campaign, map, -1, 4);
    EXPECT_EQ(Guids(back), (std::vector<uint32_t>{0xC0000010u}));
    ASSERT_EQ(back[0].defFiles.count, 2u);
    EXPECT_EQ(back[0].defFiles[0], NHashedString("Rat.ndd"));
    EXPECT_FALSE(back[0].writeOnce);
}

TEST_F(DynEntRecTest, TheTableTravelsInTheWorldEntitysSave) {
    // The word has to be known before the definition naming DynEntRec is built.
    Word<DynEntRecComponent>("DynEntRec");
    EntityTest::AddDefinition("world.ndd", "<GUID GUID=\"80000002\"/><DynEntRec/>");
    NEntity* world = Build({"world.ndd"});
    ASSERT_NE(world, nullptr);
    world->GetComponent<DynEntRecComponent>()->AddRecord(campaign, map, 0, 1, Entry(0xC0000020u, {"Bat.ndd"}));
    world->GetComponent<DynEntRecComponent>()->AddRecord(campaign, map, 0, 1, Entry(0xC0000021u, {"Rat.ndd"}));
    Saved(0xC0000021u);  // only the rat has state of its own
    // The rebuilt world is a new entity, so the pointer is replaced and the component is fetched
    // again below. The bat has no package and does not come back.
    world = SaveAndRebuild(world, {"world.ndd"});
    EXPECT_EQ(Guids(world->GetComponent<DynEntRecComponent>()->GetRoom(campaign, map, 0, 1)), (std::vector<uint32_t>{0xC0000021u}));
}

}  // namespace
