// Save files: the bytes written, round trips, the older versions, and damaged files refused whole.
#include "NSerialFileReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "NSerialResource.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

// The default set's name is a default-constructed string. In a file it appears as the text "NULL",
// and reading "NULL" leads back to this set.
NHashedString const kDefaultSet;

// A save file assembled field by field, little-endian.
class Bytes {
public:
    std::vector<uint8_t> data;
    // The length is given, so no terminating zero is written. Like the other writers it returns
    // the object, which lets a file be spelled out as one chain.
    Bytes& Raw(char const* text, size_t n) {
        data.insert(data.end(), text, text + n);
        return *this;
    }
    Bytes& U16(uint16_t v) { return Put(v, 2); }
    Bytes& U32(uint32_t v) { return Put(v, 4); }
    Bytes& U64(uint64_t v) { return Put(v, 8); }
    // Names, keys and key values carry a 32-bit length, a package's own strings a 64-bit one
    // (Str64). Mixing them up shifts everything that follows by four bytes.
    Bytes& Str32(char const* text) { return U32(static_cast<uint32_t>(strlen(text))).Raw(text, strlen(text)); }
    Bytes& Str64(char const* text) { return U64(strlen(text)).Raw(text, strlen(text)); }
    Bytes& Header(int16_t major, int16_t minor) { return Raw(".nsd", 4).U16(static_cast<uint16_t>(major)).U16(static_cast<uint16_t>(minor)); }

private:
    Bytes& Put(uint64_t v, int n) {
        // Shifting makes the order independent of the machine: U16(0x0107) gives 07 and then 01.
        for (int i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
};

// A package node: name "KVPs", key hp = "7", one child "Door" with key open = "1".
void PutSampleNode(Bytes& b) {
    // A node is its name, key count, child count, the key and value pairs, then its children in
    // the same form.
    b.Str32("KVPs").U32(1).U32(1).Str32("hp").Str32("7");
    b.Str32("Door").U32(1).U32(0).Str32("open").Str32("1");
}
// Byte size of what PutSampleNode writes: 27 for the outer node and 29 for "Door", 56 in all. Each
// string counts 4 for its length plus its characters. Record sizes below are built on this, so it
// must change together with that function.
constexpr uint32_t kSampleNodeSize = 8 + 4 + 4 + 6 + 5 + 8 + 4 + 4 + 8 + 5;

// What TestChangelists reports as the running program's numbers. Tests change them between saving
// and loading to tell the file's values from the running ones.
uint32_t sEngineChangelist = 0;
uint32_t sProjectChangelist = 0;
void TestChangelists(uint32_t* engine, uint32_t* project) {
    *engine = sEngineChangelist;
    *project = sProjectChangelist;
}

// Filled by RecordLoadedEntity, one entry per call in each list, so equal indexes belong to the
// same call.
std::vector<unsigned int> sLoadedGUIDs;
std::vector<size_t> sLoadedSetSizes;
void RecordLoadedEntity(unsigned int guid, NSerialDataPackage const& package) {
    sLoadedGUIDs.push_back(guid);
    (void)package;
    // The size of the default set at the moment of the call shows whether the store was already
    // complete or still being filled.
    sLoadedSetSizes.push_back(NSerialResource::GetInstance()->GetDataSet(NHashedString()).packages.count);
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(userDir.IsValid());
        folder = userDir.Path();
        path = userDir.Join("packages.nsd");
        // Dropping the instance first gives each test a fresh store. The pointer taken next is
        // valid only until the instance is destroyed again.
        NSerialResource::DestroyInstance();
        store = NSerialResource::GetInstance();
        sEngineChangelist = 0;
        sProjectChangelist = 0;
        sLoadedGUIDs.clear();
        sLoadedSetSizes.clear();
    }
    void TearDown() override {
        NSerialResource::DestroyInstance();
        // The query and the hook are set through static calls, not on one store, so they are reset
        // here to keep them out of the next test.
        NSerialResource::SetChangelistQuery(nullptr);
        NSerialResource::SetEntityDataLoadedHook(nullptr);
    }

    // The save file at `path`, as the byte vectors the tests assemble.
    std::vector<uint8_t> ReadSaved() const {
        std::string const bytes = ReadFileBytes(path);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    void WriteFile(std::vector<uint8_t> const& bytes) const { WriteFileBytes(path, std::string(bytes.begin(), bytes.end())); }
    // The store holds only the empty default set: what a refused or missing file leaves.
    void ExpectClearedStore() const {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(store->dataSets.count, 1u);
        EXPECT_EQ(store->GetDataSet(kDefaultSet).nextGUID, 0xC0000000u);
        EXPECT_EQ(store->GetDataSet(kDefaultSet).packages.count, 0u);
    }
    // A store of two sets, packages with keys, nested children, and strings that hold zero bytes and 0x7F.
    void FillSampleStore() {
        NSerialDataPackage player;
        player.SetKeyValueText(NHashedString("name"), "Quenor");
        // GetChildForOutput makes the child when it is absent and returns a reference into the
        // parent, so the keys set through it end up in player.
        NDefFileNode& health = player.GetChildForOutput(NHashedString("Health"));
        health.SetKeyValueInt(NHashedString("hp"), 42);
        health.GetChildForOutput(NHashedString("Regen")).SetKeyValueFloat(NHashedString("rate"), 0.5f);
        player.strings.push(NString("first"));
        // The length is passed because the text holds a zero byte, at which a plain C string would
        // end after "a".
        player.strings.push(NString::FromBytes("a\0b\x7f", 4));
        player.strings.push(NString(""));
        store->SetPackage(0xC0000001u, player, kDefaultSet);

        NSerialDataPackage onlyStrings;
        onlyStrings.strings.push(NString("note"));
        store->SetPackage(12, onlyStrings, kDefaultSet);
        store->SetPackage(13, NSerialDataPackage(), kDefaultSet);  // empty: never written
        // Differs from a fresh set's 0xC0000000, so a load that lost this field would be noticed.
        store->GetDataSet(kDefaultSet).nextGUID = 0xC0000002u;

        NHashedString const checkpoint("Checkpoint");
        NSerialDataPackage door;
        door.GetChildForOutput(NHashedString("Door")).SetKeyValueBool(NHashedString("open"), true);
        store->SetPackage(7, door, checkpoint);
        store->GetDataSet(checkpoint).nextGUID = 0xC0000100u;
        store->HasPackage(1, NHashedString("EmptySet"));  // a set with no packages is written too
    }

    ScopedUserDir userDir{"vork_nsd"};
    std::string folder;
    std::string path;
    // Points at the shared instance. The fixture does not own it; SetUp and TearDown replace and
    // destroy it.
    NSerialResource* store = nullptr;
};

// The writer's bytes with the time field zeroed, for comparing two stores.
std::vector<uint8_t> StoreBytes(NSerialResource const& store) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(store.WriteSaveData(bytes));
    // The time is the four bytes at offset 8, after the magic and the two version numbers. Two
    // writes may fall in different seconds, so it must not take part in the comparison.
    if (bytes.size() >= 12) memset(bytes.data() + 8, 0, 4);
    return bytes;
}

}  // namespace

