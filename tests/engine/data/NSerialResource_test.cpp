/*
 * Checks the store that keeps packages in named data sets, where a set maps GUIDs to packages and
 * carries a counter, nextGUID, from which new GUIDs are taken. The fixture destroys and recreates
 * the singleton around its tests, so sets, packages and counters do not leak from one into the
 * next. MakePackage builds small packages that go in through SetPackage or MergePackage, and
 * ChildValue reads a value back from a child. Many checks look straight into dataSets because some
 * calls create a missing set while others leave it missing, so the wrong way of asking would
 * change the answer.
 */
#include "NSerialResource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The default-constructed name selects the set that a new store already holds, so tests can use it
// without creating a set first.
NHashedString const kDefaultSet;

class SerialStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying before the first GetInstance matters as well as destroying in TearDown: an
        // instance left over from elsewhere would otherwise be handed back with its old sets.
        NSerialResource::DestroyInstance();
        store = NSerialResource::GetInstance();
    }
    void TearDown() override { NSerialResource::DestroyInstance(); }
    NSerialResource* store = nullptr;
};

// GetChildForOutput gives a writable child, making it when the package has none of that name, so
// one chained call fills a new package.
NSerialDataPackage MakePackage(char const* child, char const* key, char const* value) {
    NSerialDataPackage package;
    package.GetChildForOutput(NHashedString(child)).SetKeyValueText(NHashedString(key), value);
    return package;
}

// The result is a std::string, so the value is copied out and stays valid when the package changes
// later. The child pointer is used unchecked; a missing child comes back as a placeholder object
// with dummy set, not as null.
std::string ChildValue(NSerialDataPackage const& package, char const* child, char const* key) {
    return package.GetChildByName(NHashedString(child))->GetKeyValue(NHashedString(key)).text;
}

}  // namespace

TEST(NSerialDataPackage, ANewPackageIsEmptyAndNamedKVPs) {
    NSerialDataPackage package;
    EXPECT_TRUE(package.IsEmpty());
    // A zero dummy marks a real package. The placeholder that GetChildByName returns for a missing
    // child has it set, which is how the replace test below tells them apart.
    EXPECT_EQ(package.dummy, 0);
    EXPECT_STREQ(package.name.GetString(), "KVPs");
    EXPECT_TRUE(NSerialDataPackage::GetEmptyPackage().IsEmpty());

    // A string alone or a key alone is enough to make a package non-empty, so two separate
    // packages are used, one for each.
    NSerialDataPackage withString;
    withString.strings.push(NString("note"));
    EXPECT_FALSE(withString.IsEmpty());
    NSerialDataPackage withKey;
    withKey.SetKeyValueInt(NHashedString("hp"), 3);
    EXPECT_FALSE(withKey.IsEmpty());
}

TEST(NSerialDataPackage, ACopyOwnsItsSubtreeAndStrings) {
    NSerialDataPackage original = MakePackage("Health", "hp", "10");
    original.strings.push(NString("a"));
    NSerialDataPackage copy = original;
    // The original is changed after the copy, both inside a nested child and in the string list. A
    // copy that shared either would now show "1" or "b".
    original.GetChildForOutput(NHashedString("Health")).SetKeyValueText(NHashedString("hp"), "1");
    original.strings[0] = NString("b");
    EXPECT_EQ(ChildValue(copy, "Health", "hp"), "10");
    EXPECT_STREQ(copy.strings[0].text, "a");
}

TEST_F(SerialStoreTest, StartsAndClearsToTheEmptyDefaultSet) {
    ASSERT_EQ(store->dataSets.count, 1u);
    // This value also proves that the set exists: GetDataSet answers a missing set with a counter
    // of 0xFFFFFFFF, while a real one starts at 0xC0000000.
    EXPECT_EQ(store->GetDataSet(kDefaultSet).nextGUID, 0xC0000000u);

    // Clear has three things to undo here: an extra set, a package inside it, and a default
    // counter moved on by one allocation.
    store->SetPackage(5, MakePackage("A", "k", "v"), NHashedString("Other"));
    store->AllocateGUID(kDefaultSet);
    store->Clear();
    ASSERT_EQ(store->dataSets.count, 1u);
    EXPECT_EQ(store->GetDataSet(kDefaultSet).nextGUID, 0xC0000000u);
    EXPECT_EQ(store->GetDataSet(kDefaultSet).packages.count, 0u);
}

