/*
 * Checks the NMersenne random generator: its raw 32-bit sequence, the draws derived from it, and
 * the saving, loading and rebuilding of its state. The sequence is compared with std::mt19937,
 * while the derived draws are tested by choosing the raw output they consume. To do that, the
 * helpers undo the output tempering, write the words into a state record and load it through a
 * temporary file. Tests of derived values therefore depend on LoadState and on the word order of a
 * record. State tests compare two generators draw by draw, which advances both.
 */
#include "NMersenne.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

// Inverts MT19937's output tempering, so a test can place chosen outputs in a generator's words.
unsigned int Untemper(unsigned int y)
{
    // The shift is at least half the word, so the upper 18 bits pass through unchanged and a
    // second application restores the rest.
    y ^= y >> 18;
    // The mask touches bits 17 and up, which depend on bits 2 to 16 through the shift. Those are
    // unchanged, so one pass undoes this step too.
    y ^= (y << 15) & 0xEFC60000u;
    unsigned int x = y;
    // The low 7 bits of y are already right, and each pass makes 7 more right: 14, 21, 28, then
    // all 32.
    for (int i = 0; i < 5; ++i)
        x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    // The same idea from the top: 11 right bits become 22, then all 32.
    for (int i = 0; i < 3; ++i)
        x = y ^ (x >> 11);
    return x;
}

// Stores the value low byte first, so 0x12345678 becomes 78 56 34 12. A word that doesn't fit
// wholly in the record is dropped.
void PutWord(std::vector<unsigned char>& record, size_t at, unsigned int value)
{
    // The size is tested first because size() - 4 would wrap to a huge number for a shorter
    // record.
    if (record.size() < 4 || at > record.size() - 4)
        return;
    for (int b = 0; b < 4; ++b)
        record[at + b] = static_cast<unsigned char>(value >> (8 * b));
}

// A state record (words, then index) whose next outputs are the given ones, starting at word 1.
std::vector<unsigned char> RecordWithNextOutputs(std::vector<unsigned int> const& outputs)
{
    std::vector<unsigned char> record(NMersenne::RECORD_BYTES, 0);
    // Word 0 is left at zero because drawing starts at word 1. At most STATE_WORDS - 1 outputs
    // fit, since the next slot holds the index.
    for (size_t i = 0; i < outputs.size(); ++i)
        PutWord(record, (i + 1) * 4, Untemper(outputs[i]));
    // Index 1 makes the next draw read word 1. With index 0 the generator would regenerate first
    // and overwrite the chosen words.
    PutWord(record, NMersenne::STATE_WORDS * 4, 1);
    return record;
}

// Loads the bytes into the generator through a temporary file; returns LoadState's answer.
bool LoadBytes(NMersenne& generator, std::vector<unsigned char> const& bytes)
{
    FILE* file = std::tmpfile();
    if (file == nullptr)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Besides returning to the start, this is the repositioning that C requires between writing
    // and reading the same stream.
    std::rewind(file);
    bool const loaded = generator.LoadState(file);
    std::fclose(file);
    return loaded;
}

// Gives a generator whose next draws temper to the given outputs. The seed 1 has no influence on
// them, as the loaded words replace the seeded ones.
NMersenne WithNextOutputs(std::vector<unsigned int> const& outputs)
{
    NMersenne generator(1);
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_TRUE(LoadBytes(generator, RecordWithNextOutputs(outputs)));
    return generator;
}

// Advances both generators by count, so a caller that needs the old position must copy it first. A
// mismatch ends this helper but not the calling test.
void ExpectSameOutputs(NMersenne& a, NMersenne& b, int count)
{
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(a.GetUInt32(), b.GetUInt32()) << "output " << i;
}

// The largest float below 1, which is 1 - 2^-24.
float const BELOW_ONE = std::nextafter(1.0f, 0.0f);

}  // namespace

