/*
 * Turns a pair of spheres into a single sphere element at this one's position, so that the mover
 * can be traced as a point; a box counterpart is handed to the box's own expansion, and other
 * kinds get no element.
 */
#include "NCollisionSphere.h"

#include <cmath>

#include "NCollisionBox.h"

NCollisionSphere::NCollisionSphere(EEnforcement enforcement) : NCollisionInstance(enforcement), radius(0.0f) {}

NCollisionSphere::NCollisionSphere(float r) : NCollisionInstance(kEnforce), radius(r) {}

bool NCollisionSphere::BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out,
                                               NCollisionInterface* counterpart, NCollisionInterface* moving, NAABB const& sweptBounds) {
    // A box offers nothing to a sphere; the hand-over keeps the box's answer.
    if (NCollisionBox* const box = Cast<NCollisionBox>(counterpart)) return box->BuildExpandedCollisions(contactsSoFar, out, this, moving, sweptBounds);
    if (NCollisionSphere const* const sphere = Cast<NCollisionSphere>(counterpart)) {
        // The centre is the controller's position: a sphere's local offset does not move its element.
        NVec3 const centre = controller != nullptr ? controller->GetPosition() : NVec3();
        // Each radius is scaled by its own controller before they are added: radius 2 at scale 1.5
        // against radius 1 at scale 1 gives 4.
        float const r = GetMinControllerScale() * radius + sphere->GetMinControllerScale() * sphere->radius;
        out.push(NExpandedCollision::MakeSphere(centre, r));
    }
    return true;
}

bool NCollisionSphere::TestOverlapAt(NCollisionInterface*, NVec3 const&, NCollisionInterface*, NUtilVector<NCollisionResult>&) { return false; }

NAABB NCollisionSphere::GetLocalBounds() {
    // Ordering the two ends keeps min at or below max even when w is negative: w = -3 still gives
    // -3 to 3.
    float const w = GetMinControllerScale() * radius;
    float const lo = std::fmin(-w, w);
    float const hi = std::fmax(-w, w);
    NAABB bounds;
    bounds.min = NVec3(lo, lo, lo);
    bounds.max = NVec3(hi, hi, hi);
    return bounds;
}
