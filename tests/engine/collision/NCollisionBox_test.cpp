// The box, point, sphere and quad shapes: what each offers to a moving shape, their overlap answers
// and their local bounds.

#include "NCollisionBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CollisionTestSupport.h"
#include "NCollisionPoint.h"
#include "NCollisionQuad.h"
#include "NCollisionSphere.h"
#include "TestExpandedCollision.h"

namespace {

NVec3 SegmentNormal(NExpandedCollision const& e) {
    NVec3 const u = NormalizeOrZero(e.GetPoint(1) - e.GetPoint(0));
    return NVec3(u.y, -u.x, 0);
}

// A sweep skips the expansion of a box when OffersNothingFrom says no side can be met from the start. Starts
// scattered close to the sides, on them and deep inside, at coordinates near and far from the origin, with
// moves in every direction and of every length: whenever it says so, every side's trace misses; and deep
// inside it does say so.
TEST(CollisionBox, OffersNothingOnlyWhenNoSideCanBeMet) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    float const nearSide[] = {0.0f, 1e-6f, 1e-4f, 0.005f, 0.0101f, 0.02f, 0.5f};
    int skipped = 0;
    for (float const origin : {0.0f, 300.0f, -7000.0f, 60000.0f}) {
        for (int i = 0; i < 4000; ++i) {
            TestController at(NVec3(origin + 50.0f * unit(rng), origin + 50.0f * unit(rng), 0));
            NCollisionBox box(NVec3(2.0f + 6.0f * std::fabs(unit(rng)), 2.0f + 6.0f * std::fabs(unit(rng)), 1), NVec3());
            box.SetController(&at);
            NCollisionBox mover(NVec3(5, 8, 1), NVec3());
            NCollisionPoint probe;
            NCollisionInterface* const moving = i % 3 == 0 ? static_cast<NCollisionInterface*>(&probe) : &mover;
            NVec3 const e = i % 3 == 0 ? box.halfExtents : box.halfExtents + mover.halfExtents;
            // A start on or near one side (inside or out), or anywhere within the rectangle.
            NVec3 start(at.position.x + e.x * unit(rng), at.position.y + e.y * unit(rng), 0);
            float const d = nearSide[static_cast<size_t>(i) % (sizeof(nearSide) / sizeof(nearSide[0]))] * (unit(rng) < 0.0f ? -1.0f : 1.0f);
            switch (i % 4) {
            case 0: start.x = at.position.x + e.x + d; break;
            case 1: start.x = at.position.x - e.x + d; break;
            case 2: start.y = at.position.y + e.y + d; break;
            default: break;
            }
            NVec3 const end = start + NVec3(unit(rng), unit(rng), 0) * (i % 5 == 0 ? 40.0f : 0.5f);
            if (!box.OffersNothingFrom(moving, start)) continue;
            ++skipped;
            NUtilVector<NCollisionResult> none;
            NUtilVector<NExpandedCollision> sides;
            ASSERT_TRUE(box.BuildExpandedCollisions(none, sides, moving, moving, NAABB()));
            for (uint32_t k = 0; k < sides.count; ++k) {
                NCollisionResult hit;
                ASSERT_FALSE(TestExpandedCollision(sides[k], hit, start, end)) << "side " << k << " met from a start said to meet nothing";
            }
        }
    }
    EXPECT_GT(skipped, 3000);
    TestController at(NVec3(100, 100, 0));
    NCollisionBox box(NVec3(4, 4, 1), NVec3());
    box.SetController(&at);
    NCollisionBox mover(NVec3(5, 8, 1), NVec3());
    EXPECT_TRUE(box.OffersNothingFrom(&mover, NVec3(101, 99, 0)));
    EXPECT_FALSE(box.OffersNothingFrom(&mover, NVec3(109, 99, 0))) << "on the side";
    EXPECT_FALSE(box.OffersNothingFrom(&mover, NVec3(110, 99, 0))) << "outside";
    NCollisionSphere ball(3.0f);
    EXPECT_FALSE(box.OffersNothingFrom(&ball, NVec3(100, 100, 0))) << "a sphere is offered nothing anyway: no answer needed";
}

