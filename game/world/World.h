#pragma once
// The game's model of the loaded campaign map: the rooms of tiles the player moves through, the swatches
// (tile sheets) with their collision types, animations and custom tiles, the map regions, the campaign's
// maps, the layout-chunk library the level generator stamps rooms from, the campaign's texts and colours,
// and three queues of run-time tile edits. Exactly one exists, held by the game object.
//
// Positions: a room is 32 by 26 tiles of 8 by 8 pixels; y grows downwards; rooms are addressed by signed
// room coordinates and tiles by coordinates relative to a room, which may overflow into its neighbours.
// Layer 0 is the background, layer 1 the collision layer that the look-ups and tile edits use, layer 2
// the foreground.
//
// The World reaches the game that holds it only through the links the game installs (SetLinks); without
// them it has no world entity, no event lock and no campaign prefix.
//
// Split by concern: World.cpp (life cycle, rooms and maps), WorldLookUp.cpp (tile look-ups),
// WorldMapFile.cpp (the map file), WorldSwatchFiles.cpp (the swatch files), WorldTileEdits.cpp (breaking
// and crumbling tiles).
//
// Main thread only; the look-ups never modify the World.

#include <cstdint>

#include "CampaignMap.h"
#include "DoorPair.h"
#include "LayoutChunk.h"
#include "MapRegion.h"
#include "NHandle.h"
#include "NColor.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "NVec3.h"
#include "TileTypes.h"
#include "WorldRoom.h"
#include "WorldSwatch.h"
#include "WorldTile.h"

class NCamera;
struct MapFile;
struct SwatchAnimationFile;
struct SwatchCollisionFile;
struct SwatchCustomFile;
class NEntity;
class NMaterialInterface;
class WorldComponent;
struct MapGenRequest;

// A queued removal of one collision-layer tile: the room current when it was queued and the tile as
// passed in (normalised when it is applied).
struct TileRemoval {
    int32_t roomX = 0, roomY = 0, tileX = 0, tileY = 0;
};

// A crumbling tile on its way out: one step every crumble interval, then it goes.
struct CrumblingTile {
    int32_t roomX = 0, roomY = 0, tileX = 0, tileY = 0;
    float waited = 0.0f;     // seconds of fixed steps its current stage has lasted
    int32_t stepsLeft = 0;
    // The fixed-step game time it was touched at (only compared, never counted from), and whether a step
    // has come since: the step of that time is not counted.
    float touchedAt = 0.0f;
    bool counting = false;
};

// A crumbled tile waiting to come back, with the tile it was.
struct TileRevival {
    int32_t roomX = 0, roomY = 0, tileX = 0, tileY = 0;
    float waited = 0.0f;  // seconds of fixed steps since it went
    WorldTile tile;
};

class World {
public:
    // What the World asks of the game that holds it; a null member answers none (no entity, event lock off,
    // empty prefix).
    struct Links {
        NEntity* (*getWorldEntity)() = nullptr;     // the persistent world entity (world component, tile collision), or null
        NEntity* (*getDynWorldEntity)() = nullptr;  // the entity drawing the animated tiles, or null
        bool (*isEventLockOn)() = nullptr;          // the world entity's event lock is on (its lock counter is at least 1)
        NString (*getFilePrefix)() = nullptr;       // the campaign's file prefix: its ID followed by "_"
        NString (*resolveDefinitionName)(NString name) = nullptr;  // the game's definition-name resolution; empty: none
        void (*addGameEntity)(NEntity* entity) = nullptr;          // hands an entity to the game's list of game entities
        // The "World Loot Entity"'s loot component drops the named roll at the position.
        void (*spawnLoot)(NHashedString roll, NVec3 position) = nullptr;
        bool (*isPlayer)(NEntity* entity) = nullptr;  // the entity is the player (spikes hurt it rather than stop it)
        NMaterialInterface* (*newWorldMaterial)() = nullptr;  // a new material for one tile mesh (the look's world material)
        NCamera* (*getSecondCamera)() = nullptr;  // the camera keeping the picture of the rooms being left
        // Travel: what the world component's commit asks of the game and of the level generator.
        World* (*getWorld)() = nullptr;                        // the World of the running game
        void (*destroyGameEntities)() = nullptr;               // every game entity goes at once (not deferred)
        void (*startCampaign)(NString campaign) = nullptr;     // enters the campaign: its maps, swatches and palettes
        bool (*loadCampaign)(NString map) = nullptr;           // makes the map current: its swatches and map file
        void (*loadRoom)(int32_t x, int32_t y, bool earlyOnly) = nullptr;  // loads the region holding the room
        bool (*generateCampaignMaps)(MapGenRequest const* request) = nullptr;  // the campaign's maps anew; request may be null
        bool (*generateMapLayout)(CampaignMap& map, MapGenRequest* request) = nullptr;  // the map's rooms; request may be null
        // Puts the player at the entity (when it resolves); false when there is no player.
        bool (*placePlayerAt)(NHandle checkpoint) = nullptr;
    };
    static void SetLinks(Links const& links);
    static Links const& GetLinks();

