#pragma once
// The two moves that carry the player to a named destination (map, room and entry) instead of scrolling
// to the neighbouring room. DoorTransition ("Door Transition", doors and the teleport command) fades the
// picture to black through the sub-palette fade, loads the destination while the screen is dark and fades
// back in; InstantTransition ("Instant Transition", room links naming a map that are not doors) loads the
// destination at once without a fade. Both load through the game's primary room load (the travel commit,
// then the player placed at the entry), early-build entities first; the rest are built when they end.
// Main thread only, inside the subroutine manager's update.

#include "NHashedString.h"
#include "NTimedSubroutine.h"
#include "WorldRoom.h"

class DoorTransition : public NTimedSubroutine {
public:
    static constexpr float kLength = 1.55f;        // seconds
    static constexpr float kTravelTime = 0.775f;   // the destination loads in the dark, halfway
    static constexpr float kFadeOutEnd = 0.65f;    // fully dark from here...
    static constexpr float kFadeInStart = 0.9f;    // ...to here
    static constexpr float kFadeInLength = kLength - kFadeInStart;

    NHashedString DestMap;
    RoomCoord DestRoom;
    NHashedString DestCheckpoint;
    float LastTime = -1.0f;  // the elapsed time of the previous step
    // Set when the session it leads through is torn down: its end then neither travels nor builds the room,
    // which belong to that session, not to the one that takes its place.
    bool Abandoned = false;

    DoorTransition(NHashedString map, RoomCoord room, NHashedString checkpoint);
    ~DoorTransition() override;

    void Init() override;
    void Deinit(bool stopped) override;  // a door stopped early still travels (unless abandoned); the fade ends at 0
    bool Update(float time, float dt) override;
    void ApplyProgress(float t);  // travels once when t first reaches kTravelTime, then sets the fade
    static float FadeLevelAt(float t);  // 0 the normal picture, 1 black
};

class InstantTransition : public NTimedSubroutine {
public:
    NHashedString DestMap;
    RoomCoord DestRoom;
    NHashedString DestCheckpoint;

    InstantTransition(NHashedString map, RoomCoord room, NHashedString checkpoint);
    ~InstantTransition() override;

    void Init() override;                // no time: it ends on its first update
    void Deinit(bool stopped) override;  // travels, then builds the rest of the room
};
