#pragma once
// Wall and edge crawlers: the owner creeps along the faces of solid tiles, around the outer edge of a
// block onto its side, up a wall it runs into, across a ceiling, all the way round. It holds the face it
// clings to (its side: 1 on a floor, 2 on a block's right face, 3 under a ceiling, 4 on a block's left
// face) and its sense (0 clockwise on screen around a block, 1 counterclockwise). While it crawls, the
// owner's platformer physics is off and this drives the spatial component: a probe at the start of each
// fixed step turns it round outer corners, the contacts of its move turn it at inner corners or send it
// back, and every change of side snaps it onto its new face or, when there is none, lets it fall.
// The actor entity calls UpdateCrawl in its fixed-step tick and IntegrateCrawl in its post-tick.
// Saves its four fields. Main thread only.

#include "NCollisionResult.h"
#include "NSerialComponent.h"
#include "NVec3.h"

class NEntity;

class CrawlComponent : public NSerialComponent {
    N_DECLARE_RTTI(CrawlComponent, NSerialComponent)
public:
    enum ESide { kSideUp = 1, kSideRight = 2, kSideDown = 3, kSideLeft = 4 };
    static constexpr float kCrawlSpeed = 32.0f;     // pixels per second along a face
    static constexpr uint64_t kSurfaceMask = 2;     // the collision of the world's tiles
    static constexpr float kSnapBackOff = 4.0f;     // a snap searches from this far off the face...
    static constexpr float kSnapReach = 12.0f;      // ...this far toward it (so 8 pixels into it)
    static constexpr float kStillSpeedSquared = 0.001f;  // below this the heading is the last step's velocity

    bool bCrawling = true;
    int MySide = kSideUp;
    int MyDirection = 0;  // 0 clockwise, 1 counterclockwise
    bool bSuppressInnerTurnsThisTick = false;

    explicit CrawlComponent(EEnforcement enforcement = kEnforce);
    ~CrawlComponent() override;

    // "Direction" ("clockwise", "counterclockwise"), then the saved fields each when present.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    // The contact handler, the "OuterTest" probe point, the physics switched by bCrawling and given
    // PassesLedges, then SetSide; a crawler restored from a save keeps its saved place and hold, and only
    // plays its side's animation.
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;  // "Crawl"
    void WriteSerialData(NDefFileNode& block) override;

    void UpdateCrawl(float step);     // fixed-step tick: the velocity along the face and the outer-corner probe
    // Fixed-step post-tick: the move (held while incapacitated or hard-attached). A move that would take the
    // crawler's body out across an edge of the room area turns it back along its face: the faces it clings
    // to go on into the rooms beyond, but the camera stays in the area and so does the hero's sword.
    void IntegrateCrawl(float step);
    // After a detached crawler's physics step: the area's sides stop its fall as walls would, and one that
    // falls through the area's bottom has left its rooms and is deleted for good.
    void KeepFallInRoomArea();
    // A detached crawler lying on a floor its landing does not take it onto (a ladder's top, a ledge) drops
    // on through it, so as not to lie for good in the hole the hero climbs through. Where nothing beneath
    // it inside the room area would bear it, that fall would carry it out through the area's bottom: there
    // it takes hold of the floor it lies on instead and crawls on along it. True when it took hold; false
    // on any other floor, over ground it lands on, and when the game gives no area.
    bool HoldOneWayFloorOverFall();
    // Attaches again: with searchSides each side is tried in turn, from 1, until one finds a face.
    void StartCrawling(bool resetSide, bool searchSides);
    void StopCrawling();                      // detached: physics on, side 1, no animation
    void SetSide(int side);                   // its animation, then a snap onto its face
    void SetDirection(int direction) { MyDirection = direction; }
    // Onto the face of its side, searched from backOff off it to reach toward it. Crawls again on a face
    // found, lets go when there is none; once it has let go, a face it could hold only with its body
    // further out across an edge of the room area than it stood is none.
    void SnapToSurface(float backOff = kSnapBackOff, float reach = kSnapReach);
    // The turns step the body round the corner (never further out across an edge of the room area, nor, at
    // an inner turn, through the face across its new way) and end in FinishTurn.
    void TurnOuterCorner();
    void TurnInnerCorner();
    void FinishTurn(int newSide);
    NVec3 GetHeading();  // the velocity, or the last step's when the entity is all but still
    void OnCollision(NCollisionResult const& result);
    void Reverse();  // back along the same face: the other sense, the velocity turned round
    // Whether a move to next with that velocity takes the body out across an edge of the room area, or
    // farther out; false when the game gives no area.
    bool LeavesRoomArea(NVec3 const& next, NVec3 const& velocity) const;
    // How far the body at `at` stands out across the edge of the room area it crosses farthest; 0 inside it
    // or when the game gives no area.
    float OutsideRoomArea(NVec3 const& at) const;
    // A turn's step from `from` to `to` cut where it would take the body further out across an edge of the
    // room area: the edges stop it as walls would.
    void HoldStepInRoomArea(NVec3 const& from, NVec3& to) const;

    static void ContactCallback(NEntity* owner, NCollisionResult const& result);  // to the owner's crawler
    // The physics' drop-through question: true while the owner crawls on a wall's face, which passes the
    // one-way ledges beside it down as well as up.
    static bool PassesLedges(NEntity* owner);
    static NVec3 SurfaceDirection(int side);  // from the crawler toward its face
    static NVec3 TravelDirection(int side, int direction);
    static NHashedString const& OuterTestName();  // "OuterTest"

private:
    // The outer turn the probe asks for, or, where the body past the corner would stand across an edge of
    // the room area, back along its face as at the edge itself.
    void TurnOuterCornerInRoomArea(NVec3 const& at, NVec3 const& travel, NVec3 const& half);
    void AdjustForTurn(NVec3 const& turnDirection, bool inner);
    void PlaySideAnimation(int side);  // "Up", "Right", "Down" or "Left" for sides 1 to 4; nothing for another
    // The room area (top, bottom, left, right) and the body's half extents; false when the game gives no area.
    bool RoomArea(float area[4], NVec3& half) const;
};
