/*
 * Checks the camera's basis, matrices, projection of points and motion against values worked out
 * by hand. A test builds a camera, changes it through setters or moves that mark it dirty, then
 * reads the result from a getter or Project, which work from up-to-date matrices, or calls Update
 * and reads the fields directly. Matrices are row-major and multiply row vectors, so translation
 * sits in elements 12 to 14 and view comes before projection. The world up is shared by all
 * cameras that use it, so the fixture sets it before a test builds its first camera and puts it
 * back afterwards.
 */
#include "NCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Radians in one degree: multiply to turn degrees into radians, divide to go back.
constexpr float kDegrees = 0.017453292f;

// The world up is a global shared with physics: every test starts from the engine's default and
// leaves it as it found it.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be saved before the next line overwrites it. Both run before the test body, because
        // constructing a camera already builds its axes from this global.
        saved = WorldUpVector;
        WorldUpVector = NVec3(0.0f, 0.0f, 1.0f);
    }
    // Google Test runs this after a failed assertion too, so a failing test does not leave its own
    // world up to the next one.
    void TearDown() override { WorldUpVector = saved; }
    NVec3 saved;
};

// The tolerance is absolute and applies to each component on its own. A NaN fails too, since no
// comparison with it holds.
void ExpectVecNear(NVec3 const& actual, NVec3 const& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Taking the array by reference to exactly 16 floats makes a table with too many elements a
// compile error; one with too few is filled with zeros.
void ExpectMatrixNear(NMatrix const& actual, float const (&expected)[16], float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected[i], tolerance) << "element " << i;
}

// p as a row vector (x, y, z, 1) times m, without the divide: the view transform of a point.
NVec3 RowTimes(NVec3 const& p, NMatrix const& m) {
    // The fourth component is left out because a view matrix has (0, 0, 0, 1) as its last column,
    // so it stays 1. This helper therefore does not suit a perspective projection, whose w varies
    // with depth.
    return NVec3(p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12], p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
                 p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]);
}

