#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "NUtilVector.h"

namespace {

NUtilVector<int> MakeVector(std::vector<int> const& values) {
    NUtilVector<int> v;
    for (int x : values) v.push(x);
    return v;
}

std::vector<int> Contents(NUtilVector<int> const& v) { return std::vector<int>(v.data, v.data + v.count); }

int Ascending(int const* a, int const* b, void* user) {
    ++*static_cast<int*>(user);
    return *a - *b;
}

struct Tagged {
    int key = 0;
    int tag = 0;
};

int ByKey(Tagged const* a, Tagged const* b, void*) { return a->key - b->key; }

}  // namespace

TEST(NUtilVector, CapacityDoublesFromOneOnPush) {
    NUtilVector<int> v;
    EXPECT_EQ(v.data, nullptr);
    uint32_t const expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(v.push(static_cast<int>(i)), i + 1);
        EXPECT_EQ(v.allocLength, expected[i]) << "after push " << i + 1;
    }
    EXPECT_EQ(Contents(v), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(NUtilVector, EraseShrinksByHalfWhenAQuarterIsUsedUnlessLocked) {
    for (bool locked : {false, true}) {
        NUtilVector<int> v;
        v.setMinAllocLength(8);
        v.minAllocLength = 0;
        for (int x : {10, 11, 12}) v.push(x);
        ASSERT_EQ(v.allocLength, 8u);
        v.locked = locked;
        v.erase(0, 1);
        EXPECT_EQ(v.allocLength, locked ? 8u : 4u);
        EXPECT_EQ(Contents(v), (std::vector<int>{11, 12}));
    }
}

TEST(NUtilVector, EraseIgnoresRangesThatDoNotFit) {
    struct Case {
        uint32_t first, n;
        std::vector<int> expected;
    };
    std::vector<Case> const cases = {
        {2, 5, {0, 1, 2, 3, 4, 5}},  // 2 + 5 > 6
        {0, 0, {0, 1, 2, 3, 4, 5}},
        {6, 1, {0, 1, 2, 3, 4, 5}},
        {0, 7, {0, 1, 2, 3, 4, 5}},
        {0xFFFFFFFFu, 2, {0, 1, 2, 3, 4, 5}},
        {2, 4, {0, 1}},
        {0, 6, {}},
        {1, 2, {0, 3, 4, 5}},
        {5, 1, {0, 1, 2, 3, 4}},
    };
    for (Case const& c : cases) {
        NUtilVector<int> v = MakeVector({0, 1, 2, 3, 4, 5});
        v.erase(c.first, c.n);
        EXPECT_EQ(Contents(v), c.expected) << c.first << "," << c.n;
    }
}

TEST(NUtilVector, SetSizeChecksBeforeEachShrinkingStep) {
    NUtilVector<int> v = MakeVector({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(v.allocLength, 8u);
    v.setSize(0);
    EXPECT_EQ(v.count, 0u);
    EXPECT_EQ(v.allocLength, 2u);
    ASSERT_NE(v.data, nullptr);
}

TEST(NUtilVector, GrowingSetSizeExposesLeftoversWithoutAssigning) {
    NUtilVector<int> v = MakeVector({1, 2, 3, 4});
    v.setSize(2);
    v.setSize(4);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 2, 3, 4}));
    v.setSize(6);  // fresh slots of a reallocated array start zeroed
    EXPECT_EQ(v.allocLength, 8u);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 2, 3, 4, 0, 0}));
}

TEST(NUtilVector, PushOfOwnElementSurvivesReallocation) {
    NUtilVector<std::string> v;
    v.push(std::string(40, 'a'));  // longer than the short-string buffer, so it lives on the heap
    for (int i = 0; i < 6; ++i) v.push(v[0]);
    ASSERT_EQ(v.count, 7u);
    for (uint32_t i = 0; i < v.count; ++i) EXPECT_EQ(v[i], std::string(40, 'a'));
    v.insert(v[3], 0);
    EXPECT_EQ(v[0], std::string(40, 'a'));
}

