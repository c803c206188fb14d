/*
 * Lets a body take hold of ladder tiles, draws it towards the ladder's middle as it climbs and
 * lets go when no ladder is left. The playing "Climb" animation is itself the climbing state:
 * TryGrab starts it, StopClimbing ends it and IsClimbing asks for it, so stopping that animation
 * elsewhere also ends the climb. Every test turns the body's collision bounds into tile columns
 * and rows and asks the world about each tile. Rows grow downwards, so an extra row lies under the
 * feet.
 */
#include "ClimbComponent.h"

#include <algorithm>
#include <cmath>

#include "NAnimComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NPhysicsComponent.h"
#include "NSpatialComponent.h"
#include "PlayerWorld.h"
#include "TileTypes.h"
#include "World.h"

namespace {

NHashedString const& ClimbName() {
    static NHashedString const name("Climb");
    return name;
}

// Tiles are 8 units wide. The floor matters left of zero, where -3 must give tile -1; a bare cast
// would give 0.
int32_t TileOf(float v) { return static_cast<int32_t>(std::floor(v * 0.125f)); }

// A body whose side only touches a tile column, or overlaps it by less than a walk's rounding, does not
// stand in it. Taking the tile of each side as it lies counted the column the right side touched but not the
// one the left side touched, so a ladder was taken hold of a pixel farther from its left than from its right.
constexpr float kTouchTolerance = 1.0f / 128.0f;

// The tile columns the bounds overlap, first to last (none when first > last).
void OverlappedColumns(NAABB const& b, int32_t& first, int32_t& last) {
    // Bounds from 8 to 24 give columns 1 and 2; column 3, merely touched at 24, is left out.
    first = TileOf(b.min.x + kTouchTolerance);
    last = TileOf(b.max.x - kTouchTolerance);
}

bool IsLadder(World const* world, int32_t tx, int32_t ty) {
    if (world == nullptr) return false;
    RoomCoord const room = world->GetCurrentRoom();
    return world->GetTileTypeAt(RoomCoordX(room), RoomCoordY(room), tx, ty, world->currentRect) == PM_XTT_Ladder;
}

// The part of v along the world's up vector, or v itself while up is zero.
NVec3 AlongUp(NVec3 const& v) {
    NVec3 const u = WorldUpVector;
    float const uu = u.Dot(u);
    // While up is zero the whole vector counts as vertical, so Update finds no sideways part and
    // does not align the body.
    return uu > 0.0f ? u * (v.Dot(u) / uu) : v;
}

}  // namespace


ClimbComponent::ClimbComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}
ClimbComponent::~ClimbComponent() = default;

NHashedString ClimbComponent::GetSerialDataTag() {
    static NHashedString const tag("Climb");
    return tag;
}

bool ClimbComponent::Bounds(bool padded, NAABB& out) {
    if (owner == nullptr) return false;
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    NCollisionInterface* const primary = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
    if (primary == nullptr || spatial == nullptr) return false;
    NVec3 const p = spatial->Game_Curr.Position;
    // Sweeping from a point to itself gives the bounds of the body at rest. The padded form adds
    // the margin and local offset, so it can reach other tiles than the plain form.
    out = primary->GetSweptBounds(p, p, padded ? NCollisionInterface::kBoundsWithMargin | NCollisionInterface::kBoundsWithLocalOffset : 0);
    return true;
}

// Searches from the body's top row down to extraRows below its bottom row, or that last row alone
// with fromBottom. For a body from y 76 to 100 with one extra row, that is rows 9 to 13, or just
// row 13.
bool ClimbComponent::TouchesLadder(uint8_t extraRows, bool fromBottom) {
    NAABB b;
    World const* const world = GetPlayerWorld();
    if (world == nullptr || !Bounds(false, b)) return false;
    int32_t const last = TileOf(b.max.y) + extraRows;
    int32_t const first = fromBottom ? last : TileOf(b.min.y);
    int32_t left = 0, right = 0;
    OverlappedColumns(b, left, right);
    for (int32_t x = left; x <= right; ++x) {
        for (int32_t y = first; y <= last; ++y) {
            if (IsLadder(world, x, y)) return true;
        }
    }
    return false;
}

bool ClimbComponent::TryGrab(bool down) {
    // Going down looks only at the row under the feet, so a body standing on top of a ladder can
    // climb onto it. Otherwise the ladder must overlap the body itself.
    bool const found = TouchesLadder(down ? 1 : 0, down);
    if (found) {
        // A found ladder proves there is an owner, as Bounds fails without one. With no animation
        // component the result is still true, though IsClimbing stays false.
        if (NAnimComponent* const anim = owner->GetComponent<NAnimComponent>()) anim->Play(ClimbName(), false, -1.0f);
    }
    return found;
}

