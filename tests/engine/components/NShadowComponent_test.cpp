// Where a shadow lies: on the surface found below its owner, tilted to the surface's normal and scaled
// with the owner, at the owner itself with nothing below, the identity without a spatial component.

#include <gtest/gtest.h>

#include <cmath>

#include "NEntity.h"
#include "NShadowComponent.h"
#include "NSpatialComponent.h"
#include "engine/collision/CollisionTestSupport.h"

namespace {

// A surface through the origin facing n, as two large triangles.
void AddSurface(SegmentWall& wall, NVec3 const& a, NVec3 const& b) {
    float const d = 1000.0f;
    wall.segments.push_back(NExpandedCollision::MakeTriangle(a * -d - b * d, a * d - b * d, b * d - a * d));
    wall.segments.push_back(NExpandedCollision::MakeTriangle(a * d - b * d, a * d + b * d, b * d - a * d));
}

class ShadowPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        spatial = owner.AddComponent<NSpatialComponent>();
        shadow = owner.AddComponent<NShadowComponent>();
        Put(NVec3(10.0f, 20.0f, 50.0f));
    }
    void Put(NVec3 const& p) {
        spatial->Game_Curr.Position = p;
        spatial->ResetInterpolation();
    }
    // Where the shadow mesh's point lands (row vectors).
    static NVec3 Image(NMatrix const& m, NVec3 const& p) { return m.GetTranspose() * p; }

    NEntity owner;
    NSpatialComponent* spatial = nullptr;
    NShadowComponent* shadow = nullptr;
};

TEST_F(ShadowPlacement, OverAFlatFloorTheShadowLiesOnItUntiltedAndScaledWithTheOwner) {
    SegmentWall floor;
    AddSurface(floor, NVec3(1.0f, 0.0f, 0.0f), NVec3(0.0f, 1.0f, 0.0f));  // z = 0, facing +z
    spatial->Game_Curr.Scale = NVec3(2.0f, 3.0f, 1.0f);
    spatial->ResetInterpolation();
    shadow->ShadowScale = 0.5f;
    NMatrix const m = shadow->ComputeShadowMatrix();
    // The contact stops the collision margin short of the floor; lowered by the margin it lies on it.
    NVec3 const centre = Image(m, NVec3());
    EXPECT_NEAR(centre.x, 10.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 20.0f, 1e-4f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-4f);
    NVec3 const corner = Image(m, NVec3(1.0f, 1.0f, 0.0f)) - centre;
    EXPECT_NEAR(corner.x, 1.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 1.5f, 1e-4f);
    EXPECT_NEAR(corner.z, 0.0f, 1e-4f) << "untilted";
}

TEST_F(ShadowPlacement, WithNothingWithinReachBelowTheShadowSitsAtTheOwnerLoweredByTheMargin) {
    SegmentWall deep;
    AddSurface(deep, NVec3(1.0f, 0.0f, 0.0f), NVec3(0.0f, 1.0f, 0.0f));
    Put(NVec3(10.0f, 20.0f, 150.0f));  // the floor is 150 below: out of the probe's 100
    NVec3 const centre = Image(shadow->ComputeShadowMatrix(), NVec3());
    EXPECT_NEAR(centre.x, 10.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 20.0f, 1e-4f);
    EXPECT_NEAR(centre.z, 149.985f, 1e-3f);
}

TEST_F(ShadowPlacement, OnASlopeTheShadowsLocalZFollowsTheSurfaceNormal) {
    SegmentWall slope;
    NVec3 const along(0.0f, 0.8f, 0.6f);  // the slope rises toward +y; its normal is (0, -0.6, 0.8)
    AddSurface(slope, NVec3(1.0f, 0.0f, 0.0f), along);
    NMatrix const m = shadow->ComputeShadowMatrix();
    NVec3 const centre = Image(m, NVec3());
    NVec3 const up = Image(m, NVec3(0.0f, 0.0f, 1.0f)) - centre;
    EXPECT_NEAR(up.x, 0.0f, 1e-4f);
    EXPECT_NEAR(up.y, -0.6f, 1e-4f);
    EXPECT_NEAR(up.z, 0.8f, 1e-4f);
    EXPECT_NEAR(centre.x, 10.0f, 1e-3f) << "straight below the owner";
    EXPECT_NEAR(centre.y, 20.0f, 1e-3f);
}

TEST_F(ShadowPlacement, SwitchedOnTwiceTheFirstPlacementStaysAndSwitchedOffItIsPlacedAfresh) {
    shadow->SetEnabled(true);
    NMatrix const first = shadow->ShadowMatrix;
    Put(NVec3(-5.0f, 7.0f, 0.0f));
    shadow->SetEnabled(true);
    EXPECT_TRUE(shadow->ShadowMatrix == first);
    shadow->UpdateShadowMatrix();
    EXPECT_NEAR(Image(shadow->ShadowMatrix, NVec3()).x, -5.0f, 1e-4f);
    NMatrix const kept = shadow->ShadowMatrix;
    shadow->SetEnabled(false);
    Put(NVec3(3.0f, 4.0f, 0.0f));
    EXPECT_TRUE(shadow->ShadowMatrix == kept) << "switching off keeps the matrix";
    EXPECT_NEAR(Image(shadow->ComputeShadowMatrix(), NVec3()).x, 3.0f, 1e-4f);
}

TEST(ShadowWithoutSpace, WithoutASpatialComponentTheShadowIsTheIdentity) {
    NEntity bare;
    NShadowComponent* const shadow = bare.AddComponent<NShadowComponent>();
    EXPECT_TRUE(shadow->ComputeShadowMatrix() == NMatrix());
    shadow->SetEnabled(true);
    EXPECT_TRUE(shadow->ShadowMatrix == NMatrix());
}

}  // namespace