TEST_F(SerialStoreTest, GetPackageAnswersMissingPackagesWithTheSharedEmptyOne) {
    // It starts as true so that the false below must have been written by the call.
    bool found = true;
    NSerialDataPackage const& missing = store->GetPackage(7, &found, NHashedString("NoSuchSet"));
    EXPECT_FALSE(found);
    // The addresses are compared, not the contents: a missing package is answered with the one
    // shared empty object, so callers get a valid reference without a null check.
    EXPECT_EQ(&missing, &NSerialDataPackage::GetEmptyPackage());
    EXPECT_FALSE(store->dataSets.contains(NHashedString("NoSuchSet")));  // asking for a package makes no set

    store->SetPackage(7, MakePackage("Health", "hp", "10"), kDefaultSet);
    NSerialDataPackage const& stored = store->GetPackage(7, &found, kDefaultSet);
    EXPECT_TRUE(found);
    EXPECT_EQ(ChildValue(stored, "Health", "hp"), "10");
    store->GetPackage(7, nullptr, kDefaultSet);  // found may be null
}

TEST_F(SerialStoreTest, HasPackageMakesTheSetItLooksIn) {
    NHashedString const level("Level2");
    // Unlike GetPackage, this query has a side effect: it creates the set it was asked about. Code
    // that must not add sets has to test dataSets.contains instead, as other tests here do.
    EXPECT_FALSE(store->HasPackage(1, level));
    ASSERT_TRUE(store->dataSets.contains(level));
    EXPECT_EQ(store->GetDataSet(level).nextGUID, 0xC0000000u);
    EXPECT_EQ(store->GetDataSet(level).packages.count, 0u);
}

TEST_F(SerialStoreTest, SetPackageStoresACopyAndReplaces) {
    NSerialDataPackage package = MakePackage("Health", "hp", "10");
    package.strings.push(NString("first"));
    store->SetPackage(3, package, kDefaultSet);
    package.GetChildForOutput(NHashedString("Health")).SetKeyValueText(NHashedString("hp"), "99");
    // The caller's package now says 99, but the stored one still says 10, so a package can be
    // reused or changed after it is handed over.
    EXPECT_EQ(ChildValue(store->GetPackage(3, nullptr, kDefaultSet), "Health", "hp"), "10");

    store->SetPackage(3, MakePackage("Door", "open", "true"), kDefaultSet);
    NSerialDataPackage const& replaced = store->GetPackage(3, nullptr, kDefaultSet);
    // A set dummy means that the Health child is gone: SetPackage replaces the whole package and
    // does not merge children. The string "first" disappears for the same reason.
    EXPECT_TRUE(replaced.GetChildByName(NHashedString("Health"))->dummy);
    EXPECT_EQ(ChildValue(replaced, "Door", "open"), "true");
    EXPECT_EQ(replaced.strings.count, 0u);
}

TEST_F(SerialStoreTest, MergePackageReplacesChildrenByNameAndKeepsTheRest) {
    // The stored children are Health, then Door; the update brings Door, then Ammo. The checks
    // below depend on that order.
    NSerialDataPackage stored = MakePackage("Health", "hp", "10");
    stored.GetChildForOutput(NHashedString("Door")).SetKeyValueText(NHashedString("open"), "false");
    stored.SetKeyValueText(NHashedString("kept"), "yes");
    stored.strings.push(NString("kept string"));
    store->SetPackage(4, stored, kDefaultSet);

    NSerialDataPackage update = MakePackage("Door", "open", "true");
    update.GetChildForOutput(NHashedString("Ammo")).SetKeyValueText(NHashedString("count"), "5");
    update.SetKeyValueText(NHashedString("ignored"), "x");
    update.strings.push(NString("ignored string"));
    store->MergePackage(4, update, kDefaultSet);

    NSerialDataPackage const& merged = store->GetPackage(4, nullptr, kDefaultSet);
    // Two stored children plus two updated ones make three, because Door occurs in both and is
    // replaced where it stands. Health therefore keeps index 0 and the new Ammo lands at index 2.
    ASSERT_EQ(merged.children.count, 3u);
    EXPECT_STREQ(merged.children[0].name.GetString(), "Health");
    EXPECT_EQ(ChildValue(merged, "Door", "open"), "true");
    EXPECT_STREQ(merged.children[2].name.GetString(), "Ammo");  // appended when missing
    EXPECT_STREQ(merged.GetKeyValue(NHashedString("kept")).text, "yes");
    // A missing key reads as a value of length 0. Merging into an existing package takes over
    // children alone; the update's own keys and strings are dropped.
    EXPECT_EQ(merged.GetKeyValue(NHashedString("ignored")).length, 0);
    ASSERT_EQ(merged.strings.count, 1u);
    EXPECT_STREQ(merged.strings[0].text, "kept string");

    // Into a set that is not there, a merge is a plain store: keys and strings come along.
    NHashedString const fresh("FreshSet");
    store->MergePackage(4, update, fresh);
    EXPECT_STREQ(store->GetPackage(4, nullptr, fresh).GetKeyValue(NHashedString("ignored")).text, "x");
    EXPECT_EQ(store->GetPackage(4, nullptr, fresh).strings.count, 1u);
}

