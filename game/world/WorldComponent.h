#pragma once
// The world entity's record of where the world is (campaign, map, room, checkpoint), where the next move
// goes, and which breakable tiles were destroyed, per map, room and tile, so that they stay gone when a
// room is set up again. Its tiles' room is the one the tile-grid collision and the tile edits work in.
//
// Waits for travel between rooms, maps and campaigns: CommitTravel, ApplyDestroyedTiles, the load step
// and the saved keys and destroyed-tile tree.

#include <cstdint>

#include "NHandle.h"
#include "NHashedString.h"
#include "NSerialComponent.h"
#include "NUtilMap.h"
#include "WorldRoom.h"

// A place in the world.
struct WorldLocation {
    NHashedString Campaign;  // the campaign definition's name
    NHashedString Map;       // the name of a map of the campaign
    int32_t RoomX = 0;       // Room.x
    int32_t RoomY = 0;       // Room.y
    NHandle Checkpoint;      // the checkpoint entity to start at

    RoomCoord Room() const { return MakeRoomCoord(RoomX, RoomY); }
};

class WorldComponent : public NSerialComponent {
    N_DECLARE_RTTI(WorldComponent, NSerialComponent)
public:
    // Destroyed tiles: map, room x, room y, tile x, tile y (the value is always true).
    typedef NUtilMap<NUtilMap<NUtilMap<NUtilMap<NUtilMap<bool, int>, int>, int>, int>, NHashedString> DestroyedTiles;

    WorldLocation CurLoc;   // where the world is now
    WorldLocation NextLoc;  // where the next commit moves to
    bool bAddRoomChangeFlagToNextCommit = false;
    DestroyedTiles DestRec;

    explicit WorldComponent(EEnforcement enforcement = kEnforce);
    ~WorldComponent() override;

    // Marks the tile of CurLoc.Map destroyed.
    void RecordDestroyedTile(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY);
    bool IsTileDestroyed(NHashedString map, int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY) const;

    NHashedString GetSerialDataTag() override;  // "World"
    void WriteSerialData(NDefFileNode& block) override;
};

// The world's component words for the game's component creator, in any case: "World" (WorldComponent)
// and "Seed" (SeedComponent). The entity's component, the existing one when there is one; null for
// another word or a null entity.
NDefinedComponent* CreateWorldComponent(NEntity* entity, NHashedString name);
