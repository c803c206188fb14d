#pragma once
// Four-component float vector: a plain value type, copied freely; no operation reports errors.

#include <cmath>

struct NVec2;
struct NVec3;
class NMatrix;

struct NVec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    NVec4() = default;
    NVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    NVec4(NVec2 const& v);                    // x, y, 0, 0
    NVec4(NVec2 const& v, float z, float w);  // x, y, z, w
    NVec4(NVec3 const& v);                    // x, y, z, 0
    NVec4(NVec3 const& v, float w);           // x, y, z, w

    float& operator[](int i) { return (&x)[i]; }        // 0 x .. 3 w; no range check
    float operator[](int i) const { return (&x)[i]; }  // 0 x .. 3 w; no range check

    NVec4 operator-() const { return NVec4(-x, -y, -z, -w); }
    NVec4 operator+(NVec4 const& v) const { return NVec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    NVec4 operator-(NVec4 const& v) const { return NVec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    NVec4 operator*(NVec4 const& v) const { return NVec4(x * v.x, y * v.y, z * v.z, w * v.w); }  // component-wise
    NVec4 operator/(NVec4 const& v) const { return NVec4(x / v.x, y / v.y, z / v.z, w / v.w); }  // component-wise
    NVec4 operator*(float s) const { return NVec4(x * s, y * s, z * s, w * s); }
    NVec4 operator/(float s) const { return NVec4(x / s, y / s, z / s, w / s); }
    NVec4& operator+=(NVec4 const& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    NVec4& operator-=(NVec4 const& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    NVec4& operator*=(NVec4 const& v) { x *= v.x; y *= v.y; z *= v.z; w *= v.w; return *this; }
    NVec4& operator/=(NVec4 const& v) { x /= v.x; y /= v.y; z /= v.z; w /= v.w; return *this; }
    NVec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    NVec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    bool operator==(NVec4 const& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(NVec4 const& v) const { return !(*this == v); }

    NVec4 operator*(NMatrix const& m) const;  // m * (x, y, z, w), see NMatrix
    NVec4& operator*=(NMatrix const& m);      // this = m * this

    float Dot(NVec4 const& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(LengthSquared()); }
    float Normalize() { float len = Length(); if (len > 0.0f) { x /= len; y /= len; z /= len; w /= len; } return len; }  // returns the old length; zero stays zero
    NVec4 GetNormalized() const { NVec4 v(*this); v.Normalize(); return v; }                                             // zero gives zero
};

inline NVec4 operator*(float s, NVec4 const& v) { return v * s; }

#include "NVec2.h"
#include "NVec3.h"

inline NVec4::NVec4(NVec2 const& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
inline NVec4::NVec4(NVec2 const& v, float z_, float w_) : x(v.x), y(v.y), z(z_), w(w_) {}
inline NVec4::NVec4(NVec3 const& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
inline NVec4::NVec4(NVec3 const& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
