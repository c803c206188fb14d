/*
 * Expands only for a sphere; another counterpart, even null, gets true with nothing appended,
 * which a sweep treats as nothing to hit.
 */
#include "NCollisionQuad.h"

#include "NCollisionSphere.h"

NCollisionQuad::NCollisionQuad(EEnforcement enforcement) : NCollisionInstance(enforcement) {}

bool NCollisionQuad::BuildExpandedCollisions(NUtilVector<NCollisionResult> const&, NUtilVector<NExpandedCollision>& out, NCollisionInterface* counterpart,
                                             NCollisionInterface*, NAABB const&) {
    if (NCollisionSphere const* const sphere = Cast<NCollisionSphere>(counterpart)) {
        float const r = sphere->radius;
        // Lifting by r lets the sphere's centre be traced as a point: a radius of 0.5 puts the
        // triangle at z = 0.5.
        out.push(NExpandedCollision::MakeTriangle(NVec3(6.0f, 0.0f, r), NVec3(-6.0f, 6.0f, r), NVec3(-6.0f, -6.0f, r)));
    }
    return true;
}

bool NCollisionQuad::TestOverlapAt(NCollisionInterface*, NVec3 const&, NCollisionInterface*, NUtilVector<NCollisionResult>&) { return false; }

NAABB NCollisionQuad::GetLocalBounds() { return NAABB(); }
