#pragma once
// A camera: eye, orientation and projection settings. The orientation is an orthonormal frame (view
// direction, right and up axes) that the movement and turning operations change; the matrices join
// it with the drawing of renderables.

#include "NVec3.h"

class NCamera {
public:
    // Degrees to radians, as the camera stores a perspective field of view.
    static constexpr float kDegreesToRadians = 0.017453292f;
    // Pitch stops short of straight up or down (89 degrees), where the frame would flip.
    static constexpr float kMaxPitch = 1.553343f;

    float fov;           // perspective: vertical angle in radians; orthographic: view height in world units
    float aspectRatio;   // width over height
    float nearPlane;
    float farPlane;
    bool orthographic;   // false at construction
    bool dirty;          // the matrices must be rebuilt
    NVec3 eye;           // the origin at construction
    NVec3 forward;       // view direction: +z at construction
    NVec3 right;         // +x at construction
    NVec3 up;            // +y at construction
    float pitch;         // radians above the horizon, within plus or minus kMaxPitch

    NCamera(float fovDegrees, float aspect, float nearPlaneDistance, float farPlaneDistance);  // a perspective camera at the origin
    virtual ~NCamera();

    float SetFOV(float value);  // perspective: degrees, stored in radians; orthographic: stored as given. Returns the stored value
    float GetFOV() const { return fov; }
    void SetAspectRatio(float aspect);

    void MoveForward(float distance);  // along the view direction
    void MoveRight(float distance);    // along the right axis
    void MoveUp(float distance);       // along the up axis
    void Yaw(float radians);           // about the up axis
    void Pitch(float radians);         // about the right axis, held within plus or minus kMaxPitch in all
    void Roll(float radians);          // about the view direction
};