TEST(NUtilVector, InsertClampsTheIndexAndMovesLaterElementsUp) {
    struct Case {
        uint32_t index;
        std::vector<int> expected;
    };
    std::vector<Case> const cases = {
        {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {3, {1, 2, 3, 9}}, {100, {1, 2, 3, 9}}};
    for (Case const& c : cases) {
        NUtilVector<int> v = MakeVector({1, 2, 3});
        v.insert(9, c.index);
        EXPECT_EQ(Contents(v), c.expected) << c.index;
    }
    NUtilVector<int> empty;
    empty.insert(5, 3);
    EXPECT_EQ(Contents(empty), (std::vector<int>{5}));
}

TEST(NUtilVector, SearchAndUniqueOperationsUseElementEquality) {
    NUtilVector<int> v = MakeVector({4, 7, 4, 9});
    EXPECT_EQ(v.findFirst(4), 0);
    EXPECT_EQ(v.findFirst(9), 3);
    EXPECT_EQ(v.findFirst(5), -1);
    EXPECT_TRUE(v.contains(7));
    EXPECT_FALSE(v.contains(8));
    EXPECT_EQ(v.pushUniqueElement(7), 4u);
    EXPECT_EQ(v.pushUniqueElement(8), 5u);
    v.eraseElement(4);
    EXPECT_EQ(Contents(v), (std::vector<int>{7, 4, 9, 8}));
    v.eraseElement(42);
    EXPECT_EQ(Contents(v), (std::vector<int>{7, 4, 9, 8}));
}

TEST(NUtilVector, SortChoosesStableOrQuick) {
    int calls = 0;
    NUtilVector<int> v = MakeVector({5, 3, 8, 1});
    v.sort(Ascending, &calls, false);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 3, 5, 8}));
    EXPECT_GT(calls, 0);

    calls = 0;
    NUtilVector<int> one = MakeVector({1});
    one.sort(Ascending, &calls, true);
    NUtilVector<int> none;
    none.sort(Ascending, &calls, false);
    EXPECT_EQ(calls, 0);

    NUtilVector<Tagged> tagged;
    for (int i = 0; i < 20; ++i) tagged.push(Tagged{i % 3, i});
    tagged.sort(ByKey, nullptr, true);
    for (uint32_t i = 1; i < tagged.count; ++i) {
        ASSERT_LE(tagged[i - 1].key, tagged[i].key);
        if (tagged[i - 1].key == tagged[i].key) {
            ASSERT_LT(tagged[i - 1].tag, tagged[i].tag);
        }
    }
}

TEST(NUtilVector, MinAllocLengthBoundsShrinking) {
    NUtilVector<int> empty;
    empty.setMinAllocLength(5);
    EXPECT_EQ(empty.minAllocLength, 5u);
    EXPECT_EQ(empty.allocLength, 4u);  // doubled to 8, then one halving: 8 was above the minimum

    NUtilVector<int> v = MakeVector({1, 2, 3});
    v.setMinAllocLength(5);
    EXPECT_EQ(v.allocLength, 8u);
    v.erase(0, 3);
    EXPECT_EQ(v.allocLength, 4u);
    v.checkDeallocate();
    EXPECT_EQ(v.allocLength, 4u);  // 4 is not above the minimum: no further halving
}

TEST(NUtilVector, EmptiedElementByElementGivesStorageBackGradually) {
    NUtilVector<int> v;
    for (int i = 0; i < 16; ++i) v.push(i);
    std::vector<uint32_t> capacities;
    while (v.count > 0) {
        v.erase(0, 1);
        capacities.push_back(v.allocLength);
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 8, 8, 4, 2, 1}));
    v.checkDeallocate();
    EXPECT_EQ(v.allocLength, 0u);
    EXPECT_EQ(v.data, nullptr);
}

