/*
 * Walks an entity over a square grid as a small state machine driven by Step. One call may finish
 * a step, check whether it left the region, start the next step and move along it, so held input
 * walks without a pause. Starting a step depends on a collision probe ahead, and leaving a region
 * is handed to a game service together with the crossed edge's link.
 */
#include "OverworldComponent.h"

#include <cmath>

#include "GameServices.h"
#include "NAnimComponent.h"
#include "NCollisionComponent.h"
#include "NCollisionInterface.h"
#include "NCollisionSpace.h"
#include "NEntity.h"
#include "NSpatialComponent.h"
#include "World.h"

OverworldComponent::OverworldComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

OverworldComponent::~OverworldComponent() = default;

NHashedString OverworldComponent::GetSerialDataTag() {
    static NHashedString const tag("Overworld");
    return tag;
}

// Rounds to the nearest centre, halfway values going up: 30 gives floor(1.375 + 0.5) = 1 and so
// 24, and 16 also gives 24.
float OverworldComponent::SnapToSquareCentre(float v) { return std::floor((v - 8.0f) * 0.0625f + 0.5f) * kSquare + 8.0f; }

NVec2 OverworldComponent::ChooseDirection(NVec2 input) {
    static NVec2 const compass[4] = {NVec2(0.0f, 1.0f), NVec2(0.0f, -1.0f), NVec2(1.0f, 0.0f), NVec2(-1.0f, 0.0f)};
    NVec2 best;
    float bestDot = 0.0f;
    for (NVec2 const& d : compass) {
        float const dot = d.x * input.x + d.y * input.y;
        // Strictly greater, so a tie keeps the earlier entry: (0.7, 0.7) chooses south over east,
        // and zero input leaves best at (0, 0).
        if (dot > bestDot) {
            bestDot = dot;
            best = d;
        }
    }
    return best;
}

void OverworldComponent::Step(float dt, NVec2 input) {
    if (owner == nullptr) return;
    // The value before the subtraction decides: with a dt of 0.1 the first two calls ignore input
    // and the third accepts it.
    float const holdOff = inputHoldOff;
    inputHoldOff = holdOff - dt;
    if (holdOff > 0.0f) input = NVec2();
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    // Completion is noticed on the call after the one that reached the target, so the walker
    // already stands on it when the region is checked. Time beyond the duration is not carried
    // into the next step.
    if (state == kStepping && stepElapsed >= stepDuration) {
        state = kStanding;
        if (NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>()) collision->EnableCollision(true);
        CheckLeaveRegion();
    }
    if (state == kStanding && input.x * input.x + input.y * input.y > 0.0f) {
        facing = ChooseDirection(input);
        // Read after the region check, which may have moved the owner to another room.
        NVec3 const position = spatial != nullptr ? spatial->Game_Curr.Position : NVec3();
        bool const free = ProbeIsFree(position, facing);
        PlayFacingAnimation();
        if (free && spatial != nullptr) {
            state = kStepping;
            stepElapsed = 0.0f;
            stepStart = NVec2(position.x, position.y);
            // Snapping both axes brings a walker that stands off the grid back onto it: from (27,
            // 90) a step east ends at (40, 88).
            stepTarget = NVec2(SnapToSquareCentre(position.x + facing.x * kSquare), SnapToSquareCentre(position.y + facing.y * kSquare));
        }
    }
    if (state == kStepping) {
        stepElapsed += dt;
        // A duration of zero or less completes the step within the same call instead of dividing
        // by it.
        float t = stepDuration > 0.0f ? stepElapsed / stepDuration : 1.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        if (spatial != nullptr) {
            // Computed from the two end points each time, so rounding errors do not build up and t
            // = 1 lands on the target.
            spatial->Game_Curr.Position = NVec3(stepStart.x + (stepTarget.x - stepStart.x) * t, stepStart.y + (stepTarget.y - stepStart.y) * t, 0.0f);
            // The position was written directly, so the collision shapes must be told.
            spatial->NotifyPrimitivesMoved();
        }
    }
}