// A sweep also skips a box whose sides MissedByMove says the move passes by, and traces only the sides
// SidesInReach names. Starts outside, on and inside every side, moves in every direction and of every
// length, and grazing moves that run along a side within the margin of its line (whose traces may meet
// the side beside its end): each side named out of reach misses; and most moves that head away pass
// every side by.
TEST(CollisionBox, MissedByMoveOnlyWhenNoSideCanBeMet) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    float const offSide[] = {0.0f, 1e-6f, 0.01f, 0.014f, 0.016f, 0.03f, 0.5f, 3.0f};
    NCollisionBox mover(NVec3(5, 8, 1), NVec3());
    int missed = 0;
    int away = 0;
    for (float const origin : {0.0f, 300.0f, -7000.0f, 60000.0f}) {
        for (int i = 0; i < 6000; ++i) {
            TestController at(NVec3(origin + 50.0f * unit(rng), origin + 50.0f * unit(rng), 0));
            NCollisionBox box(NVec3(2.0f + 6.0f * std::fabs(unit(rng)), 2.0f + 6.0f * std::fabs(unit(rng)), 1), NVec3());
            // Now and then a box whose offered rectangle is turned inside out: its sides face inwards.
            if (i % 11 == 0) box.halfExtents = NVec3(-20.0f, -20.0f, 1.0f);
            box.SetController(&at);
            NVec3 const e = box.halfExtents + mover.halfExtents;
            NVec3 const c = at.position;
            float const off = offSide[static_cast<size_t>(i) % (sizeof(offSide) / sizeof(offSide[0]))] * (unit(rng) < 0.0f ? -1.0f : 1.0f);
            // Anywhere around the rectangle, or on one side's line and up to twice its length beyond.
            NVec3 start(c.x + 2.0f * e.x * unit(rng), c.y + 2.0f * e.y * unit(rng), 0);
            switch (i % 5) {
            case 0: start.y = c.y - e.y + off; break;
            case 1: start.y = c.y + e.y + off; break;
            case 2: start.x = c.x - e.x + off; break;
            case 3: start.x = c.x + e.x + off; break;
            default: break;
            }
            NVec3 move(unit(rng), unit(rng), 0);
            if (i % 7 == 0) move = i % 2 == 0 ? NVec3(move.x, 1e-4f * move.y, 0) : NVec3(1e-4f * move.x, move.y, 0);  // grazing
            NVec3 const end = start + move * (i % 3 == 0 ? 40.0f : i % 3 == 1 ? 2.0f : 0.02f);
            if ((end - c).LengthSquared() > (start - c).LengthSquared() + 1.0f) ++away;
            uint32_t const inReach = NCollisionBox::SidesInReach(c, e, start, end);
            ASSERT_EQ(NCollisionBox::MissedByMove(c, e, start, end), inReach == 0);
            if (inReach == 0) ++missed;
            NUtilVector<NCollisionResult> none;
            NUtilVector<NExpandedCollision> sides;
            ASSERT_TRUE(box.BuildExpandedCollisions(none, sides, &mover, &mover, NAABB()));
            ASSERT_EQ(sides.count, 4u);
            for (uint32_t k = 0; k < sides.count; ++k) {
                NCollisionResult hit;
                if ((inReach & (1u << k)) != 0) continue;
                ASSERT_FALSE(TestExpandedCollision(sides[k], hit, start, end))
                    << "side " << k << " met by a move said to pass it by, from (" << start.x << ", " << start.y << ") to (" << end.x << ", " << end.y << ")";
            }
        }
    }
    EXPECT_GT(missed, away / 2);

    // Each case's answer is the traces' own: said to pass by exactly when every side misses.
    TestController at(NVec3(100, 100, 0));
    NCollisionBox box(NVec3(4, 4, 1), NVec3());  // offered to the mover with sides at x 91 and 109, y 88 and 112
    box.SetController(&at);
    struct Case {
        NVec3 start, end;
        bool missed;
        char const* what;
    } const cases[] = {
        {NVec3(100, 80, 0), NVec3(100, 70, 0), true, "above, moving up and away"},
        {NVec3(100, 80, 0), NVec3(100, 87.9f, 0), true, "above, stopping short of the top"},
        {NVec3(100, 80, 0), NVec3(100, 87.99f, 0), false, "above, ending within the margin of the top"},
        {NVec3(100, 80, 0), NVec3(100, 95, 0), false, "above, moving down into the top"},
        {NVec3(80, 100, 0), NVec3(95, 100, 0), false, "left, moving right into the side"},
        {NVec3(120, 100, 0), NVec3(105, 100, 0), false, "right, moving left into the side"},
        {NVec3(100, 120, 0), NVec3(100, 105, 0), false, "below, moving up into the bottom"},
        {NVec3(80, 100, 0), NVec3(80, 130, 0), true, "left, moving down beside it"},
        {NVec3(100, 100, 0), NVec3(100, 140, 0), true, "inside, moving out through the bottom"},
        {NVec3(85, 87.99f, 0), NVec3(86, 87.991f, 0), false, "grazing the top's line, met six units before its end"},
        {NVec3(100, 87, 0), NVec3(100, 87, 0), true, "no move"},
    };
    for (Case const& k : cases) {
        NUtilVector<NCollisionResult> none;
        NUtilVector<NExpandedCollision> sides;
        box.BuildExpandedCollisions(none, sides, &mover, &mover, NAABB());
        bool met = false;
        for (uint32_t i = 0; i < sides.count; ++i) {
            NCollisionResult hit;
            met = met || TestExpandedCollision(sides[i], hit, k.start, k.end);
        }
        EXPECT_EQ(met, !k.missed) << k.what;
        EXPECT_EQ(NCollisionBox::MissedByMove(at.position, box.halfExtents + mover.halfExtents, k.start, k.end), k.missed) << k.what;
    }
}

