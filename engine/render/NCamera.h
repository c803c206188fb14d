#pragma once
// A camera: an eye position, an orientation frame (view direction, right and up axes) and projection
// settings, turned into the view, projection and view-projection matrices that materials hand to
// shaders. Matrices take points as row vectors (translation in elements 12 to 14); view space is
// right-handed looking down -z, and both projections map depth to 0 at the near plane and 1 at the far.
//
// Setters and motion only store values and mark the camera dirty; the matrices and the right and up
// axes are rebuilt by Update, which every matrix query runs first.

#include "NMatrix.h"
#include "NVec3.h"
#include "NVec4.h"

// The engine's up direction, shared with physics: (0, 0, 1) until the game sets its own at start.
// Cameras that use the world up take it as the reference their right and up axes are built from.
extern NVec3 WorldUpVector;

class NCamera {
public:
    // Degrees to radians, as the camera stores a perspective field of view.
    static constexpr float kDegreesToRadians = 0.017453292f;
    // Pitch stops short of straight up or down (89 degrees), where the frame would flip.
    static constexpr float kDefaultPitchLimit = 1.553343f;

    NVec3 position;          // the eye; the origin at construction
    NVec3 direction;         // the view direction, (1, 0, 0) at construction; not normalised by Update
    NVec3 right;             // normalize(reference up x direction), rebuilt by Update
    NVec3 up;                // normalize(direction x right), rebuilt by Update
    NMatrix view;            // the matrices, rebuilt by Update
    NMatrix projection;
    NMatrix viewProjection;  // view x projection
    float fov;               // perspective: vertical angle in radians; orthographic: view height in world units
    float aspectRatio;       // width over height
    float nearPlane;
    float farPlane;
    float minAspectRatio;    // below it a perspective camera holds this aspect's horizontal angle; -1 never applies
    bool orthographic;       // false at construction
    bool pixelSnap;          // orthographic only: the view is built from the eye rounded to whole units in x and y
    bool useWorldUp;         // true: the reference up is WorldUpVector; false: the camera's own up
    float pitchLimit;        // radians above or below level that Pitch never passes
    bool dirty;              // the matrices must be rebuilt

    NCamera(float fovDegrees, float aspect, float nearPlaneDistance, float farPlaneDistance);  // a perspective camera at the origin, matrices built
    virtual ~NCamera();

    float SetFOV(float value);  // perspective: degrees, stored in radians; orthographic: the view height, stored as given. Returns the stored value
    float GetFOV() const { return fov; }
    void SetProjection(bool isOrthographic, float fovOrHeight);  // both stored as given (no degree conversion)
    void SetAspectRatio(float aspect);
    void SetMinAspectRatio(float aspect);
    void SetNearPlane(float distance);
    void SetFarPlane(float distance);
    void SetPixelSnap(bool snap);  // marks the camera dirty only when it is orthographic, the only case snapping changes
    void SetPosition(NVec3 const& eye);
    NVec3 const& GetPosition() const { return position; }
    void SetDirection(NVec3 const& dir);  // stored normalised; a zero vector stays zero
    void SetUp(NVec3 const& upAxis);      // stored normalised; a zero vector stays zero
    void LookAt(NVec3 const& target);     // direction = normalize(target - position)

    void MoveForward(float distance);                     // along the view direction
    void MoveRight(float distance);                       // along the right axis
    void MoveUp(float distance);                          // along the up axis
    void Translate(NVec3 const& offset);                  // position += offset
    void MoveAlong(NVec3 const& axis, float distance);    // position += axis x distance
    void MoveForwardLevel(float distance);                // along the view direction flattened onto the plane of the reference up
    void MoveSidewaysLevel(float distance);               // along normalize(reference up x direction)
    void MoveAlongWorldUp(float distance);                // along the reference up

    void Pitch(float radians);  // about the right axis; positive tilts toward the reference up; stops at pitchLimit
    void Yaw(float radians);    // about the reference up
    void Roll(float radians);   // the up axis about the view direction

    void Update();  // rebuilds the axes and matrices when dirty; nothing otherwise

    NMatrix GetViewMatrix();
    NMatrix GetProjectionMatrix();
    NMatrix GetViewProjMatrix();
    NVec3 Project(NVec3 const& worldPoint);    // through the view-projection, divided by w; (0, 0, 0) when w is 0 or the result is not finite
    NVec3 Unproject(NVec3 const& clipPoint);   // through the inverse view-projection, divided by w; (0, 0, 0) likewise
    // Orthographic: (y - h/2, y + h/2, x - w/2, x + w/2) around the unsnapped eye, h the view height and
    // w = h x aspect; all 0 for a perspective camera. Does not update.
    NVec4 GetOrthoBounds() const;

private:
    NVec3 GetReferenceUp() const;  // WorldUpVector or the own up, as useWorldUp says
};
