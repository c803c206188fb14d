// The roulette-wheel pick: which entry a fraction lands on, what an unusable list gives, and that one
// fraction is drawn per pick whatever the list holds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WeightedPick.h"

namespace {

NUtilVector<WeightedEntry<int> > Entries(std::vector<float> const& weights) {
    NUtilVector<WeightedEntry<int> > list;
    for (size_t i = 0; i < weights.size(); ++i) list.push(WeightedEntry<int>(static_cast<int>(i), weights[i]));
    return list;
}

TEST(WeightedPickTest, AFractionLandsOnTheFirstEntryWhoseRunningSumExceedsItsShareOfTheTotal) {
    struct Case {
        std::vector<float> weights;
        float fraction;
        int expected;  // payload, -1 for none
    };
    float const almostOne = std::nextafter(1.0f, 0.0f);
    std::vector<Case> const cases = {
        {{1, 1, 2}, 0.5f, 2},          // 2.0 is not below the second sum 2.0
        {{1, 1, 2}, 0.49f, 1},
        {{1, 1, 2}, 0.0f, 0},
        {{0, 0, 3}, 0.0f, 2},          // a fraction of 0 skips leading zero weights
        {{5}, almostOne, 0},
        {{1, 2, 0}, almostOne, 1},
        {{1, 2, 0}, 1.0f, 1},          // a fraction of 1.0 stays on the last entry that has weight
        {{0.1f, 0.2f, 0.7f, 0}, 1.0f, 2},
        {{}, 0.3f, -1},                // nothing to pick
        {{0, 0}, 0.3f, -1},            // a zero total picks nothing
        {{1, NAN}, 0.3f, -1},
        {{-2, 1}, 0.3f, -1},           // a total below 0 picks nothing
    };
    for (Case const& c : cases) {
        NUtilVector<WeightedEntry<int> > list = Entries(c.weights);
        WeightedEntry<int>* const picked = PickWeightedAt(list, c.fraction);
        SCOPED_TRACE(testing::Message() << "fraction " << c.fraction << ", " << c.weights.size() << " weights");
        if (c.expected < 0) {
            EXPECT_EQ(picked, nullptr);
        } else {
            ASSERT_NE(picked, nullptr);
            EXPECT_EQ(picked->payload, c.expected);
        }
    }
    NUtilVector<WeightedEntry<int> > sums = Entries({1, 1, 2});
    PickWeightedAt(sums, 0.5f);
    EXPECT_FLOAT_EQ(sums[0].cumulative, 1.0f);
    EXPECT_FLOAT_EQ(sums[2].cumulative, 4.0f);
}

TEST(WeightedPickTest, EveryPickDrawsExactlyOneFractionWhateverTheListHolds) {
    for (std::vector<float> const& weights : std::vector<std::vector<float> >{{}, {0}, {3}, {1, 2, 3}}) {
        NMersenne generator(1234u);
        NMersenne twin(1234u);
        NUtilVector<WeightedEntry<int> > list = Entries(weights);
        PickWeighted(list, generator);
        twin.RandomFloat();
        EXPECT_EQ(generator.GetUInt32(), twin.GetUInt32()) << weights.size() << " weights";
    }
    // The pick uses the drawn fraction: with weights (1, 3) it follows the fraction against 0.25.
    NMersenne generator(99u);
    NMersenne twin(99u);
    for (int i = 0; i < 50; ++i) {
        NUtilVector<WeightedEntry<int> > list = Entries({1, 3});
        int const expected = twin.RandomFloat() * 4.0f < 1.0f ? 0 : 1;
        EXPECT_EQ(PickWeighted(list, generator)->payload, expected);
    }
}

}  // namespace