TEST(CollisionBox, ExpandsAgainstABoxIntoFourOutwardFacingSides) {
    TestController at(NVec3(10, 20, 3));
    NCollisionBox box(NVec3(8, 6, 2), NVec3());
    box.SetController(&at);
    NCollisionBox mover(NVec3(4, 2, 1), NVec3());
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    ASSERT_TRUE(box.BuildExpandedCollisions(none, out, &mover, &mover, NAABB()));
    ASSERT_EQ(out.count, 4u);
    NVec3 const normals[4] = {NVec3(0, -1, 0), NVec3(1, 0, 0), NVec3(0, 1, 0), NVec3(-1, 0, 0)};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].kind, NExpandedCollision::kSegment);
        EXPECT_EQ(SegmentNormal(out[i]), normals[i]) << i;
        EXPECT_EQ(out[i].surface, NHashedString());
        EXPECT_FLOAT_EQ(out[i].GetPoint(0).z, 6.0f);  // 3 + 2 + 1
    }
    EXPECT_EQ(out[0].GetPoint(0), NVec3(-2, 12, 6));  // grown by the mover's half extents
    EXPECT_EQ(out[2].GetPoint(0), NVec3(22, 28, 6));

    // Against a point: its own extents only. Against a sphere: nothing, still true.
    NCollisionPoint point;
    out.count = 0;
    ASSERT_TRUE(box.BuildExpandedCollisions(none, out, &point, &point, NAABB()));
    ASSERT_EQ(out.count, 4u);
    EXPECT_EQ(out[0].GetPoint(0), NVec3(2, 14, 5));
    NCollisionSphere sphere(1.0f);
    out.count = 0;
    EXPECT_TRUE(box.BuildExpandedCollisions(none, out, &sphere, &sphere, NAABB()));
    EXPECT_EQ(out.count, 0u);
}

TEST(CollisionBox, OverlapCountsTouchingAndIgnoresZ) {
    TestController at(NVec3(0, 0, 0));
    NCollisionBox box(NVec3(8, 8, 1), NVec3());
    box.SetController(&at);
    NCollisionBox other(NVec3(4, 4, 1), NVec3());
    NCollisionPoint point;
    struct Case {
        NCollisionInterface* counterpart;
        NVec3 position;
        bool overlaps;
    } const cases[] = {
        {&other, NVec3(-12, 0, 0), true},      // |dx| = 8 + 4: touching
        {&other, NVec3(-12.001f, 0, 0), false},
        {&other, NVec3(0, 12, 0), true},
        {&other, NVec3(3, -3, 500), true},     // z plays no part
        {&point, NVec3(8, -8, 0), true},       // on the corner
        {&point, NVec3(8.001f, 0, 0), false},
        {&point, NVec3(0, 0, -900), true},
    };
    for (Case const& c : cases) {
        NUtilVector<NCollisionResult> out;
        EXPECT_EQ(box.TestOverlapAt(c.counterpart, c.position, c.counterpart, out), c.overlaps) << c.position.x << " " << c.position.y;
        ASSERT_EQ(out.count, c.overlaps ? 1u : 0u);
        if (c.overlaps) {
            EXPECT_EQ(out[0].other.GetObject(), &box);
            EXPECT_EQ(out[0].fraction, NCollisionResult().fraction);
        }
    }
    NCollisionSphere sphere(100.0f);
    NUtilVector<NCollisionResult> out;
    EXPECT_FALSE(box.TestOverlapAt(&sphere, NVec3(), &sphere, out));
    EXPECT_FALSE(point.TestOverlapAt(&box, NVec3(), &box, out));
    EXPECT_FALSE(sphere.TestOverlapAt(&box, NVec3(), &box, out));
    EXPECT_EQ(out.count, 0u);
}