TEST(NMersenneTest, MatchesReferenceMT19937)
{
    for (unsigned int seed : {5489u, 0u, 1u, 42u, 0xFFFFFFFFu}) {
        NMersenne generator(seed);
        std::mt19937 reference(seed);
        // 10000 draws span 17 regenerations of 624 words, so the step that renews the state is
        // tested as well as the seeding.
        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ(generator.GetUInt32(), reference()) << "seed " << seed << " output " << i;
    }
    NMersenne generator(5489);
    unsigned int last = 0;
    for (int i = 0; i < 10000; ++i)
        last = generator.GetUInt32();
    // The C++ standard fixes this value as the 10000th output for seed 5489, which gives a check
    // independent of the library's own generator.
    EXPECT_EQ(last, 4123659995u);
}

TEST(NMersenneTest, CraftedRecordGivesChosenOutputs)
{
    // The other tests rely on this to reach edge outputs.
    std::vector<unsigned int> const outputs = {0u, 0xFFFFFFFFu, 0x80000000u, 0x12345678u, 0xDEADBEEFu};
    NMersenne generator = WithNextOutputs(outputs);
    for (unsigned int expected : outputs)
        EXPECT_EQ(generator.GetUInt32(), expected);
}

TEST(NMersenneTest, SeedRestartsTheSequence)
{
    NMersenne generator(99);
    // 700 draws go past the first 624 words, so both the regeneration count and the index are
    // nonzero before reseeding.
    for (int i = 0; i < 700; ++i)
        generator.GetUInt32();
    generator.Seed(7);
    // Starting at 1 shows that GetState really writes the zeros expected below.
    unsigned int seed = 1, regenerations = 1, index = 1;
    generator.GetState(seed, regenerations, index);
    EXPECT_EQ(seed, 7u);
    EXPECT_EQ(regenerations, 0u);
    EXPECT_EQ(index, 0u);
    NMersenne fresh(7);
    ExpectSameOutputs(generator, fresh, 1000);
}

TEST(NMersenneTest, DefaultConstructorSeedsFromTheClock)
{
    // Reading the clock on both sides allows for a second passing during construction.
    unsigned int const before = static_cast<unsigned int>(std::time(nullptr));
    NMersenne generator;
    unsigned int const after = static_cast<unsigned int>(std::time(nullptr));
    unsigned int seed = 0, regenerations = 0, index = 0;
    generator.GetState(seed, regenerations, index);
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
}

TEST(NMersenneTest, RebuildFromStateContinuesIdentically)
{
    // 624 and 1248 draws leave the index at 0 after whole regenerations: the rebuilt generator must
    // regenerate before its next draw exactly as the original does.
    struct Case { int draws; unsigned int regenerations; unsigned int index; };
    // Regenerations are draws / 624 rounded up and the index is draws mod 624. For 2000 draws, 3 *
    // 624 = 1872 leaves 128 in the fourth block.
    Case const cases[] = {{0, 0, 0}, {1, 1, 1}, {623, 1, 623}, {624, 1, 0}, {625, 2, 1},
                          {1000, 2, 376}, {1248, 2, 0}, {2000, 4, 128}};
    for (Case const& c : cases) {
        NMersenne original(20240611);
        for (int i = 0; i < c.draws; ++i)
            original.GetUInt32();
        unsigned int seed = 0, regenerations = 0, index = 0;
        original.GetState(seed, regenerations, index);
        EXPECT_EQ(seed, 20240611u) << c.draws << " draws";
        EXPECT_EQ(regenerations, c.regenerations) << c.draws << " draws";
        EXPECT_EQ(index, c.index) << c.draws << " draws";

        NMersenne rebuilt(seed, regenerations, index);
        // 1500 draws cross at least two regenerations from any starting index, so the whole state
        // is compared, not just the unread words.
        ExpectSameOutputs(original, rebuilt, 1500);
        unsigned int s2 = 0, r2 = 0, i2 = 0;
        rebuilt.GetState(s2, r2, i2);
        // Read again because the comparison moved both generators; their counters must have
        // advanced alike.
        original.GetState(seed, regenerations, index);
        EXPECT_EQ(r2, regenerations) << c.draws << " draws";
        EXPECT_EQ(i2, index) << c.draws << " draws";
    }
}

