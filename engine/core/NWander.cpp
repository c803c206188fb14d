/*
 * Moves a few taps around a closed ring of points and turns their positions into one smooth 2D
 * offset. Init or Configure sizes both lists, places the taps and fills the ring; Tick then
 * advances each tap's Index and Phase, and Evaluate reads them to blend one curve point per tap.
 * PointCount is the modulus of the index arithmetic, so it has to agree with the size of Points.
 * Placement and random rings draw from std::rand, whose state is shared by the whole process.
 */
#include "NWander.h"

#include <cmath>
#include <cstdlib>

#include "NBezier.h"

namespace {

constexpr int32_t kDefaultTapCount = 3;
constexpr float kDefaultFrequencyRatio = 0.618034f;  // the golden ratio's inverse: the taps never fall into step
constexpr float kTwoPi = 6.2831855f;

// The spread test of a random ring: along each direction the points must reach past +-kRingReach and
// average within kRingMeanTolerance of the centre.
constexpr float kRingReach = 0.9f;
constexpr float kRingMeanTolerance = 0.05f;
// One over the square root of two: the diagonal directions get unit length, so projections on them
// can be held against the same limits as those on the axes.
constexpr float kDiagonal = 0.70710677f;
float const kRingDirections[4][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal}};

// One draw of the C library generator as a fraction of its range (2^31 on this platform).
double RandomFraction(double offset) { return (static_cast<double>(std::rand()) + offset) / (static_cast<double>(RAND_MAX) + 1.0); }

// The index wrapped into 0 .. count - 1, also for negative indices.
int32_t WrapIndex(int64_t index, int32_t count) {
    // The remainder takes the sign of the index: with 32 points, -1 gives -1 and becomes 31, while
    // 33 gives 1. count must be above zero.
    int64_t const wrapped = index % count;
    return static_cast<int32_t>(wrapped < 0 ? wrapped + count : wrapped);
}

}  // namespace

// The order matters as much as the positions: neighbouring entries are joined by a curve, and the
// last entry leads back to the first.
float const NWander::kDefaultRing[kDefaultPointCount][2] = {
    {0.03283181f, -0.966995f},   {-0.5980843f, 0.7385339f},   {0.1587272f, 0.8534318f},    {0.4410353f, 0.85566f},
    {0.7943726f, -0.5015382f},   {0.03748529f, -0.7541786f},  {0.1655028f, -0.1624216f},   {0.03539418f, -0.9365385f},
    {-0.9294351f, -0.1809886f},  {0.280416f, 0.696548f},      {0.4317181f, -0.2626025f},   {0.2209184f, 0.2295572f},
    {0.5243354f, 0.1166878f},    {0.9250034f, 0.1276181f},    {0.0774065f, 0.03853623f},   {-0.1391312f, -0.4899408f},
    {-0.1873465f, -0.6129424f},  {-0.2366561f, -0.23566f},    {-0.4957221f, 0.7905226f},   {-0.1971627f, 0.6540189f},
    {-0.8284774f, -0.4909728f},  {-0.9165524f, -0.3380943f},  {-0.2234901f, -0.3141223f},  {-0.7068394f, -0.5269642f},
    {0.4431129f, 0.1109037f},    {-0.6060886f, 0.5572096f},   {-0.06236459f, 0.9173544f},  {-0.5166323f, 0.7290977f},
    {0.7027498f, -0.5970888f},   {0.6917241f, 0.6017932f},    {-0.2793859f, -0.8182311f},  {0.6348665f, 0.1590258f},
};

// Init reads FrequencyRatio to compute Scale but does not assign it, so the ratio must have its
// value before the body runs.
NWander::NWander()
    : TimeScale(1.0f), PointCount(kDefaultPointCount), TapCount(kDefaultTapCount), FrequencyRatio(kDefaultFrequencyRatio), Speed(1.0f), Scale(1.0f) {
    Init();
}

NWander::~NWander() {}

void NWander::Tick(uint8_t, float timeStep) { Tick(timeStep); }