    static constexpr uint32_t kEditQueueReserve = 64;  // entries each tile-edit queue holds before it grows

    // 1. The layout library, chunk x then chunk y (filled by the map reader, read by the level generator).
    NUtilMap<NUtilMap<LayoutChunk, int>, int> chunks;
    // 2. The rooms, room x then room y.
    NUtilMap<NUtilMap<WorldRoom, int>, int> rooms;
    // 3. Indices into fileRegions of the boss-room, mini-boss-room and narrative regions.
    NUtilVector<int> bossRoomRegions;
    NUtilVector<int> miniBossRoomRegions;
    NUtilVector<int> narrativeRegions;
    // 4. The regions as read from the map file; 5. those of the map in play (the level generator's).
    NUtilVector<MapRegion> fileRegions;
    NUtilVector<MapRegion> activeRegions;
    // 6, 7. View bounds in pixels relative to the loaded room's top-left corner: top, bottom, left, right.
    float previousViewBounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float viewBounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // 8. The rooms that may be entered; 9. the index of the current region in activeRegions, -1 for none.
    RoomRect currentRect;
    int32_t currentRegion = -1;
    NString roomMusic;  // the tune the loaded room plays: the map's, or the region's own (written by the room load)
    // 10, 11. The campaign's maps and the one in play.
    NUtilVector<CampaignMap> maps;
    int32_t currentMapIndex = 0;
    // 12. The generated map's door pairs (replaced by the level generator).
    NUtilVector<DoorPair> doorPairs;
    // 13-16. The campaign's look and sound.
    NColor32 backgroundColor = NColor32(0, 0, 0, 255);
    NString musicName;  // what the rooms play: the map in play's tune, else the music its definition names
    NString overworldSpriteName;
    bool underwater = false;
    bool underwaterToxic = false;
    // 17. A copy of the map in play (written by the travel code).
    CampaignMap currentMap;
    NString tuneFileName;  // the map in play's music: its music name and ".nm2" (written by the travel code)
    // 18. The tile sheets; a tile's swatch index counts in this list.
    NUtilVector<WorldSwatch> swatches;
    // 19. The campaign's texts.
    NString nameHeader, name, descriptionHeader, description, shortName, separatorBar;
    // 20-22. The tile-edit queues; 23. a rebuild asked for by others (the event lock), consumed by the edits.
    NUtilVector<TileRemoval> removalQueue;
    NUtilVector<CrumblingTile> crumbleQueue;
    NUtilVector<TileRevival> reviveQueue;
    bool rebuildRequested = false;
    int32_t levelsCompleted = 0;  // levels finished in this session; each level-complete sequence adds one

    World();
    ~World();  // Clear
    World(World const&) = delete;
    World& operator=(World const&) = delete;

    // Unloads the campaign's world data: swatches (and the animated tiles that draw from them), the tile-edit
    // queues and the current region.
    void Clear();
    // Empties the layout library, rooms, region lists, tile-edit queues (and door pairs); before a map is
    // read, generated or travelled to.
    void ClearMap();
    // Empties the rooms, the active regions (and door pairs); before a map is regenerated.
    void ClearRooms();

    bool HasRoom(RoomCoord room) const;
    WorldRoom& GetRoom(int32_t x, int32_t y);              // inserted when missing
    WorldRoom const& FindRoom(int32_t x, int32_t y) const;  // a shared room of zero tiles when missing
    WorldRoom const* FindRoomOrNull(int32_t x, int32_t y) const;
    bool HasRoomColumn(int32_t x) const;                    // any room with that x
    // The map at the current index modulo the map count; a shared default map when there is none.
    CampaignMap& GetCurrentMap();
    static RoomCoord OffsetRoomCoords(int32_t x, int32_t y, int32_t dx, int32_t dy);  // (x + dx, y + dy), wrapping
    MapRegion* GetCurrentRegion();  // null when no region is current
    MapRegion const* GetCurrentRegion() const;
    float GetReviveDelay();         // the current region's, else the default

