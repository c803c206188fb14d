// The swept element tests as a table: a point moving from s to e against one element, the exact
// contacts (stopped the margin in front of the surface) and the degenerate cases that must never hit.

#include "TestExpandedCollision.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row of the table: an element, a move from s to e and the outcome expected of it. The
// fraction is the share of the move covered at the stop, so point must equal s + fraction * (e -
// s); in the first row that is 0 + 0.3985 * 10 = 3.985. In a row that expects a miss, fraction,
// point and normal are not read.
struct SweptCase {
    char const* name;
    NExpandedCollision element;
    NVec3 s, e;
    bool hit;
    float fraction;  // checked on a hit
    NVec3 point;
    NVec3 normal;
};

NVec3 const kOrigin(0, 0, 0);
NVec3 const kTen(10, 0, 0);
// Every ordered comparison with NaN is false, so a range check written as "reject if below 0 or
// above 1" would let it through. The NaN rows hold the element tests to reporting a miss instead.
float const kNaN = std::numeric_limits<float>::quiet_NaN();

// The winding decides which side can be hit. The edges from the first corner are (0, 5, -10) and
// (0, -5, -10), their cross product is (-100, 0, 0), so the normal faces -x and a move towards +x
// meets it. Swapping two corners would turn the expected results round. The top corner is at z =
// 5, so the move at z = 6 crosses the plane but misses the triangle.
NExpandedCollision Wall() { return NExpandedCollision::MakeTriangle(NVec3(5, 0, 5), NVec3(5, 5, -5), NVec3(5, -5, -5)); }

