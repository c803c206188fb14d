// The generated meshes as the GPU holds them (read back from their buffers under the virtual display):
// vertex and index counts and streams of every generator, a few vertices each generator must place
// exactly, sizes that cannot fit 16-bit indices, and the tangent frame of a box face.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MeshGLTest.h"
#include "NIndexBuffer.h"
#include "NMesh.h"
#include "NVertexStreamSet.h"

namespace {

// A mesh the test fills and whose geometry it drops.
class GeneratedMesh : public NMesh {
public:
    GeneratedMesh() : NMesh(kEnforce) {}
    // The meshes are locals of the test body, so this runs before the fixture is torn down and the
    // buffers can still be released through a live context.
    ~GeneratedMesh() override { DeleteGeometry(); }
};

// Adds helpers that copy streams and indices out of the GPU buffers, so the tests compare plain
// vectors and hold no lock while checking.
class MeshPrimitivesTest : public MeshGLTest {
protected:
    // The floats of a stream, components per vertex given; empty when the mesh lacks the stream.
    static std::vector<float> Stream(NMesh& mesh, StreamUsage usage, int components) {
        // Stays empty on each early return, where nothing was locked and so nothing needs
        // unlocking.
        std::vector<float> values;
        if (mesh.vertexStreams == nullptr) return values;
        float const* const data = static_cast<float const*>(mesh.vertexStreams->LockStreamByUsage(usage, false, false));
        if (data == nullptr) return values;
        // Reads vertexCount * components floats as one packed run. The component count is not
        // checked against the stream, so callers must pass its real width: 3 for positions and
        // normals, 2 for texture coordinates.
        values.assign(data, data + static_cast<size_t>(mesh.vertexStreams->vertexCount) * static_cast<size_t>(components));
        // The copy has to be finished by now, because the mapped pointer is no longer valid after
        // unlocking.
        mesh.vertexStreams->UnlockStreamByUsage(usage);
        return values;
    }
    // Works like Stream but for the index buffer, copying indexCount values before unlocking. An
    // empty result means there was no buffer or it could not be locked.
    static std::vector<uint16_t> Indices(NMesh& mesh) {
        std::vector<uint16_t> values;
        if (mesh.indexBuffer == nullptr) return values;
        uint16_t const* const data = mesh.indexBuffer->Lock();
        if (data == nullptr) return values;
        values.assign(data, data + mesh.indexBuffer->indexCount);
        mesh.indexBuffer->Unlock();
        return values;
    }
    // Compares one vertex within 1e-5. The size check guards the reads below it: for vertex 2 with
    // 3 components at least 9 floats must be there. A failure there leaves only this helper, and
    // the calling test goes on.
    static void ExpectVec(std::vector<float> const& values, int vertex, int components, std::vector<float> const& expected, char const* what) {
        ASSERT_GE(values.size(), static_cast<size_t>((vertex + 1) * components)) << what;
        for (int c = 0; c < components; ++c) EXPECT_NEAR(values[static_cast<size_t>(vertex * components + c)], expected[static_cast<size_t>(c)], 1e-5f) << what << " vertex " << vertex << " component " << c;
    }
};

// Runs each generator on a mesh of its own and compares its counts with numbers worked out by
// hand, along with which streams it uploads.
TEST_F(MeshPrimitivesTest, EveryGeneratorMakesItsCountsAndStreams) {
    struct Case {
        char const* name;
        std::function<void(NMesh&)> make;
        int vertices;
        int indices;
        bool normals;
        bool tangents;
    };
    // Grids and rings repeat their edge vertices: grid 3x2 has 4 * 3 = 12 vertices and 6 * 6 = 36
    // indices, and sphere 8x4 has 9 * 5 = 45 and 32 * 6 = 192. A geosphere keeps its 20 faces
    // apart: at level 2 a face has 10 vertices and 9 triangles, giving 200 vertices and 540
    // indices.
    Case const cases[] = {
        {"quad", [](NMesh& m) { m.CreateQuad(640, 480, false); }, 4, 6, false, false},
        {"grid 3x2", [](NMesh& m) { m.CreateGrid(3, 2); }, 12, 36, false, false},
        {"line grid 2,3", [](NMesh& m) { m.CreateLineGrid(2, 3); }, 14, 14, false, false},
        {"sphere 8x4", [](NMesh& m) { m.CreateSphere(8, 4, 2.0f); }, 45, 192, true, true},
        {"geosphere 0", [](NMesh& m) { m.CreateGeoSphere(0); }, 60, 60, true, true},
        {"geosphere 1", [](NMesh& m) { m.CreateGeoSphere(1); }, 120, 240, true, true},
        {"geosphere 2", [](NMesh& m) { m.CreateGeoSphere(2); }, 200, 540, true, true},
        {"cone 6", [](NMesh& m) { m.CreateCone(6, 0.5f); }, 14, 36, true, false},
        {"cylinder 5", [](NMesh& m) { m.CreateCylinder(5); }, 12, 30, true, false},
        {"capsule 6,2", [](NMesh& m) { m.CreateCapsule(6, 2, 1.0f); }, 42, 180, true, false},
        {"box", [](NMesh& m) { m.CreateBox(); }, 24, 36, true, true},
        {"torus 6x4", [](NMesh& m) { m.CreateTorus(6, 4, 1.0f, 2.0f); }, 35, 144, true, true},
    };
    for (Case const& c : cases) {
        GeneratedMesh mesh;
        c.make(mesh);
        ASSERT_NE(mesh.vertexStreams, nullptr) << c.name;
        ASSERT_NE(mesh.indexBuffer, nullptr) << c.name;
        EXPECT_EQ(mesh.vertexStreams->vertexCount, c.vertices) << c.name;
        EXPECT_EQ(mesh.indexBuffer->indexCount, c.indices) << c.name;
        EXPECT_GE(mesh.vertexStreams->FindStream(SU_POSITION), 0) << c.name;
        EXPECT_GE(mesh.vertexStreams->FindStream(SU_TEXCOORD0), 0) << c.name;
        // Tested in both directions, so a generator that uploads normals it should not have fails
        // just like one that forgets them.
        EXPECT_EQ(mesh.vertexStreams->FindStream(SU_NORMAL) >= 0, c.normals) << c.name;
        EXPECT_EQ(mesh.vertexStreams->FindStream(SU_TANGENT) >= 0, c.tangents) << c.name;
        EXPECT_EQ(mesh.vertexStreams->FindStream(SU_BINORMAL), -1) << c.name;  // computed, never uploaded
        EXPECT_EQ(mesh.primitiveType, NMesh::kTriangleList) << c.name;
        // Every index names a vertex.
        for (uint16_t index : Indices(mesh)) ASSERT_LT(index, c.vertices) << c.name;
    }
}

// Checks exact corners, texture coordinates and winding for the two flat meshes. The same mesh
// object is refilled along the way, so a second create call must replace the first geometry.
TEST_F(MeshPrimitivesTest, TheQuadAndTheGridPlaceTheirCornersAndTextureCoordinates) {
    GeneratedMesh quad;
    quad.CreateQuad(0, 0, false);
    std::vector<float> const positions = Stream(quad, SU_POSITION, 3);
    std::vector<float> const plain = Stream(quad, SU_TEXCOORD0, 2);
    ExpectVec(positions, 0, 3, {-1, -1, 0}, "quad");
    ExpectVec(positions, 2, 3, {1, 1, 0}, "quad");
    ExpectVec(plain, 0, 2, {0, 0}, "quad");
    ExpectVec(plain, 3, 2, {0, 1}, "quad");
    EXPECT_EQ(Indices(quad), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // Flipped: the texture's top row (v 0) lies on the quad's bottom edge.
    quad.CreateQuad(0, 0, true);
    // Flipping replaces v by 1 - v and leaves u alone: vertex 0 goes from (0, 0) to (0, 1) and
    // vertex 2 from (1, 1) to (1, 0).
    std::vector<float> const flipped = Stream(quad, SU_TEXCOORD0, 2);
    ExpectVec(flipped, 0, 2, {0, 1}, "flipped quad");
    ExpectVec(flipped, 2, 2, {1, 0}, "flipped quad");

    GeneratedMesh grid;
    grid.CreateGrid(1, 1);
    std::vector<float> const corners = Stream(grid, SU_POSITION, 3);
    std::vector<float> const uv = Stream(grid, SU_TEXCOORD0, 2);
    // Columns run along y from 1 down to -1, and rows along x from 1 down to -1. The texture's u
    // follows the columns and v the rows, so vertex 1 lies at (1, -1) with coordinates (1, 0).
    float const expectedCorners[4][3] = {{1, 1, 0}, {1, -1, 0}, {-1, 1, 0}, {-1, -1, 0}};
    float const expectedUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int v = 0; v < 4; ++v) {
        ExpectVec(corners, v, 3, {expectedCorners[v][0], expectedCorners[v][1], expectedCorners[v][2]}, "grid");
        ExpectVec(uv, v, 2, {expectedUV[v][0], expectedUV[v][1]}, "grid");
    }
    EXPECT_EQ(Indices(grid), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    // Three columns and two rows: each row's four vertices together (stride columns + 1).
    grid.CreateGrid(3, 2);
    std::vector<float> const wide = Stream(grid, SU_POSITION, 3);
    // A vertex's index is row * 4 + column: row 1 starts at 4 and ends at 7, and the last vertex
    // is 2 * 4 + 3 = 11. Row 1 of two lies halfway, at x = 0.
    ExpectVec(wide, 4, 3, {0, 1, 0}, "grid 3x2 row 1 column 0");
    ExpectVec(wide, 7, 3, {0, -1, 0}, "grid 3x2 row 1 column 3");
    ExpectVec(wide, 11, 3, {-1, -1, 0}, "grid 3x2 last");
}

// One mesh is refilled with four solids in turn, and the vectors are read again after each, since
// they are copies that do not follow the mesh.
TEST_F(MeshPrimitivesTest, SolidsPlaceKnownVerticesAndNormals) {
    GeneratedMesh mesh;
    mesh.CreateBox();
    std::vector<float> positions = Stream(mesh, SU_POSITION, 3);
    std::vector<float> normals = Stream(mesh, SU_NORMAL, 3);
    ExpectVec(positions, 0, 3, {-1, 1, -1}, "box face 0");
    ExpectVec(positions, 3, 3, {1, -1, -1}, "box face 0");
    ExpectVec(normals, 0, 3, {0, 0, -1}, "box face 0");
    // Four vertices per face put face 5 at vertices 20 to 23. They are not shared with other
    // faces, so each face can have a flat normal of its own.
    ExpectVec(positions, 20, 3, {1, -1, 1}, "box face 5");
    ExpectVec(normals, 23, 3, {1, 0, 0}, "box face 5");
    std::vector<uint16_t> const box = Indices(mesh);
    ASSERT_EQ(box.size(), 36u);
    // Six indices per face put face 5 at 5 * 6 = 30, which makes these the last six of the 36.
    EXPECT_EQ(std::vector<uint16_t>(box.begin() + 30, box.end()), (std::vector<uint16_t>{20, 21, 22, 22, 21, 23}));

    // The sphere's first ring is its top pole, at the radius.
    mesh.CreateSphere(8, 4, 2.0f);
    positions = Stream(mesh, SU_POSITION, 3);
    normals = Stream(mesh, SU_NORMAL, 3);
    ExpectVec(positions, 0, 3, {0, 0, 2}, "sphere pole");
    ExpectVec(normals, 0, 3, {0, 0, 1}, "sphere pole");
    // Ring 2 (the equator), segment 2 (a quarter turn): (0, 2, 0).
    ExpectVec(positions, 2 * 9 + 2, 3, {0, 2, 0}, "sphere equator");

    // The cone's top ring is narrowed by the taper; its bottom ring has radius 1.
    mesh.CreateCone(4, 0.25f);
    positions = Stream(mesh, SU_POSITION, 3);
    // Top and bottom vertices alternate, so vertex 0 is the top and vertex 1 the bottom of the
    // same segment. A taper of 0.25 leaves a top radius of 1 - 0.25 = 0.75. Vertex 3 is the bottom
    // of the next segment, a quarter turn on with four segments.
    ExpectVec(positions, 0, 3, {0.75f, 0, 1}, "cone top");
    ExpectVec(positions, 1, 3, {1, 0, -1}, "cone bottom");
    ExpectVec(positions, 3, 3, {0, 1, -1}, "cone bottom quarter");

    // Every geodesic sphere point lies on the unit sphere.
    mesh.CreateGeoSphere(2);
    positions = Stream(mesh, SU_POSITION, 3);
    for (size_t v = 0; v + 2 < positions.size(); v += 3) {
        float const length = std::sqrt(positions[v] * positions[v] + positions[v + 1] * positions[v + 1] + positions[v + 2] * positions[v + 2]);
        ASSERT_NEAR(length, 1.0f, 1e-5f) << "geosphere vertex " << v / 3;
    }
    ExpectVec(positions, 0, 3, {0, 0, 1}, "geosphere top pole");
}

// Starts from a mesh that has geometry, so the first refusal also shows that the old buffers are
// dropped and not left in place.
TEST_F(MeshPrimitivesTest, ASizeBeyondSixteenBitIndicesOrBelowTheLeastMakesNoGeometry) {
    GeneratedMesh mesh;
    mesh.CreateQuad(0, 0, false);
    ASSERT_NE(mesh.vertexStreams, nullptr);
    // Refusals are reported on standard output. The capture stays open over all five calls and is
    // read once, after the last.
    testing::internal::CaptureStdout();
    // A grid of 300 by 300 has 301 * 301 = 90,601 vertices, more than the 65,536 that a 16-bit
    // index can tell apart.
    mesh.CreateGrid(300, 300);  // 90,601 vertices: the quad before it goes too
    EXPECT_EQ(mesh.vertexStreams, nullptr);
    EXPECT_EQ(mesh.indexBuffer, nullptr);
    // A size below the least is reported as 0 vertices, as the expected message further down
    // shows.
    mesh.CreateSphere(0, 4, 1.0f);
    EXPECT_EQ(mesh.vertexStreams, nullptr);
    mesh.CreateTorus(-3, 4, 1.0f, 2.0f);
    EXPECT_EQ(mesh.vertexStreams, nullptr);
    mesh.CreateGeoSphere(100);
    EXPECT_EQ(mesh.vertexStreams, nullptr);
    // The count is (2147483647 + 1) * 2 = 4294967296, which is 2 to the power 32. In 32 bits it
    // would wrap to 0 and hide the true size, so it has to be computed in a wider type.
    mesh.CreateGrid(2147483647, 1);  // the count must not overflow on its way to the check
    EXPECT_EQ(mesh.vertexStreams, nullptr);
    std::string const output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("NMesh: refused a grid of 90601 vertices"), std::string::npos) << output;
    EXPECT_NE(output.find("NMesh: refused a sphere of 0 vertices"), std::string::npos) << output;
    EXPECT_NE(output.find("NMesh: refused a grid of 4294967296 vertices"), std::string::npos) << output;
}

// Calls ComputeTangents directly on plain arrays, so no mesh or GL context is needed. It checks
// properties of the frame, such as length and direction, rather than exact vectors.
TEST(ComputeTangents, ABoxFaceGetsAUnitFrameInItsPlane) {
    // Face 0 of the box: normal (0, 0, -1), texture coordinates (0, 0), (0, 1), (1, 0), (1, 1).
    float const positions[] = {-1, 1, -1, 1, 1, -1, -1, -1, -1, 1, -1, -1};
    float normals[] = {0, 0, -2, 0, 0, -2, 0, 0, -2, 0, 0, -2};  // not unit: normalised in place
    float const uv[] = {0, 0, 0, 1, 1, 0, 1, 1};
    unsigned short const indices[] = {0, 1, 2, 2, 1, 3};
    float tangents[12] = {};
    float binormals[12] = {};
    ComputeTangents(4, 6, indices, positions, normals, uv, tangents, binormals);
    for (int v = 0; v < 4; ++v) {
        float const* const t = tangents + 3 * v;
        float const* const b = binormals + 3 * v;
        float const* const n = normals + 3 * v;
        // The input length was 2, so reading -1 here proves that the caller's own array was
        // rewritten.
        EXPECT_NEAR(n[2], -1.0f, 1e-6f) << v;
        EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-5f) << v;
        EXPECT_NEAR(b[0] * b[0] + b[1] * b[1] + b[2] * b[2], 1.0f, 1e-5f) << v;
        EXPECT_NEAR(t[2], 0.0f, 1e-6f) << v;  // in the face's plane
        EXPECT_NEAR(b[2], 0.0f, 1e-6f) << v;
        // Leaving z out is fine because both z components were just checked to be 0.
        EXPECT_NEAR(t[0] * b[0] + t[1] * b[1], 0.0f, 1e-5f) << v;  // perpendicular
    }
    // A vertex no index names keeps what the caller put there.
    float lonelyTangent[15] = {};
    float lonelyBinormal[15] = {};
    float const lonelyPositions[] = {-1, 1, -1, 1, 1, -1, -1, -1, -1, 1, -1, -1, 5, 5, 5};
    float lonelyNormals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 7};
    float const lonelyUV[] = {0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    lonelyTangent[12] = 9.0f;
    // Five vertices are passed but the indices still name only 0 to 3. Vertex 4 starts at float
    // 12, so its tangent must keep the 9 and its normal must keep the 7 at float 14 without being
    // scaled to unit length.
    ComputeTangents(5, 6, indices, lonelyPositions, lonelyNormals, lonelyUV, lonelyTangent, lonelyBinormal);
    EXPECT_EQ(lonelyTangent[12], 9.0f);
    EXPECT_EQ(lonelyNormals[14], 7.0f);
}

}  // namespace
