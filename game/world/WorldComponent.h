#pragma once
// The world entity's record of where the world is (campaign, map, room, checkpoint), where the next move
// goes, and which breakable tiles were destroyed, per map, room and tile, so that they stay gone when a
// room is set up again. Its room is the one the tile-grid collision and the tile edits work in.
//
// Every move between rooms, maps and campaigns is committed here (CommitTravel): the room is torn down,
// a campaign is entered, a map is loaded or generated when needed, the map's settings are copied into the
// World and the room is loaded. The steps that belong to the game and to the level generator, which sit
// above the world, are reached through the World's links; a missing link skips its step.
//
// Main thread only.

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

// The options of one move, handed to CommitTravel. All clear by default.
struct TravelRequest {
    bool bEarlyBuildOnly = false;   // the room load builds only the early-build instances now
    bool bForceRoomReload = false;  // the move counts as a change even when the place is unchanged
    bool bToStartRoom = false;      // after a map is loaded or generated, the room becomes its start room
    bool bRegenerateMaps = false;   // the campaign's maps are generated anew and the first is selected
    bool bForceMapReload = false;   // the map is loaded again even when campaign and map are unchanged
    bool bSelectMap = false;        // the map named MapName is selected and generated around the chunk at Room
    int32_t RoomX = 0;              // the chunk the generation request asks for
    int32_t RoomY = 0;
    NHashedString MapName;          // the map to select
};

// What the travel asks of the level generator when it selects a map: a generation that places the layout
// chunk at the requested room, which then becomes the map's start room.
struct MapGenRequest {
    static constexpr int32_t kTravelAttempts = 10;  // generations one selecting travel allows

    int32_t RoomX = 0;  // the requested chunk
    int32_t RoomY = 0;
    NHashedString MapName;
    int32_t AttemptsLeft = -1;
    bool bSuccess = false;  // set by the generator when the chunk was placed
    int32_t FoundRoomX = 0;  // where it went
    int32_t FoundRoomY = 0;
};

class World;

class WorldComponent : public NSerialComponent {
    N_DECLARE_RTTI(WorldComponent, NSerialComponent)
public:
    // Destroyed tiles: map, room x, room y, tile x, tile y (the value is always true).
    typedef NUtilMap<NUtilMap<NUtilMap<NUtilMap<NUtilMap<bool, int>, int>, int>, int>, NHashedString> DestroyedTiles;

    WorldLocation CurLoc;   // where the world is now
    WorldLocation NextLoc;  // where the next commit moves to; the saved place
    bool bAddRoomChangeFlagToNextCommit = false;  // the next load step starts at the map's start room
    DestroyedTiles DestRec;

    explicit WorldComponent(EEnforcement enforcement = kEnforce);
    ~WorldComponent() override;

    // Moves the world from CurLoc to NextLoc as the request says; true when anything changed (the room
    // was loaded). The reason only labels the caller ("PostLoad", "PrimaryRoomLoad", "Transition"...).
    bool CommitTravel(NString reason, TravelRequest const& request);
    // Marks the tile of CurLoc.Map destroyed.
    void RecordDestroyedTile(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY);
    bool IsTileDestroyed(NHashedString map, int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY) const;
    // Clears every tile recorded for CurLoc.Map in the World's rooms (an absent map entry is made empty).
    void ApplyDestroyedTiles();
    // Both locations back to their defaults and no destroyed tiles: the world is nowhere.
    void ResetLocations();

    // The saved keys, then the destroyed-tile tree, added to the tiles already held. A missing key leaves
    // its field alone.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    // The load step: commits the saved place (early-build only; to the map's start room when the flag was
    // saved) and puts the player at the saved checkpoint.
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;  // "World"
    void WriteSerialData(NDefFileNode& block) override;

private:
    World* GetWorld() const;  // through the links; null without a game
    void LoadMapPart(World& world, TravelRequest const& request);
};

// "GameVersion" of section "Version" of the version file the application read at start-up, as atoi reads
// it (held to the int range); 0 when the key or the application is missing.
int GetConfigGameVersion();

// The world's component words for the game's component creator, in any case: "World" (WorldComponent)
// and "Seed" (SeedComponent). The entity's component, the existing one when there is one; null for
// another word or a null entity.
NDefinedComponent* CreateWorldComponent(NEntity* entity, NHashedString name);
