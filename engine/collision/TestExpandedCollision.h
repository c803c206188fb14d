#pragma once
// The swept element tests: a point moving along a straight segment from s to e against one expanded
// element (sphere, capsule, one-sided triangle, one-sided vertical segment). Every hit is pulled back so
// the point stops the collision-space margin in front of the surface. Pure geometry on 32-bit floats;
// degenerate input (zero-length move, zero-length capsule axis, a move parallel to or away from a
// one-sided element, a start inside a sphere or capsule, non-finite values) never hits.

#include "NCollisionResult.h"
#include "NExpandedCollision.h"
#include "NVec3.h"

// Dispatches by the element's kind; other kinds miss. On a hit sets the candidate's fraction, point and
// normal (and a null other handle); on a miss the candidate may have been written and is not to be used.
bool TestExpandedCollision(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e);

bool SweepSphere(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e);
bool SweepCapsule(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e);
bool SweepTriangle(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e);
bool SweepSegment(NExpandedCollision const& element, NCollisionResult& candidate, NVec3 const& s, NVec3 const& e);

// Shortens the fraction so the point stops margin in front of the plane through the contact point with
// the normal (measured along the normal), never behind s. True when the result is at most 1.
bool PullBackByMargin(NVec3 const& s, NVec3 const& e, NVec3 const& contactPoint, NVec3 const& normal, float& fraction, float margin);

// The vector scaled to length 1, or the zero vector when the reciprocal of its length is not finite.
NVec3 NormalizeOrZero(NVec3 const& v);