void NWander::PostTick(uint8_t, float) {}

void NWander::Init() {
    TapCount = kDefaultTapCount;
    TimeScale = 1.0f;
    PointCount = kDefaultPointCount;
    Speed = 1.0f;
    Taps.setSize(static_cast<uint32_t>(TapCount));
    Points.setSize(static_cast<uint32_t>(PointCount));
    // Needs Taps and PointCount set: it walks the one and scales its random index by the other.
    PlaceTaps();
    // Normalises the weights Evaluate uses. Three taps at 0.618034 sum to about 1 + 0.618 + 0.382
    // = 2, so Scale becomes about 0.5 and the scaled weights add up to one.
    float sum = 0.0f;
    for (int32_t i = 0; i < TapCount; ++i) sum += std::pow(FrequencyRatio, static_cast<float>(i));
    Scale = 1.0f / sum;
    UseDefaultRing();
}

void NWander::Configure(NWanderSettings const& settings) {
    PointCount = settings.PointCount;
    // A negative count becomes zero; with no taps Evaluate gives a zero offset.
    TapCount = settings.TapCount > 0 ? settings.TapCount : 0;
    FrequencyRatio = settings.FrequencyRatio;
    Speed = settings.Speed;
    Scale = settings.Scale;
    Taps.setSize(static_cast<uint32_t>(TapCount));
    if (PointCount < 1) {
        // No ring to measure: the default ring stands in.
        UseDefaultRing();
        // Must follow UseDefaultRing, which raises PointCount to 32. Drawn with a count of 0,
        // every tap would start on point 0.
        PlaceTaps();
        return;
    }
    Points.setSize(static_cast<uint32_t>(PointCount));
    PlaceTaps();
    // Each attempt overwrites the whole ring, so a rejected one leaves nothing behind that
    // matters.
    for (int32_t attempt = 0; attempt < kMaxRingAttempts; ++attempt) {
        if (GenerateRing()) return;
    }
    UseDefaultRing();
}

void NWander::Tick(float timeStep) {
    if (PointCount <= 0) return;
    float const step = Speed * timeStep * TimeScale;
    float const inverseRatio = 1.0f / FrequencyRatio;
    uint32_t const taps = Taps.count;
    for (uint32_t i = 0; i < taps; ++i) {
        NWanderTap& tap = Taps[i];
        // At a ratio of 0.618034, taps 0, 1 and 2 cover about 1, 1.618 and 2.618 points per unit
        // of step.
        tap.Phase += std::pow(inverseRatio, static_cast<float>(i)) * step;
        int64_t index = tap.Index;
        if (!std::isfinite(tap.Phase)) {
            tap.Phase = 0.0f;  // no sensible place on the ring; start over at the current point
        } else if (tap.Phase >= 1.0f) {
            // Whole points at once: the same result as stepping one point at a time, without a loop
            // that a huge step would never finish (beyond 2^24 subtracting 1 changes nothing).
            float const whole = std::floor(tap.Phase);
            // A phase of 2.75 keeps 0.75 and moves the tap two points on.
            tap.Phase -= whole;
            // Whole laps are dropped before the cast because a finite float can be far larger than
            // an int64_t holds. With 32 points, 70 whole steps become 6.
            index += static_cast<int64_t>(std::fmod(static_cast<double>(whole), static_cast<double>(PointCount)));
        }
        tap.Index = WrapIndex(index, PointCount);
    }
}

