/*
 * Keeps two eyes on a focus with the same follow-window rule: the drawn camera, moved by Update
 * from render positions, and the step eye, moved by UpdateStepEye from game positions. Both hold
 * still while the focus is within the window, are dragged by its edge otherwise, and are finally
 * clamped to the area. The drawn camera's window can also be widened to the present gap after a
 * focus change, then shrunk over real time, so the view glides instead of jumping. The two eyes
 * share only the follow extents and the area, and each has its own focus handle that falls back to
 * the owner.
 */
#include "Cam2DComponent.h"

#include <algorithm>
#include <cmath>

#include "NBaseGame.h"
#include "NCamera.h"
#include "NCameraComponent.h"
#include "NDefFileNode.h"
#include "NEntity.h"
#include "NFacingComponent.h"
#include "NFixedStepClock.h"
#include "NSpatialComponent.h"
#include "PlayerWorld.h"
#include "World.h"

namespace {

// A difference that is not a number counts as no gap, so one bad position cannot lodge in the
// stored extents.
float Gap(float a, float b) {
    float const d = std::fabs(a - b);
    return std::isnan(d) ? 0.0f : d;
}

// Keeps the eye inside a camera area (top, bottom, left, right), half a view in from each edge.
void ClampToArea(float& x, float& y, float const area[4]) {
    // The upper limit is applied last and so wins when the area is smaller than the view. In a
    // room exactly 256 wide both limits are 128 and x cannot move at all.
    x = std::min(std::max(x, area[2] + Cam2DComponent::kHalfViewWidth), area[3] - Cam2DComponent::kHalfViewWidth);
    y = std::min(std::max(y, area[0] + Cam2DComponent::kHalfViewHeight), area[1] - Cam2DComponent::kHalfViewHeight);
}

float const* Area(bool previous) {
    // Without a world the one room at the origin is the area.
    static float const oneRoom[4] = {0.0f, 208.0f, 0.0f, 256.0f};
    // The order is top, bottom, left, right, as ClampToArea indexes it. The previous bounds serve
    // the room transition, which still frames the room being left.
    World const* const world = GetPlayerWorld();
    if (world == nullptr) return oneRoom;
    return previous ? world->previousViewBounds : world->viewBounds;
}

}  // namespace

Cam2DComponent::Cam2DComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}
Cam2DComponent::~Cam2DComponent() = default;

NHashedString Cam2DComponent::GetSerialDataTag() {
    static NHashedString const tag("Cam2D");
    return tag;
}

namespace {

struct SavedKeys {
    NHashedString extended{"bExtendedCamera"}, extents{"CameraExtents"}, smoothX{"bSmoothExtentsX"}, smoothY{"bSmoothExtentsY"},
        extendedExtents{"ExtendedExtents"};
};

// The writer and the reader share these names, so a key renamed here changes on both sides
// together. Saves already written would still hold the old name.
SavedKeys const& Keys() {
    static SavedKeys const keys;
    return keys;
}

}  // namespace

void Cam2DComponent::WriteSerialData(NDefFileNode& block) {
    SavedKeys const& k = Keys();
    WriteEZBool(block, k.extended, bExtendedCamera);
    WriteEZVec3(block, k.extents, CameraExtents);
    WriteEZBool(block, k.smoothX, bSmoothExtentsX);
    WriteEZBool(block, k.smoothY, bSmoothExtentsY);
    WriteEZVec2(block, k.extendedExtents, ExtendedExtents);
}

void Cam2DComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const extent("Extent"), vector("Vector"), x("X"), y("Y"), z("Z");
    NDefFileNode const* const v = node.GetChildByName(extent)->GetChildByName(vector);
    // This value is only the starting point: a CameraExtents key in the same node replaces it
    // below.
    CameraExtents = NVec3(v->GetKeyValue(x).ToFloat(), v->GetKeyValue(y).ToFloat(), v->GetKeyValue(z).ToFloat());
    // The saved state, each key only when present, so a definition may set them too.
    SavedKeys const& k = Keys();
    ReadEZBool(node, k.extended, bExtendedCamera);
    ReadEZVec3(node, k.extents, CameraExtents);
    ReadEZBool(node, k.smoothX, bSmoothExtentsX);
    ReadEZBool(node, k.smoothY, bSmoothExtentsY);
    ReadEZVec2(node, k.extendedExtents, ExtendedExtents);
    // A restore places the focus anew: the step eye starts again from where it puts him.
    bStepEyeKnown = false;
}

