#pragma once
// One named animation of an NAnimComponent and its records: the frames (each cuts a rectangle out of
// the owner's sprite sheet and places and sizes the sprite, with begin and end events and attachment
// points), the attachment point records, and the sequence's playback state: which frame shows at a
// position, how time, movement or vertical speed advance it, and which frame events fire on the way.

#include <cstdint>

#include "NDefFileNode.h"
#include "NHandle.h"
#include "NHashedString.h"
#include "NUtilVector.h"
#include "NVec2.h"
#include "NVec3.h"

class NAnimComponent;
class NEntity;

// An "AttachTemp" of a definition: what a point made from it spawns and how. Never kept by the component.
struct NAttachmentPointTemplate {
    NHashedString Name = gEmptyHashedString;
    NHashedString AutoSpawn = gEmptyHashedString;      // definition file built at the point
    NHashedString AutoSpawnName = gEmptyHashedString;  // kept with the point
    bool HardAttach = false;      // the built entity stays attached to the owner
    bool QueryCallback = false;   // the game's callbacks name and price the spawn
};

// A point of one frame (an "AttachInst"), and in LiveAttachments the point as last processed.
struct NAttachmentPointInstance {
    NHashedString Name;
    NHashedString AutoSpawn;
    NHashedString AutoSpawnName;
    bool HardAttach = false;
    bool QueryCallback = false;
    NVec3 Location;        // relative to the owner, pixels
    bool Inherit = true;   // kept with the point
    NHashedString Play;    // sequence started on the built entity
    NHandle AttachedEntity;  // the entity of a hard point while it lives; null for released ones
};

class NAnimFrame {
public:
    float X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;  // the sheet rectangle in UV units
    NVec2 Scale;                                   // sprite size in pixels
    NVec2 Offset;                                  // sprite offset in pixels (half a pixel more for odd sizes)
    float DurWeight = 1.0f;                        // share of the sequence's duration
    NUtilVector<NDefFileNode> OnBegin, OnEnd;      // copies of the frame's event nodes
    NUtilVector<NAttachmentPointInstance> AttachmentPoints;
};

class NAnimSequence {
public:
    NUtilVector<NAnimFrame*> Frames;  // owned, in file order
    float Duration;                   // one pass, seconds of fixed-step time
    bool Loop;
    NUtilVector<NDefFileNode> OnBegin, OnEnd;
    bool Jump;                        // the frame follows the owner's vertical speed instead of time
    float Scrub, ScrubX, ScrubY;      // movement drives it: distance per second of position, and the axes' weights
    bool ScrubOmni;                   // by speed in any direction
    float Priority;                   // higher shows over lower
    NHashedString Name;
    float TotalDurWeight;             // sum of the frames' DurWeight
    bool TrumpStop;                   // stops and rewinds while another sequence shows
    NHashedString Primitive;          // collision primitive made primary while this sequence shows
    bool bPlaying;
    float Rate;                       // playback speed; negative plays backwards
    float Position;                   // seconds into the pass
    float LastStep;                   // the position change of the last advance
    NAnimComponent* Owner;
    int32_t CachedFrameNum;           // kept for the saved state only
    // The first frame's begin has fired and the position has not moved since: the update that follows
    // a Play at the start does not enter the first frame a second time.
    bool bFirstFrameEntered;

    NAnimSequence(NAnimComponent* owner, NHashedString name);
    ~NAnimSequence();  // the frames; the owner's hard attachments go with the first sequence destroyed
    NAnimSequence(NAnimSequence const&) = delete;
    NAnimSequence& operator=(NAnimSequence const&) = delete;

    // The frame showing at the position (interpolated between the last two fixed steps, or as stepped);
    // -1 without frames or weight.
    int GetFrameIndex(bool interpolated) const;
    float GetInterpolatedPosition() const;  // Position + (f - 1) * LastStep while a fixed step is in force
    // Moves the position by dt times the rate; the active sequence fires the events of the frames it
    // passes, processes their attachment points, and wraps or ends at Duration. False when an event
    // destroyed the owner's component (nothing of the sequence may be touched then).
    bool Advance(bool isActive, bool newlyShown, float dt);
    // The frame's points against the owner's LiveAttachments: known ones move, new ones are recorded and
    // (hard ones always, released ones only with spawnAll) build their entity; points gone are dropped.
    // False as for Advance.
    bool ProcessAttachmentPoints(NUtilVector<NAttachmentPointInstance> const& points, bool spawnAll);
    void DestroyAttachedEntities();  // every live attachment's entity, released from its links first

private:
    NEntity* SpawnAtPoint(NAttachmentPointInstance const& point, NHashedString spawnName);
};

// Index of the entry of the list with the point's Name, or -1; found tells whether there is one.
bool FindAttachmentPointInstance(NAttachmentPointInstance const& point, NUtilVector<NAttachmentPointInstance> const& list, int& index);

// Puts a released entity where it belongs without passing through walls: its primary primitive is swept
// from the owner's side (start) to target, and the entity stays where the sweep stops.
void PlaceEntityWithSweep(NEntity* entity, NHandle owner, bool keepTargetY, NVec3 start, NVec3 target);
