/*
 * Converts rotations between quaternions, axis and angle, and matrices, and composes and blends
 * them. The matrix constructor and GetMatrix share one element layout, so each undoes the other up
 * to the sign of the quaternion. GetMatrix normalises the object it is called on, and GetAxes and
 * GetXAxis go through it, so reading axes can change the stored values. Products and Slerp do not
 * renormalise, so rounding drift stays until one of those calls or Normalize.
 */
#include "NQuaternion.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this, 1 + trace is too small for the trace form to divide by w safely.
constexpr float kTraceEpsilon = 0.0001f;
// Relative tolerance under which two quaternions count as equal for Slerp.
constexpr float kSlerpSameEpsilon = 1e-5f;
// Below this sine of the angle, Slerp falls back to linear weights.
constexpr float kSlerpSinEpsilon = 1e-5f;

bool NearlyEqual(float a, float b)
{
    // The tolerance scales with the smaller magnitude, so 0 matches only an exact 0.
    return std::fabs(a - b) <= kSlerpSameEpsilon * std::min(std::fabs(a), std::fabs(b));
}

// Square root in double precision, as the matrix conversion needs, back to float.
float HalfRootDouble(float value)
{
    return static_cast<float>(std::sqrt(static_cast<double>(value)) / 2.0);
}

}  // namespace

NQuaternion::NQuaternion(float x_, float y_, float z_) : x(x_), y(y_), z(z_)
{
    float const rest = 1.0f - (x * x + y * y + z * z);
    // The root is never negative, so of q and -q this yields the one with w >= 0; (0.6, 0, 0)
    // gives w = 0.8.
    w = rest > 0.0f ? std::sqrt(rest) : 0.0f;
}

NQuaternion::NQuaternion(NMatrix const& matrix)
{
    float const* m = matrix.m;
    float const trace = m[0] + m[5] + m[10];
    // For a rotation, 1 + trace equals 4w^2, which vanishes near a half turn. The other branches
    // then divide by the largest of x, y and z instead: a half turn about x has diagonal 1, -1,
    // -1, so trace is -1 and the next branch gives x = sqrt(4) / 2 = 1, w = 0.
    if (1.0f + trace > kTraceEpsilon) {
        w = HalfRootDouble(1.0f + trace);
        x = (m[9] - m[6]) / (4.0f * w);
        y = (m[2] - m[8]) / (4.0f * w);
        z = (m[4] - m[1]) / (4.0f * w);
    } else if (m[0] >= m[5] && m[0] >= m[10]) {
        x = HalfRootDouble(1.0f + m[0] - m[5] - m[10]);
        y = (m[4] + m[1]) / (4.0f * x);
        z = (m[2] + m[8]) / (4.0f * x);
        w = (m[9] - m[6]) / (4.0f * x);
    } else if (m[0] <= m[5] && m[5] >= m[10]) {
        y = HalfRootDouble(1.0f - m[0] + m[5] - m[10]);
        x = (m[4] + m[1]) / (4.0f * y);
        z = (m[9] + m[6]) / (4.0f * y);
        w = (m[2] - m[8]) / (4.0f * y);
    } else {
        z = HalfRootDouble(1.0f - m[0] - m[5] + m[10]);
        x = (m[2] + m[8]) / (4.0f * z);
        y = (m[9] + m[6]) / (4.0f * z);
        w = (m[4] - m[1]) / (4.0f * z);
    }
}

NQuaternion::NQuaternion(NVec3 const& axis, float radians)
{
    float const half = radians / 2.0f;
    NVec3 const v = axis.GetNormalized() * std::sin(half);
    w = std::cos(half);
    x = v.x;
    y = v.y;
    z = v.z;
}

NQuaternion NQuaternion::operator*(NQuaternion const& r) const
{
    // Order matters: the product applies r's rotation first, then this one.
    return NQuaternion(w * r.w - x * r.x - y * r.y - z * r.z, w * r.x + x * r.w + y * r.z - z * r.y,
                       w * r.y - x * r.z + y * r.w + z * r.x, w * r.z + x * r.y - y * r.x + z * r.w);
}

NQuaternion& NQuaternion::operator*=(NQuaternion const& rhs)
{
    *this = *this * rhs;
    return *this;
}

float NQuaternion::Length() const
{
    return std::sqrt(Dot(*this));
}

void NQuaternion::Normalize()
{
    float const len = Length();
    if (len > 0.0f) {
        w /= len;
        x /= len;
        y /= len;
        z /= len;
    }
}

NQuaternion NQuaternion::GetNormalizedConjugate() const
{
    float const len = Length();
    // Written as a negation so that a NaN length also ends here.
    if (!(len > 0.0f)) {
        return NQuaternion(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return NQuaternion(w / len, -x / len, -y / len, -z / len);
}

NMatrix NQuaternion::GetMatrix(bool transposed)
{
    // The formulas below hold only for unit length. A zero quaternion stays zero and yields the
    // identity matrix.
    Normalize();
    NMatrix result;  // identity: the unnamed elements are 0 and m15 is 1
    result.m[0] = 1.0f - 2.0f * (y * y + z * z);
    result.m[1] = 2.0f * (x * y - w * z);
    result.m[2] = 2.0f * (x * z + w * y);
    result.m[4] = 2.0f * (x * y + w * z);
    result.m[5] = 1.0f - 2.0f * (x * x + z * z);
    result.m[6] = 2.0f * (y * z - w * x);
    result.m[8] = 2.0f * (x * z - w * y);
    result.m[9] = 2.0f * (y * z + w * x);
    result.m[10] = 1.0f - 2.0f * (x * x + y * y);
    if (transposed) {
        // Swapping across the diagonal also gives the inverse rotation.
        std::swap(result.m[1], result.m[4]);
        std::swap(result.m[2], result.m[8]);
        std::swap(result.m[6], result.m[9]);
    }
    return result;
}

void NQuaternion::GetAxes(NVec3& xAxis, NVec3& yAxis, NVec3& zAxis)
{
    NMatrix const m = GetMatrix(false);
    xAxis = m * NVec3(1.0f, 0.0f, 0.0f);
    yAxis = m * NVec3(0.0f, 1.0f, 0.0f);
    zAxis = m * NVec3(0.0f, 0.0f, 1.0f);
}

NVec3 NQuaternion::GetXAxis()
{
    return GetMatrix(false) * NVec3(1.0f, 0.0f, 0.0f);
}

NQuaternion NQuaternion::Slerp(NQuaternion const& a, NQuaternion const& b, float t)
{
    if (NearlyEqual(a.w, b.w) && NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y) && NearlyEqual(a.z, b.z)) {
        return a;
    }
    NQuaternion from = a;
    float d = from.Dot(b);
    if (d < 0.0f) {
        // q and -q are the same rotation: go the short way round.
        from = -from;
        d = -d;
    }
    // Rounding can push the dot product of unit quaternions just above 1, where acos would return
    // NaN.
    float const angle = std::acos(std::min(d, 1.0f));
    float const s = std::sin(angle);
    float weightA = 1.0f - t;
    float weightB = t;
    // At right angles with t = 0.5, both weights are sin(45°) / 1, about 0.707. When b is -a, the
    // flip above makes the angle 0, and the linear weights avoid dividing by zero.
    if (!(s < kSlerpSinEpsilon)) {
        weightA = std::sin((1.0f - t) * angle) / s;
        weightB = std::sin(t * angle) / s;
    }
    return NQuaternion(weightA * from.w + weightB * b.w, weightA * from.x + weightB * b.x,
                       weightA * from.y + weightB * b.y, weightA * from.z + weightB * b.z);
}
