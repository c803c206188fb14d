#pragma once
// 4 by 4 float matrix stored row by row: element [row][column] is m[4 * row + column].
//
// Two conventions meet here. The translation, perspective, orthographic and view builders put their
// translation-like terms in row 3 (m[12..14]), as for row vectors multiplied on the left, so in A * B
// the transform A applies first. The matrix-times-vector products treat the vector as a column and add
// the last column (m[3], m[7], m[11]) as the translation; the rotation builders produce that column form.
// Callers pick the operations that match the matrix they hold.

#include "NVec2.h"
#include "NVec3.h"
#include "NVec4.h"

class NMatrix {
public:
    float m[16];

    NMatrix();  // identity
    NMatrix(NVec4 const& row0, NVec4 const& row1, NVec4 const& row2, NVec4 const& row3);
    NMatrix(NMatrix const&) = default;
    NMatrix& operator=(NMatrix const&) = default;

    float& operator[](int i) { return m[i]; }        // element i = 4 * row + column; no range check
    float operator[](int i) const { return m[i]; }  // element i = 4 * row + column; no range check
    float& operator()(int row, int column) { return m[4 * row + column]; }
    float operator()(int row, int column) const { return m[4 * row + column]; }

    NMatrix operator+(NMatrix const& rhs) const;  // element-wise
    NMatrix operator-(NMatrix const& rhs) const;  // element-wise
    NMatrix operator*(NMatrix const& rhs) const;  // [i][j] = sum over k of this[i][k] * rhs[k][j]
    NMatrix operator*(float s) const;
    NMatrix operator/(float s) const;             // multiplies by 1 / s
    NMatrix& operator+=(NMatrix const& rhs);
    NMatrix& operator-=(NMatrix const& rhs);
    NMatrix& operator*=(NMatrix const& rhs);      // this = this * rhs
    NMatrix& operator*=(float s);
    NMatrix& operator/=(float s);                 // multiplies by 1 / s
    bool operator==(NMatrix const& rhs) const;    // exact element-wise comparison
    bool operator!=(NMatrix const& rhs) const { return !(*this == rhs); }

    NVec2 operator*(NVec2 const& v) const;  // the column (x, y, 1, 1): x' = m0 x + m1 y + m2 + m3, y' likewise with row 1
    NVec3 operator*(NVec3 const& v) const;  // column point: x' = m0 x + m1 y + m2 z + m3, and rows 1, 2 likewise
    NVec4 operator*(NVec4 const& v) const;  // each component is one row dotted with (x, y, z, w)

    NMatrix GetTranspose() const;
    float GetCofactor(int row, int column) const;  // signed 3 by 3 minor, sign (-1)^(row + column)
    float GetDeterminant() const;
    NMatrix GetInverse() const;                    // adjugate divided by the determinant; a singular matrix gives inf/NaN elements
    NVec3 GetScale() const;                        // lengths of the first three elements of rows 0, 1, 2
    NVec3 GetTranslation() const;                  // elements 12, 13, 14
    void GetAxes(NVec3& axis0, NVec3& axis1, NVec3& axis2) const;  // first three elements of rows 0, 1, 2

    static NMatrix MakeIdentity();
    static NMatrix MakeTranslation(NVec3 const& t);        // identity with m12, m13, m14 = t
    static NMatrix MakeScale(NVec3 const& s);              // diagonal s.x, s.y, s.z, 1
    static NMatrix MakeUniformScale(float s);              // diagonal s, s, s, 1
    static NMatrix MakeRotationX(float radians);
    static NMatrix MakeRotationY(float radians);
    static NMatrix MakeRotationZ(float radians);
    static NMatrix MakeRotationAxis(NVec3 const& axis, float radians);  // axis normalised first; a zero axis leaves only cos on the diagonal
    static NMatrix MakeRotationAxis(float radians, NVec3 const& axis) { return MakeRotationAxis(axis, radians); }
    static NMatrix MakeFromAxes(NVec3 const& a, NVec3 const& b, NVec3 const& c);  // rows 0, 1, 2 = a, b, c
    static NMatrix MakePlaneProjection(NVec3 const& n);    // upper 3 by 3 = I - n n^T
    static NMatrix MakeReflection(NVec3 const& n);         // upper 3 by 3 = I - 2 n n^T
    // Vertical fov in radians; below minAspect the horizontal angle of minAspect is held and the vertical view widens.
    // Both projections are the identity when the view has no width, height or depth (any element would not be finite).
    static NMatrix MakePerspective(float fovRadians, float aspect, float zNear, float zFar, float minAspect);
    static NMatrix MakeOrtho(float left, float right, float top, float bottom, float zNear, float zFar);
    // Columns 0, 1, 2 of the upper 3 by 3 = -b, c, -a; row 3 = (b.p, -(c.p), a.p, 1).
    static NMatrix MakeView(NVec3 const& position, NVec3 const& a, NVec3 const& b, NVec3 const& c);
};
