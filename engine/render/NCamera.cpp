#include "NCamera.h"

#include <cmath>

namespace {

// v turned by the angle about the unit axis (Rodrigues' formula).
NVec3 Rotate(NVec3 const& v, NVec3 const& axis, float radians) {
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
}

}  // namespace

NCamera::NCamera(float fovDegrees, float aspect, float nearPlaneDistance, float farPlaneDistance)
    : fov(fovDegrees * kDegreesToRadians), aspectRatio(aspect), nearPlane(nearPlaneDistance), farPlane(farPlaneDistance), orthographic(false),
      dirty(true), eye(0.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f), pitch(0.0f) {}

NCamera::~NCamera() {}

float NCamera::SetFOV(float value) {
    fov = orthographic ? value : value * kDegreesToRadians;
    dirty = true;
    return fov;
}

void NCamera::SetAspectRatio(float aspect) {
    aspectRatio = aspect;
    dirty = true;
}

void NCamera::MoveForward(float distance) {
    eye += forward * distance;
    dirty = true;
}

void NCamera::MoveRight(float distance) {
    eye += right * distance;
    dirty = true;
}

void NCamera::MoveUp(float distance) {
    eye += up * distance;
    dirty = true;
}

void NCamera::Yaw(float radians) {
    forward = Rotate(forward, up, radians).GetNormalized();
    right = Rotate(right, up, radians).GetNormalized();
    dirty = true;
}

void NCamera::Pitch(float radians) {
    float target = pitch + radians;
    if (target > kMaxPitch) target = kMaxPitch;
    if (target < -kMaxPitch) target = -kMaxPitch;
    float const turn = target - pitch;
    pitch = target;
    forward = Rotate(forward, right, turn).GetNormalized();
    up = Rotate(up, right, turn).GetNormalized();
    dirty = true;
}

void NCamera::Roll(float radians) {
    right = Rotate(right, forward, radians).GetNormalized();
    up = Rotate(up, forward, radians).GetNormalized();
    dirty = true;
}