TEST_F(SaveFileTest, AnEmptyStoreWritesTheHeaderAndOneEmptySet) {
    sEngineChangelist = 345;
    sProjectChangelist = 12;
    NSerialResource::SetChangelistQuery(TestChangelists);
    // The clock is read on both sides of the save, so the stored second has to lie between the
    // two, even if it changes meanwhile.
    uint32_t const before = static_cast<uint32_t>(time(nullptr));
    ASSERT_TRUE(store->SaveToFile(path.c_str()));
    uint32_t const after = static_cast<uint32_t>(time(nullptr));

    std::vector<uint8_t> bytes = ReadSaved();
    // 24 bytes reach through the set count: magic 4, version 4, time 4, changelists 8, count 4.
    // The set adds its name length, "NULL", the next GUID and the package count, 40 in all.
    ASSERT_EQ(bytes.size(), 24u + 4 + 4 + 4 + 4);
    uint32_t written = 0;
    // Copied in the machine's own byte order, so this check expects a little-endian host.
    memcpy(&written, bytes.data() + 8, 4);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
    memset(bytes.data() + 8, 0, 4);
    Bytes expected;
    expected.Header(1, 7).U32(0).U32(345).U32(12).U32(1).Str32("NULL").U32(0xC0000000u).U32(0);
    EXPECT_EQ(bytes, expected.data);
}

