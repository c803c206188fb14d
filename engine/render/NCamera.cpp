#include "NCamera.h"

#include <cmath>

NVec3 WorldUpVector(0.0f, 0.0f, 1.0f);

namespace {

// A right angle in radians: the pitch limit is measured from level, its cosine test from the reference up.
constexpr float kHalfPi = 1.5707964f;

// The unit vector along v, or (0, 0, 0) when v has no usable length (zero, denormal or not finite).
NVec3 NormalizeOrZero(NVec3 const& v) {
    float const length = v.Length();
    if (!(length > 0.0f)) return NVec3();
    float const inverse = 1.0f / length;
    if (!std::isfinite(inverse)) return NVec3();
    NVec3 const result = v * inverse;
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z)) return NVec3();
    return result;
}

// v turned by the angle about the axis (the rotation builder's column form).
NVec3 Rotate(NVec3 const& v, NVec3 const& axis, float radians) { return NMatrix::MakeRotationAxis(axis, radians) * v; }

// (x, y, z, 1) as a row vector times m, divided by the resulting w. A point with w = 0 (on the eye
// plane of a perspective camera, or through a singular matrix) has no finite image: it gives zero
// rather than infinities and NaNs that would spread into whatever uses it.
NVec3 TransformPointDivided(NVec3 const& p, NMatrix const& m) {
    float out[4];
    for (int j = 0; j < 4; ++j) out[j] = p.x * m.m[j] + p.y * m.m[4 + j] + p.z * m.m[8 + j] + m.m[12 + j];
    if (out[3] == 0.0f) return NVec3();
    NVec3 const result(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
    if (!std::isfinite(result.x) || !std::isfinite(result.y) || !std::isfinite(result.z)) return NVec3();
    return result;
}

}  // namespace

NCamera::NCamera(float fovDegrees, float aspect, float nearPlaneDistance, float farPlaneDistance)
    : position(0.0f, 0.0f, 0.0f), direction(1.0f, 0.0f, 0.0f), right(0.0f, 1.0f, 0.0f), up(0.0f, 0.0f, 1.0f),
      fov(fovDegrees * kDegreesToRadians), aspectRatio(aspect), nearPlane(nearPlaneDistance), farPlane(farPlaneDistance),
      minAspectRatio(-1.0f), orthographic(false), pixelSnap(false), useWorldUp(true), pitchLimit(kDefaultPitchLimit), dirty(true) {
    Update();
}

NCamera::~NCamera() {}

NVec3 NCamera::GetReferenceUp() const { return useWorldUp ? WorldUpVector : up; }

float NCamera::SetFOV(float value) {
    fov = orthographic ? value : value * kDegreesToRadians;
    dirty = true;
    return fov;
}

void NCamera::SetProjection(bool isOrthographic, float fovOrHeight) {
    orthographic = isOrthographic;
    fov = fovOrHeight;
    dirty = true;
}

void NCamera::SetAspectRatio(float aspect) {
    aspectRatio = aspect;
    dirty = true;
}

void NCamera::SetMinAspectRatio(float aspect) {
    minAspectRatio = aspect;
    dirty = true;
}

void NCamera::SetNearPlane(float distance) {
    nearPlane = distance;
    dirty = true;
}

void NCamera::SetFarPlane(float distance) {
    farPlane = distance;
    dirty = true;
}

void NCamera::SetPixelSnap(bool snap) {
    pixelSnap = snap;
    if (orthographic) dirty = true;
}

void NCamera::SetPosition(NVec3 const& eye) {
    position = eye;
    dirty = true;
}

void NCamera::SetDirection(NVec3 const& dir) {
    direction = NormalizeOrZero(dir);
    dirty = true;
}

void NCamera::SetUp(NVec3 const& upAxis) {
    up = NormalizeOrZero(upAxis);
    dirty = true;
}

void NCamera::LookAt(NVec3 const& target) {
    direction = NormalizeOrZero(target - position);
    dirty = true;
}

void NCamera::MoveForward(float distance) {
    position += direction * distance;
    dirty = true;
}

void NCamera::MoveRight(float distance) {
    position += right * distance;
    dirty = true;
}

