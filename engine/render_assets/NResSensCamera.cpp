/*
 * Keeps a perspective camera's aspect ratio in step with the resolution announced to it.
 */
#include "NResSensCamera.h"

NResSensCamera::NResSensCamera(float fovDegrees, float aspect, float nearPlaneDistance, float farPlaneDistance)
    : NCamera(fovDegrees, aspect, nearPlaneDistance, farPlaneDistance) {}

NResSensCamera::~NResSensCamera() {}

void NResSensCamera::OnResolutionChanged(int width, int height) {
    // Also keeps a zero height out of the division.
    if (width <= 0 || height <= 0) return;
    SetAspectRatio(static_cast<float>(width) / static_cast<float>(height));
}
