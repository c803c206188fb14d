#pragma once
// Whether an entity lies wholly beyond a rectangle of the world (the camera's view, the room's area):
// its primary collision box and its current sprite frame are tested each on its own, and only when
// both lie beyond some watched edge is the entity outside. A part the entity lacks is never outside.
// The bounding component and the on-screen conditions share it. Main thread only.

#include "NVec3.h"

class NCamera;
class NEntity;

struct ViewRect {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;  // world pixels, y down
};

enum ViewEdge : unsigned {
    kViewEdgeLeft = 1,
    kViewEdgeRight = 2,
    kViewEdgeTop = 4,
    kViewEdgeBottom = 8,
    kViewEdgesAll = 15,
};

constexpr float kViewHalfWidth = 128.0f;   // half a room's 256 pixels
constexpr float kViewHalfHeight = 104.0f;  // half a room's 208 pixels

ViewRect CameraViewRect(NCamera const& camera, float margin);  // the camera's eye +- half a room, widened
// The same from the eye the fixed steps keep (the game's step view), for what a step decides by sight;
// false when the game keeps none (no game link, no player).
bool StepViewRect(float margin, ViewRect& rect);
// What play decides "on screen" by: the step view, or the drawn camera's view in a game that keeps no step
// view (the drawn camera follows the frames, so a step reading it would not replay alike); false with
// neither.
bool PlayViewRect(float margin, ViewRect& rect);

// Beyond a watched edge: strictly, so a part that touches an edge is still inside.
bool IsCollisionOutside(NEntity* entity, NVec3 const& position, ViewRect const& rect, unsigned edges);  // false without a primary primitive
bool IsSpriteOutside(NEntity* entity, NVec3 const& position, ViewRect const& rect, unsigned edges);     // false without an anim component
inline bool IsWhollyOutside(NEntity* entity, NVec3 const& position, ViewRect const& rect, unsigned edges) {
    return IsCollisionOutside(entity, position, rect, edges) && IsSpriteOutside(entity, position, rect, edges);
}