NVec2 NWander::Evaluate() const {
    NVec2 sum(0.0f, 0.0f);
    int32_t const n = PointCount;
    // These members are public and can be changed separately; a ring shorter than PointCount gives
    // a zero offset instead of a read past its end.
    if (n <= 0 || Points.count < static_cast<uint32_t>(n)) return sum;
    NBezier curve;
    for (uint32_t i = 0; i < Taps.count; ++i) {
        NWanderTap const& tap = Taps[i];
        int32_t const c = WrapIndex(tap.Index, n);
        NVec2 const p = Points[static_cast<uint32_t>(c)];
        // The four neighbours wrap around the ring, so the path is closed. On a ring of one point
        // they all coincide and the tap stands still.
        NVec2 const previous = Points[static_cast<uint32_t>(WrapIndex(static_cast<int64_t>(c) - 1, n))];
        NVec2 const next = Points[static_cast<uint32_t>(WrapIndex(static_cast<int64_t>(c) + 1, n))];
        NVec2 const afterNext = Points[static_cast<uint32_t>(WrapIndex(static_cast<int64_t>(c) + 2, n))];
        curve.B0 = NVec3(p);
        // The segment that ends at p sets its B2 to p minus this same half vector, so the two
        // segments meet at p with matching slopes and the path shows no kink there.
        curve.B1 = NVec3(p + (next - previous) / 2.0f);
        curve.B2 = NVec3(next - (afterNext - p) / 2.0f);
        curve.B3 = NVec3(next);
        curve.init();
        NVec2 const point(curve.Evaluate(tap.Phase));
        // Slower taps weigh more: tap 0 counts fully and sets the broad drift, later ones add
        // smaller, quicker movement.
        sum += point * std::pow(FrequencyRatio, static_cast<float>(i));
    }
    return sum * Scale;
}

void NWander::PlaceTaps() {
    for (uint32_t i = 0; i < Taps.count; ++i) {
        NWanderTap& tap = Taps[i];
        // The offset of 0.5 keeps the fraction strictly between 0 and 1, so truncation gives 0 to
        // PointCount - 1: with 32 points the largest draw is just under 32 and becomes 31.
        tap.Index = static_cast<int32_t>(RandomFraction(0.5) * PointCount);
        float const phase = static_cast<float>(RandomFraction(0.0));
        // The top of the generator's range rounds up to 1 as a float; the phase stays below 1.
        tap.Phase = phase < 1.0f ? phase : std::nextafter(1.0f, 0.0f);
    }
}

bool NWander::GenerateRing() {
    for (int32_t i = 0; i < PointCount; ++i) {
        float const angle = static_cast<float>(RandomFraction(0.0)) * kTwoPi;
        // The square root spreads the points evenly over the disk's area; a plain fraction would
        // crowd them at the centre. A fraction of 0.25 gives distance 0.5, the circle holding a
        // quarter of the area. The offset of 1 makes the range above 0 up to 1.
        float const distance = static_cast<float>(std::sqrt(RandomFraction(1.0)));
        Points[static_cast<uint32_t>(i)] = NVec2(std::cos(angle) * distance, std::sin(angle) * distance);
    }
    for (float const* direction : kRingDirections) {
        float largest = -INFINITY;
        float smallest = INFINITY;
        float sum = 0.0f;
        for (int32_t i = 0; i < PointCount; ++i) {
            NVec2 const& p = Points[static_cast<uint32_t>(i)];
            // The signed distance of the point from the centre along this direction.
            float const projection = p.x * direction[0] + p.y * direction[1];
            if (projection > largest) largest = projection;
            if (projection < smallest) smallest = projection;
            sum += projection;
        }
        float const mean = sum / static_cast<float>(PointCount);
        // All three conditions must hold in all four directions. A single point can never pass, as
        // its projection cannot be above 0.9 and below -0.9 at once. The negated form also rejects
        // a NaN.
        if (!(largest > kRingReach && smallest < -kRingReach && std::fabs(mean) <= kRingMeanTolerance)) return false;
    }
    return true;
}

void NWander::UseDefaultRing() {
    PointCount = kDefaultPointCount;
    Points.setSize(static_cast<uint32_t>(kDefaultPointCount));
    for (int32_t i = 0; i < kDefaultPointCount; ++i) Points[static_cast<uint32_t>(i)] = NVec2(kDefaultRing[i][0], kDefaultRing[i][1]);
    // The taps may have been placed on a larger requested ring; an index of 40 becomes 8 here.
    for (uint32_t i = 0; i < Taps.count; ++i) Taps[i].Index = WrapIndex(Taps[i].Index, PointCount);
}
