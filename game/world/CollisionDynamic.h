#pragma once
// The collision layer of the current room as one participant of the collision space. It holds no shapes:
// when the space sweeps or tests another participant against it, it turns the sides of the tile cells
// under that participant's bounds into one-sided segments ("faces") named by the tile's collision type,
// and answers by that name whether a contact with such a face is reported (pings) and whether it stops
// the mover (blocks). Coordinates are pixels of the current room; cells outside the room are answered by
// the World's look-up (neighbouring rooms, and the codes beyond the rooms in play).
//
// Each cell's faces are built once, on the first query that covers it, and kept: tile edits reach the
// collision because the world entity replaces this participant whenever it rebuilds the room. Main thread
// only; the scratch lists make the queries not re-entrant.

#include <cstdint>

#include "NCollisionInstance.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class World;

// One cell's faces, at most four sides and four corner segments.
struct TileCellFaces {
    static constexpr int kMaxFaces = 8;
    int count = 0;
    NExpandedCollision faces[kMaxFaces];
};

class CollisionDynamic : public NCollisionInstance {
    N_DECLARE_RTTI(CollisionDynamic, NCollisionInstance)
public:
    static constexpr float kIceFriction = 1.5f;  // the ground friction an Ice face gives what lands on it

    NUtilMap<TileCellFaces, int32_t> CellFaceCache;  // by cell: x in the low 16 bits, y above

    explicit CollisionDynamic(World const* world, EEnforcement enforcement = kEnforce);  // one handler answering false to hits
    ~CollisionDynamic() override;

    // The faces of the cells under the bounds with one cell of margin (x outer, y inner), grown by the half
    // extents of a box mover; faces that repeat a held non-blocking contact with this participant are left out.
    bool BuildExpandedCollisions(NUtilVector<NCollisionResult> const& contacts, NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                 NCollisionInterface* moving, NAABB const& bounds) override;
    // One result per face a box placed at the position overlaps, with how far it lies through the face
    // (0 touching from outside, towards 1 through it). Other shapes overlap nothing.
    bool TestOverlapAt(NCollisionInterface* other, NVec3 const& position, NCollisionInterface* moving, NUtilVector<NCollisionResult>& results) override;
    NAABB GetLocalBounds() override;  // far beyond any room: the broad phase always offers the grid
    bool PingsOther(NCollisionInterface* other, NCollisionResult const* contact) override;
    bool BlocksOther(NCollisionInterface* other, NCollisionResult const* contact) override;
    bool BlocksOtherResult(NCollisionInterface* other, NCollisionResult const& contact) override;
    bool RetestNonBlocking(NCollisionResult const& contact) override;  // water, toxic water and water exits
    // The contacts only leave out faces already touched (LeavesOutElement): a sweep may keep the faces it traced.
    bool ContactsOnlyLeaveOutElements() const override { return true; }
    // True for a face that repeats a held non-blocking contact with this participant.
    bool LeavesOutElement(NUtilVector<NCollisionResult> const& contacts, NExpandedCollision const& element) override;

    // The faces of one cell, built on first use.
    TileCellFaces const& CellFaces(int32_t x, int32_t y);

    static bool OnOtherHitMeFalse(NCollisionInterface* self, NCollisionInterface* other, NCollisionResult const& contact);
    // True for a tile collision type of solid rock, whatever its surface: it stops every mover, for good.
    // A crumbling tile stops movers too, but falls away, and is not counted.
    static bool IsSolidTileType(int type);

private:
    enum Answer { kPing, kBlock, kBlockResult };

    World const* world;
    NUtilVector<NExpandedCollision> overlapFaces;  // scratch of TestOverlapAt

    void BuildCellFaces(int32_t x, int32_t y, TileCellFaces& record) const;
    void AppendCells(NUtilVector<NCollisionResult> const& contacts, NUtilVector<NExpandedCollision>& out, NCollisionInterface* other, NAABB const& bounds,
                     bool expand);
    bool AnswerTileContact(NCollisionInterface* other, NCollisionResult const& contact, Answer answer) const;
};
