#pragma once
// Two-component float vector: a plain value type, copied freely; no operation reports errors.

#include <cmath>

struct NVec3;
struct NVec4;
class NMatrix;

struct NVec2 {
    float x = 0.0f;
    float y = 0.0f;

    NVec2() = default;
    NVec2(float x_, float y_) : x(x_), y(y_) {}
    NVec2(NVec3 const& v);  // x, y
    NVec2(NVec4 const& v);  // x, y

    float& operator[](int i) { return (&x)[i]; }        // 0 x, 1 y; no range check
    float operator[](int i) const { return (&x)[i]; }  // 0 x, 1 y; no range check

    NVec2 operator-() const { return NVec2(-x, -y); }
    NVec2 operator+(NVec2 const& v) const { return NVec2(x + v.x, y + v.y); }
    NVec2 operator-(NVec2 const& v) const { return NVec2(x - v.x, y - v.y); }
    NVec2 operator*(NVec2 const& v) const { return NVec2(x * v.x, y * v.y); }  // component-wise
    NVec2 operator/(NVec2 const& v) const { return NVec2(x / v.x, y / v.y); }  // component-wise
    NVec2 operator*(float s) const { return NVec2(x * s, y * s); }
    NVec2 operator/(float s) const { return NVec2(x / s, y / s); }
    NVec2& operator+=(NVec2 const& v) { x += v.x; y += v.y; return *this; }
    NVec2& operator-=(NVec2 const& v) { x -= v.x; y -= v.y; return *this; }
    NVec2& operator*=(NVec2 const& v) { x *= v.x; y *= v.y; return *this; }
    NVec2& operator/=(NVec2 const& v) { x /= v.x; y /= v.y; return *this; }
    NVec2& operator*=(float s) { x *= s; y *= s; return *this; }
    NVec2& operator/=(float s) { x /= s; y /= s; return *this; }
    bool operator==(NVec2 const& v) const { return x == v.x && y == v.y; }
    bool operator!=(NVec2 const& v) const { return !(*this == v); }

    NVec2 operator*(NMatrix const& m) const;  // m * (x, y, 1, 1), see NMatrix
    NVec2& operator*=(NMatrix const& m);      // this = m * this

    float Dot(NVec2 const& v) const { return x * v.x + y * v.y; }
    float Cross(NVec2 const& v) const { return x * v.y - y * v.x; }  // z of the 3D cross product
    float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }
    float Normalize() { float len = Length(); if (len > 0.0f) { x /= len; y /= len; } return len; }  // returns the old length; zero stays zero
    NVec2 GetNormalized() const { NVec2 v(*this); v.Normalize(); return v; }                         // zero gives zero
};

inline NVec2 operator*(float s, NVec2 const& v) { return v * s; }

#include "NVec3.h"
#include "NVec4.h"

inline NVec2::NVec2(NVec3 const& v) : x(v.x), y(v.y) {}
inline NVec2::NVec2(NVec4 const& v) : x(v.x), y(v.y) {}