TEST_F(SerialStoreTest, KeepOnlyPackagesRemovesTheOthers) {
    for (unsigned int guid = 1; guid <= 6; ++guid) store->SetPackage(guid, MakePackage("A", "k", "v"), kDefaultSet);
    NUtilVector<unsigned int> keep;
    keep.push(2);
    keep.push(5);
    // No package has GUID 42. The keep list may name unknown GUIDs; they add nothing, so two
    // packages remain, not three.
    keep.push(42);
    store->KeepOnlyPackages(keep, kDefaultSet);
    NSerialDataSet const& set = store->GetDataSet(kDefaultSet);
    ASSERT_EQ(set.packages.count, 2u);
    EXPECT_TRUE(set.packages.contains(2));
    EXPECT_TRUE(set.packages.contains(5));

    // A set that does not exist is left that way, so this call can be made without checking for
    // the set first.
    store->KeepOnlyPackages(keep, NHashedString("Absent"));
    EXPECT_FALSE(store->dataSets.contains(NHashedString("Absent")));
}

TEST_F(SerialStoreTest, ClearAllPackagesKeepsSetsAndCounters) {
    NHashedString const other("Other");
    store->SetPackage(1, MakePackage("A", "k", "v"), kDefaultSet);
    store->SetPackage(2, MakePackage("A", "k", "v"), other);
    // The counter is moved to a value that differs from the starting one, so a reset by
    // ClearAllPackages would show below.
    store->GetDataSet(other).nextGUID = 0xC0000123u;
    store->ClearAllPackages();
    EXPECT_EQ(store->dataSets.count, 2u);
    EXPECT_EQ(store->GetDataSet(kDefaultSet).packages.count, 0u);
    EXPECT_EQ(store->GetDataSet(other).packages.count, 0u);
    // Only packages go; the next allocation in this set carries on from 0xC0000123 and does not
    // start over at 0xC0000000. Clear, in contrast, resets the counter and drops the extra sets.
    EXPECT_EQ(store->GetDataSet(other).nextGUID, 0xC0000123u);
}

TEST_F(SerialStoreTest, CopyDataSetReplacesTheTargetWithACopy) {
    NHashedString const checkpoint("Checkpoint");
    store->SetPackage(1, MakePackage("A", "k", "live"), kDefaultSet);
    store->GetDataSet(kDefaultSet).nextGUID = 0xC0000050u;
    // GUID 9 exists in the target alone. It must be gone after the copy, which shows that the
    // target is replaced and not merged into.
    store->SetPackage(9, MakePackage("Old", "k", "v"), checkpoint);

    store->CopyDataSet(kDefaultSet, checkpoint);
    NSerialDataSet const& copy = store->GetDataSet(checkpoint);
    EXPECT_EQ(copy.nextGUID, 0xC0000050u);
    ASSERT_EQ(copy.packages.count, 1u);
    EXPECT_FALSE(copy.packages.contains(9));

    // Changing the source after the copy shows that the checkpoint owns its packages: it still
    // reads "live".
    store->SetPackage(1, MakePackage("A", "k", "changed"), kDefaultSet);
    EXPECT_EQ(ChildValue(store->GetPackage(1, nullptr, checkpoint), "A", "k"), "live");
}

TEST_F(SerialStoreTest, MissingSetsGiveTheSharedEmptySetOrAFreshCopy) {
    NHashedString const absent("AbsentSet");
    NSerialDataSet& shared = store->GetDataSet(absent);
    EXPECT_EQ(shared.nextGUID, 0xFFFFFFFFu);
    shared.packages.insert(MakePackage("A", "k", "v"), 1);  // scribbled on by a caller
    EXPECT_EQ(store->GetDataSet(absent).packages.count, 0u);  // emptied again on the next call
    EXPECT_FALSE(store->dataSets.contains(absent));

    NSerialDataSet const copy = store->GetDataSetCopy(absent);
    // The copy for a missing set starts with a usable counter of 0xC0000000, not with the
    // 0xFFFFFFFF of the shared set.
    EXPECT_EQ(copy.nextGUID, 0xC0000000u);
    EXPECT_EQ(copy.packages.count, 0u);
    EXPECT_FALSE(store->dataSets.contains(absent));

    store->SetPackage(1, MakePackage("A", "k", "v"), absent);
    store->RemoveDataSet(absent);
    EXPECT_FALSE(store->dataSets.contains(absent));
}