TEST(SweptElementTests, ExactContactsAndDegenerateInput) {
    NVec3 const none;
    // Stops lie 0.015 in front of the surface, measured along the normal. Sphere ahead: the
    // contact at x = 4 is fraction 0.4, less 0.015 / 10 gives 0.3985. Segment corner: the diagonal
    // reaches x = 5 at y = 5, past the end at 4.99, but the pulled-back point has y = 4.985 and
    // lies within the segment; with the end at y = 3 it is still outside. Contact nearer than the
    // margin: 0.001 - 0.0015 is negative, so the fraction is held at 0. A contact beyond the ends
    // of a capsule's axis is a miss.
    SweptCase const cases[] = {
        {"sphere ahead", NExpandedCollision::MakeSphere(NVec3(5, 0, 0), 1), kOrigin, kTen, true, 0.3985f, NVec3(3.985f, 0, 0), NVec3(-1, 0, 0)},
        {"capsule across the move", NExpandedCollision::MakeCapsule(NVec3(5, -5, 0), NVec3(5, 5, 0), 1), kOrigin, kTen, true, 0.3985f, NVec3(3.985f, 0, 0),
         NVec3(-1, 0, 0)},
        {"capsule whose contact lies before its start", NExpandedCollision::MakeCapsule(NVec3(5, 1, 0), NVec3(5, 5, 0), 1), kOrigin, kTen, false, 0, none, none},
        {"capsule whose contact lies past its end", NExpandedCollision::MakeCapsule(NVec3(5, -5, 0), NVec3(5, -1, 0), 1), kOrigin, kTen, false, 0, none, none},
        {"triangle met against its normal", Wall(), kOrigin, kTen, true, 0.4985f, NVec3(4.985f, 0, 0), NVec3(-1, 0, 0)},
        {"triangle met from behind", Wall(), kTen, kOrigin, false, 0, none, none},
        {"triangle plane met outside an edge", Wall(), NVec3(0, 0, 6), NVec3(10, 0, 6), false, 0, none, none},
        {"segment met against its normal", NExpandedCollision::MakeSegment(NVec3(5, 5, 0), NVec3(5, -5, 0)), kOrigin, kTen, true, 0.4985f,
         NVec3(4.985f, 0, 0), NVec3(-1, 0, 0)},
        {"segment corner caught by the pull-back", NExpandedCollision::MakeSegment(NVec3(5, 4.99f, 0), NVec3(5, -5, 0)), kOrigin, NVec3(10, 10, 0), true,
         0.4985f, NVec3(4.985f, 4.985f, 0), NVec3(-1, 0, 0)},
        {"segment missed past its start even after the pull-back", NExpandedCollision::MakeSegment(NVec3(5, 3, 0), NVec3(5, -5, 0)), kOrigin,
         NVec3(10, 10, 0), false, 0, none, none},
        {"contact nearer than the margin stops at the start", NExpandedCollision::MakeSegment(NVec3(0.01f, 5, 0), NVec3(0.01f, -5, 0)), kOrigin, kTen, true, 0.0f,
         kOrigin, NVec3(-1, 0, 0)},
        {"radius 0 met on the centre keeps its fraction", NExpandedCollision::MakeSphere(NVec3(5, 0, 0), 0), kOrigin, kTen, true, 0.5f, NVec3(5, 0, 0),
         NVec3(0, 0, 0)},
        // Degenerate input never hits.
        {"start inside a sphere", NExpandedCollision::MakeSphere(NVec3(0.5f, 0, 0), 1), kOrigin, kTen, false, 0, none, none},
        {"start inside a sphere, moving back", NExpandedCollision::MakeSphere(NVec3(0.5f, 0, 0), 1), kOrigin, NVec3(-10, 0, 0), false, 0, none, none},
        {"sphere behind the start", NExpandedCollision::MakeSphere(NVec3(-5, 0, 0), 1), kOrigin, kTen, false, 0, none, none},
        {"start inside a capsule", NExpandedCollision::MakeCapsule(NVec3(0, -5, 0), NVec3(0, 5, 0), 1), kOrigin, kTen, false, 0, none, none},
        {"zero-length move, sphere", NExpandedCollision::MakeSphere(NVec3(5, 0, 0), 1), kOrigin, kOrigin, false, 0, none, none},
        {"zero-length move, capsule", NExpandedCollision::MakeCapsule(NVec3(5, -5, 0), NVec3(5, 5, 0), 1), kOrigin, kOrigin, false, 0, none, none},
        {"zero-length move, triangle", Wall(), kOrigin, kOrigin, false, 0, none, none},
        {"zero-length move, segment", NExpandedCollision::MakeSegment(NVec3(5, 5, 0), NVec3(5, -5, 0)), kOrigin, kOrigin, false, 0, none, none},
        {"capsule with a zero-length axis", NExpandedCollision::MakeCapsule(NVec3(5, 0, 0), NVec3(5, 0, 0), 1), kOrigin, kTen, false, 0, none, none},
        {"move along a capsule's axis", NExpandedCollision::MakeCapsule(NVec3(5, 0, 0), NVec3(8, 0, 0), 1), kOrigin, kTen, false, 0, none, none},
        {"move parallel to a triangle", Wall(), kOrigin, NVec3(0, 10, 0), false, 0, none, none},
        {"move parallel to a segment", NExpandedCollision::MakeSegment(NVec3(5, 5, 0), NVec3(5, -5, 0)), kOrigin, NVec3(0, 10, 0), false, 0, none, none},
        {"move away from a segment's normal", NExpandedCollision::MakeSegment(NVec3(5, 5, 0), NVec3(5, -5, 0)), kTen, kOrigin, false, 0, none, none},
        {"segment with no length", NExpandedCollision::MakeSegment(NVec3(5, 0, 0), NVec3(5, 0, 0)), kOrigin, kTen, false, 0, none, none},
        {"triangle with no area", NExpandedCollision::MakeTriangle(NVec3(5, 0, 0), NVec3(5, 1, 0), NVec3(5, 2, 0)), kOrigin, kTen, false, 0, none, none},
        {"contact beyond the end of the move", NExpandedCollision::MakeSegment(NVec3(15, 5, 0), NVec3(15, -5, 0)), kOrigin, kTen, false, 0, none, none},
        {"NaN start, sphere", NExpandedCollision::MakeSphere(NVec3(5, 0, 0), 1), NVec3(kNaN, 0, 0), kTen, false, 0, none, none},
        {"NaN end, capsule", NExpandedCollision::MakeCapsule(NVec3(5, -5, 0), NVec3(5, 5, 0), 1), kOrigin, NVec3(kNaN, 0, 0), false, 0, none, none},
        {"NaN end, triangle", Wall(), kOrigin, NVec3(kNaN, kNaN, kNaN), false, 0, none, none},
        {"NaN element, segment", NExpandedCollision::MakeSegment(NVec3(kNaN, 5, 0), NVec3(5, -5, 0)), kOrigin, kTen, false, 0, none, none},
        {"infinite end, segment", NExpandedCollision::MakeSegment(NVec3(5, 5, 0), NVec3(5, -5, 0)), kOrigin,
         NVec3(std::numeric_limits<float>::infinity(), 0, 0), false, 0, none, none},
    };
    for (SweptCase const& c : cases) {
        SCOPED_TRACE(c.name);
        NCollisionResult candidate;
        // Set to a non-zero value first, so that the zero expected after a hit can only come from
        // the element test clearing it, not from a fresh result's default.
        candidate.other = NHandle(12345);
        bool const hit = TestExpandedCollision(c.element, candidate, c.s, c.e);
        // Stops the whole test at the first wrong verdict, so later rows do not run; the trace
        // above names the row at fault.
        ASSERT_EQ(hit, c.hit);
        if (!hit) continue;
        // The tolerances belong together: these moves cover 10 units on an axis, so an error of
        // 1e-5 in the fraction shifts the point by 1e-4.
        EXPECT_NEAR(candidate.fraction, c.fraction, 1e-5f);
        EXPECT_NEAR(candidate.point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(candidate.point.y, c.point.y, 1e-4f);
        EXPECT_NEAR(candidate.point.z, c.point.z, 1e-4f);
        EXPECT_NEAR(candidate.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(candidate.normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(candidate.normal.z, c.normal.z, 1e-5f);
        EXPECT_EQ(candidate.other.GetValue(), 0u) << "the caller sets the other handle";
    }
}

// The geometry is the segment that the table expects to be hit by this same move, so a miss here
// can only be due to the kind. An unknown kind must end in a plain false rather than fall into one
// of the known tests.
TEST(SweptElementTests, OtherKindsNeverHit) {
    for (uint32_t kind : {0u, 4u, 6u, 99u}) {
        NExpandedCollision element = NExpandedCollision::MakeSegment(NVec3(5, 5, 0), NVec3(5, -5, 0));
        element.kind = kind;
        NCollisionResult candidate;
        EXPECT_FALSE(TestExpandedCollision(element, candidate, kOrigin, kTen)) << kind;
    }
}

TEST(SweptElementTests, PullBackStopsTheMarginInFrontOfThePlaneAlongItsNormal) {
    // A slanted approach: the stop is measured along the normal, so the fraction shrinks by more than
    // the margin over the move's length.
    float t = 0.5f;
    // The last but one argument is read and written. The move goes 10 units against the normal, so
    // the fraction drops by 0.015 / 10 = 0.0015, from 0.5 to 0.4985; dividing by the move's length
    // of about 14.14 would take off only 0.00106.
    EXPECT_TRUE(PullBackByMargin(kOrigin, NVec3(10, 10, 0), NVec3(5, 5, 0), NVec3(-1, 0, 0), t, 0.015f));
    EXPECT_NEAR(t, 0.4985f, 1e-6f);
    // A normal across the move leaves the fraction as it was; past the end is a miss.
    t = 1.5f;
    // The move and the normal have a dot product of 0, so there is nothing to divide the margin by
    // and no pull-back. The fraction 1.5 lies beyond the end of the move, which alone makes the
    // result false.
    EXPECT_FALSE(PullBackByMargin(kOrigin, kTen, NVec3(15, 0, 0), NVec3(0, 1, 0), t, 0.015f));
    EXPECT_FLOAT_EQ(t, 1.5f);
}

// Each row changes one field and states whether equality survives. Coordinates are compared
// relative to their size, so a change of 1e-6 passes and 1e-4 does not, while a zero coordinate
// has no size to allow for and must match exactly. The free value takes no part, so elements that
// differ only there count as equal.
TEST(SweptElementTests, ElementsCompareEqualWithinARelativeTolerance) {
    NExpandedCollision const a = NExpandedCollision::MakeSegment(NVec3(8.0f, 16.0f, 0.0f), NVec3(16.0f, 16.0f, 0.0f));
    struct Case {
        char const* what;
        void (*change)(NExpandedCollision&);
        bool equal;
    } const cases[] = {
        {"the same", [](NExpandedCollision&) {}, true},
        {"a coordinate off by a relative 1e-6", [](NExpandedCollision& e) { e.geometry[0] *= 1.000001f; }, true},
        {"a coordinate off by a relative 1e-4", [](NExpandedCollision& e) { e.geometry[0] *= 1.0001f; }, false},
        {"a zero coordinate off by anything", [](NExpandedCollision& e) { e.geometry[2] = 1e-30f; }, false},
        {"another surface", [](NExpandedCollision& e) { e.surface = NHashedString("PM_XTT_Water"); }, false},
        {"another kind", [](NExpandedCollision& e) { e.kind = NExpandedCollision::kTriangle; }, false},
        {"a friction of its own", [](NExpandedCollision& e) { e.frictionOverride = true; }, false},
        {"another friction", [](NExpandedCollision& e) { e.friction = 1.5f; }, false},
        {"another free value", [](NExpandedCollision& e) { e.value = 7; }, true},
    };
    for (Case const& k : cases) {
        // A fresh copy for each row keeps the changes from adding up.
        NExpandedCollision b = a;
        k.change(b);
        EXPECT_EQ(a == b, k.equal) << k.what;
    }
}

}  // namespace