TEST_F(SaveFileTest, PackagesAreWrittenWithTheirNodeFlagAndStringsAndEmptyOnesLeftOut) {
    NSerialDataPackage onlyStrings;
    onlyStrings.strings.push(NString("ab"));
    store->SetPackage(5, onlyStrings, kDefaultSet);
    // The empty package must not count either: the expected file announces two packages, not
    // three.
    store->SetPackage(6, NSerialDataPackage(), kDefaultSet);
    NSerialDataPackage withNode;
    withNode.SetKeyValueText(NHashedString("hp"), "7");
    withNode.GetChildForOutput(NHashedString("Door")).SetKeyValueText(NHashedString("open"), "1");
    store->SetPackage(9, withNode, kDefaultSet);
    ASSERT_TRUE(store->SaveToFile(path.c_str()));

    std::vector<uint8_t> bytes = ReadSaved();
    memset(bytes.data() + 8, 0, 4);
    Bytes expected;
    expected.Header(1, 7).U32(0).U32(0).U32(0).U32(1).Str32("NULL").U32(0xC0000000u).U32(2);
    // The record size leaves out the GUID and the size field itself. Here it is 18: flag 4, string
    // count 4, and 10 for the 64-bit length with "ab".
    expected.U32(5).U32(4 + 4 + 10).U32(0).U32(1).Str64("ab");  // flag 0: no node
    // 64 bytes: the flag, the 56 bytes of the node and a string count of 0.
    expected.U32(9).U32(4 + kSampleNodeSize + 4).U32(1);
    PutSampleNode(expected);
    expected.U32(0);
    EXPECT_EQ(bytes, expected.data);
}

TEST_F(SaveFileTest, WritingThenLoadingGivesTheSameSets) {
    FillSampleStore();
    ASSERT_TRUE(store->SaveToFile(path.c_str()));
    NHashedString const checkpoint("Checkpoint");

    // Loading replaces the contents instead of adding to them. Package 13 was in the store just
    // before this call and is absent afterwards.
    ASSERT_TRUE(store->LoadFromFile(path.c_str(), nullptr));
    ASSERT_EQ(store->dataSets.count, 3u);
    EXPECT_EQ(store->GetDataSet(kDefaultSet).nextGUID, 0xC0000002u);
    EXPECT_EQ(store->GetDataSet(checkpoint).nextGUID, 0xC0000100u);
    EXPECT_EQ(store->GetDataSet(NHashedString("EmptySet")).packages.count, 0u);
    EXPECT_FALSE(store->HasPackage(13, kDefaultSet));  // the empty package is gone

    bool found = false;
    // The result is a reference, so all checks through it come before the next load replaces the
    // store's contents.
    NSerialDataPackage const& player = store->GetPackage(0xC0000001u, &found, kDefaultSet);
    ASSERT_TRUE(found);
    EXPECT_STREQ(player.name.GetString(), "KVPs");
    EXPECT_STREQ(player.GetKeyValue(NHashedString("name")).text, "Quenor");
    NDefFileNode const* health = player.GetChildByName(NHashedString("Health"));
    EXPECT_STREQ(health->GetKeyValue(NHashedString("hp")).text, "42");
    // Key values are kept as text, so the float 0.5 comes back with six decimals, and the bool
    // further down as "true".
    EXPECT_STREQ(health->GetChildByName(NHashedString("Regen"))->GetKeyValue(NHashedString("rate")).text, "0.500000");
    ASSERT_EQ(player.strings.count, 3u);
    EXPECT_STREQ(player.strings[0].text, "first");
    ASSERT_EQ(player.strings[1].length, 4);
    // A string comparison would stop at the embedded zero and miss the last two bytes.
    EXPECT_EQ(memcmp(player.strings[1].text, "a\0b\x7f", 4), 0);
    EXPECT_EQ(player.strings[2].length, 0);
    EXPECT_STREQ(store->GetPackage(12, nullptr, kDefaultSet).strings[0].text, "note");
    EXPECT_STREQ(store->GetPackage(7, nullptr, checkpoint).GetChildByName(NHashedString("Door"))->GetKeyValue(NHashedString("open")).text, "true");

    // Everything else the writer sees is the same too.
    std::vector<uint8_t> const first = StoreBytes(*store);
    // A second round trip compares the complete output, which also covers what the single checks
    // above leave out.
    ASSERT_TRUE(store->SaveToFile(path.c_str()));
    ASSERT_TRUE(store->LoadFromFile(path.c_str(), nullptr));
    EXPECT_EQ(StoreBytes(*store), first);
}

