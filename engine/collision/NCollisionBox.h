#pragma once
// An axis-aligned box. Against a moving box or point it offers the four one-sided sides of the box grown
// by the mover's half extents, so it blocks entry from outside only; it answers static overlap with
// boxes and points (x and y only).

#include "NCollisionInstance.h"

class NCollisionBox : public NCollisionInstance {
    N_DECLARE_RTTI(NCollisionBox, NCollisionInstance)
public:
    NVec3 halfExtents;

    explicit NCollisionBox(EEnforcement enforcement = kEnforce);
    NCollisionBox(NVec3 const& halfExtents, NVec3 const& localOffset);

    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contactsSoFar, NUtilVector<NExpandedCollision>& out,
                                 NCollisionInterface* counterpart, NCollisionInterface* moving, NAABB const& sweptBounds) override;  // always true
    bool TestOverlapAt(NCollisionInterface* counterpart, NVec3 const& position, NCollisionInterface* moving, NUtilVector<NCollisionResult>& out) override;
    NAABB GetLocalBounds() override;  // the half extents around the origin
    // True when start lies inside the rectangle offered to a box or point mover, clear of every side by
    // far more than rounding: from there each side's trace ends behind its start.
    bool OffersNothingFrom(NCollisionInterface* moving, NVec3 const& start) override;
    bool ContactsOnlyLeaveOutElements() const override { return true; }  // it reads none
    // OffersNothingFrom's answer for the rectangle of half extents e offered around the centre c.
    static bool StartsWellInside(NVec3 const& c, NVec3 const& e, NVec3 const& start);
    // True only when the move from start to end meets no side of the rectangle of half extents e around
    // c as BuildExpandedCollisions offers it (the sides' traces all miss): each side is met only by a
    // move heading into it from its outside that comes within the margin of its line. False whenever
    // that is not certain, and for a rectangle with an extent that is not positive.
    static bool MissedByMove(NVec3 const& c, NVec3 const& e, NVec3 const& start, NVec3 const& end);
    // The same test side by side: bit i set when side i (as Side numbers them) may be met; all four for
    // a rectangle with an extent that is not positive. A side whose bit is clear misses.
    static uint32_t SidesInReach(NVec3 const& c, NVec3 const& e, NVec3 const& start, NVec3 const& end);
    // Side i (0 to 3: -y, +x, +y, -x) of the rectangle of half extents e around c, as
    // BuildExpandedCollisions offers it, and what it offers against a box mover.
    static NExpandedCollision Side(NVec3 const& c, NVec3 const& e, int i);

private:
    // The half extents of the rectangle offered to the counterpart (its own plus a box's, or its own for a
    // point); false for any other counterpart, which is offered nothing.
    bool ExpandedExtents(NCollisionInterface* counterpart, NVec3& extents) const;
};