TEST(NMersenneTest, CopyAndAssignmentCarryThePosition)
{
    NMersenne original(5);
    for (int i = 0; i < 1000; ++i)
        original.GetUInt32();
    NMersenne copy(original);
    NMersenne assigned(123);
    assigned = original;
    // Each comparison gets its own reference, since comparing consumes draws. The original isn't
    // drawn from again, so both references start at the same position.
    NMersenne reference(original);
    ExpectSameOutputs(copy, reference, 800);
    NMersenne reference2(original);
    ExpectSameOutputs(assigned, reference2, 800);
    unsigned int s = 0, r = 0, i = 0;
    assigned.GetState(s, r, i);
    EXPECT_EQ(s, 5u);
}

TEST(NMersenneTest, FloatDrawsFollowTheirFormulas)
{
    struct Case { char const* name; float (NMersenne::*draw)(); unsigned int u; float expected; };
    // The expected values fit (u + 1) / 2^32 for the nonzero draw and (u + 0.5) / 2^32 for the
    // open one: u = 0 gives 2^-32 and 2^-33. For RandomFloat, 0xFFFFFF00 / 2^32 is exactly
    // BELOW_ONE.
    Case const cases[] = {
        {"RandomFloat", &NMersenne::RandomFloat, 0u, 0.0f},
        {"RandomFloat", &NMersenne::RandomFloat, 0x80000000u, 0.5f},
        {"RandomFloat", &NMersenne::RandomFloat, 0xFFFFFF00u, BELOW_ONE},
        // These round to 1 on conversion to float; the draw stays below 1.
        {"RandomFloat", &NMersenne::RandomFloat, 0xFFFFFF80u, BELOW_ONE},
        {"RandomFloat", &NMersenne::RandomFloat, 0xFFFFFFFFu, BELOW_ONE},
        {"RandomFloatInclusive", &NMersenne::RandomFloatInclusive, 0u, 0.0f},
        {"RandomFloatInclusive", &NMersenne::RandomFloatInclusive, 0x80000000u, 0.5f},
        {"RandomFloatInclusive", &NMersenne::RandomFloatInclusive, 0xFFFFFFFFu, 1.0f},
        {"RandomFloatNonZero", &NMersenne::RandomFloatNonZero, 0u, std::ldexp(1.0f, -32)},
        {"RandomFloatNonZero", &NMersenne::RandomFloatNonZero, 0x7FFFFFFFu, 0.5f},
        {"RandomFloatNonZero", &NMersenne::RandomFloatNonZero, 0xFFFFFFFFu, 1.0f},
        {"RandomFloatOpen", &NMersenne::RandomFloatOpen, 0u, std::ldexp(1.0f, -33)},
        {"RandomFloatOpen", &NMersenne::RandomFloatOpen, 0x80000000u, 0.5f},
        {"RandomFloatOpen", &NMersenne::RandomFloatOpen, 0xFFFFFFFFu, BELOW_ONE},
    };
    for (Case const& c : cases) {
        NMersenne generator = WithNextOutputs({c.u});
        EXPECT_EQ((generator.*c.draw)(), c.expected) << c.name << " u=" << std::hex << c.u;
    }
}

TEST(NMersenneTest, FloatDrawsStayInTheirRanges)
{
    NMersenne generator(77);
    for (int i = 0; i < 20000; ++i) {
        float const f = generator.RandomFloat();
        ASSERT_TRUE(f >= 0.0f && f < 1.0f) << f;
        float const inclusive = generator.RandomFloatInclusive();
        ASSERT_TRUE(inclusive >= 0.0f && inclusive <= 1.0f) << inclusive;
        float const nonZero = generator.RandomFloatNonZero();
        ASSERT_TRUE(nonZero > 0.0f && nonZero <= 1.0f) << nonZero;
        float const open = generator.RandomFloatOpen();
        ASSERT_TRUE(open > 0.0f && open < 1.0f) << open;
    }
}