    // Brings tile coordinates into 0..31 / 0..25, moving the room by whole rooms. Rooms saturate at the
    // ends of the 32-bit range.
    static void NormalizeTileCoords(int32_t& roomX, int32_t& roomY, int32_t& tileX, int32_t& tileY);
    // The tile of a layer (tile coordinates inside the room), or the shared empty tile, with why. The empty
    // tile is rewritten on every look-up: the reference holds until the next one.
    WorldTile const& LookUpTile(RoomCoord room, RoomCoord tile, int layer, TileLookUpStatus& status, RoomRect const& rect) const;
    // The collision type a tile has for a status.
    uint8_t ResolveTileType(WorldTile const& tile, TileLookUpStatus status) const;
    // The collision type at a position (tile coordinates may overflow): the collision layer's, else the
    // background layer's. Callers pass the current rect.
    uint8_t GetTileTypeAt(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY, RoomRect const& rect) const;
    // A room as the look-ups see it for a rect: the room (null when missing) and the status its tiles get.
    struct RoomLookUp {
        WorldRoom const* room = nullptr;
        TileLookUpStatus status = TileFound;
    };
    RoomLookUp LookUpRoom(int32_t roomX, int32_t roomY, RoomRect const& rect) const;  // valid while no room is added or removed
    // GetTileTypeAt for a tile of the room looked up for the same rect (found by LookUpRoom for roomX,
    // roomY): for a walk over a room's tiles, which need not look the room up again for each.
    uint8_t GetTileTypeIn(RoomLookUp const& found, int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY, RoomRect const& rect) const;
    TileLookUpStatus GetTileStatus(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY, RoomRect const& rect) const;
    WorldTile const& FindTile(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY, RoomRect const& rect) const;

    // Replaces the layout library, rooms and regions with the map file's (found through the stream
    // sources). A missing or damaged file (warned of, named) leaves them empty and gives false; chunks of
    // another size than 16 by 14 warn once and are centred or cropped.
    bool LoadMap(char const* fileName);
    // What LoadMap does with a sound file: its chunks into the layout library (centred or cropped to 16
    // by 14), its regions into the file regions and the three region-index lists.
    void TakeMapFile(MapFile const& file);

    // The swatch readers (files found through the stream sources). Each replaces its part of the swatch:
    // the collision counts and grid, the custom tiles, the animations. A missing or damaged file (warned
    // of, named) leaves that part as it was and gives false, as does an empty name (nothing to read).
    bool LoadSwatchCollision(char const* fileName, WorldSwatch& swatch);
    bool LoadSwatchCustomTiles(char const* fileName, WorldSwatch& swatch);
    bool LoadSwatchAnimations(char const* fileName, WorldSwatch& swatch);
    // What the readers do with a sound file.
    static void TakeSwatchCollision(SwatchCollisionFile const& file, WorldSwatch& swatch);
    static void TakeSwatchCustomTiles(SwatchCustomFile const& file, WorldSwatch& swatch);
    static void TakeSwatchAnimations(SwatchAnimationFile const& file, WorldSwatch& swatch);

    // Tile edits, all on the collision layer. Positions are pixels relative to the top-left corner of the
    // world component's current room; tiles are broken and crumbled in 2 by 2 blocks aligned to even tiles.
    static constexpr float kCrumbleStepSeconds = 0.125f;  // between the steps of a crumbling tile
    static constexpr int32_t kCrumbleSteps = 3;           // cells it shows after its own before it goes

    // Queues the tile's removal when it is Soft, or Hard and canBreakHard; the block's top-left tile drops
    // the block's loot and shows the sparkle.
    void BreakTile(WorldComponent* worldComponent, int32_t tileX, int32_t tileY, bool canBreakHard);
    void BreakTilesInBox(NVec3 const& centre, NVec3 const& halfExtents, bool canBreakHard);  // the blocks a box covers
    void BreakTilesInRadius(NVec3 const& centre, bool canBreakHard, float radius);         // blocks centred within the radius
    // Starts crumbling the crumbling tiles under a box. Refused in a room outside every region, which has
    // no time for crumbled tiles to come back after.
    void StartCrumbling(NVec3 const& centre, NVec3 const& halfExtents);
    // Works off the removal, crumble and revive queues (once per fixed step, timed by the fixed step's
    // clock) and rebuilds the collision layer's meshes and collision when anything changed or a rebuild
    // was asked for.
    void UpdateTileEdits();
    // Clears one collision-layer tile of a room, making the room when it is missing.
    void ClearCollisionTile(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY);
    // The world component's current room, (0, 0) without a world entity or component.
    RoomCoord GetCurrentRoom() const;
    WorldComponent* GetWorldComponent() const;
    // Asks the world entities to rebuild the collision layer's meshes and the tile collision for the rect.
    void RebuildTileLayer();

private:
    NUtilVector<RoomCell> radiusBlocks;  // BreakTilesInRadius's block list, one buffer reused by every call

    bool IsEventLockOn() const;
    // The collision-layer tile of a queued edit once normalised, or null while its room is not in play.
    WorldTile* QueuedTileInPlay(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY);
    // The tile of a layer of the room looked up (tile coordinates inside the room), or the shared empty tile.
    WorldTile const& TileOf(RoomLookUp const& found, int32_t tileX, int32_t tileY, int layer) const;
    // The look-up of layer 1 or 0 with the retry one room lower when the position lies above the rect.
    WorldTile const& LookUpWithRetry(int32_t roomX, int32_t& roomY, int32_t tileX, int32_t& tileY, int layer, RoomRect const& rect,
                                     TileLookUpStatus& status) const;
};
