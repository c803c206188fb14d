/*
 * Builds, combines and inverts 4 by 4 matrices and applies them to vectors. Builders that change
 * few elements start from the identity, the others from an all-zero matrix that they fill in, and
 * the two projections pass through a final check for finite values. The sum, difference and scalar
 * operators copy the left side and run their compound form, while the compound matrix product runs
 * the plain one. Inversion rests on the cofactors, which also give the determinant.
 */
#include "NMatrix.h"

#include <cmath>

namespace {

// The default constructor yields the identity, so its ones have to be cleared. Callers set m[15]
// themselves when they need it.
NMatrix ZeroMatrix()
{
    NMatrix result;
    for (float& e : result.m) {
        e = 0.0f;
    }
    return result;
}

// A projection of a view without width, height or depth (an aspect or height of 0, near equal to far, a
// field of view of 0) divides by zero: the identity stands in for it, so no infinity or NaN reaches the
// matrices built on it, the shaders or the points projected through it.
NMatrix FiniteOrIdentity(NMatrix const& projection)
{
    for (float const e : projection.m) {
        // Catches infinities and NaN alike, and one such element rejects the whole matrix.
        if (!std::isfinite(e)) {
            return NMatrix();
        }
    }
    return projection;
}

}  // namespace

NMatrix::NMatrix()
    : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}
{
}

NMatrix::NMatrix(NVec4 const& row0, NVec4 const& row1, NVec4 const& row2, NVec4 const& row3)
    : m{row0.x, row0.y, row0.z, row0.w, row1.x, row1.y, row1.z, row1.w,
        row2.x, row2.y, row2.z, row2.w, row3.x, row3.y, row3.z, row3.w}
{
}

NMatrix NMatrix::operator+(NMatrix const& rhs) const
{
    NMatrix result(*this);
    result += rhs;
    return result;
}

NMatrix NMatrix::operator-(NMatrix const& rhs) const
{
    NMatrix result(*this);
    result -= rhs;
    return result;
}

NMatrix NMatrix::operator*(NMatrix const& rhs) const
{
    // The sums go into a separate matrix because each row and column of the operands is read
    // several times.
    NMatrix result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += m[4 * i + k] * rhs.m[4 * k + j];
            }
            result.m[4 * i + j] = sum;
        }
    }
    return result;
}

NMatrix NMatrix::operator*(float s) const
{
    NMatrix result(*this);
    result *= s;
    return result;
}

NMatrix NMatrix::operator/(float s) const
{
    NMatrix result(*this);
    result /= s;
    return result;
}

NMatrix& NMatrix::operator+=(NMatrix const& rhs)
{
    for (int i = 0; i < 16; ++i) {
        m[i] += rhs.m[i];
    }
    return *this;
}

NMatrix& NMatrix::operator-=(NMatrix const& rhs)
{
    for (int i = 0; i < 16; ++i) {
        m[i] -= rhs.m[i];
    }
    return *this;
}

// The product is complete before the assignment, so multiplying a matrix by itself in place works.
NMatrix& NMatrix::operator*=(NMatrix const& rhs)
{
    *this = *this * rhs;
    return *this;
}

NMatrix& NMatrix::operator*=(float s)
{
    for (float& e : m) {
        e *= s;
    }
    return *this;
}

NMatrix& NMatrix::operator/=(float s)
{
    // With s = 0 the factor is infinite, and elements that are 0 become NaN.
    return *this *= 1.0f / s;
}

bool NMatrix::operator==(NMatrix const& rhs) const
{
    for (int i = 0; i < 16; ++i) {
        // NaN differs from itself, so a matrix holding one is unequal even to its own copy; 0 and
        // -0 compare equal.
        if (m[i] != rhs.m[i]) {
            return false;
        }
    }
    return true;
}

NVec2 NMatrix::operator*(NVec2 const& v) const
{
    return NVec2(m[0] * v.x + m[1] * v.y + m[2] + m[3], m[4] * v.x + m[5] * v.y + m[6] + m[7]);
}

NVec3 NMatrix::operator*(NVec3 const& v) const
{
    // Row 3 is not read and nothing is divided by w, so a MakeTranslation matrix moves a point
    // here only after transposing.
    return NVec3(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3], m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7],
                 m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]);
}

NVec4 NMatrix::operator*(NVec4 const& v) const
{
    // With w = 0 the last column drops out, which transforms a direction without translating it.
    return NVec4(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w, m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
                 m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
                 m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w);
}

NMatrix NMatrix::GetTranspose() const
{
    NMatrix result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            result.m[4 * j + i] = m[4 * i + j];
        }
    }
    return result;
}