bool IsFinite(NVec3 const& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Degrees above level of a direction in the x-z plane, past 90 when it has gone over the top.
float ElevationDegrees(NVec3 const& d) { return std::atan2(d.z, d.x) / kDegrees; }

TEST_F(CameraTest, ConstructionGivesAPerspectiveCameraLookingAlongXWithItsMatricesBuilt) {
    NCamera camera(75.0f, 4.0f / 3.0f, 0.01f, 1000.0f);
    ExpectVecNear(camera.position, NVec3(0.0f, 0.0f, 0.0f));
    ExpectVecNear(camera.direction, NVec3(1.0f, 0.0f, 0.0f));
    ExpectVecNear(camera.right, NVec3(0.0f, 1.0f, 0.0f));
    ExpectVecNear(camera.up, NVec3(0.0f, 0.0f, 1.0f));
    // The constructor takes degrees but the camera keeps radians: 75 * 0.0174533 = 1.3089969.
    EXPECT_NEAR(camera.GetFOV(), 1.3089969f, 1e-6f);
    // The minimum takes effect when the aspect ratio is below it, so -1 leaves every positive
    // aspect ratio alone.
    EXPECT_EQ(camera.minAspectRatio, -1.0f);
    EXPECT_FALSE(camera.orthographic);
    EXPECT_FALSE(camera.pixelSnap);
    EXPECT_TRUE(camera.useWorldUp);
    EXPECT_NEAR(camera.pitchLimit, 89.0f * kDegrees, 1e-6f);
    EXPECT_FALSE(camera.dirty);  // the constructor already built the matrices
    // Looking along +x with +z up: view x = -y, view y = z, view z = -x.
    float const view[16] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    ExpectMatrixNear(camera.view, view);
    // A default NMatrix is the identity, which is also what stands in for an impossible
    // projection, so being different shows that a real one was built.
    EXPECT_NE(camera.projection, NMatrix());
}

TEST_F(CameraTest, TheViewMatrixPutsTheEyeAtTheOriginLookingDownMinusZ) {
    NCamera camera(90.0f, 1.0f, 1.0f, 100.0f);
    camera.SetPosition(NVec3(1.0f, 2.0f, 3.0f));
    NMatrix const view = camera.GetViewMatrix();
    // Row 3 is (right . eye, -(up . eye), direction . eye, 1) with right (0, 1, 0), up (0, 0, 1), direction (1, 0, 0).
    EXPECT_FLOAT_EQ(view.m[12], 2.0f);
    EXPECT_FLOAT_EQ(view.m[13], -3.0f);
    EXPECT_FLOAT_EQ(view.m[14], 1.0f);
    EXPECT_FLOAT_EQ(view.m[15], 1.0f);
    struct Case {
        NVec3 world;
        NVec3 expected;
    };
    Case const cases[] = {
        {NVec3(1.0f, 2.0f, 3.0f), NVec3(0.0f, 0.0f, 0.0f)},    // the eye
        {NVec3(5.0f, 2.0f, 3.0f), NVec3(0.0f, 0.0f, -4.0f)},   // straight ahead: down -z
        {NVec3(1.0f, 2.0f, 5.0f), NVec3(0.0f, 2.0f, 0.0f)},    // above: +y
        {NVec3(1.0f, 0.0f, 3.0f), NVec3(2.0f, 0.0f, 0.0f)},    // world -y is screen right
        {NVec3(3.0f, 5.0f, 2.0f), NVec3(-3.0f, -1.0f, -2.0f)},
    };
    // For the last case, view x = -y + 2 = -5 + 2 = -3, view y = z - 3 = 2 - 3 = -1 and view z =
    // -x + 1 = -3 + 1 = -2.
    for (Case const& c : cases) ExpectVecNear(RowTimes(c.world, view), c.expected);
}

TEST_F(CameraTest, PerspectiveProjectionMatchesTheHandBuiltMatrix) {
    NCamera camera(90.0f, 2.0f, 1.0f, 11.0f);
    // yScale = 1 / tan(45) = 1, xScale = yScale / aspect; depth terms f/(n - f) and n f/(n - f).
    float const wide[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.1f, -1, 0, 0, -1.1f, 0};
    // With near 1 and far 11 both depth terms come to 11 / (1 - 11) = -1.1. They are equal here
    // just because near is 1.
    ExpectMatrixNear(camera.GetProjectionMatrix(), wide);

    // Narrower than the minimum aspect: the horizontal angle of aspect 2 is held, the vertical widens.
    camera.SetAspectRatio(1.0f);
    // The horizontal scale stays at 1 / (tan(45) * 2) = 0.5, and the vertical one becomes 0.5 *
    // aspect = 0.5 * 1 = 0.5, which is a vertical angle of about 127 degrees instead of 90.
    camera.SetMinAspectRatio(2.0f);
    float const held[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -1.1f, -1, 0, 0, -1.1f, 0};
    ExpectMatrixNear(camera.GetProjectionMatrix(), held);

    // At or above the minimum the plain vertical angle applies.
    camera.SetAspectRatio(2.0f);
    // The minimum of 2 is still set, so this is the boundary case: an aspect ratio equal to the
    // minimum is not adjusted.
    ExpectMatrixNear(camera.GetProjectionMatrix(), wide);
}

TEST_F(CameraTest, OrthographicProjectionMatchesTheHandBuiltMatrix) {
    // The game's scene camera: 208 units high, 16:13, near 0.1, far 100.
    NCamera camera(90.0f, 16.0f / 13.0f, 0.1f, 100.0f);
    camera.SetProjection(true, 208.0f);
    EXPECT_EQ(camera.GetFOV(), 208.0f);  // no degree conversion
    float const n = 0.1f;
    float const f = 100.0f;
    // The width follows from height times aspect: 208 * 16 / 13 = 256. The depth terms are 1 /
    // (0.1 - 100), about -0.01001, and 0.1 / (0.1 - 100), about -0.001001.
    float const expected[16] = {2.0f / 256.0f, 0, 0, 0, 0, 2.0f / 208.0f, 0, 0, 0, 0, 1.0f / (n - f), 0, 0, 0, n / (n - f), 1};
    // The tolerance is tighter than the default because the smallest element is only about 0.001,
    // where an error of 1e-5 would already be one percent.
    ExpectMatrixNear(camera.GetProjectionMatrix(), expected, 1e-6f);
}

TEST_F(CameraTest, ViewProjectionIsViewThenProjectionAndDepthRunsZeroToOne) {
    NCamera camera(90.0f, 1.0f, 1.0f, 11.0f);
    camera.SetPosition(NVec3(10.0f, 0.0f, 0.0f));
    NMatrix const product = camera.GetViewMatrix() * camera.GetProjectionMatrix();
    NMatrix const combined = camera.GetViewProjMatrix();
    // The order of the factors matters: with row vectors a point meets the view first, and
    // projection times view would give a different matrix.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(combined.m[i], product.m[i]);

    struct Case {
        NVec3 world;
        NVec3 expected;
    };
    Case const cases[] = {
        {NVec3(11.0f, 0.0f, 0.0f), NVec3(0.0f, 0.0f, 0.0f)},   // on the near plane: depth 0
        {NVec3(21.0f, 0.0f, 0.0f), NVec3(0.0f, 0.0f, 1.0f)},   // on the far plane: depth 1
        {NVec3(12.0f, -2.0f, 0.0f), NVec3(1.0f, 0.0f, 0.55f)},  // right edge of a 90 degree view
        {NVec3(12.0f, 0.0f, 2.0f), NVec3(0.0f, 1.0f, 0.55f)},   // top edge
    };
    // For the third case the point is 2 ahead of the eye and 2 to the screen's right, so x = 2 / 2
    // = 1 and depth = (2 * 1.1 - 1.1) / 2 = 0.55. Depth is not linear in distance: a tenth of the
    // way from near to far already gives 0.55.
    for (Case const& c : cases) ExpectVecNear(camera.Project(c.world), c.expected);

    // Orthographic depth: 0 at near, 1 at far, linear between.
    camera.SetProjection(true, 4.0f);
    ExpectVecNear(camera.Project(NVec3(11.0f, 0.0f, 0.0f)), NVec3(0.0f, 0.0f, 0.0f));
    ExpectVecNear(camera.Project(NVec3(21.0f, 0.0f, 0.0f)), NVec3(0.0f, 0.0f, 1.0f));
    // The eye is at x = 10, so the point is 6 ahead and depth = (6 - 1) / 10 = 0.5. The view is 4
    // by 4 units, so 2 to the right reaches the edge at 1 and 1 up gives 0.5.
    ExpectVecNear(camera.Project(NVec3(16.0f, -2.0f, 1.0f)), NVec3(1.0f, 0.5f, 0.5f));
}

TEST_F(CameraTest, ThePointAtNearDistanceAlongAnObliqueViewProjectsToDepthZero) {
    NCamera camera(60.0f, 1.5f, 0.5f, 50.0f);
    camera.SetPosition(NVec3(3.0f, -2.0f, 7.0f));
    camera.SetDirection(NVec3(1.0f, 2.0f, -0.5f));
    // The direction can be used as it is because SetDirection has already scaled it to unit
    // length, which puts this point exactly the near distance from the eye.
    NVec3 const onNear = camera.position + camera.direction * camera.nearPlane;
    NVec3 const projected = camera.Project(onNear);
    EXPECT_NEAR(projected.x, 0.0f, 1e-5f);
    EXPECT_NEAR(projected.y, 0.0f, 1e-5f);
    EXPECT_NEAR(projected.z, 0.0f, 1e-4f);
}

TEST_F(CameraTest, UnprojectUndoesProject) {
    NCamera camera(70.0f, 1.25f, 0.5f, 200.0f);
    camera.SetPosition(NVec3(-4.0f, 3.0f, 2.0f));
    camera.LookAt(NVec3(10.0f, 5.0f, -1.0f));
    NVec3 const points[] = {NVec3(10.0f, 5.0f, -1.0f), NVec3(6.0f, 1.0f, 4.0f), NVec3(50.0f, 20.0f, 0.0f)};
    // Perspective depth crowds towards 1 far from the eye. For the third point, about 55 units
    // ahead, one float step of depth is worth roughly 0.0004 units of distance, hence a looser
    // tolerance than for the linear orthographic depth below.
    for (NVec3 const& p : points) ExpectVecNear(camera.Unproject(camera.Project(p)), p, 1e-2f);

    camera.SetProjection(true, 30.0f);
    for (NVec3 const& p : points) ExpectVecNear(camera.Unproject(camera.Project(p)), p, 1e-3f);
}

TEST_F(CameraTest, PointsWithoutAFiniteImageProjectToZeroRatherThanNaN) {
    NCamera camera(90.0f, 1.0f, 1.0f, 10.0f);
    camera.SetPosition(NVec3(2.0f, 3.0f, 4.0f));
    // The eye itself lies on the eye plane, where w is 0.
    NVec3 const eye = camera.Project(NVec3(2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(IsFinite(eye));
    ExpectVecNear(eye, NVec3(0.0f, 0.0f, 0.0f));
    // Looking along the world up leaves no right or up axis: the view cannot be inverted.
    camera.SetDirection(NVec3(0.0f, 0.0f, 1.0f));
    NVec3 const back = camera.Unproject(NVec3(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(IsFinite(back));
    ExpectVecNear(back, NVec3(0.0f, 0.0f, 0.0f));
}

// A view without width, height or depth has no projection: its matrices are finite (the identity stands in
// for the projection), never infinities or NaNs that would reach every shader and projected point.
TEST_F(CameraTest, AProjectionWithoutWidthHeightOrDepthLeavesTheMatricesFinite) {
    struct Case {
        char const* name;
        bool orthographic;
        float fovOrHeight;
        float aspect;
        float nearPlane;
        float farPlane;
    };
    // Every row would divide by zero in one term: yScale / 0, 10 / (10 - 10), 1 / tan(0), 2 / (208
    // * 0), 2 / 0 and 1 / (5 - 5).
    Case const cases[] = {
        {"perspective, aspect 0", false, 1.0f, 0.0f, 0.1f, 100.0f},
        {"perspective, near equal to far", false, 1.0f, 1.5f, 10.0f, 10.0f},
        {"perspective, field of view 0", false, 0.0f, 1.5f, 0.1f, 100.0f},
        {"orthographic, aspect 0", true, 208.0f, 0.0f, 1.0f, 33.0f},
        {"orthographic, height 0", true, 0.0f, 1.23f, 1.0f, 33.0f},
        {"orthographic, near equal to far", true, 208.0f, 1.23f, 5.0f, 5.0f},
    };
    for (Case const& c : cases) {
        // Starts from a valid camera whose constructor built a real projection, so the identity
        // has to replace that one; keeping the old matrix would fail the comparison below.
        NCamera camera(90.0f, 1.0f, 1.0f, 10.0f);
        camera.SetProjection(c.orthographic, c.fovOrHeight);
        camera.SetAspectRatio(c.aspect);
        camera.SetNearPlane(c.nearPlane);
        camera.SetFarPlane(c.farPlane);
        camera.SetPosition(NVec3(3.0f, 4.0f, 5.0f));
        NMatrix const projection = camera.GetProjectionMatrix();
        NMatrix const viewProjection = camera.GetViewProjMatrix();
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite(projection.m[i])) << c.name << ", element " << i;
            EXPECT_TRUE(std::isfinite(viewProjection.m[i])) << c.name << ", element " << i;
            // Compared exactly, since the fallback is the identity itself and not the result of a
            // calculation.
            EXPECT_EQ(projection.m[i], NMatrix().m[i]) << c.name << ", element " << i;
        }
        EXPECT_TRUE(IsFinite(camera.Project(NVec3(10.0f, 4.0f, 5.0f)))) << c.name;
    }
}

TEST_F(CameraTest, PixelSnapRoundsTheOrthographicEyeOnly) {
    struct Case {
        char const* name;
        bool orthographic;
        bool snap;
        NVec3 expectedEye;
    };
    // The half in -3.5 rounds up to -3, not away from zero to -4, while 10.4 goes to 10. The z of
    // 5 is whole already, so these cases do not show whether it is rounded.
    Case const cases[] = {
        {"orthographic, snapped", true, true, NVec3(10.0f, -3.0f, 5.0f)},
        {"orthographic, not snapped", true, false, NVec3(10.4f, -3.5f, 5.0f)},
        {"perspective, snap ignored", false, true, NVec3(10.4f, -3.5f, 5.0f)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NCamera camera(90.0f, 2.0f, 0.1f, 100.0f);
        camera.SetProjection(c.orthographic, c.orthographic ? 20.0f : 1.5f);
        camera.SetPixelSnap(c.snap);
        camera.SetPosition(NVec3(10.4f, -3.5f, 5.0f));
        // The eye the view was built from is the point it maps to the view origin.
        NMatrix const view = camera.GetViewMatrix();
        ExpectVecNear(RowTimes(c.expectedEye, view), NVec3(0.0f, 0.0f, 0.0f));
        NVec4 const bounds = camera.GetOrthoBounds();  // always from the exact position
        if (c.orthographic) {
            // The view is 20 high and 20 * 2 = 40 wide. The first pair is the eye's y minus and
            // plus 10, the second its x minus and plus 20: -3.5 - 10 = -13.5 and 10.4 - 20 = -9.6.
            // Bounds from the snapped eye would start at -13 and -10.
            EXPECT_NEAR(bounds.x, -13.5f, 1e-5f);
            EXPECT_NEAR(bounds.y, 6.5f, 1e-5f);
            EXPECT_NEAR(bounds.z, -9.6f, 1e-5f);
            EXPECT_NEAR(bounds.w, 30.4f, 1e-5f);
        } else {
            // A perspective view has no fixed width or height, so its bounds are all zero.
            EXPECT_EQ(bounds, NVec4(0.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}

TEST_F(CameraTest, TheBasisFollowsTheReferenceUp) {
    struct Case {
        char const* name;
        NVec3 worldUp;
        NVec3 direction;
        NVec3 right;
        NVec3 up;
    };
    // The expected axes are right = up x direction and up = direction x right. For the second row,
    // (0, -1, 0) x (0, 0, 1) = (-1, 0, 0). When direction and up are parallel the cross product is
    // zero, so both axes are zero rather than NaN.
    Case const cases[] = {
        {"engine default", NVec3(0, 0, 1), NVec3(1, 0, 0), NVec3(0, 1, 0), NVec3(0, 0, 1)},
        {"game's world up", NVec3(0, -1, 0), NVec3(0, 0, 1), NVec3(-1, 0, 0), NVec3(0, -1, 0)},
        {"looking along the up", NVec3(0, 0, 1), NVec3(0, 0, 1), NVec3(0, 0, 0), NVec3(0, 0, 0)},
        {"looking against the up", NVec3(0, 0, 1), NVec3(0, 0, -1), NVec3(0, 0, 0), NVec3(0, 0, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        WorldUpVector = c.worldUp;
        NCamera camera(90.0f, 1.0f, 0.1f, 100.0f);
        camera.SetDirection(c.direction);
        // The axes are read from the fields below and not through a getter, so they have to be
        // brought up to date first.
        camera.Update();
        ExpectVecNear(camera.right, c.right);
        ExpectVecNear(camera.up, c.up);
        NMatrix const combined = camera.GetViewProjMatrix();
        for (float element : combined.m) EXPECT_TRUE(std::isfinite(element));
    }

    // A camera with its own up takes that as the reference, whatever the world says.
    WorldUpVector = NVec3(0, 0, 1);
    NCamera own(90.0f, 1.0f, 0.1f, 100.0f);
    own.useWorldUp = false;
    // The length of 3 is deliberate input: the up axis read after Update must still have unit
    // length.
    own.SetUp(NVec3(0.0f, -3.0f, 0.0f));
    own.SetDirection(NVec3(0.0f, 0.0f, 1.0f));
    own.Update();
    ExpectVecNear(own.right, NVec3(-1, 0, 0));
    ExpectVecNear(own.up, NVec3(0, -1, 0));
}

TEST_F(CameraTest, WithTheGamesWorldUpWorldXIsScreenXAndWorldYGrowsDownward) {
    WorldUpVector = NVec3(0.0f, -1.0f, 0.0f);
    NCamera camera(90.0f, 1.0f, 0.0f, 10.0f);
    camera.SetDirection(NVec3(0.0f, 0.0f, 1.0f));
    camera.SetProjection(true, 2.0f);
    // The view is 2 by 2 units, so one world unit is one unit of projected x or y. Right is (-1,
    // 0, 0) and view x is its negated dot product, giving +1; up is (0, -1, 0), giving -1. Depth
    // is 5 / 10 = 0.5 with near at 0.
    ExpectVecNear(camera.Project(NVec3(1.0f, 1.0f, 5.0f)), NVec3(1.0f, -1.0f, 0.5f));
    ExpectVecNear(camera.Project(NVec3(-1.0f, -1.0f, 5.0f)), NVec3(-1.0f, 1.0f, 0.5f));
}

TEST_F(CameraTest, SettersStoreTheirValueAndMarkTheCameraDirty) {
    struct Case {
        char const* name;
        std::function<void(NCamera&)> set;
        bool dirties;
    };
    Case const cases[] = {
        {"SetFOV", [](NCamera& c) { c.SetFOV(60.0f); }, true},
        {"SetProjection", [](NCamera& c) { c.SetProjection(true, 10.0f); }, true},
        {"SetAspectRatio", [](NCamera& c) { c.SetAspectRatio(2.0f); }, true},
        {"SetMinAspectRatio", [](NCamera& c) { c.SetMinAspectRatio(1.5f); }, true},
        {"SetNearPlane", [](NCamera& c) { c.SetNearPlane(0.5f); }, true},
        {"SetFarPlane", [](NCamera& c) { c.SetFarPlane(50.0f); }, true},
        {"SetPosition", [](NCamera& c) { c.SetPosition(NVec3(1, 2, 3)); }, true},
        {"SetDirection", [](NCamera& c) { c.SetDirection(NVec3(0, 1, 0)); }, true},
        {"SetUp", [](NCamera& c) { c.SetUp(NVec3(0, 1, 0)); }, true},
        {"LookAt", [](NCamera& c) { c.LookAt(NVec3(0, 5, 0)); }, true},
        {"SetPixelSnap on a perspective camera", [](NCamera& c) { c.SetPixelSnap(true); }, false},
        {"SetPixelSnap on an orthographic camera",
         [](NCamera& c) {
             c.SetProjection(true, 10.0f);
             // SetProjection has just marked the camera dirty. Update clears that, so the flag
             // checked afterwards can only come from SetPixelSnap.
             c.Update();
             c.SetPixelSnap(true);
         },
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
        // The check after the setter means nothing unless the camera starts clean, so a dirty one
        // ends the test here.
        ASSERT_FALSE(camera.dirty);
        c.set(camera);
        EXPECT_EQ(camera.dirty, c.dirties);
    }

    NCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
    camera.SetPixelSnap(true);
    EXPECT_TRUE(camera.pixelSnap);  // stored even where it does not matter
    // The argument is in degrees while the returned value is the stored one in radians: 60 degrees
    // is about 1.0472.
    EXPECT_NEAR(camera.SetFOV(60.0f), 1.0472f, 1e-4f);
    camera.SetProjection(true, 10.0f);
    EXPECT_EQ(camera.SetFOV(60.0f), 60.0f);  // orthographic: the view height
    camera.SetDirection(NVec3(0.0f, 3.0f, 4.0f));
    // The length of (0, 3, 4) is 5, which gives (0, 0.6, 0.8).
    ExpectVecNear(camera.direction, NVec3(0.0f, 0.6f, 0.8f));
    // A zero vector cannot be scaled to unit length; it is stored as zero instead of turning into
    // NaN through 0 / 0.
    camera.SetDirection(NVec3(0.0f, 0.0f, 0.0f));
    ExpectVecNear(camera.direction, NVec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(IsFinite(camera.direction));
    camera.SetPosition(NVec3(1.0f, 1.0f, 1.0f));
    camera.LookAt(NVec3(1.0f, 1.0f, -4.0f));
    ExpectVecNear(camera.direction, NVec3(0.0f, 0.0f, -1.0f));
    camera.LookAt(NVec3(1.0f, 1.0f, 1.0f));  // at the eye: no direction
    ExpectVecNear(camera.direction, NVec3(0.0f, 0.0f, 0.0f));
}

TEST_F(CameraTest, MotionMovesTheEyeAlongTheNamedAxis) {
    // Both the sine and the cosine of 45 degrees, about 0.7071.
    float const h = std::sqrt(0.5f);
    // Looking 45 degrees up from +x: right (0, 1, 0), up (-h, 0, h); level forward is +x.
    struct Case {
        char const* name;
        std::function<void(NCamera&)> move;
        NVec3 expected;
    };
    // The camera starts at the origin, so the expected position is the displacement itself.
    // MoveRight follows the right field, +y here, which the view matrix shows on the left of the
    // screen. MoveForwardLevel covers the full 2 units along +x, not the 2h that would remain from
    // merely dropping the vertical part.
    Case const cases[] = {
        {"MoveForward", [](NCamera& c) { c.MoveForward(2.0f); }, NVec3(2 * h, 0, 2 * h)},
        {"MoveRight", [](NCamera& c) { c.MoveRight(2.0f); }, NVec3(0, 2, 0)},
        {"MoveUp", [](NCamera& c) { c.MoveUp(2.0f); }, NVec3(-2 * h, 0, 2 * h)},
        {"Translate", [](NCamera& c) { c.Translate(NVec3(1, 2, 3)); }, NVec3(1, 2, 3)},
        {"MoveAlong", [](NCamera& c) { c.MoveAlong(NVec3(0, 0, 1), 3.0f); }, NVec3(0, 0, 3)},
        {"MoveForwardLevel", [](NCamera& c) { c.MoveForwardLevel(2.0f); }, NVec3(2, 0, 0)},
        {"MoveSidewaysLevel", [](NCamera& c) { c.MoveSidewaysLevel(2.0f); }, NVec3(0, 2, 0)},
        {"MoveAlongWorldUp", [](NCamera& c) { c.MoveAlongWorldUp(2.0f); }, NVec3(0, 0, 2)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
        camera.SetDirection(NVec3(1.0f, 0.0f, 1.0f));
        // Brings right and up in line with the new direction before a move uses them, and clears
        // the flag so that the check below proves the move set it.
        camera.Update();
        c.move(camera);
        EXPECT_TRUE(camera.dirty);
        ExpectVecNear(camera.position, c.expected);
    }
}

TEST_F(CameraTest, YawTurnsAboutTheReferenceUpAndRollTurnsTheOwnUp) {
    NCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
    // About an up of +z a positive angle turns +x towards +y.
    camera.Yaw(90.0f * kDegrees);
    ExpectVecNear(camera.direction, NVec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(camera.dirty);
    camera.Update();
    ExpectVecNear(camera.right, NVec3(-1.0f, 0.0f, 0.0f));

    NCamera rolled(75.0f, 1.0f, 0.01f, 1000.0f);
    // With the world up as reference, Update would rebuild the axes from it and the roll would be
    // lost.
    rolled.useWorldUp = false;
    rolled.Roll(90.0f * kDegrees);
    ExpectVecNear(rolled.up, NVec3(0.0f, -1.0f, 0.0f));
    rolled.Update();
    // Right is again up x direction: (0, -1, 0) x (1, 0, 0) = (0, 0, 1).
    ExpectVecNear(rolled.right, NVec3(0.0f, 0.0f, 1.0f));
    ExpectVecNear(rolled.up, NVec3(0.0f, -1.0f, 0.0f));
}

TEST_F(CameraTest, PitchTiltsTowardTheUpAndStopsAtTheLimit) {
    struct Case {
        char const* name;
        float startDegrees;
        float pitchDegrees;
        float expectedDegrees;
    };
    // 80 + 9.5 = 89.5 is simply past 89. 88 + 5 = 93 is harder to notice: its sine, 0.9986, is
    // below that of 89 degrees, 0.9998, so steepness alone would let it through. The last two rows
    // mirror this downward.
    Case const cases[] = {
        {"within the limits", 0.0f, 30.0f, 30.0f},
        {"downward within the limits", 10.0f, -40.0f, -30.0f},
        {"past the limit", 80.0f, 9.5f, 89.0f},
        {"over the top", 88.0f, 5.0f, 89.0f},  // passes the cosine test, but its would-be up points against the camera's
        {"past the limit downward", -80.0f, -9.5f, -89.0f},
        {"under the bottom", -88.0f, -5.0f, -89.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
        float const a = c.startDegrees * kDegrees;
        // Staying in the x-z plane keeps the pitch axis along y, so the elevation alone describes
        // the result and any sideways drift shows up in y.
        camera.SetDirection(NVec3(std::cos(a), 0.0f, std::sin(a)));
        camera.Update();
        camera.Pitch(c.pitchDegrees * kDegrees);
        // Holds for the clamped cases as well, because the direction still moves as far as the
        // limit.
        EXPECT_TRUE(camera.dirty);
        EXPECT_NEAR(camera.direction.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(camera.direction.y, 0.0f, 1e-5f);
        // The elevation comes from atan2 over both components, so a view that went over the top
        // would read 93 and not pass for 87.
        EXPECT_NEAR(ElevationDegrees(camera.direction), c.expectedDegrees, 1e-3f);
    }
}

TEST_F(CameraTest, TwoPitchesBetweenUpdatesCannotCarryTheViewOverTheTop) {
    // The debug camera pitches once per fixed step while the matrices update once per frame.
    NCamera camera(75.0f, 1.0f, 0.01f, 1000.0f);
    camera.Pitch(88.0f * kDegrees);
    EXPECT_NEAR(ElevationDegrees(camera.direction), 88.0f, 1e-3f);
    // No Update runs between the two calls. The second has to count from the 88 degrees the first
    // one reached and stop at 89 instead of arriving at 93.
    camera.Pitch(5.0f * kDegrees);
    EXPECT_NEAR(ElevationDegrees(camera.direction), 89.0f, 1e-3f);
}

}  // namespace
