/*
 * Tests a quick sort, a bubble sort and a quick sort by key, checking not only the sorted result
 * but also the exact comparisons and the final place of equal elements. A logging comparator
 * records its arguments through the user pointer, and the logs are compared with fixed sequences.
 * Elements that carry their input position reveal how equal keys were moved. Results on random
 * input are checked against std::sort, or against the plain quick sort for the keyed variant.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "NSort.h"

namespace {

typedef std::vector<std::pair<int, int>> CompareLog;

// Records every comparison as (a, b) so a test can check the exact sequence a comparator sees.
int LoggingCompare(int const* a, int const* b, void* user) {
    // The user pointer must be a CompareLog; passing null with this comparator would crash.
    static_cast<CompareLog*>(user)->push_back(std::make_pair(*a, *b));
    // The difference serves as the sign of the comparison. The test values are small, so the
    // subtraction cannot overflow.
    return *a - *b;
}

struct Keyed {
    int key;
    int tag;  // input position, to see whether equal keys kept their order
};

// Looks at the key alone, so elements with different tags count as equal.
int CompareKeyed(Keyed const* a, Keyed const* b, void*) { return a->key - b->key; }

struct SequenceCase {
    char const* name;
    std::vector<int> input;
    CompareLog expectedQuick;
    CompareLog expectedBubble;
};

}  // namespace

// Comparators may draw random numbers, so the order of comparisons is part of the behaviour.
TEST(NSort, ComparisonSequencesAreFixed) {
    // For {3, 1, 2} the quick sort takes the middle value 1 as pivot and moves it to the end,
    // giving {3, 2, 1}. Comparing 3 and 2 with it finds nothing smaller, so it is exchanged to the
    // front: {1, 2, 3}. The rest, {2, 3}, has pivot 3 and needs the one comparison (2, 3).
    std::vector<SequenceCase> const cases = {
        {"three", {3, 1, 2}, {{3, 1}, {2, 1}, {2, 3}}, {{3, 1}, {3, 2}, {2, 1}}},
        {"five",
         {4, 1, 3, 5, 2},
         {{4, 3}, {1, 3}, {2, 3}, {5, 3}, {1, 2}, {5, 4}},
         {{4, 1}, {4, 3}, {4, 5}, {5, 2}, {2, 4}, {2, 3}, {2, 1}, {2, 3}, {3, 4}}},
        {"sorted", {1, 2}, {{1, 2}}, {{1, 2}}},
    };
    for (SequenceCase const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> quick = c.input;
        CompareLog quickLog;
        QuickSort(quick.data(), quick.size(), LoggingCompare, &quickLog);
        EXPECT_EQ(quickLog, c.expectedQuick);

        // The bubble sort runs in alternating directions. {3, 1, 2} becomes {1, 2, 3} on the way
        // up through (3, 1) and (3, 2), and the way down then compares (2, 1). In the five-element
        // case the last upward pass, (2, 3) and (3, 4), exchanges nothing and ends the sort.
        std::vector<int> bubble = c.input;
        CompareLog bubbleLog;
        BubbleSort(bubble.data(), bubble.size(), LoggingCompare, &bubbleLog);
        EXPECT_EQ(bubbleLog, c.expectedBubble);

        std::vector<int> sorted = c.input;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(quick, sorted);
        EXPECT_EQ(bubble, sorted);
    }
}

TEST(NSort, PartitionPlacesPivotAndReportsItsIndex) {
    int values[] = {4, 1, 3, 5, 2};
    CompareLog log;
    // Starts at an impossible index so that a result that was never written would be noticed.
    size_t store = 99;
    // Pivot index 2 selects the value 3. Two values, 1 and 2, are smaller, so the pivot has to
    // land at index 2.
    QSPartition(values, 5, LoggingCompare, &log, 2, store);
    EXPECT_EQ(store, 2u);
    EXPECT_EQ(values[2], 3);
    for (size_t i = 0; i < store; ++i) EXPECT_LT(values[i], 3);
    for (size_t i = store + 1; i < 5; ++i) EXPECT_GT(values[i], 3);
}

TEST(NSort, ShortInputsAreNotCompared) {
    CompareLog log;
    int one = 7;
    QuickSort(&one, 1, LoggingCompare, &log);
    BubbleSort(&one, 1, LoggingCompare, &log);
    // A count of 0 must leave even a valid pointer untouched; the check at the end confirms that
    // the value is still 7.
    QuickSort(&one, 0, LoggingCompare, &log);
    BubbleSort(&one, 0, LoggingCompare, &log);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(one, 7);
}

TEST(NSort, BubbleKeepsEqualElementsInOrderQuickMayNot) {
    std::vector<Keyed> items;
    srand(1234);
    // With 200 elements and only 10 possible keys, equal keys are certain to occur.
    for (int i = 0; i < 200; ++i) items.push_back(Keyed{rand() % 10, i});
    std::vector<Keyed> bubble = items;
    BubbleSort(bubble.data(), bubble.size(), CompareKeyed, nullptr);
    for (size_t i = 1; i < bubble.size(); ++i) {
        ASSERT_LE(bubble[i - 1].key, bubble[i].key);
        if (bubble[i - 1].key == bubble[i].key) {
            // Tags rise with the input position, so among equal keys they must still be rising.
            ASSERT_LT(bubble[i - 1].tag, bubble[i].tag);
        }
    }
    std::vector<Keyed> quick = items;
    QuickSort(quick.data(), quick.size(), CompareKeyed, nullptr);
    for (size_t i = 1; i < quick.size(); ++i) ASSERT_LE(quick[i - 1].key, quick[i].key);

    // Two equal elements: the pivot is the last one, nothing compares less, so the two are exchanged.
    Keyed pair[] = {{5, 0}, {5, 1}};
    QuickSort(pair, 2, CompareKeyed, nullptr);
    EXPECT_EQ(pair[0].tag, 1);
    EXPECT_EQ(pair[1].tag, 0);
}

TEST(NSort, SortsRandomInputsOfManySizes) {
    srand(99);
    for (int n = 0; n < 70; ++n) {
        std::vector<int> values;
        for (int i = 0; i < n; ++i) values.push_back(rand() % 50 - 25);
        std::vector<int> expected = values;
        std::sort(expected.begin(), expected.end());
        std::vector<int> quick = values;
        std::vector<int> bubble = values;
        // The contents are not examined here, but LoggingCompare writes through this pointer and
        // needs a real log.
        CompareLog log;
        QuickSort(quick.data(), quick.size(), LoggingCompare, &log);
        BubbleSort(bubble.data(), bubble.size(), LoggingCompare, &log);
        ASSERT_EQ(quick, expected) << n;
        ASSERT_EQ(bubble, expected) << n;
    }
}

// The keyed quick sort must leave every element, equal keys included, where the quick sort leaves it.
TEST(NSort, QuickSortByKeyGivesTheQuickSortsOrderEqualKeysIncluded) {
    std::srand(7);
    struct Case {
        char const* name;
        int keyRange;  // keys drawn from [0, keyRange): 1 makes them all equal
    } const cases[] = {{"all equal", 1}, {"two keys", 2}, {"few keys", 4}, {"mostly distinct", 1000}};
    for (Case const& c : cases) {
        for (size_t size = 0; size <= 70; ++size) {
            SCOPED_TRACE(std::string(c.name) + ", size " + std::to_string(size));
            std::vector<Keyed> quick(size);
            for (size_t i = 0; i < size; ++i) quick[i] = Keyed{std::rand() % c.keyRange, static_cast<int>(i)};
            if (size > 3 && c.keyRange == 2) quick[size / 2].key = -5;  // one lower key inside a run of equal ones
            // Copied after the key change, so both sorts start from identical input.
            std::vector<Keyed> keyed = quick;
            QuickSort(quick.data(), quick.size(), CompareKeyed, nullptr);
            QuickSortByKey(keyed.data(), keyed.size(), [](Keyed const& k) { return k.key; });
            for (size_t i = 0; i < size; ++i) {
                EXPECT_EQ(keyed[i].key, quick[i].key) << i;
                // Equal keys alone would only prove that both are sorted; equal tags prove that
                // both sorts made the same arrangement.
                EXPECT_EQ(keyed[i].tag, quick[i].tag) << i;
            }
        }
    }
}