NCamera* Cam2DComponent::Camera() {
    NCameraComponent* const component = owner != nullptr ? owner->GetComponent<NCameraComponent>() : nullptr;
    return component != nullptr ? component->camera : nullptr;
}

NHandle Cam2DComponent::GetFocusHandle() const {
    // A focus whose object is gone resolves to null here, so the camera returns to the owner
    // without anyone clearing the handle.
    if (FocusEntity.GetObject() != nullptr) return FocusEntity;
    return owner != nullptr ? owner->GetHandle() : NHandle();
}

NVec3 Cam2DComponent::GetFocusPosition(bool previousFrame) {
    NSpatialComponent const* const spatial = FocusBody();
    if (spatial == nullptr) return NVec3();
    return previousFrame ? spatial->Render_Prev.Position : spatial->Render_Curr.Position;
}

// Finds where the drawn eye should go and updates the widened window on the way, so a call is not
// a pure query. It sets stillExtended only when extended is true, which is why callers give it a
// value first. A missing camera or body yields the zero vector, so callers check for them before
// using the result.
NVec3 Cam2DComponent::ComputeTarget(bool extended, bool& stillExtended) {
    NCamera* const camera = Camera();
    if (camera == nullptr || owner == nullptr || owner->GetComponent<NSpatialComponent>() == nullptr) return NVec3();
    NVec2 e(CameraExtents.x, CameraExtents.y);
    NVec3 const c = camera->GetPosition();
    NVec3 const p1 = GetFocusPosition(true), p0 = GetFocusPosition(false);
    float const dx = Gap(c.x, p1.x), dy = Gap(c.y, p1.y);
    if (extended) {
        // The widened window may shrink to the actual gap but never grows here. With a stored 60,
        // the eye at 100 and the focus last at 150, it becomes 50. If the focus is now at 153, the
        // eye moves only to 103.
        ExtendedExtents.x = std::min(ExtendedExtents.x, dx);
        ExtendedExtents.y = std::min(ExtendedExtents.y, dy);
        stillExtended = ExtendedExtents.x > e.x || ExtendedExtents.y > e.y;
        e.x = std::max(e.x, ExtendedExtents.x);
        e.y = std::max(e.y, ExtendedExtents.y);
        if (stillExtended) {
            // Sideways shrinking starts only for an owner with a facing component; vertical
            // shrinking starts for every owner.
            if (owner->GetComponent<NFacingComponent>() != nullptr) bSmoothExtentsX = true;
            bSmoothExtentsY = true;
        }
    } else {
        // Recording the present gap while the window is normal lets a later widening start from
        // where the eye really is.
        ExtendedExtents = NVec2(dx, dy);
        bSmoothExtentsX = bSmoothExtentsY = false;
    }
    // The eye changes only if it lies outside the window around the focus, and then only as far as
    // the nearer edge.
    float x = std::min(std::max(c.x, p0.x - e.x), p0.x + e.x);
    float y = std::min(std::max(c.y, p0.y - e.y), p0.y + e.y);
    ClampToArea(x, y, Area(false));
    return NVec3(x, y, c.z);
}

