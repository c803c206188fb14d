#pragma once
// One contact of a collision query, and what a moving shape does after a blocking contact.

#include <cstdint>
#include <limits>

#include "NExpandedCollision.h"
#include "NHandle.h"
#include "NVec3.h"

// What a moving shape does with the rest of its move after a blocking contact.
enum CollisionResponse : uint32_t {
    kCollisionResponseStop = 0,       // "stop": the move ends at the contact
    kCollisionResponseSlide = 1,      // "slide": the rest runs along the surface
    kCollisionResponseRedirect = 2,   // "redirect": as slide; the controller may keep the full length
    kCollisionResponseBounce = 3,     // "bounce": the rest is mirrored at the surface
    kCollisionResponsePenetrate = 4,  // "penetrate": the move passes through
};

struct NCollisionResult {
    NHandle other;           // the interface touched; null in a sweep's final record
    NVec3 point;             // where the mover's reference point stops (a sweep's final record: the end)
    NVec3 normal;            // contact normal; the mover's controller may rewrite it
    NVec3 responseNormal;    // the geometric normal as found, used by the collision response
    float fraction = std::numeric_limits<float>::infinity();  // 0 at the start of the move, 1 at its end
    float penetration = 0.0f;  // never written by the collision space; kept for instance kinds that use it
    NExpandedCollision element;  // the element that gave the contact (with its surface name)
};