TEST(CollisionPoint, HandsItsExpansionToTheCounterpart) {
    NCollisionPoint stationary, moving;
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    EXPECT_FALSE(stationary.BuildExpandedCollisions(none, out, &moving, &moving, NAABB()));
    EXPECT_EQ(out.count, 0u);

    // A moving box asked by a point builds its rectangle around its own position.
    TestController at(NVec3(50, 0, 0));
    NCollisionBox box(NVec3(2, 2, 0), NVec3());
    box.SetController(&at);
    EXPECT_TRUE(stationary.BuildExpandedCollisions(none, out, &box, &box, NAABB()));
    ASSERT_EQ(out.count, 4u);
    EXPECT_EQ(out[0].GetPoint(0), NVec3(48, -2, 0));
}

TEST(CollisionSphere, BoundsAndExpansionUseTheSmallestScaleAxis) {
    TestController scaled(NVec3(7, 8, 9));
    scaled.scale = NVec3(2, 3, 0.5f);
    NCollisionSphere sphere(4.0f);
    sphere.SetController(&scaled);
    NAABB const bounds = sphere.GetLocalBounds();
    EXPECT_EQ(bounds.min, NVec3(-2, -2, -2));
    EXPECT_EQ(bounds.max, NVec3(2, 2, 2));

    TestController doubled(NVec3(1, 2, 3));
    doubled.scale = NVec3(2, 2, 2);
    NCollisionSphere stationary(3.0f);
    stationary.SetController(&doubled);
    stationary.SetLocalOffset(NVec3(100, 0, 0));  // not applied to the element
    NCollisionSphere moving(2.0f);
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    ASSERT_TRUE(stationary.BuildExpandedCollisions(none, out, &moving, &moving, NAABB()));
    ASSERT_EQ(out.count, 1u);
    EXPECT_EQ(out[0].kind, NExpandedCollision::kSphere);
    EXPECT_EQ(out[0].GetPoint(0), NVec3(1, 2, 3));
    EXPECT_FLOAT_EQ(out[0].geometry[3], 8.0f);

    // Against a box the box answers (and offers nothing to a sphere).
    NCollisionBox box(NVec3(1, 1, 1), NVec3());
    out.count = 0;
    EXPECT_TRUE(stationary.BuildExpandedCollisions(none, out, &box, &box, NAABB()));
    EXPECT_EQ(out.count, 0u);
}

TEST(CollisionQuad, OffersOneFixedTriangleLiftedByTheSphereRadius) {
    TestController far(NVec3(1000, 1000, 0));
    NCollisionQuad quad;
    quad.SetController(&far);
    NCollisionSphere sphere(1.5f);
    NCollisionPoint point;
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    ASSERT_TRUE(quad.BuildExpandedCollisions(none, out, &sphere, &sphere, NAABB()));
    ASSERT_EQ(out.count, 1u);
    EXPECT_EQ(out[0].kind, NExpandedCollision::kTriangle);
    EXPECT_EQ(out[0].GetPoint(0), NVec3(6, 0, 1.5f));
    EXPECT_EQ(out[0].GetPoint(1), NVec3(-6, 6, 1.5f));
    EXPECT_EQ(out[0].GetPoint(2), NVec3(-6, -6, 1.5f));
    out.count = 0;
    EXPECT_TRUE(quad.BuildExpandedCollisions(none, out, &point, &point, NAABB()));
    EXPECT_EQ(out.count, 0u);
    NAABB const bounds = quad.GetLocalBounds();
    EXPECT_EQ(bounds.min, NVec3());
    EXPECT_EQ(bounds.max, NVec3());
}

}  // namespace