TEST_F(SerialStoreTest, AllocateGUIDSkipsGUIDsInUseAndWraps) {
    struct Case {
        char const* what;
        unsigned int nextGUID;
        unsigned int used[2];
        // Tells how many entries of used count. The rest are zero-filled and must not be stored as
        // packages.
        int usedCount;
        unsigned int expected[3];
        unsigned int counterAfterFirst;
        unsigned int counterAfterLast;
    };
    // The counter is the first candidate, and allocation moves past GUIDs that have a package,
    // going from 0xFFFFFFFE back to 0xC0000000. In the third row the first call returns 0xFFFFFFFD
    // and leaves 0xFFFFFFFE; that one and 0xC0000000 are in use, so the second call returns
    // 0xC0000001.
    Case const cases[] = {
        {"skips packages in use", 0xC0000000u, {0xC0000000u, 0xC0000001u}, 2, {0xC0000002u, 0xC0000003u, 0xC0000004u}, 0xC0000003u, 0xC0000005u},
        {"wraps after 0xFFFFFFFE", 0xFFFFFFFEu, {}, 0, {0xFFFFFFFEu, 0xC0000000u, 0xC0000001u}, 0xC0000000u, 0xC0000002u},
        {"skips in use after wrapping", 0xFFFFFFFDu, {0xFFFFFFFEu, 0xC0000000u}, 2, {0xFFFFFFFDu, 0xC0000001u, 0xC0000002u}, 0xFFFFFFFEu, 0xC0000003u},
        {"never hands out 0xFFFFFFFF", 0xFFFFFFFFu, {}, 0, {0xC0000000u, 0xC0000001u, 0xC0000002u}, 0xC0000001u, 0xC0000003u},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, packages from the previous row would still be in use and shift the
        // expected GUIDs.
        store->Clear();
        store->GetDataSet(kDefaultSet).nextGUID = c.nextGUID;
        for (int i = 0; i < c.usedCount; ++i) store->SetPackage(c.used[i], MakePackage("A", "k", "v"), kDefaultSet);
        EXPECT_EQ(store->AllocateGUID(kDefaultSet), c.expected[0]);
        EXPECT_EQ(store->GetDataSet(kDefaultSet).nextGUID, c.counterAfterFirst);
        EXPECT_EQ(store->AllocateGUID(kDefaultSet), c.expected[1]);
        EXPECT_EQ(store->AllocateGUID(kDefaultSet), c.expected[2]);
        EXPECT_EQ(store->GetDataSet(kDefaultSet).nextGUID, c.counterAfterLast);
    }
}

TEST_F(SerialStoreTest, ReleaseGUIDHandsTheGUIDOutAgain) {
    // Eight allocations use 0xC0000000 to 0xC0000007 and leave the counter at 0xC0000008, so
    // getting 0xC0000005 again below requires the counter to move back.
    for (int i = 0; i < 8; ++i) store->AllocateGUID(kDefaultSet);
    store->SetPackage(0xC0000005u, MakePackage("A", "k", "v"), kDefaultSet);
    // Releasing does two things: it removes the package stored under the GUID and sets the counter
    // back to it.
    store->ReleaseGUID(0xC0000005u, kDefaultSet);
    EXPECT_FALSE(store->HasPackage(0xC0000005u, kDefaultSet));
    EXPECT_EQ(store->AllocateGUID(kDefaultSet), 0xC0000005u);

    // When a package still uses the released GUID's successors, allocation skips them.
    store->SetPackage(0xC0000003u, MakePackage("A", "k", "v"), kDefaultSet);
    store->SetPackage(0xC0000002u, MakePackage("A", "k", "v"), kDefaultSet);
    store->ReleaseGUID(0xC0000002u, kDefaultSet);
    EXPECT_EQ(store->AllocateGUID(kDefaultSet), 0xC0000002u);
    // Being in use means having a package. 0xC0000003 has one and is skipped, while 0xC0000004 was
    // handed out by the loop above but never stored, so it is handed out again.
    EXPECT_EQ(store->AllocateGUID(kDefaultSet), 0xC0000004u);

    // Allocating in a set that is not there makes it.
    EXPECT_EQ(store->AllocateGUID(NHashedString("NewSet")), 0xC0000000u);
    EXPECT_TRUE(store->dataSets.contains(NHashedString("NewSet")));
}

TEST_F(SerialStoreTest, RemovePackageLeavesOtherSetsAlone) {
    NHashedString const other("Other");
    store->SetPackage(1, MakePackage("A", "k", "v"), kDefaultSet);
    store->SetPackage(1, MakePackage("A", "k", "v"), other);
    // A GUID is unique within its set only: number 1 in Other is a separate package and must
    // survive this.
    store->RemovePackage(1, kDefaultSet);
    store->RemovePackage(1, NHashedString("Absent"));
    EXPECT_FALSE(store->HasPackage(1, kDefaultSet));
    EXPECT_TRUE(store->HasPackage(1, other));
    EXPECT_FALSE(store->dataSets.contains(NHashedString("Absent")));
}
