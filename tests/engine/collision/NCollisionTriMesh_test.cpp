// The triangle-mesh shape: its ".m3d" reader (every count, index and size checked against the file; a
// damaged file leaves the shape empty), its bounds, and the elements it offers to moving spheres and
// points.

#include "NCollisionTriMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "CollisionTestSupport.h"
#include "M3DBytes.h"
#include "NCollisionPoint.h"
#include "NCollisionSpace.h"
#include "NCollisionSphere.h"
#include "NStreamMgr.h"
#include "support/TestFiles.h"

namespace {

bool Load(NCollisionTriMesh& mesh, std::vector<uint8_t> const& bytes, float scale = 1.0f) {
    return mesh.LoadM3DFromMemory(bytes.data(), bytes.size(), scale, "test.m3d");
}

// An empty mesh can still be queried: BuildExpandedCollisions returns true and adds nothing to the
// output. Both counts are checked too, so a load that fails halfway must clear the vertices as
// well as the indices.
void ExpectEmpty(NCollisionTriMesh& mesh) {
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetIndexCount(), 0);
    NCollisionPoint point;
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    EXPECT_TRUE(mesh.BuildExpandedCollisions(none, out, &point, &point, NAABB()));
    EXPECT_EQ(out.count, 0u);
}

TEST(CollisionTriMesh, ReadsPositionsAndIndicesSkippingOtherStreams) {
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, M3DBytes::Quad().Build(), 3.0f));
    ASSERT_EQ(mesh.GetVertexCount(), 4);
    ASSERT_EQ(mesh.GetIndexCount(), 6);
    // The scale is applied while loading, so corner 2 of the quad, (1, 1, 0), is stored as (3, 3,
    // 0).
    EXPECT_EQ(mesh.vertices[2], NVec3(3, 3, 0));
    EXPECT_EQ(mesh.indices[5], 3);
    EXPECT_FALSE(mesh.baked);
}

TEST(CollisionTriMesh, AMinorVersionHasOneMoreHeaderByte) {
    // The low byte stays 2 while the high byte is 0, 1 and 3. A header length wrong by one byte
    // would shift every later field, so a vertex position is checked as well as the count.
    for (uint16_t version : {uint16_t(0x0002), uint16_t(0x0102), uint16_t(0x0302)}) {
        M3DBytes m = M3DBytes::Quad();
        m.version = version;
        NCollisionTriMesh mesh;
        EXPECT_TRUE(Load(mesh, m.Build())) << version;
        EXPECT_EQ(mesh.GetVertexCount(), 4) << version;
        EXPECT_EQ(mesh.vertices[1], NVec3(1, 0, 0)) << version;
    }
}

TEST(CollisionTriMesh, AnOldVersionIsReportedAndReadAnyway) {
    M3DBytes m = M3DBytes::Quad();
    m.version = 0x0001;
    NCollisionTriMesh mesh;
    EXPECT_TRUE(Load(mesh, m.Build()));
    EXPECT_EQ(mesh.GetIndexCount(), 6);
}

TEST(CollisionTriMesh, ThirtyTwoBitIndicesAreKeptAsSixteen) {
    M3DBytes m = M3DBytes::Quad();
    m.indexSize = 4;
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, m.Build()));
    EXPECT_EQ(mesh.indices[4], 2);
}

