#pragma once
// The tile collision types: the numbers the swatch collision files store for each cell and the world's
// look-ups return, each with a hashed name ("PM_XTT_Solid"...) that travels with collision contacts as
// their surface. Values 16..127 and 133..254 have no name.

#include <cstdint>

#include "NHashedString.h"

enum TileType : uint8_t {
    PM_XTT_None = 0,
    PM_XTT_Solid = 1,
    PM_XTT_Deadly = 2,
    PM_XTT_Ledge = 3,       // one-way: solid from above only
    PM_XTT_Water = 4,
    PM_XTT_Ice = 5,
    PM_XTT_Toxic = 6,
    PM_XTT_NoClimb = 7,
    PM_XTT_NoEffects = 8,
    PM_XTT_Ladder = 9,
    PM_XTT_Soft = 10,       // breakable by any blow
    PM_XTT_Hard = 11,       // breakable by strong blows only
    PM_XTT_VKill = 12,      // kills through its top and bottom sides; also a fall into a missing room
    PM_XTT_HKill = 13,      // kills through its left and right sides
    PM_XTT_Crumbling = 14,
    PM_XTT_Quantum = 15,
    PM_XTT_Reserved = 128,
    PM_XTT_Water_Exit = 129,  // the face where water meets open space; no cell has it
    PM_XTT_HintEdge = 130,    // stands above a platform's end: holds walking enemies back
    PM_XTT_HintWall = 131,    // outside the rooms in play where a room exists
    PM_XTT_VoidSolid = 132,   // outside the rooms in play with no way out
    PM_XTT_Custom = 255,
};

// Why a look-up gave the tile it gave.
enum TileLookUpStatus : int32_t {
    TileFound = 0,    // a tile of a room in play, or an open way out
    TileBlocked = 1,  // outside the rooms in play with no way out
    TileNoRoom = 2,   // a missing room inside the rooms in play: a fall to death
    TileOutside = 3,  // a room that exists but is not in play
    TileAbove = 4,    // above the rooms in play: answered by the row below
};

// The hashed name of a tile type ("PM_XTT_None"...), or the default hashed name for a number without one.
NHashedString GetTileTypeName(int type);
// The tile type a contact's surface name stands for; -1 for a name that is no tile type's.
int TileTypeOfSurface(NHashedString surface);