void NCamera::MoveUp(float distance) {
    position += up * distance;
    dirty = true;
}

void NCamera::Translate(NVec3 const& offset) {
    position += offset;
    dirty = true;
}

void NCamera::MoveAlong(NVec3 const& axis, float distance) {
    position += axis * distance;
    dirty = true;
}

void NCamera::MoveForwardLevel(float distance) {
    position += NormalizeOrZero(right.Cross(GetReferenceUp())) * distance;
    dirty = true;
}

void NCamera::MoveSidewaysLevel(float distance) {
    position += NormalizeOrZero(GetReferenceUp().Cross(direction)) * distance;
    dirty = true;
}

void NCamera::MoveAlongWorldUp(float distance) {
    position += GetReferenceUp() * distance;
    dirty = true;
}

void NCamera::Pitch(float radians) {
    NVec3 const refUp = GetReferenceUp();
    right = NormalizeOrZero(refUp.Cross(direction));
    NVec3 const candidate = NormalizeOrZero(Rotate(direction, right, -radians));
    float const limit = std::cos(kHalfPi - pitchLimit);
    float const height = candidate.Dot(refUp);
    // The up the current direction gives, not the stored one: several turns can come between two
    // updates (one per fixed step, one update per frame), and a stale up would let a candidate that
    // has passed over the vertical through the flip test.
    NVec3 const currentUp = NormalizeOrZero(direction.Cross(right));
    NVec3 const candidateUp = candidate.Cross(refUp).Cross(candidate);
    if (std::fabs(height) <= limit && candidateUp.Dot(currentUp) >= 0.0f) {
        direction = candidate;
    } else {
        // Stop at the limit on the side the candidate went.
        NVec3 const level = NormalizeOrZero(right.Cross(refUp));
        float const stop = height > 0.0f ? -pitchLimit : pitchLimit;
        direction = NormalizeOrZero(Rotate(level, right, stop));
    }
    dirty = true;
}

void NCamera::Yaw(float radians) {
    direction = NormalizeOrZero(Rotate(direction, GetReferenceUp(), radians));
    dirty = true;
}

void NCamera::Roll(float radians) {
    up = NormalizeOrZero(Rotate(up, direction, radians));
    dirty = true;
}

void NCamera::Update() {
    if (!dirty) return;
    dirty = false;

    NVec3 const refUp = GetReferenceUp();
    right = NormalizeOrZero(refUp.Cross(direction));
    up = NormalizeOrZero(direction.Cross(right));

    NVec3 eye = position;
    if (orthographic && pixelSnap) {
        // Whole-unit eye so that sprites snapped the same way land on whole pixels.
        eye.x = std::floor(eye.x + 0.5f);
        eye.y = std::floor(eye.y + 0.5f);
    }
    view = NMatrix::MakeView(eye, direction, right, up);

    if (orthographic) {
        float const height = fov;
        float const width = height * aspectRatio;
        projection = NMatrix::MakeOrtho(-width / 2.0f, width / 2.0f, height / 2.0f, -height / 2.0f, nearPlane, farPlane);
    } else {
        projection = NMatrix::MakePerspective(fov, aspectRatio, nearPlane, farPlane, minAspectRatio);
    }

    viewProjection = view * projection;
}

NMatrix NCamera::GetViewMatrix() {
    Update();
    return view;
}

NMatrix NCamera::GetProjectionMatrix() {
    Update();
    return projection;
}

NMatrix NCamera::GetViewProjMatrix() {
    Update();
    return viewProjection;
}

NVec3 NCamera::Project(NVec3 const& worldPoint) {
    Update();
    return TransformPointDivided(worldPoint, viewProjection);
}

NVec3 NCamera::Unproject(NVec3 const& clipPoint) {
    Update();
    return TransformPointDivided(clipPoint, viewProjection.GetInverse());
}

NVec4 NCamera::GetOrthoBounds() const {
    if (!orthographic) return NVec4(0.0f, 0.0f, 0.0f, 0.0f);
    float const height = fov;
    float const width = height * aspectRatio;
    return NVec4(position.y - height / 2.0f, position.y + height / 2.0f, position.x - width / 2.0f, position.x + width / 2.0f);
}