TEST(NMersenneTest, RandomIntFollowsItsFormula)
{
    struct Case { int count; int base; unsigned int u; int expected; };
    // The results fit base + floor(u * count / 2^32). With count 6, base 1 and u = 0x80000000 that
    // is 1 + 3 = 4. The largest u gives base + count - 1, even for count INT_MAX, where the
    // product needs more than 32 bits.
    Case const cases[] = {
        {6, 1, 0u, 1},          {6, 1, 0x80000000u, 4},   {6, 1, 0xFFFFFFFFu, 6},
        {1, 7, 0u, 7},          {1, 7, 0xFFFFFFFFu, 7},   {4, -3, 0xFFFFFFFFu, 0},
        {4, -3, 0u, -3},        {2, INT_MAX - 1, 0xFFFFFFFFu, INT_MAX},
        {INT_MAX, 0, 0xFFFFFFFFu, INT_MAX - 1},
    };
    for (Case const& c : cases) {
        NMersenne generator = WithNextOutputs({c.u});
        EXPECT_EQ(generator.RandomInt(c.count, c.base), c.expected)
            << "count " << c.count << " base " << c.base << " u=" << std::hex << c.u;
    }
}

TEST(NMersenneTest, RandomIntCoversExactlyItsRange)
{
    NMersenne generator(2024);
    bool seen[6] = {};
    for (int i = 0; i < 10000; ++i) {
        int const value = generator.RandomInt(6, 1);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 6);
        // The two assertions above keep this index within the array.
        seen[value - 1] = true;
        ASSERT_EQ(generator.RandomInt(1, -40), -40);
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
}

TEST(NMersenneTest, GaussianFollowsBoxMuller)
{
    double const z = std::sqrt(2.0 * std::log(2.0));  // first draw at the median: 1 - (a + 1) / 2^32 = 1/2
    struct Case { unsigned int a; unsigned int b; float mean; float range; double expected; };
    // a sets the radius sqrt(-2 ln(1 - (a + 1) / 2^32)) and b the angle 2 pi b / 2^32. The
    // deviation is range / 6. In the last row the radius is about 2.2e-5, just enough above the
    // tolerance to tell it from zero.
    Case const cases[] = {
        {0x7FFFFFFFu, 0u, 10.0f, 6.0f, 10.0 + z},
        {0x7FFFFFFFu, 0x80000000u, 10.0f, 6.0f, 10.0 - z},  // cos(pi)
        {0x7FFFFFFFu, 0x40000000u, 10.0f, 6.0f, 10.0},      // cos(pi / 2)
        {0x7FFFFFFFu, 0u, 0.0f, 12.0f, 2.0 * z},            // range spans six deviations
        {0u, 0u, 0.0f, 6.0f, std::sqrt(-2.0 * std::log(1.0 - 1.0 / 4294967296.0))},
    };
    for (Case const& c : cases) {
        NMersenne generator = WithNextOutputs({c.a, c.b});
        EXPECT_NEAR(generator.RandomGaussian(false, c.mean, c.range), c.expected, 1e-5)
            << std::hex << "a=" << c.a << " b=" << c.b;
    }
}