float NMatrix::GetCofactor(int row, int column) const
{
    // Gather the 3 by 3 minor without the given row and column.
    float minor[9];
    // Both indices must be 0 to 3: the skips then leave exactly nine elements, while an index
    // outside that range would overrun minor.
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == row) {
            continue;
        }
        for (int j = 0; j < 4; ++j) {
            if (j != column) {
                minor[n++] = m[4 * i + j];
            }
        }
    }
    float const det = minor[0] * (minor[4] * minor[8] - minor[5] * minor[7]) -
                      minor[1] * (minor[3] * minor[8] - minor[5] * minor[6]) +
                      minor[2] * (minor[3] * minor[7] - minor[4] * minor[6]);
    // An odd index sum flips the sign: (0, 1) is negated, (1, 1) is not.
    return ((row + column) & 1) != 0 ? -det : det;
}

float NMatrix::GetDeterminant() const
{
    float det = 0.0f;
    for (int j = 0; j < 4; ++j) {
        // Expansion along row 0; GetCofactor already carries the alternating signs, so the terms
        // are simply added.
        det += m[j] * GetCofactor(0, j);
    }
    return det;
}

NMatrix NMatrix::GetInverse() const
{
    NMatrix adjugate;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The swapped indices transpose the cofactors. For the diagonal 2, 2, 2, 1 the first
            // cofactor is 4 and the determinant 8, giving 0.5.
            adjugate.m[4 * j + i] = GetCofactor(i, j);
        }
    }
    return adjugate / GetDeterminant();
}

NVec3 NMatrix::GetScale() const
{
    // Lengths lose the sign: a scale of -2 reads back as 2.
    return NVec3(NVec3(m[0], m[1], m[2]).Length(), NVec3(m[4], m[5], m[6]).Length(), NVec3(m[8], m[9], m[10]).Length());
}

NVec3 NMatrix::GetTranslation() const
{
    // Matches MakeTranslation. For a MakeView matrix these are dot products with the position, not
    // the position itself.
    return NVec3(m[12], m[13], m[14]);
}

void NMatrix::GetAxes(NVec3& axis0, NVec3& axis1, NVec3& axis2) const
{
    axis0 = NVec3(m[0], m[1], m[2]);
    axis1 = NVec3(m[4], m[5], m[6]);
    axis2 = NVec3(m[8], m[9], m[10]);
}

NMatrix NMatrix::MakeIdentity()
{
    return NMatrix();
}

NMatrix NMatrix::MakeTranslation(NVec3 const& t)
{
    NMatrix result;
    result.m[12] = t.x;
    result.m[13] = t.y;
    result.m[14] = t.z;
    return result;
}

NMatrix NMatrix::MakeScale(NVec3 const& s)
{
    NMatrix result;
    result.m[0] = s.x;
    result.m[5] = s.y;
    result.m[10] = s.z;
    return result;
}

NMatrix NMatrix::MakeUniformScale(float s)
{
    return MakeScale(NVec3(s, s, s));
}

NMatrix NMatrix::MakeRotationX(float radians)
{
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    NMatrix result;
    // As a column product, a quarter turn takes +Y to +Z.
    result.m[5] = c;
    result.m[6] = -s;
    result.m[9] = s;
    result.m[10] = c;
    return result;
}

NMatrix NMatrix::MakeRotationY(float radians)
{
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    NMatrix result;
    result.m[0] = c;
    // The minus sign sits below the diagonal here, so a quarter turn takes +Z to +X.
    result.m[2] = s;
    result.m[8] = -s;
    result.m[10] = c;
    return result;
}

NMatrix NMatrix::MakeRotationZ(float radians)
{
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    NMatrix result;
    result.m[0] = c;
    // A quarter turn takes +X to +Y.
    result.m[1] = -s;
    result.m[4] = s;
    result.m[5] = c;
    return result;
}

NMatrix NMatrix::MakeRotationAxis(NVec3 const& axis, float radians)
{
    // The formula below is a rotation only for a unit axis. For (0, 0, 1) it reduces to
    // MakeRotationZ.
    NVec3 const n = axis.GetNormalized();
    float const x = n.x;
    float const y = n.y;
    float const z = n.z;
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    float const t = 1.0f - c;
    NMatrix result = ZeroMatrix();
    result.m[0] = x * x * t + c;
    result.m[1] = x * y * t - z * s;
    result.m[2] = x * z * t + y * s;
    result.m[4] = x * y * t + z * s;
    result.m[5] = y * y * t + c;
    result.m[6] = y * z * t - x * s;
    result.m[8] = x * z * t - y * s;
    result.m[9] = y * z * t + x * s;
    result.m[10] = z * z * t + c;
    result.m[15] = 1.0f;
    return result;
}