// Does the same for the second camera during a room move, clamped to the previous area. The offset
// is taken off the focus so that its place can be compared with that camera and area. A kept axis
// ignores the follow window but is still clamped to the area. The call also overwrites the stored
// gap and stops any smoothing.
NVec3 Cam2DComponent::ComputeTransitionTarget(NVec2 offset, bool keepX, bool keepY) {
    if (owner == nullptr || owner->GetComponent<NSpatialComponent>() == nullptr) return NVec3();
    NVec2 const e(CameraExtents.x, CameraExtents.y);
    PlayerGameLinks const& links = GetPlayerGameLinks();
    NCamera* const second = links.getSecondCamera != nullptr ? links.getSecondCamera() : nullptr;
    NVec3 const c = second != nullptr ? second->GetPosition() : NVec3();
    NVec3 const p1 = GetFocusPosition(true), p0 = GetFocusPosition(false);
    ExtendedExtents = NVec2(Gap(c.x, p1.x - offset.x), Gap(c.y, p1.y - offset.y));
    bSmoothExtentsX = bSmoothExtentsY = false;
    float x = keepX ? c.x : std::min(std::max(c.x, p0.x - offset.x - e.x), p0.x - offset.x + e.x);
    float y = keepY ? c.y : std::min(std::max(c.y, p0.y - offset.y - e.y), p0.y - offset.y + e.y);
    ClampToArea(x, y, Area(true));
    return NVec3(x, y, c.z);
}

void Cam2DComponent::Update(float dt) {
    NBaseGame* const game = NBaseGame::GetInstance();
    float const scale = game != nullptr ? game->GetTimeScale() : 1.0f;
    // Dividing by the time scale turns the step back into real time, so looks and shrinking keep
    // their pace in slow motion. A scale of zero gives no movement instead of a division by zero.
    float const real = scale > 0.0f ? dt / scale : 0.0f;
    NCamera* const camera = Camera();
    // The pan comes before ComputeTarget, whose window and area clamps then limit how far a look
    // can go.
    if (bLookActive && camera != nullptr) {
        NVec3 eye = camera->GetPosition();
        if (LookDirection == 2) eye.y -= kLookSpeed * real;
        else if (LookDirection == 1) eye.y += kLookSpeed * real;
        camera->SetPosition(eye);
    }
    if (camera != nullptr && owner != nullptr && owner->GetComponent<NSpatialComponent>() != nullptr) {
        bool still = bExtendedCamera;
        camera->SetPosition(ComputeTarget(bExtendedCamera, still));
        bExtendedCamera = still;
    }
    // The shrink follows the placement, so it takes effect at the next update. At 0.01 seconds a
    // width of 100 loses 1.0, while a width of 30 loses the minimum 0.48. Zero is the floor.
    if (bExtendedCamera) {
        if (bSmoothExtentsX) ExtendedExtents.x = std::max(0.0f, ExtendedExtents.x - std::max(kMinShrinkSpeed, ExtendedExtents.x) * real);
        if (bSmoothExtentsY) ExtendedExtents.y = std::max(0.0f, ExtendedExtents.y - std::max(kMinShrinkSpeed, ExtendedExtents.y) * real);
    }
}

void Cam2DComponent::SnapToFocus() {
    NCamera* const camera = Camera();
    if (camera != nullptr && owner != nullptr && owner->GetComponent<NSpatialComponent>() != nullptr) {
        NVec3 const p0 = GetFocusPosition(false);
        // Putting the eye on the focus first makes the window clamp in ComputeTarget do nothing,
        // leaving just the area clamp.
        camera->SetPosition(NVec3(p0.x, p0.y, kSnapDepth));
        bool still = false;
        camera->SetPosition(ComputeTarget(false, still));
    }
    bSmoothExtentsX = bSmoothExtentsY = false;
    bStepEyeKnown = false;
}

NSpatialComponent const* Cam2DComponent::FocusBody() const {
    NEntity* const focus = Cast<NEntity>(GetFocusHandle().GetObject());
    return focus != nullptr ? focus->GetComponent<NSpatialComponent>() : nullptr;
}

NSpatialComponent const* Cam2DComponent::StepFocusBody() const {
    NEntity* focus = Cast<NEntity>(StepFocusEntity.GetObject());
    // With the framed entity gone, the step eye goes back to the owner by itself.
    if (focus == nullptr) focus = owner;
    return focus != nullptr ? focus->GetComponent<NSpatialComponent>() : nullptr;
}

