/*
 * Fixes the storage and multiplication conventions of NMatrix, which are easy to mix up. Elements
 * lie row by row in m, and matrix times vector treats the vector as a column. The translation,
 * orthographic and view builders nevertheless keep their offset in row 3, so their results are
 * meant for row vectors, and the tests apply them through RowTimes. Expected values are exact
 * where small whole numbers suffice and use a tolerance where trigonometry or division rounds.
 */
#include "NMatrix.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

float const kPi = 3.14159265f;

// Compares by storage index. A tolerance of 0 demands equal elements, and a NaN fails at any
// tolerance.
void ExpectMatrixNear(NMatrix const& actual, NMatrix const& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
    }
}

void ExpectVec3Near(NVec3 const& actual, NVec3 const& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A row-vector transform for the builders that keep their translation in row 3.
NVec4 RowTimes(NVec4 const& v, NMatrix const& m)
{
    // v * M equals transpose(M) * v, so the column product can serve for row vectors.
    return m.GetTranspose() * v;
}

}  // namespace

TEST(NMatrixTest, DefaultIsIdentityAndRowsConstructInOrder)
{
    NMatrix const identity;
    for (int i = 0; i < 16; ++i) {
        // Multiples of 5 are the diagonal elements 0, 5, 10 and 15.
        EXPECT_EQ(identity.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
    }
    NMatrix const m(NVec4(0, 1, 2, 3), NVec4(4, 5, 6, 7), NVec4(8, 9, 10, 11), NVec4(12, 13, 14, 15));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.m[i], static_cast<float>(i));
        EXPECT_EQ(m(i / 4, i % 4), static_cast<float>(i));
    }
}

TEST(NMatrixTest, TranslationInRowThreeDoesNotMoveAColumnPoint)
{
    NVec3 const point(5, 6, 7);
    NMatrix const rowForm = NMatrix::MakeTranslation(NVec3(1, 2, 3));
    // Row 3 feeds only the fourth component of a column product. That would come to 5 + 12 + 21 +
    // 1 = 39, and the 3D result is neither moved nor divided by it.
    EXPECT_EQ(rowForm * point, point);
    EXPECT_EQ(rowForm.GetTranslation(), NVec3(1, 2, 3));

    NMatrix columnForm;
    columnForm.m[3] = 1;
    columnForm.m[7] = 2;
    columnForm.m[11] = 3;
    EXPECT_EQ(columnForm * point, NVec3(6, 8, 10));
    EXPECT_EQ(point * columnForm, NVec3(6, 8, 10));  // vector-times-matrix forwards to the same product
    NVec3 inPlace = point;
    inPlace *= columnForm;
    EXPECT_EQ(inPlace, NVec3(6, 8, 10));

    // A 2D point is taken as (x, y, 1, 1): both the third and fourth columns add.
    columnForm.m[2] = 10;
    // x is 5 + 10 * 1 + 1 * 1 = 16 and y is 6 + 2 = 8.
    EXPECT_EQ(columnForm * NVec2(5, 6), NVec2(16, 8));
    // The fourth component scales the offset: with w = 2 the offsets 1, 2 and 3 count double.
    EXPECT_EQ(columnForm * NVec4(5, 6, 7, 2), NVec4(5 + 70 + 2, 6 + 4, 7 + 6, 2));
}

TEST(NMatrixTest, ProductAppliesTheLeftMatrixFirstForRowVectors)
{
    NMatrix const scale = NMatrix::MakeScale(NVec3(2, 3, 4));
    NMatrix const move = NMatrix::MakeTranslation(NVec3(1, 1, 1));
    EXPECT_EQ((scale * move).GetTranslation(), NVec3(1, 1, 1));
    EXPECT_EQ((move * scale).GetTranslation(), NVec3(2, 3, 4));
    // Scaling first gives (2, 3, 4) and the move then adds 1 to each. In the other order the move
    // itself is scaled, as the translation (2, 3, 4) above shows.
    EXPECT_EQ(RowTimes(NVec4(1, 1, 1, 1), scale * move), NVec4(3, 4, 5, 1));

    // These two do not commute: b * a would have 1 in element 0 instead of 7, so swapped operands
    // are noticed, in the in-place form too.
    NMatrix const a(NVec4(1, 2, 0, 0), NVec4(0, 1, 0, 0), NVec4(0, 0, 1, 0), NVec4(0, 0, 0, 1));
    NMatrix const b(NVec4(1, 0, 0, 0), NVec4(3, 1, 0, 0), NVec4(0, 0, 1, 0), NVec4(0, 0, 0, 1));
    NMatrix const ab = a * b;
    EXPECT_EQ(ab.m[0], 7.0f);  // 1*1 + 2*3
    EXPECT_EQ(ab.m[1], 2.0f);
    EXPECT_EQ(ab.m[4], 3.0f);
    NMatrix inPlace = a;
    inPlace *= b;
    EXPECT_EQ(inPlace, ab);
}

