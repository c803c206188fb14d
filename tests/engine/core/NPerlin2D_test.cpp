/*
 * Checks 2D gradient noise built from a seeded permutation table and a table of unit gradients.
 * The first tests cover the tables and their dependence on the seed, and later ones use
 * GetPermutation and GetGradient to predict what GetNoise returns. The fractal tests go one level
 * up and rebuild GetFractalNoise from single GetNoise calls. Construction and Init draw from the C
 * library's shared generator, so the order of srand, rand and construction matters in these tests.
 */
#include "NPerlin2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

NPerlinSettings WithSeed(unsigned int seed)
{
    NPerlinSettings settings;
    settings.seed = seed;
    return settings;
}

// Points with positive coordinates that floats hold exactly, away from lattice points.
NVec2 const SAMPLE_POINTS[] = {{0.25f, 0.5f}, {1.75f, 3.125f}, {12.5f, 0.375f}, {7.0625f, 30.9375f}, {100.5f, 200.25f}};

}  // namespace

TEST(NPerlinSettingsTest, DefaultsAreTheDocumentedOnes)
{
    // The fractal test sets only mode, shaping and octaves, so its expected formulas depend on
    // these defaults for gain, offset, exponent, persistence and lacunarity.
    NPerlinSettings s;
    EXPECT_EQ(s.seed, 0u);
    EXPECT_EQ(s.fractalMode, 1);
    EXPECT_EQ(s.shaping, 0);
    EXPECT_EQ(s.gain, 2.0f);
    EXPECT_EQ(s.offset, 0.75f);
    EXPECT_EQ(s.exponent, 2.0f);
    EXPECT_EQ(s.persistence, 0.5f);
    EXPECT_EQ(s.lacunarity, 2.0f);
    EXPECT_EQ(s.octaveCount, 8);
    EXPECT_EQ(s.startOctave, 0);
    EXPECT_EQ(s.scale, 1.0f);
}

TEST(NPerlin2DTest, TablesArePermutationAndUnitGradients)
{
    NPerlin2D noise(WithSeed(1234));
    bool seen[256] = {};
    int identityEntries = 0;
    for (int i = 0; i < 256; ++i) {
        int const p = noise.GetPermutation(i);
        ASSERT_GE(p, 0);
        ASSERT_LT(p, 256);
        // 256 entries between 0 and 255 without a repeat must contain every value once.
        EXPECT_FALSE(seen[p]) << "entry " << p << " twice";
        seen[p] = true;
        identityEntries += p == i;
        EXPECT_NEAR(noise.GetGradient(i).Length(), 1.0f, 1e-6f) << "gradient " << i;
    }
    // A random permutation keeps about one entry in place on average, an unshuffled table all 256.
    EXPECT_LT(identityEntries, 32);  // the table was shuffled
}

TEST(NPerlin2DTest, SeedFixesTheTablesAndTheNoise)
{
    NPerlin2D a(WithSeed(77));
    std::srand(999);  // whatever else used the C generator in between does not matter
    std::rand();
    NPerlin2D b(WithSeed(77));
    NPerlin2D other(WithSeed(78));
    int differing = 0;
    for (NVec2 const& p : SAMPLE_POINTS) {
        EXPECT_EQ(a.GetNoise(p, 0), b.GetNoise(p, 0));
        EXPECT_EQ(a.GetFractalNoise(p, 0), b.GetFractalNoise(p, 0));
        // Single points may agree by chance between seeds, so one difference among the samples is
        // enough.
        differing += a.GetNoise(p, 0) != other.GetNoise(p, 0);
    }
    EXPECT_GT(differing, 0);

    // Init rebuilds the same tables from the seed.
    NPerlin2D rebuilt(WithSeed(77));
    // Moves the C generator elsewhere, so matching tables show that Init reseeds it from the
    // settings.
    std::srand(5);
    rebuilt.Init();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(rebuilt.GetPermutation(i), a.GetPermutation(i));
        EXPECT_EQ(rebuilt.GetGradient(i), a.GetGradient(i));
    }
}

TEST(NPerlin2DTest, ConstructionLeavesTheCGeneratorAfterItsTables)
{
    // The tables draw 256 values for the permutation and 256 for the gradients after reseeding.
    std::srand(4321);
    for (int i = 0; i < 512; ++i)
        std::rand();
    int const expected = std::rand();
    // Construction reseeds the shared generator, replacing any rand sequence the caller had under
    // way. The next value is then the 513th after srand(4321).
    NPerlin2D noise(WithSeed(4321));
    EXPECT_EQ(std::rand(), expected);
}

