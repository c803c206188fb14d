/*
 * Keeps one copy of the links to the running game and offers shorthands that test a link before
 * calling through it. The geometry helpers below build on them: one reads a body's collision box,
 * one joins it with the room's area, and one cuts a step at that area's edges.
 */
#include "GameServices.h"

#include <cmath>

#include "NCollisionBox.h"
#include "NCollisionComponent.h"
#include "NEntity.h"
#include "NRTTIBase.h"

namespace {
GameServices services;
}

// Replaces the whole set at once: a link left null in the new set is gone, even if it was
// installed before.
void SetGameServices(GameServices const& installed) { services = installed; }

GameServices const& GetGameServices() { return services; }

NEntity* GetGamePlayerEntity() { return services.getPlayerEntity != nullptr ? Cast<NEntity>(services.getPlayerEntity().GetObject()) : nullptr; }

NEntity* GetGameWorldEntity() { return services.getWorldEntity != nullptr ? services.getWorldEntity() : nullptr; }

NEntity* GetGameSessionEventEntity() { return services.getSessionEventEntity != nullptr ? services.getSessionEventEntity() : nullptr; }

NVec3 GetHalfExtentsOfBody(NEntity* body) {
    NCollisionComponent* const collision = body != nullptr ? body->GetComponent<NCollisionComponent>() : nullptr;
    NCollisionBox const* const box = collision != nullptr ? Cast<NCollisionBox>(collision->GetPrimaryPrimitive()) : nullptr;
    return box != nullptr ? box->halfExtents : NVec3();
}

bool GetRoomAreaOfBody(NEntity* body, float area[4], NVec3& half) {
    // On failure half is left as it was, so callers must test the result before using it.
    if (services.getRoomAreaBounds == nullptr || !services.getRoomAreaBounds(area)) return false;
    half = GetHalfExtentsOfBody(body);
    return true;
}

void HoldStepInRoomArea(float const area[4], NVec3 const& half, NVec3 const& from, NVec3& to) {
    // The area shrinks by the half extents, which turns the box test into a test of its centre.
    // With a right edge of 320 and a half width of 8 the limit is 312: a step from 310 to 318 ends
    // at 312, one from 315 to 318 stays at 315, and one from 315 to 305 passes uncut. The y axis
    // grows downwards.
    float const top = area[0] + half.y, bottom = area[1] - half.y, left = area[2] + half.x, right = area[3] - half.x;
    if (to.x > right && to.x > from.x) to.x = std::fmax(right, from.x);
    if (to.x < left && to.x < from.x) to.x = std::fmin(left, from.x);
    if (to.y > bottom && to.y > from.y) to.y = std::fmax(bottom, from.y);
    if (to.y < top && to.y < from.y) to.y = std::fmin(top, from.y);
}