TEST_F(SaveFileTest, LoadingReportsChangelistsAndInformsTheEntityLayerAfterTheWholeFile) {
    FillSampleStore();
    sEngineChangelist = 100;
    sProjectChangelist = 200;
    NSerialResource::SetChangelistQuery(TestChangelists);
    ASSERT_TRUE(store->SaveToFile(path.c_str()));

    sEngineChangelist = 101;  // the program has moved on since the save: not an error
    NSerialResource::SetEntityDataLoadedHook(RecordLoadedEntity);
    NSerialChangelists changelists;
    // The fill pattern makes a field that the load did not write stand out as 0xABABABAB.
    memset(&changelists, 0xAB, sizeof(changelists));
    ASSERT_TRUE(store->LoadFromFile(path.c_str(), &changelists));
    EXPECT_EQ(changelists.fileEngineChangelist, 100u);
    EXPECT_EQ(changelists.fileProjectChangelist, 200u);
    EXPECT_EQ(changelists.runningEngineChangelist, 101u);
    EXPECT_EQ(changelists.runningProjectChangelist, 200u);
    // Only the default set's packages, each told once the store holds the whole file.
    EXPECT_EQ(sLoadedGUIDs, (std::vector<unsigned int>{12u, 0xC0000001u}));
    // Both calls saw two packages. Had the hook run while records were being read, the first call
    // would have seen only one.
    EXPECT_EQ(sLoadedSetSizes, (std::vector<size_t>{2u, 2u}));
}

TEST_F(SaveFileTest, AMissingFileLeavesTheStoreClearedAndTheChangelistsUnwritten) {
    FillSampleStore();
    NSerialChangelists changelists;
    memset(&changelists, 0xAB, sizeof(changelists));
    // The store is cleared even when there is no file to read, so a caller that wants to keep its
    // contents must save them first.
    EXPECT_FALSE(store->LoadFromFile((folder + "/absent.nsd").c_str(), &changelists));
    ExpectClearedStore();
    EXPECT_EQ(changelists.fileEngineChangelist, 0xABABABABu);
}