// The step eye is not restarted, so the next step drags it by the window from where it stands.
void Cam2DComponent::SetStepFocusEntity(NHandle focus) { StepFocusEntity = focus; }

// UpdateStepEye and GetStepEye both start from this, so asking before the first step gives the
// place that step begins from. Each axis falls back on its own to the current position if the
// earlier one is not finite.
NVec3 Cam2DComponent::StartingStepEye(NSpatialComponent const& focus) {
    // Where the focus stood as the step began, the place a restore or a snap gave him: however many steps of
    // no length a replay runs before its first, and whether its first moves him, the eye starts alike.
    NVec3 const at = focus.Game_Prev.Position, now = focus.Game_Curr.Position;
    float x = std::isfinite(at.x) ? at.x : now.x, y = std::isfinite(at.y) ? at.y : now.y;
    ClampToArea(x, y, Area(false));
    return NVec3(x, y, kSnapDepth);
}

void Cam2DComponent::UpdateStepEye() {
    NSpatialComponent const* const spatial = StepFocusBody();
    if (spatial == nullptr) return;
    NVec3 const p = spatial->Game_Curr.Position;
    // A position that is not finite leaves the eye and its stored area as they were, since the
    // clamps below would not reliably remove it.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    float const* const area = Area(false);
    if (!bStepEyeKnown) {
        StepEye = StartingStepEye(*spatial);
    } else if (!std::equal(area, area + 4, StepEyeArea)) {
        // Another area (a room entered): the eye starts on him there.
        StepEye = NVec3(p.x, p.y, kSnapDepth);
    }
    // The copy must follow the comparison above, or a change of area would never be noticed.
    std::copy(area, area + 4, StepEyeArea);
    bStepEyeKnown = true;
    // With a half-width of 16, an eye at 200 and a focus at 230, the eye moves to 214.
    float x = std::min(std::max(StepEye.x, p.x - CameraExtents.x), p.x + CameraExtents.x);
    float y = std::min(std::max(StepEye.y, p.y - CameraExtents.y), p.y + CameraExtents.y);
    ClampToArea(x, y, area);
    StepEye.x = x;
    StepEye.y = y;
}

bool Cam2DComponent::GetStepEye(NVec3& eye) const {
    if (bStepEyeKnown) {
        eye = StepEye;
        return true;
    }
    // Asked before the focus's first step since a restore or a snap: where that step will start it.
    NSpatialComponent const* const spatial = StepFocusBody();
    if (spatial == nullptr) return false;
    eye = StartingStepEye(*spatial);
    return true;
}

void Cam2DComponent::SetFocusEntity(NHandle focus) {
    // Naming the same focus again must not widen the window anew, so it returns early.
    if (focus.GetObject() == FocusEntity.GetObject()) return;
    FocusEntity = focus;
    if (NCamera* const camera = Camera()) {
        NVec3 const eye = camera->GetPosition();
        NVec3 const p1 = GetFocusPosition(true);
        // The handle is already changed, so this is the gap to the new focus. A window that wide
        // lets the next update leave the eye nearly where it is.
        ExtendedExtents = NVec2(std::fabs(eye.x - p1.x), std::fabs(eye.y - p1.y));
    }
    bExtendedCamera = true;
}

// Expects a call on each update while the key is held, since the delay is checked only here. A
// look first seen at 10.0 is still waiting at 10.4 and active at 10.5. Letting go resets the timer
// and stops the pan at once.
void Cam2DComponent::UpdateLook(int direction) {
    float const now = NFixedStepClock::GameTime();
    if (direction == 0) {
        LookStartTime = now;
        LookDirection = 0;
        bLookActive = false;
    } else if (direction == LookDirection) {
        if (now - LookStartTime > kLookDelay) bLookActive = true;
    } else {
        LookStartTime = now;
        LookDirection = direction;
    }
}