TEST(NMersenneTest, GaussianLargestFirstDrawStaysFinite)
{
    // The formula takes ln(0) for a = 2^32 - 1; it answers the value of a = 2^32 - 2 instead.
    NMersenne worst = WithNextOutputs({0xFFFFFFFFu, 0u});
    NMersenne nextLower = WithNextOutputs({0xFFFFFFFEu, 0u});
    float const value = worst.RandomGaussian(false, 0.0f, 6.0f);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(value, nextLower.RandomGaussian(false, 0.0f, 6.0f));
    // For a = 2^32 - 2 the logarithm's argument is 2^-32, so the radius is sqrt(64 ln 2), about
    // 6.66 deviations.
    EXPECT_NEAR(value, std::sqrt(64.0 * std::log(2.0)), 1e-5);

    // The angle pi gives 5 - 6.66 = -1.66, which the clamp raises to mean - range / 2 = 2.
    NMersenne clamped = WithNextOutputs({0xFFFFFFFFu, 0x80000000u});
    EXPECT_EQ(clamped.RandomGaussian(true, 5.0f, 6.0f), 2.0f);
}

TEST(NMersenneTest, ClampedGaussianStaysWithinHalfTheRange)
{
    NMersenne generator(31337);
    bool beyondOneDeviation = false;
    for (int i = 0; i < 20000; ++i) {
        float const value = generator.RandomGaussian(true, 100.0f, 6.0f);
        ASSERT_GE(value, 97.0f);
        ASSERT_LE(value, 103.0f);
        // Guards against a draw that passes the limits merely by hugging the mean. About a third
        // of normal draws lie beyond one deviation.
        beyondOneDeviation |= std::fabs(value - 100.0f) > 1.0f;
    }
    EXPECT_TRUE(beyondOneDeviation);
}

TEST(NMersenneTest, SaveAndLoadRestoreTheWords)
{
    NMersenne original(8);
    for (int i = 0; i < 700; ++i)
        original.GetUInt32();
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(original.SaveState(file));
    // Exactly one record is written, so the stream position equals its size.
    EXPECT_EQ(std::ftell(file), static_cast<long>(NMersenne::RECORD_BYTES));
    std::rewind(file);
    NMersenne restored(555);
    ASSERT_TRUE(restored.LoadState(file));
    std::fclose(file);
    ExpectSameOutputs(original, restored, 2000);
}

TEST(NMersenneTest, DamagedRecordLeavesTheGeneratorUnchanged)
{
    std::vector<unsigned char> const good = RecordWithNextOutputs({1u, 2u, 3u});
    std::vector<unsigned char> const shortRecord(good.begin(), good.end() - 1);
    std::vector<unsigned char> badIndex = good;
    // Valid indexes end at STATE_WORDS - 1, so this is the smallest one to be refused.
    PutWord(badIndex, NMersenne::STATE_WORDS * 4, NMersenne::STATE_WORDS);
    std::vector<unsigned char> hugeIndex = good;
    PutWord(hugeIndex, NMersenne::STATE_WORDS * 4, 0xFFFFFFFFu);

    // The null entry stands for a null stream, which has no bytes to load.
    std::vector<unsigned char> const* const records[] = {&shortRecord, &badIndex, &hugeIndex, nullptr};
    for (std::vector<unsigned char> const* bytes : records) {
        NMersenne generator(42);
        for (int i = 0; i < 10; ++i)
            generator.GetUInt32();
        // Copied before the failed load. The 1000 draws compared below run past the next
        // regeneration, so even a word already consumed would show if it had been overwritten.
        NMersenne reference(generator);
        if (bytes != nullptr)
            EXPECT_FALSE(LoadBytes(generator, *bytes));
        else
            EXPECT_FALSE(generator.LoadState(nullptr));
        ExpectSameOutputs(generator, reference, 1000);
    }
}

TEST(NMersenneTest, SaveReportsWriteFailure)
{
    NMersenne generator(3);
    EXPECT_FALSE(generator.SaveState(nullptr));
    FILE* readOnly = std::fopen("/dev/null", "rb");  // writes to a stream opened for reading fail
    ASSERT_NE(readOnly, nullptr);
    EXPECT_FALSE(generator.SaveState(readOnly));
    std::fclose(readOnly);
}
