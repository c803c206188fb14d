#pragma once
// Three-component float vector: a plain value type, copied freely; no operation reports errors.

#include <cmath>

struct NVec2;
struct NVec4;
class NMatrix;

struct NVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    NVec3() = default;
    NVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    NVec3(NVec2 const& v);           // x, y, 0
    NVec3(NVec2 const& v, float z);  // x, y, z
    NVec3(NVec4 const& v);           // x, y, z

    float& operator[](int i) { return (&x)[i]; }        // 0 x .. 2 z; no range check
    float operator[](int i) const { return (&x)[i]; }  // 0 x .. 2 z; no range check

    NVec3 operator-() const { return NVec3(-x, -y, -z); }
    NVec3 operator+(NVec3 const& v) const { return NVec3(x + v.x, y + v.y, z + v.z); }
    NVec3 operator-(NVec3 const& v) const { return NVec3(x - v.x, y - v.y, z - v.z); }
    NVec3 operator*(NVec3 const& v) const { return NVec3(x * v.x, y * v.y, z * v.z); }  // component-wise
    NVec3 operator/(NVec3 const& v) const { return NVec3(x / v.x, y / v.y, z / v.z); }  // component-wise
    NVec3 operator*(float s) const { return NVec3(x * s, y * s, z * s); }
    NVec3 operator/(float s) const { return NVec3(x / s, y / s, z / s); }
    NVec3& operator+=(NVec3 const& v) { x += v.x; y += v.y; z += v.z; return *this; }
    NVec3& operator-=(NVec3 const& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    NVec3& operator*=(NVec3 const& v) { x *= v.x; y *= v.y; z *= v.z; return *this; }
    NVec3& operator/=(NVec3 const& v) { x /= v.x; y /= v.y; z /= v.z; return *this; }
    NVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    NVec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    bool operator==(NVec3 const& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(NVec3 const& v) const { return !(*this == v); }

    NVec3 operator*(NMatrix const& m) const;  // m * (x, y, z) as a point, see NMatrix
    NVec3& operator*=(NMatrix const& m);      // this = m * this

    float Dot(NVec3 const& v) const { return x * v.x + y * v.y + z * v.z; }
    NVec3 Cross(NVec3 const& v) const { return NVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    float Normalize() { float len = Length(); if (len > 0.0f) { x /= len; y /= len; z /= len; } return len; }  // returns the old length; zero stays zero
    NVec3 GetNormalized() const { NVec3 v(*this); v.Normalize(); return v; }                                   // zero gives zero
};

inline NVec3 operator*(float s, NVec3 const& v) { return v * s; }

#include "NVec2.h"
#include "NVec4.h"

inline NVec3::NVec3(NVec2 const& v) : x(v.x), y(v.y), z(0.0f) {}
inline NVec3::NVec3(NVec2 const& v, float z_) : x(v.x), y(v.y), z(z_) {}
inline NVec3::NVec3(NVec4 const& v) : x(v.x), y(v.y), z(v.z) {}
