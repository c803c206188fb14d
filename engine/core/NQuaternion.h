#pragma once
// Rotation quaternion stored w, x, y, z (scalar part first); identity (1, 0, 0, 0) by default.

#include "NMatrix.h"
#include "NVec3.h"

class NQuaternion {
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    NQuaternion() = default;
    NQuaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}
    // Rotation of radians about axis: w = cos(a/2), vector = normalised axis * sin(a/2); a zero axis gives a zero vector part.
    // (The plain vector-and-scalar form is FromVector, so the two cannot be mixed up by argument order.)
    NQuaternion(NVec3 const& axis, float radians);
    NQuaternion(float x_, float y_, float z_);   // w = sqrt(1 - (x^2 + y^2 + z^2)); 0 when the vector part is longer than 1
    explicit NQuaternion(NMatrix const& m);      // from the rotation part (elements 0..10) of a column-form rotation

    static NQuaternion FromVector(NVec3 const& v, float w) { return NQuaternion(w, v.x, v.y, v.z); }  // (w, v.x, v.y, v.z)

    NQuaternion operator*(NQuaternion const& rhs) const;  // Hamilton product this x rhs
    NQuaternion& operator*=(NQuaternion const& rhs);      // this = this x rhs
    NQuaternion operator-() const { return NQuaternion(-w, -x, -y, -z); }
    bool operator==(NQuaternion const& q) const { return w == q.w && x == q.x && y == q.y && z == q.z; }
    bool operator!=(NQuaternion const& q) const { return !(*this == q); }

    float Dot(NQuaternion const& q) const { return w * q.w + x * q.x + y * q.y + z * q.z; }
    float Length() const;
    void Normalize();                             // in place; a zero quaternion stays zero
    NQuaternion GetConjugate() const { return NQuaternion(w, -x, -y, -z); }
    NQuaternion GetNormalizedConjugate() const;   // conjugate / length: the inverse of a unit quaternion; zero stays zero

    NMatrix GetMatrix(bool transposed = false);   // normalises this first, then the column-form rotation (transposed: row form)
    void GetAxes(NVec3& xAxis, NVec3& yAxis, NVec3& zAxis);  // images of the unit axes under GetMatrix(false); normalises this
    NVec3 GetXAxis();                             // image of (1, 0, 0); normalises this

    // Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc; the result is not renormalised.
    // Returns a unchanged when a and b match component by component.
    static NQuaternion Slerp(NQuaternion const& a, NQuaternion const& b, float t);
};