TEST(CollisionTriMesh, DamagedFilesLeaveTheShapeEmpty) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        char const* name;
        M3DBytes mesh;
    };
    std::vector<Case> cases;
    {
        M3DBytes m = M3DBytes::Quad();
        // The quad has vertices 0 to 3, so 4 is the smallest index that has to be refused.
        m.indices[4] = 4;
        cases.push_back({"index one past the vertices", m});
    }
    {
        M3DBytes m = M3DBytes::Quad();
        m.indexSize = 4;
        // 0x10000 is 65536 and its low sixteen bits are 0. Narrowed before the range check, it
        // would pass as the valid index 0, so the check must see the full 32-bit value.
        m.indices[0] = 0x10000;
        cases.push_back({"32-bit index too wide to keep", m});
    }
    {
        M3DBytes m = M3DBytes::Quad();
        m.indexSize = 3;
        cases.push_back({"index size of three bytes", m});
    }
    {
        M3DBytes m = M3DBytes::Quad();
        m.streams.erase(m.streams.begin());
        cases.push_back({"indices without positions", m});
    }
    {
        M3DBytes m;
        // The NaN is the y of the second vertex. The indices are all in range here, so only a test
        // of the position values can refuse this mesh.
        m.AddPositions({0, 0, 0, 1, nan, 0, 1, 1, 0});
        m.indices = {0, 1, 2};
        cases.push_back({"NaN position", m});
    }
    {
        M3DBytes m = M3DBytes::Quad();
        m.vertexCount = 100;  // the positions would run on past the end of the file
        cases.push_back({"vertex count past the end of the file", m});
    }
    {
        M3DBytes m = M3DBytes::Quad();
        m.vertexCount = -1;
        cases.push_back({"negative vertex count", m});
    }
    {
        M3DBytes m = M3DBytes::Quad();
        // At twelve bytes for three floats, this count asks for about 25.8 billion bytes. That
        // does not fit in 32 bits, so a size check done in 32-bit arithmetic would wrap and could
        // pass.
        m.vertexCount = 0x7fffffff;
        cases.push_back({"huge vertex count", m});
    }
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NCollisionTriMesh mesh;
        // A sound mesh is loaded first, so ExpectEmpty below proves that the failed load cleared
        // the old contents. On a fresh mesh it would pass even if the reader cleared nothing.
        ASSERT_TRUE(Load(mesh, M3DBytes::Quad().Build()));
        EXPECT_FALSE(Load(mesh, c.mesh.Build())) << "loading again replaces the earlier mesh";
        ExpectEmpty(mesh);
    }
    // Counts in the header that promise more than the file holds.
    std::vector<uint8_t> const good = M3DBytes::Quad().Build();
    for (int field : {8, 16}) {
        std::vector<uint8_t> bytes = good;
        // The offset plus 3 is the top byte of a little-endian 32-bit count. Setting it to 0x40
        // makes the count at least 0x40000000, which is 1073741824, while the other bytes of the
        // file stay as they were.
        bytes[field + 3] = 0x40;  // a count beyond a gigabyte
        NCollisionTriMesh mesh;
        EXPECT_FALSE(Load(mesh, bytes)) << field;
        ExpectEmpty(mesh);
    }
}

TEST(CollisionTriMesh, EveryTruncationIsRefused) {
    std::vector<uint8_t> const good = M3DBytes::Quad().Build();
    // The loop stops one byte short of the full size, because the whole file is the one length
    // that loads. Each shorter length must fail, wherever the cut falls.
    for (size_t length = 0; length < good.size(); ++length) {
        std::vector<uint8_t> const cut(good.begin(), good.begin() + static_cast<long>(length));
        NCollisionTriMesh mesh;
        // For length 0 a null pointer goes in with size 0, since data() of an empty vector may or
        // may not be null. The reader must check the size before it touches the bytes.
        EXPECT_FALSE(mesh.LoadM3DFromMemory(cut.empty() ? nullptr : cut.data(), cut.size(), 1.0f, "cut.m3d")) << length;
        ExpectEmpty(mesh);
    }
}

TEST(CollisionTriMesh, LoadsThroughTheStreamSourcesAndAMissingFileEmptiesTheShape) {
    TempFolder folder("vork_trimesh");
    ASSERT_TRUE(folder.IsValid());
    std::vector<uint8_t> const bytes = M3DBytes::Quad().Build();
    // The string is built from an iterator range, so zero bytes inside the mesh are kept. Built
    // from a plain char pointer, it would end at the first zero.
    WriteFileBytes(folder.Join("floor.m3d"), std::string(bytes.begin(), bytes.end()));
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    streams->AddFolder(folder.Path().c_str());

    NCollisionTriMesh mesh;
    EXPECT_TRUE(mesh.LoadM3D("floor.m3d", 2.0f));
    EXPECT_EQ(mesh.GetIndexCount(), 6);
    EXPECT_EQ(mesh.localBounds.max, NVec3(2, 2, 0));
    // The mesh still holds floor.m3d at this point, so a name that no source can open must also
    // clear what was loaded before.
    EXPECT_FALSE(mesh.LoadM3D("nowhere.m3d", 1.0f));
    ExpectEmpty(mesh);
    EXPECT_FALSE(mesh.LoadM3D(nullptr, 1.0f));
    // The folder was added to the shared stream manager, and it is a temporary one. Dropping the
    // instance keeps that source from reaching later tests.
    NStreamMgr::DestroyInstance();
}

