#pragma once
// A camera: eye, orientation and projection settings. So far it keeps the projection settings that
// the application's settings change (the field of view); position, orientation and the matrices
// join it later.

class NCamera {
public:
    // Degrees to radians, as the camera stores a perspective field of view.
    static constexpr float kDegreesToRadians = 0.017453292f;

    float fov;           // perspective: vertical angle in radians; orthographic: view height in world units
    float aspectRatio;   // width over height
    float nearPlane;
    float farPlane;
    bool orthographic;   // false at construction
    bool dirty;          // the matrices must be rebuilt

    NCamera(float fovDegrees, float aspect, float nearPlaneDistance, float farPlaneDistance);  // a perspective camera
    virtual ~NCamera();

    float SetFOV(float value);  // perspective: degrees, stored in radians; orthographic: stored as given. Returns the stored value
    float GetFOV() const { return fov; }
    void SetAspectRatio(float aspect);
};
