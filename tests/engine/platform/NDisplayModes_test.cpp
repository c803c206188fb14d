/*
 * Checks how the list of screen resolutions is built from the platform's display modes and a
 * built-in table of common sizes, and the steps behind it: enumerating, removing repeats,
 * collecting, sorting and searching. The fixture replaces the platform query with a function that
 * reports a global list, so each test states the modes it wants and compares the outcome exactly.
 * Results are copied into standard vectors, because those compare and print as a whole.
 */
#include "NDisplayModes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The platform modes the fixed source reports.
std::vector<NDispMode> gPlatformModes;

// Appends without clearing, so whatever the caller's list already holds stays in front.
void FixedModes(NUtilVector<NDispMode>& modes) {
    for (NDispMode const& m : gPlatformModes) modes.push(m);
}

// The list is copied as the range from data to data + count, which is empty for a count of 0.
std::vector<ScreenResolution> ToStd(NUtilVector<ScreenResolution> const& list) {
    return std::vector<ScreenResolution>(list.data, list.data + list.count);
}

std::vector<NDispMode> ToStd(NUtilVector<NDispMode> const& list) {
    return std::vector<NDispMode>(list.data, list.data + list.count);
}

class NDisplayModesTest : public ::testing::Test {
protected:
    void SetUp() override { SetDisplayModeSource(FixedModes); }
    void TearDown() override {
        // Both are undone because they are globals: the source or the modes of one test would
        // otherwise show up in the next.
        SetDisplayModeSource(nullptr);
        gPlatformModes.clear();
    }
};

// The common resolutions in width-then-height order.
std::vector<ScreenResolution> const kSortedCommon = {
    {640, 480},   {800, 600},   {1024, 600},  {1024, 768},  {1152, 864},  {1280, 720},
    {1280, 768},  {1280, 800},  {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},
    {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200},
};

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, so these two stand outside the unnamed
// namespace. Without them a failed comparison would print raw bytes instead of 1920x1080.
void PrintTo(ScreenResolution const& r, std::ostream* os) { *os << r.width << "x" << r.height; }
void PrintTo(NDispMode const& m, std::ostream* os) { *os << m.width << "x" << m.height << "x" << m.bitsPerPixel << "@" << m.refreshRate; }

// 1920x1080 comes from the platform and from the common table, yet the result has 18 entries, not
// 19.
TEST_F(NDisplayModesTest, SingleFullHdDisplayOffersTheCommonSizesOnceEachSorted) {
    gPlatformModes = {{1920, 1080, 32, 60}};
    NUtilVector<ScreenResolution> list;
    GetScreenResolutions(list);
    EXPECT_EQ(ToStd(list), kSortedCommon);
}

TEST_F(NDisplayModesTest, WithoutAnyPlatformModeTheCommonSizesAreStillOffered) {
    SetDisplayModeSource(nullptr);  // SDL's own source: video is not started here, so it lists nothing
    NUtilVector<ScreenResolution> list;
    GetScreenResolutions(list);
    EXPECT_EQ(ToStd(list), kSortedCommon);
}

// Five platform modes add two new sizes here: the three 2560x1440 modes differ at most in rate and
// count as one size, 1920x1080 is already a common size despite its other depth, and 320x240 is
// new. With 3840x2160 from the list itself that makes 18 + 3 = 21 entries, and the 640x480 it also
// held is not doubled.
TEST_F(NDisplayModesTest, PlatformSizesMergeWithoutRepeatsIntoWhatTheListHeld) {
    gPlatformModes = {{2560, 1440, 32, 144}, {2560, 1440, 32, 60}, {2560, 1440, 32, 144}, {1920, 1080, 24, 60}, {320, 240, 16, 60}};
    NUtilVector<ScreenResolution> list;
    list.push(ScreenResolution{3840, 2160});
    list.push(ScreenResolution{640, 480});
    GetScreenResolutions(list);

    std::vector<ScreenResolution> expected = {{320, 240}};
    expected.insert(expected.end(), kSortedCommon.begin(), kSortedCommon.end());
    expected.push_back({2560, 1440});
    expected.push_back({3840, 2160});
    EXPECT_EQ(ToStd(list), expected);
}

TEST_F(NDisplayModesTest, EnumerationPutsPlatformModesFirstThenTheCommonTableWithZeroDepthAndRate) {
    gPlatformModes = {{1280, 720, 32, 60}, {1280, 720, 32, 60}};
    NUtilVector<NDispMode> modes;
    modes.push(NDispMode{1, 1, 1, 1});  // cleared first
    EnumerateDisplayModes(modes);
    // Enumeration keeps the platform's repeat, so two equal modes come before the table. The table
    // follows in its own order, from 1920x1080 to 1152x864, not sorted by size.
    ASSERT_EQ(modes.count, 2u + kCommonScreenResolutionCount);
    EXPECT_EQ(modes[0], (NDispMode{1280, 720, 32, 60}));
    EXPECT_EQ(modes[1], (NDispMode{1280, 720, 32, 60}));
    EXPECT_EQ(modes[2], (NDispMode{1920, 1080, 0, 0}));
    EXPECT_EQ(modes[modes.count - 1], (NDispMode{1152, 864, 0, 0}));

    // One of the two equal platform modes goes. The table's own 1280x720 stays, since its depth
    // and rate of 0 differ from 32 and 60.
    RemoveDuplicateDisplayModes(modes);
    ASSERT_EQ(modes.count, 1u + kCommonScreenResolutionCount) << "only modes equal in all four fields are repeats";
    EXPECT_EQ(modes[0], (NDispMode{1280, 720, 32, 60}));
    EXPECT_EQ(modes[1], (NDispMode{1920, 1080, 0, 0}));
}

