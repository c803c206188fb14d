#pragma once
// The screen scroll played when the player walks across the edge of the room area into a neighbouring
// room. The player base has already put the player into the new room's coordinates, swapped the world's
// shown and spare tile meshes (the old room's picture drawn through the second camera) and shifted the
// main camera by a room. The scroll slides the old picture out and the new room in, pushing the player
// a short way into the room; a catch-up phase first brings the cameras into line across the crossing.
// Runs as the timed subroutine "Room Transition", which holds play. Main thread only.

#include "NTimedSubroutine.h"
#include "NVec3.h"

class Transition : public NTimedSubroutine {
public:
    static constexpr float kSecondsPerPixel = 0.002f;  // at "TransitionSpeed" 1: a 256-pixel scroll takes 0.512 s
    // "TransitionSpeed" multiplies the scroll's time: 0 is a cut, 4 a two-second scroll. Slower would hold
    // play for longer than any player waits (a huge value froze the hero at the first edge for good).
    static constexpr float kMaxSpeed = 4.0f;

    int Kind;  // of the crossed link: 1 a timed scroll, 0 an immediate one
    NVec3 SecondStart, SecondAligned, SecondEnd;
    NVec3 MainEnd, MainMid, MainStart;
    float CatchUpTime = 0.0f;
    float ScrollTime = 0.0f;
    NVec3 PlayerStart, PlayerEnd;

    Transition(int kind, int32_t stepX, int32_t stepY, NVec3 roomShift);
    ~Transition() override;

    bool Update(float time, float dt) override;
    void Deinit(bool stopped) override;
    void ApplyProgress(float t);
};
