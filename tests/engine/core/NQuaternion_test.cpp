/*
 * Checks quaternion arithmetic against rotation matrices built independently by
 * NMatrix::MakeRotationAxis, and against values worked out by hand. Axis and angle go into a
 * quaternion, come out as a matrix and are compared element by element; other tests go back from
 * matrix to quaternion. Component comparisons distinguish q from -q although both are the same
 * rotation, so a test either aligns the sign first or compares matrices. GetMatrix normalises the
 * object it is called on, so the quaternions it is called on are not const.
 */
#include "NQuaternion.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// As a float this lies slightly above pi, so cos(kPi / 2) comes out near -4e-8 rather than 0.
// Half-turn tests therefore need a tolerance.
float const kPi = 3.14159265f;

void ExpectMatrixNear(NMatrix const& actual, NMatrix const& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
    }
}

void ExpectQuatNear(NQuaternion const& actual, NQuaternion const& expected, float tolerance)
{
    EXPECT_NEAR(actual.w, expected.w, tolerance);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(NQuaternionTest, Constructors)
{
    EXPECT_EQ(NQuaternion(), NQuaternion(1, 0, 0, 0));
    EXPECT_EQ(NQuaternion::FromVector(NVec3(1, 2, 3), 4), NQuaternion(4, 1, 2, 3));

    // The axis has length 2 and must be normalised first, and the angle is halved: a quarter turn
    // gives w = cos(pi/4) and z = sin(pi/4), both about 0.7071.
    NQuaternion const half(NVec3(0, 0, 2), kPi / 2.0f);
    ExpectQuatNear(half, NQuaternion(std::cos(kPi / 4), 0, 0, std::sin(kPi / 4)), 1e-7f);
    // A zero axis cannot be normalised. The vector part stays zero while w is still the cosine of
    // half the angle, so the result is not a unit quaternion.
    NQuaternion const zeroAxis(NVec3(0, 0, 0), 1.0f);
    EXPECT_EQ(zeroAxis, NQuaternion(std::cos(0.5f), 0, 0, 0));

    // Given only the vector part, w is rebuilt from unit length: sqrt(1 - 0.6 * 0.6) = 0.8.
    EXPECT_FLOAT_EQ(NQuaternion(0.6f, 0.0f, 0.0f).w, 0.8f);
    EXPECT_EQ(NQuaternion(1.0f, 1.0f, 0.0f).w, 0.0f);  // vector part longer than 1: w is 0, not NaN
}

TEST(NQuaternionTest, MatrixMatchesTheAxisRotation)
{
    NVec3 const axes[] = {NVec3(1, 0, 0), NVec3(0, 1, 0), NVec3(1, 2, 3), NVec3(-2, 0.5f, 1)};
    for (NVec3 const& axis : axes) {
        for (float angle : {0.3f, 2.0f, -1.2f}) {
            NQuaternion q(axis, angle);
            ExpectMatrixNear(q.GetMatrix(), NMatrix::MakeRotationAxis(axis, angle), 1e-6f);
            // Passing true asks for the transposed layout, which for a rotation is also its
            // inverse.
            ExpectMatrixNear(q.GetMatrix(true), NMatrix::MakeRotationAxis(axis, angle).GetTranspose(), 1e-6f);
        }
    }
}

TEST(NQuaternionTest, GetMatrixNormalisesInPlace)
{
    // Length 2 is scaled to 1 by the GetMatrix call itself, and the next check sees the change in
    // q.
    NQuaternion q(2, 0, 0, 0);
    EXPECT_EQ(q.GetMatrix(), NMatrix());
    EXPECT_EQ(q, NQuaternion(1, 0, 0, 0));

    // There is no length to divide by, so the components must stay zero instead of turning into
    // NaN.
    NQuaternion zero(0, 0, 0, 0);
    zero.Normalize();
    EXPECT_EQ(zero, NQuaternion(0, 0, 0, 0));
}

TEST(NQuaternionTest, MatrixRoundTripThroughEveryBranch)
{
    struct Case {
        char const* name;
        NVec3 axis;
        float angle;
        float tolerance;
    };
    // The trace of a rotation matrix is 1 + 2 * cos(angle). It is about 2.39 at 0.8 radians but -1
    // at a half turn, where w is nearly 0 and dividing by it would fail, so the largest diagonal
    // element has to lead instead.
    Case const cases[] = {
        {"trace", NVec3(1, 2, 3), 0.8f, 1e-6f},
        {"x largest", NVec3(1, 0, 0), kPi, 1e-6f},
        {"y largest", NVec3(0, 1, 0), kPi, 1e-6f},
        {"z largest", NVec3(0, 0, 1), kPi, 1e-6f},
        {"z largest, tilted", NVec3(0.1f, -0.2f, 1), kPi, 1e-6f},
        // Still the trace form, dividing by a small w: a few float steps of the matrix are magnified.
        {"near half turn", NVec3(0.2f, 1, 0.1f), 3.1f, 1e-4f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NMatrix const m = NMatrix::MakeRotationAxis(c.axis, c.angle);
        NQuaternion q(m);
        NQuaternion const expected(c.axis, c.angle);
        float const sign = q.Dot(expected) < 0.0f ? -1.0f : 1.0f;  // q and -q are the same rotation
        ExpectQuatNear(NQuaternion(sign * q.w, sign * q.x, sign * q.y, sign * q.z), expected, c.tolerance);
        ExpectMatrixNear(q.GetMatrix(), m, c.tolerance);
    }
}

TEST(NQuaternionTest, ProductComposesLikeMatrices)
{
    NQuaternion a(NVec3(1, 0, 1), 0.7f);
    NQuaternion b(NVec3(0, 1, -2), -1.3f);
    NQuaternion ab = a * b;
    // The left factor of the quaternion product matches the left factor of the matrix product.
    // Swapping either pair breaks this, since the two axes differ and such rotations do not
    // commute.
    ExpectMatrixNear(ab.GetMatrix(), a.GetMatrix() * b.GetMatrix(), 1e-5f);
    NQuaternion inPlace = a;
    inPlace *= b;
    EXPECT_EQ(inPlace, a * b);
    // i * j = k
    EXPECT_EQ(NQuaternion(0, 1, 0, 0) * NQuaternion(0, 0, 1, 0), NQuaternion(0, 0, 0, 1));
}

TEST(NQuaternionTest, ConjugateAndInverse)
{
    NQuaternion const q(1, 2, 3, 4);
    EXPECT_EQ(q.GetConjugate(), NQuaternion(1, -2, -3, -4));
    NQuaternion const unit(NVec3(3, 1, 2), 1.1f);
    ExpectQuatNear(unit * unit.GetNormalizedConjugate(), NQuaternion(), 1e-6f);
    // The length is divided out as well as the signs flipped: z = 3 becomes -1, not -3. The zero
    // quaternion in the next check has to come back as zero.
    ExpectQuatNear(NQuaternion(0, 0, 0, 3).GetNormalizedConjugate(), NQuaternion(0, 0, 0, -1), 0.0f);
    EXPECT_EQ(NQuaternion(0, 0, 0, 0).GetNormalizedConjugate(), NQuaternion(0, 0, 0, 0));
}

TEST(NQuaternionTest, AxesAreTheMatrixColumns)
{
    // A quarter turn about z carries the x axis onto +y and the y axis onto -x. Reading rows
    // instead of columns would swap those two signs.
    NQuaternion q(NVec3(0, 0, 1), kPi / 2.0f);
    NVec3 x, y, z;
    q.GetAxes(x, y, z);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
    EXPECT_NEAR(y.x, -1.0f, 1e-6f);
    EXPECT_NEAR(y.y, 0.0f, 1e-6f);
    EXPECT_NEAR(z.z, 1.0f, 1e-6f);
    EXPECT_EQ(q.GetXAxis(), x);
}

TEST(NQuaternionTest, SlerpOfAQuaternionAndItsNegationIsTheNegation)
{
    // Four squares of 0.5 add up to exactly 1, so the dot product with the negation is exactly -1.
    // The general quaternion reaches that value only up to rounding, so both sides of a threshold
    // test can be met.
    NQuaternion const exact(0.5f, 0.5f, 0.5f, 0.5f);
    NQuaternion const general(NVec3(1, -2, 0.5f), 2.2f);
    for (NQuaternion const& q : {exact, general}) {
        for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
            SCOPED_TRACE(t);
            // Even at t = 0 the result carries the sign of the second argument, not of the first.
            ExpectQuatNear(NQuaternion::Slerp(q, -q, t), -q, 1e-6f);
        }
    }
}

TEST(NQuaternionTest, SlerpOfEqualQuaternionsReturnsTheFirstUnchanged)
{
    // This is deliberately not of unit length: its squares add up to 0.59. Exact equality below
    // shows that the first argument comes back without being normalised.
    NQuaternion const a(0.1f, 0.7f, -0.3f, 0.0f);
    NQuaternion const nearly(0.1f * (1 + 1e-6f), 0.7f * (1 - 1e-6f), -0.3f, 0.0f);
    // The value 3 lies outside the usual 0 to 1 range and shows that t has no influence when the
    // inputs are this close.
    for (float t : {0.0f, 0.5f, 1.0f, 3.0f}) {
        EXPECT_EQ(NQuaternion::Slerp(a, a, t), a);
        EXPECT_EQ(NQuaternion::Slerp(a, nearly, t), a);
    }
}

TEST(NQuaternionTest, SlerpFollowsTheShorterArc)
{
    NQuaternion const identity;
    NQuaternion quarter(NVec3(0, 0, 1), kPi / 2.0f);
    NQuaternion eighth(NVec3(0, 0, 1), kPi / 4.0f);
    ExpectQuatNear(NQuaternion::Slerp(identity, quarter, 0.5f), eighth, 1e-6f);
    ExpectQuatNear(NQuaternion::Slerp(identity, quarter, 0.0f), identity, 1e-6f);
    ExpectQuatNear(NQuaternion::Slerp(identity, quarter, 1.0f), quarter, 1e-6f);
    // With b given as -quarter the result is the same rotation as an eighth turn.
    NQuaternion halfway = NQuaternion::Slerp(identity, -quarter, 0.5f);
    // Each rotation element of the matrix is built from products of two components, so an overall
    // sign cancels out and only the rotation is compared.
    ExpectMatrixNear(halfway.GetMatrix(), eighth.GetMatrix(), 1e-6f);
}