TEST(NPerlin2DTest, NoiseIsZeroAtLatticePoints)
{
    NPerlin2D noise(WithSeed(9));
    // At a lattice point the offset to its own corner is zero and the other corners have zero
    // weight, so the result is exactly 0 for any gradients. Periods 0 and 1000 are out of range
    // and act as 256.
    for (int period : {0, 1, 7, 256, 1000})
        for (int i = -6; i <= 6; ++i)
            for (int j = -6; j <= 6; ++j)
                ASSERT_EQ(noise.GetNoise(NVec2(float(i), float(j)), period), 0.0f)
                    << "(" << i << ", " << j << ") period " << period;
}

TEST(NPerlin2DTest, SlopeAtLatticePointIsItsHashedGradient)
{
    // Near lattice point (i, j) the fade is flat, so noise(i + e, j) / e and noise(i, j + e) / e
    // approach the gradient picked by perm[(|j| + perm[|i| mod P]) mod P]; this pins the hash's
    // orientation and its symmetry about both axes.
    NPerlin2D noise(WithSeed(31));
    // A power of two, so adding it to these small coordinates and dividing by it bring no
    // rounding.
    float const e = 1.0f / 1024.0f;
    struct Case { int i; int j; int period; };
    Case const cases[] = {{1, 2, 0}, {5, 0, 0}, {0, 9, 0}, {3, 11, 256}, {250, 3, 0},
                          {-4, 2, 0}, {4, -2, 0}, {-7, -3, 0}, {13, 5, 7}, {20, 40, 16}};
    for (Case const& c : cases) {
        int const p = c.period >= 1 && c.period <= 256 ? c.period : 256;
        // For (20, 40) with period 16 this reads perm[4], adds 40 and takes the sum mod 16. For
        // (-4, 2) it gives the same entry as for (4, 2).
        int const hash = noise.GetPermutation((std::abs(c.j) + noise.GetPermutation(std::abs(c.i) % p)) % p);
        NVec2 const g = noise.GetGradient(hash);
        float const slopeX = noise.GetNoise(NVec2(c.i + e, float(c.j)), c.period) / e;
        float const slopeY = noise.GetNoise(NVec2(float(c.i), c.j + e), c.period) / e;
        EXPECT_NEAR(slopeX, g.x, 1e-3f) << "(" << c.i << ", " << c.j << ") period " << c.period;
        EXPECT_NEAR(slopeY, g.y, 1e-3f) << "(" << c.i << ", " << c.j << ") period " << c.period;
    }
}

TEST(NPerlin2DTest, PeriodRepeatsTheLattice)
{
    NPerlin2D noise(WithSeed(2));
    // The sample points have positive coordinates because the hash takes absolute values, which
    // mirrors the lattice at zero. With period 3, column -1 hashes like column 1, not like column
    // 2.
    for (int period : {1, 3, 16, 100, 256}) {
        for (NVec2 const& p : SAMPLE_POINTS) {
            float const base = noise.GetNoise(p, period);
            // The shifted coordinates are still exact in a float, so the noise must match exactly
            // and needs no tolerance.
            EXPECT_EQ(noise.GetNoise(NVec2(p.x + period, p.y), period), base) << "period " << period;
            EXPECT_EQ(noise.GetNoise(NVec2(p.x, p.y + period), period), base) << "period " << period;
        }
    }
    // Out-of-range periods mean 256.
    for (NVec2 const& p : SAMPLE_POINTS) {
        float const full = noise.GetNoise(p, 256);
        EXPECT_EQ(noise.GetNoise(p, 0), full);
        EXPECT_EQ(noise.GetNoise(p, -5), full);
        EXPECT_EQ(noise.GetNoise(p, 257), full);
    }
}

TEST(NPerlin2DTest, NoiseIsBoundedAndNeutralForNonFiniteInput)
{
    NPerlin2D noise(WithSeed(3));
    for (float x = -20.0f; x < 20.0f; x += 0.37f)
        for (float y = -20.0f; y < 20.0f; y += 0.41f)
            ASSERT_LE(std::fabs(noise.GetNoise(NVec2(x, y), 0)), 0.7072f);  // sqrt(2)/2 bounds 2D gradient noise
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(noise.GetNoise(NVec2(inf, 1.5f), 0), 0.0f);
    EXPECT_EQ(noise.GetNoise(NVec2(0.5f, nan), 0), 0.0f);
    // Both coordinates lie beyond the range of a 32-bit int, where a direct conversion to int
    // would be undefined.
    EXPECT_TRUE(std::isfinite(noise.GetNoise(NVec2(3.0e9f, -1.0e20f), 0)));
}

