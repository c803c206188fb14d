/*
 * Turns an eye position into a view rectangle and tests an entity's two extents against it. Every
 * rectangle comes from RectAround, whether the eye is the step's or the camera's, so both sources
 * share one size. Both entity tests reduce their shape to a minimum and maximum corner and hand it
 * to Outside, which holds the one rule for edges. The position comes from the caller, so a place
 * can be tested before the entity stands there.
 */
#include "ViewBounds.h"

#include "GameServices.h"
#include "NAnimComponent.h"
#include "NCamera.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NEntity.h"
#include "NMatrix.h"

namespace {

// One watched edge is enough, and edges of 0 gives false for any box. With rect.left at 100, a box
// whose maxX is 100 is still inside and one at 99.5 is outside.
bool Outside(float minX, float minY, float maxX, float maxY, ViewRect const& rect, unsigned edges) {
    return ((edges & kViewEdgeLeft) != 0 && maxX < rect.left) || ((edges & kViewEdgeRight) != 0 && minX > rect.right) ||
           ((edges & kViewEdgeTop) != 0 && maxY < rect.top) || ((edges & kViewEdgeBottom) != 0 && minY > rect.bottom);
}

// An eye at (128, 104) with a margin of 16 gives left -16, right 272, top -16 and bottom 224. A
// negative margin narrows the rectangle.
ViewRect RectAround(NVec3 const& eye, float margin) {
    ViewRect rect;
    rect.left = eye.x - kViewHalfWidth - margin;
    rect.right = eye.x + kViewHalfWidth + margin;
    rect.top = eye.y - kViewHalfHeight - margin;
    rect.bottom = eye.y + kViewHalfHeight + margin;
    return rect;
}

}  // namespace

ViewRect CameraViewRect(NCamera const& camera, float margin) { return RectAround(camera.GetPosition(), margin); }

bool StepViewRect(float margin, ViewRect& rect) {
    GameServices const& services = GetGameServices();
    NVec3 eye;
    // The link is optional, so it is checked before the call. On failure rect keeps what the
    // caller had in it, here and in PlayViewRect.
    if (services.getStepViewEye == nullptr || !services.getStepViewEye(eye)) return false;
    rect = RectAround(eye, margin);
    return true;
}

bool PlayViewRect(float margin, ViewRect& rect) {
    if (StepViewRect(margin, rect)) return true;
    GameServices const& services = GetGameServices();
    NCamera* const camera = services.getCamera != nullptr ? services.getCamera() : nullptr;
    if (camera == nullptr) return false;
    rect = CameraViewRect(*camera, margin);
    return true;
}

bool IsCollisionOutside(NEntity* entity, NVec3 const& position, ViewRect const& rect, unsigned edges) {
    NCollisionComponent* const collision = entity != nullptr ? entity->GetComponent<NCollisionComponent>() : nullptr;
    NCollisionInterface* const primitive = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
    if (primitive == nullptr) return false;
    // The sweep starts and ends at the same position, so the box covers no motion, only the
    // primitive as it would stand there.
    NAABB const box = primitive->GetSweptBounds(position, position, NCollisionInterface::kBoundsWithMargin | NCollisionInterface::kBoundsWithLocalOffset);
    return Outside(box.min.x, box.min.y, box.max.x, box.max.y, rect, edges);
}

bool IsSpriteOutside(NEntity* entity, NVec3 const& position, ViewRect const& rect, unsigned edges) {
    NAnimComponent* const anim = entity != nullptr ? entity->GetComponent<NAnimComponent>() : nullptr;
    if (anim == nullptr) return false;
    // The frame's scale serves as the sprite's full size and its translation as the offset of the
    // centre. Position x 50, offset 4 and width 16 give a span from 46 to 62.
    NMatrix const frame = anim->ApplyFrameTransform();
    NVec3 const size = frame.GetScale();
    NVec3 const offset = frame.GetTranslation();
    float const cx = position.x + offset.x, cy = position.y + offset.y;
    return Outside(cx - size.x * 0.5f, cy - size.y * 0.5f, cx + size.x * 0.5f, cy + size.y * 0.5f, rect, edges);
}
