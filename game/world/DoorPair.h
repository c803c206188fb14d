#pragma once
// Two rooms of a generated map joined by a pair of doors: one on the map's main part, one in a room that
// only the door reaches. The level generator makes the list; the World keeps it for the map in play.

#include "NHashedString.h"
#include "WorldRoom.h"

struct DoorPair {
    RoomCell roomA;       // room x, room y on the map's main part
    RoomCell roomB;       // room x, room y of the door room
    NHashedString sideA;  // the door definition placed in room A
    NHashedString sideB;  // the door definition placed in room B
};