TEST(NUtilVector, CopyFromTakesElementsMinimumAndLock) {
    NUtilVector<int> source = MakeVector({1, 2, 3});
    source.minAllocLength = 2;
    source.locked = true;
    NUtilVector<int> target = MakeVector({9, 9, 9, 9, 9, 9, 9});
    target.copyFrom(source);
    EXPECT_EQ(Contents(target), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(target.minAllocLength, 2u);
    EXPECT_TRUE(target.locked);

    NUtilVector<int> copied(source);
    EXPECT_EQ(Contents(copied), (std::vector<int>{1, 2, 3}));
    source[0] = 42;
    EXPECT_EQ(copied[0], 1);  // a deep copy
}

TEST(NUtilVector, FreeKeepsMinimumAndLock) {
    NUtilVector<int> v = MakeVector({1, 2, 3});
    v.minAllocLength = 3;
    v.locked = true;
    v.free();
    EXPECT_EQ(v.count, 0u);
    EXPECT_EQ(v.allocLength, 0u);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_EQ(v.minAllocLength, 3u);
    EXPECT_TRUE(v.locked);
    v.push(4);
    EXPECT_EQ(Contents(v), (std::vector<int>{4}));
}

// Erased class-type slots give up their contents and can be destroyed again safely (the sanitizer
// build catches a double release here), and nested vectors keep their contents through reallocation.
TEST(NUtilVector, ClassElementsSurviveEraseReallocationAndNesting) {
    NUtilVector<std::string> strings;
    for (int i = 0; i < 8; ++i) strings.push(std::string(30 + i, static_cast<char>('a' + i)));
    strings.erase(1, 3);
    EXPECT_EQ(strings.count, 5u);
    EXPECT_EQ(strings[1], std::string(34, 'e'));
    strings.setSize(8);  // exposes the erased slots: valid, empty strings
    EXPECT_TRUE(strings[6].empty());
    strings[7] = "reuse";
    EXPECT_EQ(strings[7], "reuse");

    NUtilVector<NUtilVector<int>> nested;
    for (int i = 0; i < 5; ++i) nested.push(MakeVector({i, i + 1}));
    nested.erase(0, 2);
    ASSERT_EQ(nested.count, 3u);
    EXPECT_EQ(Contents(nested[0]), (std::vector<int>{2, 3}));
    EXPECT_EQ(Contents(nested[2]), (std::vector<int>{4, 5}));
}

namespace {

// The growth and shrinking rules taken one step at a time, literally: every slot of the storage is
// tracked (leftovers included), so a vector that reaches the same state by fewer reallocations must
// show the same capacity and the same bytes in every slot.
struct StepVector {
    std::vector<int> slots;  // the storage; its size is the capacity
    uint32_t count = 0;
    uint32_t minAlloc = 0;
    bool locked = false;

    void Reallocate(uint32_t capacity) {
        std::vector<int> fresh(capacity, 0);
        for (uint32_t i = 0; i < count && i < capacity; ++i) fresh[i] = slots[i];
        slots.swap(fresh);
    }
    void Grow() { Reallocate(slots.empty() ? 1 : static_cast<uint32_t>(slots.size()) * 2); }
    void Check() {
        if (locked) return;
        uint32_t const capacity = static_cast<uint32_t>(slots.size());
        if (count <= capacity / 4 && capacity > minAlloc) Reallocate(capacity / 2);
    }
    void Push(int value) {
        if (count + 1 > slots.size()) Grow();
        slots[count++] = value;
    }
    void Erase(uint32_t first, uint32_t n) {
        if (n == 0 || first >= count || n > count || first + n > count) return;
        for (uint32_t i = first; i + n < count; ++i) slots[i] = slots[i + n];
        count -= n;
        Check();
    }
    void SetSize(uint32_t n) {
        while (count < n) {
            if (slots.size() < count + 1) Grow();
            ++count;
        }
        while (count > n) {
            Check();
            --count;
        }
    }
    void SetMin(uint32_t n) {
        minAlloc = n;
        while (slots.size() < n) Grow();
        Check();
    }
};

}  // namespace

// Long random sequences of pushes, erases, growing and shrinking setSize, minimum changes and locking:
// the vector's capacity, count and every slot match the single-step rules after each operation.
TEST(NUtilVector, CapacitiesAndSlotsFollowTheSingleStepRules) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        NUtilVector<int> v;
        StepVector ref;
        int next = 1;
        for (int step = 0; step < 3000; ++step) {
            unsigned const op = rng() % 100;
            if (op < 40) {
                v.push(next);
                ref.Push(next);
                ++next;
            } else if (op < 55) {
                uint32_t const first = ref.count == 0 ? 0 : rng() % (ref.count + 1);
                uint32_t const n = rng() % 6;
                v.erase(first, n);
                ref.Erase(first, n);
            } else if (op < 75) {
                uint32_t const n = rng() % (seed % 2 == 0 ? 40u : 300u);
                v.setSize(n);
                ref.SetSize(n);
            } else if (op < 82) {
                uint32_t const n = rng() % 70;
                v.setMinAllocLength(n);
                ref.SetMin(n);
            } else if (op < 90) {
                v.locked = !v.locked;
                ref.locked = v.locked;
            } else {
                // Writes into the exposed slots, so leftovers carry distinct values.
                for (uint32_t i = 0; i < ref.count; ++i) {
                    v[i] = next;
                    ref.slots[i] = next++;
                }
            }
            ASSERT_EQ(v.count, ref.count) << "seed " << seed << " step " << step;
            ASSERT_EQ(v.allocLength, static_cast<uint32_t>(ref.slots.size())) << "seed " << seed << " step " << step;
            for (uint32_t i = 0; i < v.allocLength; ++i) ASSERT_EQ(v.data[i], ref.slots[i]) << "slot " << i << " seed " << seed << " step " << step;
        }
    }
}

