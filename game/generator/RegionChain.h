#pragma once
// The first step of generating one map: its layout at room scale. A path runs from the start room
// rightward in stretches of 2 to 4 rooms that step up or down at corners and now and then climb or drop
// through a shaft, with the miniboss arena ending the first half and the boss arena the second; single side
// rooms hang off the path at its corners; door rooms lie far below the path, each reached through a door
// pair whose doors come from the option list "OpList_Doors.ndd".

#include "CampaignMap.h"
#include "DoorPair.h"
#include "LayoutRegion.h"
#include "NDefFileNode.h"
#include "NMersenne.h"
#include "NUtilVector.h"

// Appends the map's regions (path in walk order, then side rooms, then door rooms) and its door pairs,
// sets the map's start room and gives the path's last room in endRoom. False, with a log line, when the
// door options cannot furnish the doors (no option, or only challenge doors for a connector's room);
// the lists may then hold a partial chain, which the caller discards.
bool BuildRegionChain(CampaignMap& map, NUtilVector<LayoutRegion>& regions, NUtilVector<DoorPair>& doorPairs, NMersenne& generator,
                      RoomCell& endRoom);
// The same with the door options' root given (the file's root, holding a "Doors" node).
bool BuildRegionChain(CampaignMap& map, NUtilVector<LayoutRegion>& regions, NUtilVector<DoorPair>& doorPairs, NMersenne& generator,
                      NDefFileNode const& doorOptions, RoomCell& endRoom);

// No region of the list holds the room.
bool IsRoomFree(int32_t x, int32_t y, NUtilVector<LayoutRegion> const& regions);
// Hangs a one-room side region at (x, y) off the path room beside it (at x - 1 for dir Right, x + 1 for
// Left), giving that room's regions the exit toward it; false, adding nothing, when the room is taken.
bool AddSideRoom(int32_t x, int32_t y, int dir, NUtilVector<LayoutRegion>& regions);