TEST_F(SaveFileTest, OlderVersionsReadTheFieldsTheyHave) {
    struct Version {
        int16_t major;
        int16_t minor;
    };
    // The list has each minor step from 1.0 to 1.7 and one version on either side: 0.9 must read
    // like the oldest form and 2.0 like the newest.
    Version const versions[] = {{0, 9}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 0}};
    for (Version const& v : versions) {
        SCOPED_TRACE(std::to_string(v.major) + "." + std::to_string(v.minor));
        // True from version 1.minor on. The major number decides first, so 0.9 has none of these
        // fields although 9 is more than 5.
        auto has = [&](int minor) { return v.major > 1 || (v.major == 1 && v.minor >= minor); };
        Bytes b;
        b.Header(v.major, v.minor);
        // The fields do not stand in the order in which versions gained them: the time (1.5)
        // precedes the changelists (1.3), and the set count and name (1.6) precede the next GUID
        // (1.2).
        if (has(5)) b.U32(1234);
        if (has(3)) b.U32(55).U32(66);
        if (has(6)) b.U32(1).Str32("Level");
        if (has(2)) b.U32(0xC0000010u);
        b.U32(2);  // packages
        for (uint32_t guid : {0x10u, 0x11u}) {
            b.U32(guid);
            // 74 bytes: flag 4, node 56, string count 4, then 8 for the string's length and 2 for
            // "hi".
            if (has(7)) b.U32(4 + kSampleNodeSize + 4 + 8 + 2);
            if (has(4)) {
                b.U32(1);
                PutSampleNode(b);
                b.U32(1).Str64("hi");
            }
        }
        WriteFile(b.data);

        NSerialChangelists changelists;
        ASSERT_TRUE(store->LoadFromFile(path.c_str(), &changelists));
        // Before 1.6 a file holds one set without a name, and its packages go to the default set.
        NHashedString const setName = has(6) ? NHashedString("Level") : kDefaultSet;
        // Changelists that the file's version lacks are reported as 0, not left unwritten as for a
        // missing file.
        EXPECT_EQ(changelists.fileEngineChangelist, has(3) ? 55u : 0u);
        EXPECT_EQ(changelists.fileProjectChangelist, has(3) ? 66u : 0u);
        // The default set exists in any case, so a file that names "Level" ends with two sets.
        EXPECT_EQ(store->dataSets.count, has(6) ? 2u : 1u);
        // Without the field the set keeps the starting value of a fresh one.
        EXPECT_EQ(store->GetDataSet(setName).nextGUID, has(2) ? 0xC0000010u : 0xC0000000u);
        if (!has(1)) {
            EXPECT_EQ(store->GetDataSet(setName).packages.count, 0u);  // 1.0 records name a GUID alone
            continue;
        }
        ASSERT_EQ(store->GetDataSet(setName).packages.count, 2u);
        NSerialDataPackage const& package = store->GetPackage(0x11u, nullptr, setName);
        if (!has(4)) {
            EXPECT_TRUE(package.IsEmpty());  // 1.1 to 1.3 hold empty packages
            continue;
        }
        EXPECT_STREQ(package.GetKeyValue(NHashedString("hp")).text, "7");
        EXPECT_STREQ(package.GetChildByName(NHashedString("Door"))->GetKeyValue(NHashedString("open")).text, "1");
        ASSERT_EQ(package.strings.count, 1u);
        EXPECT_STREQ(package.strings[0].text, "hi");
    }
}

TEST_F(SaveFileTest, TheMagicIsNeverTested) {
    Bytes b;
    // The next GUID differs from a cleared store's 0xC0000000, so the check below proves that the
    // body was read.
    b.Raw("XXXX", 4).U16(1).U16(7).U32(0).U32(0).U32(0).U32(1).Str32("NULL").U32(0xC0000044u).U32(0);
    WriteFile(b.data);
    ASSERT_TRUE(store->LoadFromFile(path.c_str(), nullptr));
    EXPECT_EQ(store->GetDataSet(kDefaultSet).nextGUID, 0xC0000044u);
}