TEST(NMatrixTest, ElementWiseAndScalarArithmetic)
{
    NMatrix const m(NVec4(1, 2, 3, 4), NVec4(5, 6, 7, 8), NVec4(9, 10, 11, 12), NVec4(13, 14, 15, 16));
    NMatrix const twice = m + m;
    EXPECT_EQ(twice, m * 2.0f);
    EXPECT_EQ(twice - m, m);
    EXPECT_EQ(twice / 2.0f, m);
    NMatrix inPlace = m;
    // 4m / 2 - m + m is 2m, exact in floats because the values are small whole numbers and the
    // divisor is a power of two.
    inPlace *= 4.0f;
    inPlace /= 2.0f;
    inPlace -= m;
    inPlace += m;
    EXPECT_EQ(inPlace, twice);
}

TEST(NMatrixTest, DeterminantCofactorAndTranspose)
{
    EXPECT_FLOAT_EQ(NMatrix::MakeScale(NVec3(2, 3, 4)).GetDeterminant(), 24.0f);
    NMatrix const swapped(NVec4(0, 1, 0, 0), NVec4(1, 0, 0, 0), NVec4(0, 0, 1, 0), NVec4(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(swapped.GetDeterminant(), -1.0f);
    EXPECT_FLOAT_EQ(swapped.GetCofactor(0, 1), -1.0f);  // minor 1, sign (-1)^1
    EXPECT_FLOAT_EQ(swapped.GetCofactor(2, 2), -1.0f);  // minor -1, sign +

    NMatrix const m(NVec4(1, 2, 3, 4), NVec4(5, 6, 7, 8), NVec4(9, 10, 11, 12), NVec4(13, 14, 15, 16));
    NMatrix const t = m.GetTranspose();
    // Element 1 is row 0, column 1, and takes the 5 from row 1, column 0.
    EXPECT_EQ(t.m[1], 5.0f);
    EXPECT_EQ(t.m[4], 2.0f);
    EXPECT_EQ(t.GetTranspose(), m);
}

TEST(NMatrixTest, InverseTimesMatrixIsIdentity)
{
    // The perspective matrix has 0 in its last corner, and the last matrix has entries in both the
    // fourth row and the fourth column. An inverse that assumed a plain rotation, scale and
    // translation would fail on them.
    NMatrix const matrices[] = {
        NMatrix::MakeRotationAxis(NVec3(1, 2, 3), 0.7f) * NMatrix::MakeScale(NVec3(2, 0.5f, 3)) *
            NMatrix::MakeTranslation(NVec3(4, -5, 6)),
        NMatrix::MakePerspective(1.0f, 1.5f, 0.1f, 100.0f, 1.0f),
        NMatrix(NVec4(2, 1, 0, 3), NVec4(0, 1, 4, 1), NVec4(1, 0, 1, 0), NVec4(5, 2, 0, 1)),
    };
    for (NMatrix const& m : matrices) {
        ExpectMatrixNear(m.GetInverse() * m, NMatrix(), 1e-4f);
        ExpectMatrixNear(m * m.GetInverse(), NMatrix(), 1e-4f);
    }
}

TEST(NMatrixTest, ScaleTranslationAndAxesReadRows)
{
    NMatrix m = NMatrix::MakeFromAxes(NVec3(3, 4, 0), NVec3(0, 2, 0), NVec3(0, 0, -5));
    m.m[12] = 7;
    // Scale is the length of each row: (3, 4, 0) gives 5, and (0, 0, -5) also gives 5, so a
    // mirrored axis loses its sign here.
    EXPECT_EQ(m.GetScale(), NVec3(5, 2, 5));
    EXPECT_EQ(m.GetTranslation(), NVec3(7, 0, 0));
    NVec3 a, b, c;
    m.GetAxes(a, b, c);
    EXPECT_EQ(a, NVec3(3, 4, 0));
    EXPECT_EQ(b, NVec3(0, 2, 0));
    EXPECT_EQ(c, NVec3(0, 0, -5));
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(NMatrix::MakeUniformScale(3).GetScale(), NVec3(3, 3, 3));
}

TEST(NMatrixTest, RotationBuildersTurnColumnVectors)
{
    float const quarter = kPi / 2.0f;
    // A positive angle turns y to z, z to x and x to y, when the matrix stands left of a column
    // vector.
    ExpectVec3Near(NMatrix::MakeRotationX(quarter) * NVec3(0, 1, 0), NVec3(0, 0, 1), 1e-6f);
    ExpectVec3Near(NMatrix::MakeRotationY(quarter) * NVec3(0, 0, 1), NVec3(1, 0, 0), 1e-6f);
    ExpectVec3Near(NMatrix::MakeRotationZ(quarter) * NVec3(1, 0, 0), NVec3(0, 1, 0), 1e-6f);

    // The axes have lengths 2, 5 and 0.5, so the builder must normalise them to match the plain
    // rotations.
    ExpectMatrixNear(NMatrix::MakeRotationAxis(NVec3(2, 0, 0), 0.3f), NMatrix::MakeRotationX(0.3f), 1e-6f);
    ExpectMatrixNear(NMatrix::MakeRotationAxis(NVec3(0, 5, 0), 0.3f), NMatrix::MakeRotationY(0.3f), 1e-6f);
    ExpectMatrixNear(NMatrix::MakeRotationAxis(NVec3(0, 0, 0.5f), 0.3f), NMatrix::MakeRotationZ(0.3f), 1e-6f);
    EXPECT_EQ(NMatrix::MakeRotationAxis(0.3f, NVec3(1, 2, 3)), NMatrix::MakeRotationAxis(NVec3(1, 2, 3), 0.3f));

    // A zero axis cannot be normalised. Only the cosine terms on the diagonal remain, about 0.955
    // here, so the result is finite but neither the identity nor a rotation.
    NMatrix const degenerate = NMatrix::MakeRotationAxis(NVec3(0, 0, 0), 0.3f);
    for (int i = 0; i < 16; ++i) {
        float const expected = (i == 0 || i == 5 || i == 10) ? std::cos(0.3f) : (i == 15 ? 1.0f : 0.0f);
        EXPECT_EQ(degenerate.m[i], expected) << "element " << i;
    }
}

TEST(NMatrixTest, ProjectionAndReflection)
{
    NVec3 const up(0, 1, 0);
    // The normal has unit length and the plane passes through the origin: projection removes the 2
    // along the normal, reflection turns it into -2.
    EXPECT_EQ(NMatrix::MakePlaneProjection(up) * NVec3(1, 2, 3), NVec3(1, 0, 3));
    EXPECT_EQ(NMatrix::MakeReflection(up) * NVec3(1, 2, 3), NVec3(1, -2, 3));
    EXPECT_EQ(NMatrix::MakeReflection(up).m[15], 1.0f);
}

TEST(NMatrixTest, PerspectiveLayoutAndNarrowWindows)
{
    float const fov = 1.0f;
    NMatrix const p = NMatrix::MakePerspective(fov, 2.0f, 1.0f, 101.0f, 1.25f);
    float const yScale = 1.0f / std::tan(fov / 2.0f);
    EXPECT_FLOAT_EQ(p.m[5], yScale);
    EXPECT_FLOAT_EQ(p.m[0], yScale / 2.0f);
    // For row vectors depth is z * m[10] + m[14], divided by -z because of m[11]. At z = -1 that
    // is 1.01 - 1.01 = 0; at z = -101 it is (102.01 - 1.01) / 101 = 1. Near is 1, so m[14] = near
    // * far / (near - far) equals m[10].
    EXPECT_FLOAT_EQ(p.m[10], 101.0f / -100.0f);
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_FLOAT_EQ(p.m[14], 101.0f / -100.0f);
    EXPECT_EQ(p.m[15], 0.0f);

    // Below the minimum aspect the horizontal view is held and the vertical view widens.
    NMatrix const atMinimum = NMatrix::MakePerspective(fov, 1.25f, 1.0f, 101.0f, 1.25f);
    NMatrix const narrow = NMatrix::MakePerspective(fov, 0.5f, 1.0f, 101.0f, 1.25f);
    EXPECT_FLOAT_EQ(narrow.m[0], atMinimum.m[0]);
    // The horizontal scale stays at yScale / 1.25, and the vertical one becomes aspect times that,
    // 0.4 * yScale.
    EXPECT_FLOAT_EQ(narrow.m[5], 0.5f * narrow.m[0]);
    EXPECT_LT(narrow.m[5], atMinimum.m[5]);
}

TEST(NMatrixTest, PerspectiveIsContinuousAtTheMinimumAspect)
{
    for (float minAspect : {0.75f, 1.3333334f, 1.7777778f}) {
        SCOPED_TRACE(minAspect);
        NMatrix const wide = NMatrix::MakePerspective(0.9f, minAspect, 0.5f, 50.0f, minAspect);
        // nextafter gives the largest float below the minimum, so this call takes the narrow case.
        // If the two cases disagreed at the border, the view would jump while a window is resized.
        NMatrix const narrow = NMatrix::MakePerspective(0.9f, std::nextafter(minAspect, 0.0f), 0.5f, 50.0f, minAspect);
        ExpectMatrixNear(narrow, wide, 1e-5f);
    }
}

TEST(NMatrixTest, OrthoMapsTheBoxToClipSpace)
{
    // The bounds are left, right, top, bottom, near and far. Visible points have negative z, so
    // near 1 lies at z = -1 and maps to depth 0, and far 11 at z = -11 maps to depth 1.
    NMatrix const o = NMatrix::MakeOrtho(-10, 30, 5, -15, 1, 11);
    NVec4 const topLeftNear = RowTimes(NVec4(-10, 5, -1, 1), o);
    NVec4 const bottomRightFar = RowTimes(NVec4(30, -15, -11, 1), o);
    EXPECT_FLOAT_EQ(topLeftNear.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeftNear.y, 1.0f);
    EXPECT_FLOAT_EQ(topLeftNear.z, 0.0f);
    EXPECT_FLOAT_EQ(bottomRightFar.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRightFar.y, -1.0f);
    EXPECT_FLOAT_EQ(bottomRightFar.z, 1.0f);
    EXPECT_EQ(o.m[15], 1.0f);
}

TEST(NMatrixTest, AProjectionOfAViewWithoutWidthHeightOrDepthIsTheIdentity)
{
    // These inputs would otherwise put a zero or NaN into a divisor. The minimum aspect of -1 lies
    // below the aspects used, so the narrow-window rule stays out of the way.
    NMatrix const degenerate[] = {
        NMatrix::MakePerspective(1.0f, 0.0f, 0.1f, 100.0f, -1.0f),  // aspect 0
        NMatrix::MakePerspective(0.0f, 1.5f, 0.1f, 100.0f, -1.0f),  // no field of view
        NMatrix::MakePerspective(1.0f, 1.5f, 7.0f, 7.0f, -1.0f),    // near equal to far
        NMatrix::MakeOrtho(-5.0f, -5.0f, 4.0f, -4.0f, 1.0f, 10.0f),  // no width
        NMatrix::MakeOrtho(-5.0f, 5.0f, 4.0f, 4.0f, 1.0f, 10.0f),    // no height
        NMatrix::MakeOrtho(-5.0f, 5.0f, 4.0f, -4.0f, 3.0f, 3.0f),    // no depth
        NMatrix::MakeOrtho(-5.0f, 5.0f, 4.0f, -4.0f, std::nanf(""), 3.0f),
    };
    for (size_t i = 0; i < sizeof(degenerate) / sizeof(degenerate[0]); ++i) {
        SCOPED_TRACE(i);
        ExpectMatrixNear(degenerate[i], NMatrix(), 0.0f);
    }
}

TEST(NMatrixTest, ViewPutsTheCameraAtTheOrigin)
{
    NVec3 const position(3, -2, 7);
    NVec3 const a(0, 0, 1), b(-1, 0, 0), c(0, 1, 0);
    NMatrix const v = NMatrix::MakeView(position, a, b, c);
    EXPECT_EQ(RowTimes(NVec4(position, 1), v), NVec4(0, 0, 0, 1));
    // One step along the first axis lands at z = -1, the side MakePerspective and MakeOrtho treat
    // as in front. The second axis maps to negative x and the third to positive y.
    EXPECT_EQ(RowTimes(NVec4(position + a, 1), v), NVec4(0, 0, -1, 1));
    EXPECT_EQ(RowTimes(NVec4(position + b, 1), v), NVec4(-1, 0, 0, 1));
    EXPECT_EQ(RowTimes(NVec4(position + c, 1), v), NVec4(0, 1, 0, 1));
}
