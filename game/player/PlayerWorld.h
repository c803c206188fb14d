#pragma once
// What the player's library asks of the game that holds it: the World in play (ladders, water, crumbling
// floors and blasts are its tiles), the cameras, the steps of a room move that belong to the game, the
// tune player its fanfares and splashes sound on, and the end of a demonstration's recorded input.
// The game installs the links at start-up; a null link answers nothing and its step is skipped.

#include <cstdint>

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "WorldRoom.h"

class NCamera;
class NStreamingAudio_NMS;
class NEntity;
class World;
struct TravelRequest;

struct PlayerGameLinks {
    World* (*getWorld)() = nullptr;
    NCamera* (*getMainCamera)() = nullptr;    // the camera the player's view is drawn through
    NCamera* (*getSecondCamera)() = nullptr;  // keeps the picture of the room being left during a scroll
    // A scroll into another room: the world's shown and spare tile meshes swap, and the world moves its
    // current place to the room (the travel commit, early-build entities only).
    void (*beginRoomScroll)(RoomCoord target) = nullptr;
    // The scroll has ended: the spare meshes are hidden and the room's held-back entities are built.
    void (*endRoomScroll)() = nullptr;
    // The game's primary room load: the world's next place becomes the map (the text hashed without case)
    // and room, the travel commits with the request, and the player is placed at the named entry.
    void (*loadPrimaryRoom)(NString map, RoomCoord room, NHashedString checkpoint, TravelRequest const& request) = nullptr;
    // An exit that closes the level: the "Level Complete Outro" towards the map, in variant 0 or 1.
    void (*startLevelComplete)(NHashedString map, int variant) = nullptr;
    void (*startDeath)(NHandle dying) = nullptr;  // the death sequence for the entity that died
    void (*startBossIntro)(NHandle boss, float baseY) = nullptr;  // a running boss intro gives way to this one
    NStreamingAudio_NMS* (*getTunePlayer)() = nullptr;  // the multi-synth that fanfares, splashes and "playsound" play on
    void (*stopInputPlayback)() = nullptr;  // a recording of input being played back stops (the attract mode's demo)
};

void SetPlayerGameLinks(PlayerGameLinks const& links);
PlayerGameLinks const& GetPlayerGameLinks();
void SetPlayerWorldLink(World* (*link)());  // only the world link changed
World* GetPlayerWorld();  // null without a link or a world

// Plays the tune file (".nm2"), found through the game's content folders, on the game's tune player under
// the name, as music or sound effect (NStreamingAudio_NMS::kKindMusic, kKindSound). While a tune of that
// (non-null) name plays, no second one starts, unless restart stops it first. False when nothing started:
// no tune player, or no tune in a file of that name.
bool PlayGameTune(NString const& file, NHashedString const& name, int32_t kind, bool restart);