TEST(NPerlin2DTest, FractalNoiseCombinesOctaves)
{
    using Noise = std::function<float(NPerlin2D const&, NVec2)>;
    struct Case {
        char const* name;
        int mode, shaping, octaves, startOctave;
        Noise expected;  // in terms of GetNoise
    };
    // Noise at frequency f. The default lacunarity of 2 makes f = 2^octave.
    auto n = [](NPerlin2D const& g, NVec2 p, float f) { return g.GetNoise(NVec2(p.x * f, p.y * f), 0); };
    // With persistence 0.5, two octaves have amplitudes 1 and 0.5, normalized to 2/3 and 1/3.
    // Starting at octave 1 raises the frequencies to 2 and 4 but leaves these weights alone.
    Case const cases[] = {
        {"plain |n|, one octave", 0, 2, 1, 0, [&](NPerlin2D const& g, NVec2 p) { return std::fabs(n(g, p, 1)); }},
        {"plain n, one octave", 0, 0, 1, 0, [&](NPerlin2D const& g, NVec2 p) { return n(g, p, 1) + 0.5f; }},
        {"plain 1-|n|, one octave", 0, 1, 1, 0,
         [&](NPerlin2D const& g, NVec2 p) { return 1.0f - std::fabs(n(g, p, 1)) - 0.5f; }},
        {"plain n, two octaves from octave 1", 0, 0, 2, 1,
         [&](NPerlin2D const& g, NVec2 p) { return 2.0f / 3 * n(g, p, 2) + 1.0f / 3 * n(g, p, 4) + 0.5f; }},
        {"ridged offset-|n|, two octaves", 1, 1, 2, 0,
         [&](NPerlin2D const& g, NVec2 p) {
             float const v0 = std::pow(0.75f - std::fabs(n(g, p, 1)), 2.0f);  // weight min(2 * 1, 1)
             // A strong octave lets the next one through and a weak one damps it. If |n| is 0.25,
             // v0 is 0.5^2 = 0.25 and the second octave is weighted by 0.5.
             float const w1 = std::fmin(2.0f * v0, 1.0f);
             float const v1 = w1 * std::pow(0.75f - std::fabs(n(g, p, 2)), 2.0f);
             return 2.0f / 3 * v0 + 1.0f / 3 * v1;
         }},
        {"ridged n+offset, one octave", 1, 0, 1, 0,
         [&](NPerlin2D const& g, NVec2 p) { return std::pow(n(g, p, 1) + 0.75f, 2.0f); }},
        {"ridged offset+|n|, one octave", 1, 2, 1, 0,
         [&](NPerlin2D const& g, NVec2 p) { return std::pow(std::fabs(n(g, p, 1)) + 0.75f, 2.0f); }},
        // Unknown modes and shapings keep the starting value 1 in every octave; the weights sum to 1.
        {"unknown mode", 5, 0, 4, 0, [](NPerlin2D const&, NVec2) { return 1.0f; }},
        {"plain, unknown shaping", 0, 7, 3, 0, [](NPerlin2D const&, NVec2) { return 1.0f; }},
    };
    for (Case const& c : cases) {
        NPerlinSettings settings = WithSeed(17);
        settings.fractalMode = c.mode;
        settings.shaping = c.shaping;
        settings.octaveCount = c.octaves;
        settings.startOctave = c.startOctave;
        // Built after the settings are complete, because the constructor receives them here.
        NPerlin2D noise(settings);
        for (NVec2 const& p : SAMPLE_POINTS)
            EXPECT_NEAR(noise.GetFractalNoise(p, 0), c.expected(noise, p), 1e-6f) << c.name;
    }
}

TEST(NPerlin2DTest, PlainAbsoluteOneOctaveIsExactlyAbsoluteNoise)
{
    NPerlinSettings settings = WithSeed(11);
    settings.fractalMode = 0;
    settings.shaping = 2;
    settings.octaveCount = 1;
    NPerlin2D noise(settings);
    // One octave has weight 1 and this shaping adds no shift, so the values must be equal to the
    // last bit, not merely within the tolerance used above.
    for (NVec2 const& p : SAMPLE_POINTS)
        EXPECT_EQ(noise.GetFractalNoise(p, 0), std::fabs(noise.GetNoise(p, 0)));
}
