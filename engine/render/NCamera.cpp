#include "NCamera.h"

NCamera::NCamera(float fovDegrees, float aspect, float nearPlaneDistance, float farPlaneDistance)
    : fov(fovDegrees * kDegreesToRadians), aspectRatio(aspect), nearPlane(nearPlaneDistance), farPlane(farPlaneDistance), orthographic(false), dirty(true) {}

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