TEST(CollisionTriMesh, BoundsFollowScaleAndBaking) {
    NCollisionTriMesh empty;
    // Without vertices the bounds are a box reaching 10000 each way, not a box of zero size at the
    // origin.
    EXPECT_EQ(empty.GetLocalBounds().min, NVec3(-10000, -10000, -10000));
    EXPECT_EQ(empty.GetLocalBounds().max, NVec3(10000, 10000, 10000));

    NCollisionTriMesh single, doubled;
    ASSERT_TRUE(Load(single, M3DBytes::Quad().Build(), 1.0f));
    ASSERT_TRUE(Load(doubled, M3DBytes::Quad().Build(), 2.0f));
    EXPECT_EQ(single.GetLocalBounds().max, NVec3(1, 1, 0));
    EXPECT_EQ(doubled.GetLocalBounds().max, NVec3(2, 2, 0));

    // A quarter turn about z, then a scale of 3 along x: the controller's transform of the bounds.
    TestController turned;
    turned.rotation = NQuaternion(NVec3(0, 0, 1), static_cast<float>(M_PI / 2));
    turned.scale = NVec3(3, 1, 1);
    single.SetController(&turned);
    NAABB const live = single.GetLocalBounds();
    // These live bounds are wider than the turned mesh. Scaled, the box spans x 0 to 3 and y 0 to
    // 1; turned, it spans x -1 to 0 and y 0 to 3. The expected numbers enclose both, so x runs
    // from -1 to 3.
    EXPECT_NEAR(live.min.x, -1, 1e-5f);
    EXPECT_NEAR(live.max.x, 3, 1e-5f);
    EXPECT_NEAR(live.max.y, 3, 1e-5f);
    // Baking goes through the vertices: (1, 0, 0) becomes (3, 0, 0) and then (0, 3, 0), while (0,
    // 1, 0) becomes (-1, 0, 0). The box is therefore tight, and GetLocalBounds must not apply the
    // controller to it a second time.
    single.ComputeBounds(true);  // baked: scale first, then the rotation
    EXPECT_TRUE(single.baked);
    NAABB const baked = single.GetLocalBounds();
    EXPECT_NEAR(baked.min.x, -1, 1e-5f);
    EXPECT_NEAR(baked.max.x, 0, 1e-5f);
    EXPECT_NEAR(baked.max.y, 3, 1e-5f);
}