void ClimbComponent::StopClimbing() {
    NAnimComponent* const anim = owner != nullptr ? owner->GetComponent<NAnimComponent>() : nullptr;
    if (anim != nullptr) anim->Stop(ClimbName(), true);
}

bool ClimbComponent::IsClimbing() {
    NAnimComponent* const anim = owner != nullptr ? owner->GetComponent<NAnimComponent>() : nullptr;
    return anim != nullptr && anim->IsPlaying(ClimbName());
}

NVec3 ClimbComponent::GetAlignedPosition(uint8_t extraRows) {
    NSpatialComponent* const spatial = owner != nullptr ? owner->GetComponent<NSpatialComponent>() : nullptr;
    NAABB b;
    if (spatial == nullptr || !Bounds(true, b)) return spatial != nullptr ? spatial->Game_Curr.Position : NVec3();
    World const* const world = GetPlayerWorld();
    int32_t const l = TileOf(b.min.x), r = TileOf(b.max.x);
    int cl = 0, cr = 0;
    for (int32_t y = TileOf(b.min.y); y <= TileOf(b.max.y) + extraRows; ++y) {
        cl += IsLadder(world, l, y) ? 1 : 0;
        cr += IsLadder(world, r, y) ? 1 : 0;
    }
    NVec3 p = spatial->Game_Curr.Position;
    // The sides show where a ladder two columns wide lies. For a body over columns 4 to 6, a
    // ladder in 4 and 5 gives x 40 and one in 5 and 6 gives 48, the line between its two columns.
    // If both sides or neither touch, x goes to the nearest multiple of 8, so 43 becomes 40.
    if (cl > 0 && cr == 0) p.x = 8.0f * static_cast<float>(r) - 8.0f;
    else if (cl == 0 && cr > 0) p.x = 8.0f * static_cast<float>(l) + 16.0f;
    else p.x = 8.0f * std::floor((p.x + 4.0f) * 0.125f);
    return p;
}

void ClimbComponent::Update(float dt) {
    // Passing this check also proves that the owner exists, so it is used below without a test.
    if (!IsClimbing()) return;
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    NVec3 const d = GetAlignedPosition(1) - spatial->Game_Curr.Position;
    NVec3 const lateral = d - AlongUp(d);
    NVec3 const v = spatial->Game_Curr.Velocity;
    // At rest or moving down, the row under the feet still counts as ladder; moving up, only the
    // rows the body overlaps do.
    if (!TouchesLadder(v.y >= 0.0f ? 1 : 0, false)) {
        // Off the ladder: a body without air control must not drift on with the climb's inertia.
        if (NPhysicsComponent* const physics = owner->GetComponent<NPhysicsComponent>()) {
            if (physics->MyConstants.bHasAirFriction && std::fabs(physics->MyConstants.AirFriction) <= NPhysicsComponent::kNoAirFriction) physics->KillInertia();
        }
        StopClimbing();
        return;
    }
    float const speed = v.Length();
    // A body at rest has no direction, so it fails the test below and is not pulled sideways.
    NVec3 m = speed > 0.0f ? v * (1.0f / speed) : NVec3();
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.z)) m = NVec3();
    NVec3 const mv = AlongUp(m);
    // The squared length of the vertical part tells how far the motion follows the ladder. The
    // share is capped at 1, so a long step lands on the line and never beyond it; at a share of
    // 0.25, an offset of 4 closes by 1.
    if (mv.Dot(mv) > kMostlyVertical) spatial->Game_Curr.Position += lateral * std::min(std::max(kAlignRate * dt, 0.0f), 1.0f);
}

bool ClimbComponent::IsAtLadderTop() {
    if (!IsClimbing()) return false;
    NAABB b;
    World const* const world = GetPlayerWorld();
    if (world == nullptr || !Bounds(true, b)) return false;
    int32_t const l = TileOf(b.min.x), r = TileOf(b.max.x), top = TileOf(b.min.y), bottom = TileOf(b.max.y);
    if (l > r) return false;
    bool upper = false, nearby = false;
    for (int32_t x = l; x <= r; ++x) {
        for (int32_t y = top; y <= bottom + 1; ++y) {
            if (!IsLadder(world, x, y)) continue;
            nearby = true;
            // The top is reached when ladder is near but none lies two or more rows above the
            // bottom row. With the bottom in row 12, a ladder starting at row 11 counts as the
            // top, while one starting at row 10 does not.
            if (y <= bottom - 2) upper = true;
        }
    }
    return nearby && !upper;
}