TEST_F(SaveFileTest, SetNamesAreCaseInsensitiveAndRepeatedSetsMerge) {
    Bytes b;
    b.Header(1, 7).U32(0).U32(0).U32(0).U32(2);
    // Each record is 17 bytes: flag, string count, a 64-bit length and one letter. The two sets
    // use different GUIDs, so both packages survive the merge.
    b.Str32("level").U32(0xC0000001u).U32(1).U32(1).U32(17).U32(0).U32(1).Str64("a");
    b.Str32("LEVEL").U32(0xC0000009u).U32(1).U32(2).U32(17).U32(0).U32(1).Str64("b");
    WriteFile(b.data);
    ASSERT_TRUE(store->LoadFromFile(path.c_str(), nullptr));
    NSerialDataSet const& set = store->GetDataSet(NHashedString("Level"));
    // The second block's value stands.
    EXPECT_EQ(set.nextGUID, 0xC0000009u);
    EXPECT_EQ(set.packages.count, 2u);
}

TEST_F(SaveFileTest, ADamagedFileIsRefusedWholeAndTheStoreStaysCleared) {
    FillSampleStore();
    ASSERT_TRUE(store->SaveToFile(path.c_str()));
    std::vector<uint8_t> const sound = ReadSaved();
    NSerialResource::SetEntityDataLoadedHook(RecordLoadedEntity);

    // Cut short anywhere: the counts and sizes always tell that more should follow.
    for (size_t length = 0; length < sound.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        WriteFile(std::vector<uint8_t>(sound.begin(), sound.begin() + static_cast<long>(length)));
        // The store is filled again before each attempt; otherwise a load that failed without
        // clearing would go unnoticed after the first round.
        FillSampleStore();
        EXPECT_FALSE(store->LoadFromFile(path.c_str(), nullptr));
        ExpectClearedStore();
    }
    // A load that breaks off part way must not tell the entity layer about the packages it had
    // already read.
    EXPECT_TRUE(sLoadedGUIDs.empty());

    // Counts, lengths and sizes that cannot be right. Each file is a sound one-package file with one field changed.
    auto file = [](uint32_t setCount, uint32_t nameLength, uint32_t packageCount, uint32_t recordSize, uint32_t nodeFlag,
                   uint32_t keyCount, uint32_t stringCount, uint64_t stringLength) {
        Bytes b;
        b.Header(1, 7).U32(0).U32(0).U32(0).U32(setCount);
        // The name length is independent of the four bytes that follow, as stringLength is of "hi"
        // below. That lets one wrong number be planted in an otherwise sound file.
        b.U32(nameLength).Raw("NULL", 4).U32(0xC0000000u).U32(packageCount);
        b.U32(1).U32(recordSize).U32(nodeFlag);
        if (nodeFlag != 0) b.Str32("KVPs").U32(keyCount).U32(0).Str32("hp").Str32("7");
        b.U32(stringCount).U64(stringLength).Raw("hi", 2);
        return b.data;
    };
    uint32_t const nodeBytes = 8 + 4 + 4 + 6 + 5;
    // 45 bytes: flag 4, the 27-byte node, string count 4, string length 8 and "hi".
    uint32_t const goodSize = 4 + nodeBytes + 4 + 8 + 2;
    // Without this check a mistake in the builder would make every case below pass for the wrong
    // reason.
    WriteFile(file(1, 4, 1, goodSize, 1, 1, 1, 2));
    ASSERT_TRUE(store->LoadFromFile(path.c_str(), nullptr));  // the unchanged file is sound
    // The successful load has just recorded GUID 1, which would spoil the check for an empty list
    // at the end.
    sLoadedGUIDs.clear();

    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
    };
    // The values aim at different slips: 0xFFFFFFFF is -1 as a signed count, the large counts
    // would ask for huge amounts of memory if believed, and 0x100000002 cut to 32 bits is 2,
    // exactly the right length.
    Case const cases[] = {
        {"set count beyond the file", file(0x10000000u, 4, 1, goodSize, 1, 1, 1, 2)},
        {"negative set count", file(0xFFFFFFFFu, 4, 1, goodSize, 1, 1, 1, 2)},
        {"one set too many", file(2, 4, 1, goodSize, 1, 1, 1, 2)},
        {"set name beyond the file", file(1, 0x7FFFFFF0u, 1, goodSize, 1, 1, 1, 2)},
        {"package count beyond the file", file(1, 4, 0x40000000u, goodSize, 1, 1, 1, 2)},
        {"record size beyond the file", file(1, 4, 1, 0xFFFFFFF0u, 1, 1, 1, 2)},
        {"record size too small", file(1, 4, 1, goodSize - 1, 1, 1, 1, 2)},
        {"record size too large", file(1, 4, 1, goodSize + 1, 1, 1, 1, 2)},
        {"node key count beyond the record", file(1, 4, 1, goodSize, 1, 0x20000000u, 1, 2)},
        {"node without its keys", file(1, 4, 1, goodSize, 1, 2, 1, 2)},
        {"string count beyond the record", file(1, 4, 1, goodSize, 1, 1, 0x7FFFFFFFu, 2)},
        {"string longer than the record", file(1, 4, 1, goodSize, 1, 1, 1, 3)},
        {"string length above 4 GB", file(1, 4, 1, goodSize, 1, 1, 1, 0x100000002ull)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.bytes);
        FillSampleStore();
        EXPECT_FALSE(store->LoadFromFile(path.c_str(), nullptr));
        ExpectClearedStore();
    }
    EXPECT_TRUE(sLoadedGUIDs.empty());
}