// True when the sweep from position towards direction meets nothing that blocks; an owner without
// a collision shape is free to walk anywhere.
bool OverworldComponent::ProbeIsFree(NVec3 const& position, NVec2 direction) {
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    NCollisionInterface* const primitive = collision != nullptr ? collision->GetPrimaryPrimitive() : nullptr;
    if (primitive == nullptr) return true;
    float const length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    float const scale = length > 0.0f ? kProbeReach / length : 0.0f;
    NVec3 const to = position + NVec3(direction.x * scale, direction.y * scale, 0.0f);
    static NUtilVector<NCollisionResult> results;
    // The list is shared between calls to reuse its storage, so old hits must be cleared first.
    results.setSize(0);
    uint64_t const flags = 0, mask = collision->sweepMask & ~kProbeIgnoredMask;
    return NCollisionSpace::GetInstance()->Sweep(results, primitive, position, to, &flags, &mask);
}

void OverworldComponent::PlayFacingAnimation() {
    NAnimComponent* const anim = owner->GetComponent<NAnimComponent>();
    if (anim == nullptr) return;
    static NHashedString const north("North"), south("South"), west("West"), east("East");
    NHashedString const* sequence = nullptr;
    // North is negative y. The (0, 0) facing matches no branch and leaves the current animation
    // playing.
    if (facing.y < -kDiagonal) {
        sequence = &north;
    } else if (facing.y > kDiagonal) {
        sequence = &south;
    } else if (facing.x < -kDiagonal) {
        sequence = &west;
    } else if (facing.x > kDiagonal) {
        sequence = &east;
    }
    if (sequence == nullptr) return;
    anim->StopAll(true);
    anim->Play(*sequence, false, -1.0f);
}

void OverworldComponent::CheckLeaveRegion() {
    NSpatialComponent* const spatial = owner->GetComponent<NSpatialComponent>();
    GameServices const& services = GetGameServices();
    World* const world = services.getWorld != nullptr ? services.getWorld() : nullptr;
    if (spatial == nullptr || world == nullptr) return;
    // A copy, wrapped below into the destination's coordinates (x 264 becomes 8, y -8 becomes
    // 200), while x and y keep the unwrapped values.
    NVec3 position = spatial->Game_Curr.Position;
    float const x = position.x, y = position.y;
    // Casting a non-finite value to an integer is undefined, and an infinite one would never leave
    // the wrapping loops.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // How many 256 by 208 regions the position lies away: x 264 gives 1 and x -8 gives -1.
    int32_t const rx = static_cast<int32_t>(std::floor(x * 0.00390625f)), ry = static_cast<int32_t>(std::floor(y / 208.0f));
    float const* const bounds = world->viewBounds;  // top, bottom, left, right
    float const top = bounds[0], bottom = bounds[1], left = bounds[2], right = bounds[3];
    RoomCoord const current = world->GetCurrentRoom();
    int32_t const cx = RoomCoordX(current), cy = RoomCoordY(current);
    // The edge link of the room being left; a room the world does not hold has the default link.
    auto const edgeLink = [&](int32_t roomX, int32_t roomY, int edge) {
        RoomCoord const room = MakeRoomCoord(roomX, roomY);
        return world->HasRoom(room) ? world->GetRoom(roomX, roomY).links[edge] : RoomLink();
    };
    RoomLink link;
    bool crossed = false;
    if (y > bottom) {
        // One region back from the destination, the room last walked through: with ry = 1 that is
        // the current row.
        link = edgeLink(cx + rx, cy + ry - 1, 1);
        crossed = true;
    } else if (y < top) {
        link = edgeLink(cx + rx, cy + ry + 1, 0);
        crossed = true;
    }
    // Tested after the vertical edges, so when a corner is crossed the horizontal link replaces
    // the vertical one.
    if (x > right) {
        link = edgeLink(cx + rx - 1, cy + ry, 3);
        crossed = true;
    } else if (x < left) {
        link = edgeLink(cx + rx + 1, cy + ry, 2);
        crossed = true;
    }
    // Both are required: passing the view bounds within the same region moves nowhere, and so does
    // entering another region inside the bounds.
    if (!crossed || (rx == 0 && ry == 0)) return;
    RoomCoord const destination = World::OffsetRoomCoords(cx, cy, rx, ry);
    while (position.x < 0.0f) position.x += 256.0f;
    while (position.x > 256.0f) position.x -= 256.0f;
    while (position.y < 0.0f) position.y += 208.0f;
    while (position.y > 208.0f) position.y -= 208.0f;
    if (services.moveToRoom != nullptr) services.moveToRoom(owner, destination, rx, ry, position, spatial->Game_Curr.Velocity, link);
}
