#pragma once
// What the game's components ask of the game that holds them: the player, the persistent entities, the
// camera, the current room's area and the start points. The game class sits above the components, so it
// installs these links at start-up; a link not installed (a library test, a stage not reached yet) answers
// nothing and the component skips the step that needs it. Main thread only.

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"
#include "NVec3.h"

class NCamera;
class NEntity;
class NStreamingAudio_NMS;
class World;
struct RoomLink;

struct GameServices {
    NHandle (*getPlayerEntity)() = nullptr;         // the current player entity, or the null handle
    NEntity* (*getWorldEntity)() = nullptr;         // the entity built from "World.ndd" while a game runs
    NEntity* (*getSessionEventEntity)() = nullptr;  // the persistent "Session Event Entity"
    NEntity* (*getGroupManager)() = nullptr;        // the one GroupManager entity
    NEntity* (*getNamedEntity)(NString const& name) = nullptr;  // a persistent entity by name ("World Loot Entity")
    World* (*getWorld)() = nullptr;                 // the World of the running game
    NCamera* (*getCamera)() = nullptr;              // the game's camera handed to components
    // The eye the fixed steps decide by what is in view: the drawn camera's follow of the player, kept from
    // the steps' own state; false without a player.
    bool (*getStepViewEye)(NVec3& eye) = nullptr;
    // The current room's area in pixels from its top-left corner: top, bottom, left, right.
    bool (*getRoomAreaBounds)(float bounds[4]) = nullptr;
    NUtilVector<NHandle>* (*getStartPoints)() = nullptr;  // the start points of the loaded room
    NString (*resolveContentPath)(NString const& name) = nullptr;  // empty when no content holds the name
    // The localised text of section.key in the file, the campaign's strings first, then the game's own.
    NString (*resolveLocSource)(char const* file, NHashedString section, NHashedString key) = nullptr;
    // The player's move into another room (packed room coordinates, the room step, the position in the
    // destination room, the velocity and the crossed edge's link), as its own room exits make it.
    void (*moveToRoom)(NEntity* player, uint64_t destination, int32_t stepX, int32_t stepY, NVec3 const& position, NVec3 const& velocity,
                       RoomLink const& link) = nullptr;
    bool (*isPlayBlocked)() = nullptr;  // the player is held by a menu, a transition or a staged sequence
    // A boss's entrance holds every shooter's fire: from the step it is made (its boss waiting out of the
    // player's view too) until the fixed steps have run the game time its whole presentation takes.
    bool (*bossIntroHoldsFire)() = nullptr;
    NStreamingAudio_NMS* (*getMusicStream)() = nullptr;  // the multi-synth stream all background tunes play on
    // What a platform's rider asks of it: +1 up, -1 down, 0 stay; false for a rider that has no say.
    bool (*getRiderIntent)(NEntity* rider, int32_t* intent) = nullptr;
    // The entity's HUD takes (true) or drops a reason to hide; false when the entity has no HUD.
    bool (*setHUDSuppression)(NEntity* entity, NHashedString reason, bool suppressed) = nullptr;
    void (*openDemoIdlePrompt)() = nullptr;  // the demo idle prompt, with Resume and its default countdown
};

void SetGameServices(GameServices const& services);
GameServices const& GetGameServices();

// Shorthands over the links; each answers nothing when its link is missing.
NEntity* GetGamePlayerEntity();
NEntity* GetGameWorldEntity();
NEntity* GetGameSessionEventEntity();

// The half extents of the body's first collision box; zero when it has none.
NVec3 GetHalfExtentsOfBody(NEntity* body);
// The current room's area (top, bottom, left, right) and the half extents of the body's first collision box
// (none: zero); false when the game gives no area.
bool GetRoomAreaOfBody(NEntity* body, float area[4], NVec3& half);
// A step of a body of those half extents from `from` to `to`, cut where it would take the body further out
// across an edge of the area: the edges stop it as walls would (one already outside may only come back).
void HoldStepInRoomArea(float const area[4], NVec3 const& half, NVec3 const& from, NVec3& to);