NMatrix NMatrix::MakeFromAxes(NVec3 const& a, NVec3 const& b, NVec3 const& c)
{
    NMatrix result = ZeroMatrix();
    // The axes are copied as given, so a length other than 1 acts as scale.
    NVec3 const rows[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        result.m[4 * i + 0] = rows[i].x;
        result.m[4 * i + 1] = rows[i].y;
        result.m[4 * i + 2] = rows[i].z;
    }
    result.m[15] = 1.0f;
    return result;
}

NMatrix NMatrix::MakePlaneProjection(NVec3 const& n)
{
    NMatrix result = ZeroMatrix();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // n must have unit length: (0, 0, 1) makes the z diagonal 1 - 1 = 0, which flattens z.
            result.m[4 * i + j] = (i == j ? 1.0f : 0.0f) - n[i] * n[j];
        }
    }
    result.m[15] = 1.0f;
    return result;
}

NMatrix NMatrix::MakeReflection(NVec3 const& n)
{
    NMatrix result = ZeroMatrix();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // For a unit n of (0, 0, 1) the z diagonal is 1 - 2 = -1, so z is mirrored.
            result.m[4 * i + j] = (i == j ? 1.0f : 0.0f) - 2.0f * n[i] * n[j];
        }
    }
    result.m[15] = 1.0f;
    return result;
}

NMatrix NMatrix::MakePerspective(float fovRadians, float aspect, float zNear, float zFar, float minAspect)
{
    float const half = fovRadians / 2.0f;
    float xScale;
    float yScale;
    // At aspect == minAspect both branches give the same scales, so the view does not jump. A 90
    // degree fov at aspect 2 gives yScale 1 and xScale 0.5.
    if (aspect >= minAspect) {
        yScale = 1.0f / std::tan(half);
        xScale = yScale / aspect;
    } else {
        // Hold the horizontal angle the minimum aspect would show, so narrow windows see more vertically
        // instead of losing the sides.
        float const horizontal = std::atan(minAspect * std::tan(half));
        xScale = 1.0f / std::tan(horizontal);
        yScale = aspect * xScale;
    }
    NMatrix result = ZeroMatrix();
    result.m[0] = xScale;
    result.m[5] = yScale;
    // For row vectors, z = -zNear maps to depth 0 and z = -zFar to depth 1 after the divide by w.
    result.m[10] = zFar / (zNear - zFar);
    // Makes w equal to -z, so visible points lie along negative z; m[15] has to stay 0 for this.
    result.m[11] = -1.0f;
    result.m[14] = zNear * zFar / (zNear - zFar);
    return FiniteOrIdentity(result);
}

NMatrix NMatrix::MakeOrtho(float left, float right, float top, float bottom, float zNear, float zFar)
{
    NMatrix result = ZeroMatrix();
    // Maps left to -1 and right to 1: with 0 and 800 the scale is 0.0025 and m[12] is -1.
    result.m[0] = 2.0f / (right - left);
    result.m[5] = 2.0f / (top - bottom);
    result.m[10] = 1.0f / (zNear - zFar);
    result.m[12] = (left + right) / (left - right);
    result.m[13] = (top + bottom) / (bottom - top);
    result.m[14] = zNear / (zNear - zFar);
    result.m[15] = 1.0f;
    return FiniteOrIdentity(result);
}

NMatrix NMatrix::MakeView(NVec3 const& position, NVec3 const& a, NVec3 const& b, NVec3 const& c)
{
    NMatrix result = ZeroMatrix();
    // Points ahead along a get a negative z, as MakePerspective expects. The three vectors should
    // be orthonormal, or the view also scales or skews.
    for (int i = 0; i < 3; ++i) {
        result.m[4 * i + 0] = -b[i];
        result.m[4 * i + 1] = c[i];
        result.m[4 * i + 2] = -a[i];
    }
    // Each sign is opposite to that of its column, so position itself maps to the origin.
    result.m[12] = b.Dot(position);
    result.m[13] = -c.Dot(position);
    result.m[14] = a.Dot(position);
    result.m[15] = 1.0f;
    return result;
}

// Vector-times-matrix forms: forward to the matrix-times-vector products above.

NVec2 NVec2::operator*(NMatrix const& m) const
{
    return m * *this;
}

NVec2& NVec2::operator*=(NMatrix const& m)
{
    *this = m * *this;
    return *this;
}

// The written order changes nothing: the vector is still a column, and m[3], m[7] and m[11]
// translate it.
NVec3 NVec3::operator*(NMatrix const& m) const
{
    return m * *this;
}

NVec3& NVec3::operator*=(NMatrix const& m)
{
    *this = m * *this;
    return *this;
}

// Not the row-vector product: a matrix from MakePerspective or MakeView must be transposed before
// it is applied this way.
NVec4 NVec4::operator*(NMatrix const& m) const
{
    return m * *this;
}

// The product returns a new vector, so every component is computed from the old values.
NVec4& NVec4::operator*=(NMatrix const& m)
{
    *this = m * *this;
    return *this;
}