// Element values survive every reallocation that hands storage over: strings and nested vectors keep
// their contents through growth by push, by setSize and by setMinAllocLength, and through shrinking.
TEST(NUtilVector, HandedOverElementsKeepTheirValues) {
    NUtilVector<NUtilVector<int>> nested;
    for (int i = 0; i < 40; ++i) nested.push(MakeVector({i, i * 2, i * 3}));
    nested.setMinAllocLength(200);
    nested.setSize(130);
    EXPECT_EQ(nested.allocLength, 256u);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(Contents(nested[static_cast<uint32_t>(i)]), (std::vector<int>{i, i * 2, i * 3}));
    EXPECT_EQ(nested[100].count, 0u);
    nested.minAllocLength = 0;
    nested.setSize(3);
    EXPECT_EQ(nested.allocLength, 8u);  // halvings from 256 at the counts 64, 32, 16, 8 and 4
    EXPECT_EQ(Contents(nested[2]), (std::vector<int>{2, 4, 6}));

    NUtilVector<std::string> strings;
    for (int i = 0; i < 100; ++i) strings.push(std::string(40, static_cast<char>('0' + i % 10)));
    strings.setSize(1000);
    EXPECT_EQ(strings.allocLength, 1024u);
    EXPECT_EQ(strings[99], std::string(40, '9'));
    EXPECT_TRUE(strings[500].empty());
}

namespace {

// Counts the live objects of its type, so a slot destroyed twice or never shows in the count.
struct Counted {
    static int live;
    int value = -1;
    Counted() { ++live; }
    Counted(Counted const& other) : value(other.value) { ++live; }
    Counted& operator=(Counted const& other) = default;
    ~Counted() { --live; }
};
int Counted::live = 0;

}  // namespace

// Storage adopted from memory the vector does not own: every way of replacing or freeing it destroys
// its slots once in place and never hands the memory to the heap (the address sanitizer reports a
// free of the buffer below).
TEST(NUtilVector, AdoptedStorageIsDestroyedInPlaceAndNeverFreed) {
    enum Replace { kGrow, kShrink, kFree, kDestroy, kCopyOver };
    for (Replace replace : {kGrow, kShrink, kFree, kDestroy, kCopyOver}) {
        SCOPED_TRACE(static_cast<int>(replace));
        alignas(Counted) unsigned char buffer[8 * sizeof(Counted)];
        Counted* const slots = reinterpret_cast<Counted*>(buffer);
        {
            NUtilVector<Counted> v;
            v.push(Counted());  // storage of its own first, freed by the adoption
            for (int i = 0; i < 8; ++i) new (&slots[i]) Counted();
            for (int i = 0; i < 8; ++i) slots[i].value = i * 3;
            v.adoptStorage(slots, 8, 6);
            EXPECT_EQ(Counted::live, 8);
            ASSERT_EQ(v.count, 6u);
            EXPECT_EQ(v.allocLength, 8u);
            v.push(slots[0]);
            v.push(slots[1]);
            EXPECT_EQ(v.data, slots);  // filled up to the capacity in place
            EXPECT_EQ(v.data, slots);
            if (replace == kGrow) {
                Counted extra;
                extra.value = 99;
                v.push(extra);
                EXPECT_NE(v.data, slots);
                EXPECT_EQ(v.data[5].value, 15);
                EXPECT_EQ(v.data[7].value, 3);
                EXPECT_EQ(v.data[8].value, 99);
            } else if (replace == kShrink) {
                v.erase(1, 7);  // a quarter left in use: halved
                EXPECT_NE(v.data, slots);
                EXPECT_EQ(v.data[0].value, 0);
            } else if (replace == kFree) {
                v.free();
                EXPECT_EQ(v.data, nullptr);
                EXPECT_EQ(Counted::live, 0);
            } else if (replace == kCopyOver) {
                NUtilVector<Counted> other;
                for (int i = 0; i < 20; ++i) other.push(Counted());
                v = other;
                EXPECT_EQ(v.count, 20u);
            }
        }
        EXPECT_EQ(Counted::live, 0);
    }
}