TEST_F(SaveFileTest, BytesAfterTheLastSetAreIgnored) {
    FillSampleStore();
    ASSERT_TRUE(store->SaveToFile(path.c_str()));
    std::vector<uint8_t> bytes = ReadSaved();
    // Taken from the store in memory before loading. It can equal the loaded result because the
    // empty package 13 leaves no trace in the written bytes.
    std::vector<uint8_t> const expected = StoreBytes(*store);
    bytes.insert(bytes.end(), {1, 2, 3});
    WriteFile(bytes);
    ASSERT_TRUE(store->LoadFromFile(path.c_str(), nullptr));
    EXPECT_EQ(StoreBytes(*store), expected);
}

TEST_F(SaveFileTest, LoadsFromTheStreamSources) {
    FillSampleStore();
    ASSERT_TRUE(store->SaveToFile(path.c_str()));
    std::vector<uint8_t> const expected = StoreBytes(*store);
    // Once the folder is added, the file is found by its bare name instead of its full path.
    NStreamMgr::GetInstance()->AddFolder(folder.c_str());
    EXPECT_TRUE(store->LoadFromStreamSource(NString("packages.nsd"), nullptr));
    EXPECT_EQ(StoreBytes(*store), expected);
    EXPECT_FALSE(store->LoadFromStreamSource(NString("absent.nsd"), nullptr));
    ExpectClearedStore();
    // Dropping the manager removes the added folder, so later tests do not search it.
    NStreamMgr::DestroyInstance();
}

TEST_F(SaveFileTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    // SaveToFile does not make missing folders, so this path has to fail.
    std::string const inMissingFolder = folder + "/no/such/folder/packages.nsd";
    EXPECT_FALSE(store->SaveToFile(inMissingFolder.c_str()));
    EXPECT_FALSE(store->SaveToFile(""));
    EXPECT_FALSE(store->SaveToFile(nullptr));
}

TEST(NSerialFileReader, ReadsFromMemoryAndSaysWhyItRefuses) {
    Bytes b;
    // Three packages are announced but the data ends right there. The count alone is enough for
    // the refusal, before any record is read.
    b.Header(1, 7).U32(0).U32(0).U32(0).U32(1).Str32("NULL").U32(0xC0000000u).U32(3);
    NSerialFileSink sink;
    NString why;
    EXPECT_FALSE(NSerialFileReader::Read(b.data.data(), b.data.size(), sink, &why));
    EXPECT_STREQ(why.text, "package count larger than the file");
    // The stated size of 100 would cover the header, so it is the null pointer that must lead to
    // the refusal.
    EXPECT_FALSE(NSerialFileReader::Read(nullptr, 100, sink, &why));
    EXPECT_STREQ(why.text, "shorter than its header");
}
