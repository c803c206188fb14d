#pragma once
// The application's camera: a perspective camera whose aspect ratio follows the game resolution.

#include "NCamera.h"
#include "NResolutionSensitive.h"

class NResSensCamera : public NCamera, public NResolutionSensitive {
public:
    NResSensCamera(float fovDegrees, float aspect, float nearPlaneDistance, float farPlaneDistance);
    ~NResSensCamera() override;

    void OnResolutionChanged(int width, int height) override;  // aspect = width / height; a size without area leaves it
};