TEST(CollisionTriMesh, OffersEachTriangleWithCornerSpheresAndEdgeCapsulesToASphere) {
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, M3DBytes::Quad().Build()));
    NCollisionSphere sphere(0.5f);
    TestController scaled;
    scaled.scale = NVec3(4, 2, 3);  // the smallest axis scales the radius: 1
    sphere.SetController(&scaled);
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    ASSERT_TRUE(mesh.BuildExpandedCollisions(none, out, &sphere, &sphere, NAABB()));
    // Two triangles each give one face, three corner spheres and three edge capsules, so 2 * 7 =
    // 14. The table below holds one triangle's order, and i % 7 repeats it for the second.
    ASSERT_EQ(out.count, 14u);
    uint32_t const order[7] = {NExpandedCollision::kTriangle, NExpandedCollision::kSphere,  NExpandedCollision::kSphere, NExpandedCollision::kSphere,
                               NExpandedCollision::kCapsule,  NExpandedCollision::kCapsule, NExpandedCollision::kCapsule};
    for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(out[i].kind, order[i % 7]) << i;
    // The first triangle winds (0, 0, 0), (1, 0, 0), (1, 1, 0), so its normal is +z and the face
    // moves from z = 0 to z = 1. The spheres and capsules keep the original corners and carry the
    // radius instead.
    EXPECT_NEAR(out[0].GetPoint(0).z, 1.0f, 1e-6f) << "pushed out along the face normal by the radius";
    EXPECT_EQ(out[0].GetPoint(1).x, 1.0f);
    EXPECT_EQ(out[1].GetPoint(0), NVec3(0, 0, 0));
    EXPECT_FLOAT_EQ(out[1].geometry[3], 1.0f);
    EXPECT_EQ(out[4].GetPoint(0), NVec3(0, 0, 0));
    EXPECT_EQ(out[4].GetPoint(1), NVec3(1, 0, 0));
    EXPECT_FLOAT_EQ(out[4].geometry[6], 1.0f);
    EXPECT_EQ(out[13].GetPoint(0), NVec3(0, 1, 0));  // second triangle's last edge: c -> a
    EXPECT_EQ(out[13].GetPoint(1), NVec3(0, 0, 0));
}

TEST(CollisionTriMesh, OffersBareTrianglesToAPointPlacedByItsController) {
    M3DBytes m = M3DBytes::Quad();
    // Seven indices hold two whole triangles and one left over. The load still succeeds, and the
    // spare index is passed over when elements are built.
    m.indices.push_back(1);  // a partial third triangle is ignored
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, m.Build()));
    TestController placed(NVec3(100, 0, 0));
    placed.rotation = NQuaternion(NVec3(0, 0, 1), static_cast<float>(M_PI / 2));
    placed.scale = NVec3(2, 2, 2);
    mesh.SetController(&placed);
    NCollisionPoint point;
    NUtilVector<NCollisionResult> none;
    NUtilVector<NExpandedCollision> out;
    ASSERT_TRUE(mesh.BuildExpandedCollisions(none, out, &point, &point, NAABB()));
    // A point has no radius, so nothing has to be grown: two bare faces come out where a sphere
    // would get fourteen elements.
    ASSERT_EQ(out.count, 2u);
    NVec3 const b = out[0].GetPoint(1);  // (1, 0, 0) turned to (0, 1, 0), doubled, moved
    EXPECT_NEAR(b.x, 100, 1e-4f);
    EXPECT_NEAR(b.y, 2, 1e-4f);
}

TEST(CollisionTriMesh, APointSweptAtAMeshStopsInFrontOfItsFace) {
    // One triangle in the plane x = 5 facing -x.
    M3DBytes m;
    // The winding decides the facing: the edges (0, 5, -10) and (0, -5, -10) have the cross
    // product (-100, 0, 0), which points at the mover. At z = 0 the triangle spans y -2.5 to 2.5,
    // so the sweep along the x axis meets the face and no edge.
    m.AddPositions({5, 0, 5, 5, 5, -5, 5, -5, -5});
    m.indices = {0, 1, 2};
    NCollisionTriMesh mesh;
    ASSERT_TRUE(Load(mesh, m.Build()));
    TestController meshAt;
    mesh.SetController(&meshAt);
    MakeBlocking(mesh);
    TestController moverAt;
    NCollisionPoint mover;
    mover.SetController(&moverAt);
    uint64_t const flags = 0, mask = ~0ull;
    NUtilVector<NCollisionResult> results;
    // Sweep returns false when something blocks the way. Of the two results, the first names the
    // element that was hit and the second holds the place where the mover stops, 0.015 short of
    // the plane x = 5.
    EXPECT_FALSE(NCollisionSpace::GetInstance()->Sweep(results, &mover, NVec3(0, 0, 0), NVec3(10, 0, 0), &flags, &mask));
    ASSERT_EQ(results.count, 2u);
    EXPECT_NEAR(results[1].point.x, 4.985f, 1e-4f);
    EXPECT_EQ(results[0].element.kind, NExpandedCollision::kTriangle);
}

}  // namespace