// Six modes shrink to three. The second 1x1 mode survives because its depth is 8, and 3x3 stays
// ahead of 1x1 because nothing is sorted.
TEST_F(NDisplayModesTest, RemovingDuplicatesKeepsTheFirstOccurrenceInOrder) {
    NUtilVector<NDispMode> modes;
    for (NDispMode const m : {NDispMode{3, 3, 0, 0}, NDispMode{1, 1, 0, 0}, NDispMode{3, 3, 0, 0}, NDispMode{1, 1, 8, 0}, NDispMode{1, 1, 0, 0}, NDispMode{3, 3, 0, 0}}) {
        modes.push(m);
    }
    RemoveDuplicateDisplayModes(modes);
    std::vector<NDispMode> const expected = {{3, 3, 0, 0}, {1, 1, 0, 0}, {1, 1, 8, 0}};
    EXPECT_EQ(ToStd(modes), expected);
}

TEST_F(NDisplayModesTest, CollectGathersDistinctSizesDepthsAndRates) {
    NUtilVector<NDispMode> modes;
    for (NDispMode const m : {NDispMode{800, 600, 32, 60}, NDispMode{800, 600, 16, 75}, NDispMode{640, 480, 32, 60}}) modes.push(m);
    NUtilVector<ScreenResolution> sizes;
    NUtilVector<int32_t> depths;
    NUtilVector<int32_t> rates;
    // Each list drops repeats by itself and keeps the order of first sight: 32, 16, 32 gives 32,
    // 16, and 60, 75, 60 gives 60, 75. Entries at the same index therefore do not belong to one
    // mode.
    CollectScreenResolutions(modes, sizes, depths, rates);
    EXPECT_EQ(ToStd(sizes), (std::vector<ScreenResolution>{{800, 600}, {640, 480}}));
    EXPECT_EQ(std::vector<int32_t>(depths.data, depths.data + depths.count), (std::vector<int32_t>{32, 16}));
    EXPECT_EQ(std::vector<int32_t>(rates.data, rates.data + rates.count), (std::vector<int32_t>{60, 75}));
}

// Sorting alone removes nothing: both 1280x1024 entries are still there, next to each other.
TEST_F(NDisplayModesTest, SortOrdersByWidthThenHeight) {
    NUtilVector<ScreenResolution> list;
    for (ScreenResolution const r : {ScreenResolution{1280, 1024}, ScreenResolution{800, 600}, ScreenResolution{1280, 720}, ScreenResolution{1280, 1024}, ScreenResolution{640, 480}}) {
        list.push(r);
    }
    SortScreenResolutions(list);
    EXPECT_EQ(ToStd(list), (std::vector<ScreenResolution>{{640, 480}, {800, 600}, {1280, 720}, {1280, 1024}, {1280, 1024}}));
}

// A criterion of 0 matches anything, and the first match in enumeration order wins. All zeros
// therefore gives the first platform mode, while a rate of 144 alone passes over it and takes the
// second.
TEST_F(NDisplayModesTest, FindDisplayModeMatchesEveryNonZeroCriterion) {
    gPlatformModes = {{1920, 1080, 32, 60}, {1920, 1080, 32, 144}, {2560, 1440, 24, 60}};
    struct Case { int width, height, bpp, rate; bool found; NDispMode mode; };
    Case const cases[] = {
        {0, 0, 0, 0, true, {1920, 1080, 32, 60}},
        {1920, 1080, 0, 0, true, {1920, 1080, 32, 60}},
        {0, 0, 0, 144, true, {1920, 1080, 32, 144}},
        {0, 0, 24, 0, true, {2560, 1440, 24, 60}},
        {640, 480, 0, 0, true, {640, 480, 0, 0}},       // a common size, present with depth and rate 0
        {640, 480, 32, 0, false, {}},                   // common sizes match only zero depth and rate
        {1920, 1080, 32, 75, false, {}},
        {1000, 0, 0, 0, false, {}},
    };
    // Values that no listed mode has, so a failed search that wrote to its output would be
    // noticed.
    NDispMode const untouched = {-1, -2, -3, -4};
    for (Case const& c : cases) {
        NDispMode out = untouched;
        EXPECT_EQ(FindDisplayMode(out, c.width, c.height, c.bpp, c.rate), c.found) << c.width << "x" << c.height << "x" << c.bpp << "@" << c.rate;
        EXPECT_EQ(out, c.found ? c.mode : untouched) << c.width << "x" << c.height << "x" << c.bpp << "@" << c.rate;
    }
}
