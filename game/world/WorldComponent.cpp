/*
 * Carries the world from one place to the next and keeps that state across saves. CurLoc and
 * NextLoc are the shared state: callers set NextLoc, and CommitTravel copies it over CurLoc, has
 * LoadMapPart bring in the map when needed, then loads the room. On a restore, ReadDefinition must
 * run first to fill NextLoc and DestRec, because PostBuildComponent commits what it finds there;
 * WriteSerialData writes the same tree back. Destroyed tiles are recorded under the current map's
 * name and cleared again from the World's rooms after every map load.
 */
#include "WorldComponent.h"

#include <climits>
#include <cstdlib>
#include <strings.h>

#include "NBaseGame.h"
#include "NDefFileNode.h"
#include "NEntity.h"
#include "NString.h"
#include "NStringMgr.h"
#include "SeedComponent.h"
#include "World.h"

namespace {

// The saved keys, registered once.
struct SavedKeys {
    NHashedString campaign{"NextLoc.Campaign"};
    NHashedString map{"NextLoc.Map"};
    NHashedString roomX{"NextLoc.Room.x"};
    NHashedString roomY{"NextLoc.Room.y"};
    NHashedString checkpoint{"NextLoc.Checkpoint"};
    NHashedString roomChangeFlag{"bAddRoomChangeFlagToNextCommit"};
};

SavedKeys const& Keys() {
    static SavedKeys const keys;
    return keys;
}

NHashedString const& DestRecName() {
    static NHashedString const name("DestRec");
    return name;
}

// The number after a node name's three-character prefix ("wx_", "ry_"...); whatever the prefix is, and 0
// for a name too short to hold one.
int NumberAfterPrefix(NHashedString name) {
    // "wx_12" gives 12 and "wx_-4" gives -4; text without digits after the prefix gives 0. The
    // clamp matters where long is wider than int, since a plain cast could turn a huge number into
    // an unrelated one.
    char const* const text = name.GetString();
    if (text == nullptr || strlen(text) < 3) return 0;
    long const value = strtol(text + 3, nullptr, 10);
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
}

// The inverse of NumberAfterPrefix: "wx_" and 12 make "wx_12". A prefix must stay exactly three
// characters long, or the number is read back wrongly.
NHashedString NumberedName(char const* prefix, int value) { return NHashedString(FormatTempString("%s%d", prefix, value)); }

}  // namespace

WorldComponent::WorldComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

WorldComponent::~WorldComponent() {}

World* WorldComponent::GetWorld() const {
    World::Links const& links = World::GetLinks();
    // Null when the link is not set or has no world to give, so callers check the result before
    // using it.
    return links.getWorld != nullptr ? links.getWorld() : nullptr;
}

bool WorldComponent::CommitTravel(NString, TravelRequest const& request) {
    World::Links const& links = World::GetLinks();
    // Both comparisons have to be made before CurLoc is overwritten below; afterwards the two
    // places are equal.
    bool const mapChanged = NextLoc.Campaign != CurLoc.Campaign || NextLoc.Map != CurLoc.Map;
    // A different checkpoint alone is not a change: CurLoc still takes it, but no entities are
    // destroyed and no room is loaded.
    bool const changes = mapChanged || request.bForceRoomReload || NextLoc.Room() != CurLoc.Room() || request.bForceMapReload;
    bool mapPart = mapChanged || request.bForceMapReload;
    // The teardown comes first, while CurLoc still names the place being left.
    if (changes && links.destroyGameEntities != nullptr) links.destroyGameEntities();
    NHashedString const previousCampaign = CurLoc.Campaign;
    CurLoc = NextLoc;
    if (CurLoc.Campaign != previousCampaign && links.startCampaign != nullptr) links.startCampaign(NString(CurLoc.Campaign));
    World* const world = GetWorld();
    // Index 0 makes LoadMapPart pick the first of the new maps, whatever name NextLoc.Map held.
    // The flag also keeps LoadMapPart from generating the campaign a second time.
    if (request.bRegenerateMaps) {
        if (links.generateCampaignMaps != nullptr) links.generateCampaignMaps(nullptr);
        if (world != nullptr) world->currentMapIndex = 0;
        mapPart = true;
    }
    if (mapPart && world != nullptr) LoadMapPart(*world, request);
    // This has to follow LoadMapPart, which may have moved CurLoc to the map's start room.
    if (changes && links.loadRoom != nullptr) links.loadRoom(CurLoc.RoomX, CurLoc.RoomY, request.bEarlyBuildOnly);
    return changes;
}

// Which map is loaded is decided by the World's current map index (or the selected name): NextLoc.Map
// only told that the map changed.
void WorldComponent::LoadMapPart(World& world, TravelRequest const& request) {
    World::Links const& links = World::GetLinks();
    // A save continued by a program that has not generated the campaign yet: its maps are drawn again (the
    // generator starts from the session's seed) and the saved map is found among them, rather than the
    // saved place falling to a map without a name.
    if (world.maps.count == 0 && !request.bRegenerateMaps && links.generateCampaignMaps != nullptr) {
        links.generateCampaignMaps(nullptr);
        // The first map with the saved name wins; when none has it, the index stays as the
        // generator left it.
        for (uint32_t i = 0; i < world.maps.count; ++i) {
            if (world.maps[i].campaignName != NextLoc.Map) continue;
            world.currentMapIndex = static_cast<int32_t>(i);
            break;
        }
    }
    // The name follows the index, not the other way round: if NextLoc.Map says one map and the
    // index points at another, the indexed one is loaded. Both places get the name so that the
    // next commit does not see a map change that never happened.
    CurLoc.Map = NextLoc.Map = world.GetCurrentMap().campaignName;
    if (request.bSelectMap) {
        CurLoc.Map = NextLoc.Map = request.MapName;
        // The index has to follow the chosen name, because GetCurrentMap below goes by the index.
        for (uint32_t i = 0; i < world.maps.count; ++i) {
            if (world.maps[i].campaignName != request.MapName) continue;
            world.currentMapIndex = static_cast<int32_t>(i);
            break;
        }
    }
    world.ClearMap();
    if (links.loadCampaign != nullptr) links.loadCampaign(NString(CurLoc.Map));
    MapGenRequest generation;
    // A null request means an ordinary load, for which the loop below runs once. Only a selecting
    // travel generates, and possibly repeats.
    MapGenRequest* const wanted = request.bSelectMap ? &generation : nullptr;
    if (wanted != nullptr) {
        generation.RoomX = request.RoomX;
        generation.RoomY = request.RoomY;
        generation.MapName = request.MapName;
        generation.AttemptsLeft = MapGenRequest::kTravelAttempts;
    }
    // Each pass starts from empty rooms, so nothing of a failed layout stays behind. A selecting
    // pass also draws the maps again and reloads the definition, since ClearMap has just dropped
    // the loaded one.
    for (;;) {
        world.ClearRooms();
        if (wanted != nullptr) {
            if (links.generateCampaignMaps != nullptr) links.generateCampaignMaps(wanted);
            world.ClearMap();
            if (links.loadCampaign != nullptr) links.loadCampaign(NString(CurLoc.Map));
        }
        // Fetched anew in each pass: the generation above may have rebuilt the list of maps, and a
        // reference from an earlier pass could then dangle.
        CampaignMap& map = world.GetCurrentMap();
        if (links.generateMapLayout != nullptr) links.generateMapLayout(map, wanted);
        // Read after the layout, which may decide the start room. NextLoc is moved along with
        // CurLoc, otherwise the next commit would take the difference for a move back.
        if (request.bToStartRoom) {
            CurLoc.RoomX = NextLoc.RoomX = RoomCoordX(map.startRoom);
            CurLoc.RoomY = NextLoc.RoomY = RoomCoordY(map.startRoom);
        }
        // Copied after the layout, so that the World's current map includes what the layout wrote
        // into the entry.
        world.currentMap = map;
        world.tuneFileName = map.musicName + ".nm2";
        // The rooms play the World's music name. Loading a map's definition sets it to the music that
        // definition names (none of the shipped ones names any), and laying the map out may load other maps'
        // definitions on the way: the map's own tune is given here, after all of them. A map that drew no tune
        // keeps what its definition named.
        if (map.musicName.length > 0) world.musicName = map.musicName;
        if (wanted == nullptr || generation.bSuccess) break;
        // With 10 attempts and only this line counting, the tenth failure brings the count to 0
        // and ends the loop; the layout of that last pass is the one kept.
        if (--generation.AttemptsLeft <= 0) break;
    }
    // Done once, on the final layout, because each pass throws the rooms away. It also needs
    // CurLoc.Map to be settled.
    ApplyDestroyedTiles();
}

void WorldComponent::RecordDestroyedTile(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY) {
    // The index operators create any missing level, so the first tile of a room needs no setup and
    // recording a tile twice changes nothing.
    DestRec[CurLoc.Map][roomX][roomY][tileX][tileY] = true;
}

bool WorldComponent::IsTileDestroyed(NHashedString map, int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY) const {
    // Looks up level by level with find, which adds nothing, and stops at the first missing level.
    // The presence of the tile y key is the answer; its stored value is not read.
    auto const* rooms = DestRec.find(map);
    auto const* column = rooms != nullptr ? rooms->value.find(roomX) : nullptr;
    auto const* room = column != nullptr ? column->value.find(roomY) : nullptr;
    auto const* tiles = room != nullptr ? room->value.find(tileX) : nullptr;
    return tiles != nullptr && tiles->value.find(tileY) != nullptr;
}

void WorldComponent::ApplyDestroyedTiles() {
    // The part of DestRec below one map name; the four int keys are, from the outside in, room x,
    // room y, tile x and tile y.
    typedef NUtilMap<NUtilMap<NUtilMap<NUtilMap<bool, int>, int>, int>, int> MapTiles;
    MapTiles const& tiles = DestRec[CurLoc.Map];
    World* const world = GetWorld();
    if (world == nullptr) return;
    for (NUtilMapIter<NUtilMap<NUtilMap<NUtilMap<bool, int>, int>, int>, int> rx(tiles); rx.valid(); rx.next()) {
        for (NUtilMapIter<NUtilMap<NUtilMap<bool, int>, int>, int> ry(rx.node->value); ry.valid(); ry.next()) {
            for (NUtilMapIter<NUtilMap<bool, int>, int> tx(ry.node->value); tx.valid(); tx.next()) {
                for (NUtilMapIter<bool, int> ty(tx.node->value); ty.valid(); ty.next()) {
                    world->ClearCollisionTile(rx.node->key, ry.node->key, tx.node->key, ty.node->key);
                }
            }
        }
    }
}

void WorldComponent::ResetLocations() {
    // The two places are equal afterwards, so a commit with a default request does nothing until
    // NextLoc is set. The room-change flag is not reset here.
    CurLoc = WorldLocation();
    NextLoc = WorldLocation();
    DestRec.clear();
}

void WorldComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    SavedKeys const& keys = Keys();
    // Only NextLoc is filled. CurLoc keeps the old place, and the commit in PostBuildComponent
    // finds the difference.
    ReadEZHashedString(node, keys.campaign, NextLoc.Campaign);
    ReadEZHashedString(node, keys.map, NextLoc.Map);
    ReadEZInt(node, keys.roomX, NextLoc.RoomX);
    ReadEZInt(node, keys.roomY, NextLoc.RoomY);
    ReadEZHandle(node, keys.checkpoint, NextLoc.Checkpoint);
    ReadEZBool(node, keys.roomChangeFlag, bAddRoomChangeFlagToNextCommit);
    // The tree is DestRec, map name, wx_ (room x), wy_ (room y), rx_ (tile x), ry_ (tile y). The
    // path wx_2, wy_0, rx_14, ry_7 marks tile 14, 7 of room 2, 0.
    for (uint32_t d = 0; d < node.children.count; ++d) {
        NDefFileNode const& record = node.children[d];
        if (record.name != DestRecName()) continue;
        for (uint32_t m = 0; m < record.children.count; ++m) {
            NDefFileNode const& map = record.children[m];
            for (uint32_t a = 0; a < map.children.count; ++a) {
                NDefFileNode const& wx = map.children[a];
                for (uint32_t b = 0; b < wx.children.count; ++b) {
                    NDefFileNode const& wy = wx.children[b];
                    for (uint32_t c = 0; c < wy.children.count; ++c) {
                        NDefFileNode const& rx = wy.children[c];
                        // Every tile node marks its tile, whatever its "Dest" key holds.
                        for (uint32_t e = 0; e < rx.children.count; ++e) {
                            DestRec[map.name][NumberAfterPrefix(wx.name)][NumberAfterPrefix(wy.name)][NumberAfterPrefix(rx.name)]
                                   [NumberAfterPrefix(rx.children[e].name)] = true;
                        }
                    }
                }
            }
        }
    }
}

void WorldComponent::PostBuildComponent(NHandle context, bool restored) {
    NSerialComponent::PostBuildComponent(context, restored);
    TravelRequest request;
    request.bEarlyBuildOnly = true;
    // The flag is handed over and cleared before the commit, so it serves one load only and a
    // later save does not carry it on.
    request.bToStartRoom = bAddRoomChangeFlagToNextCommit;
    bAddRoomChangeFlagToNextCommit = false;
    CommitTravel(NString("PostLoad"), request);
    World::Links const& links = World::GetLinks();
    // The commit has copied the saved checkpoint into CurLoc. NextLoc gives it up only once the
    // player was placed; otherwise it stays and is written with the next save.
    if (links.placePlayerAt != nullptr && links.placePlayerAt(CurLoc.Checkpoint)) NextLoc.Checkpoint = NHandle();
}

NHashedString WorldComponent::GetSerialDataTag() {
    static NHashedString const tag("World");
    return tag;
}

void WorldComponent::WriteSerialData(NDefFileNode& block) {
    SavedKeys const& keys = Keys();
    // NextLoc is written, not CurLoc, so a restored game starts where the next commit would have
    // gone.
    WriteEZHashedString(block, keys.campaign, NextLoc.Campaign);
    WriteEZHashedString(block, keys.map, NextLoc.Map);
    WriteEZInt(block, keys.roomX, NextLoc.RoomX);
    WriteEZInt(block, keys.roomY, NextLoc.RoomY);
    WriteEZHandle(block, keys.checkpoint, NextLoc.Checkpoint);
    WriteEZBool(block, keys.roomChangeFlag, bAddRoomChangeFlagToNextCommit);
    // Without destroyed tiles no DestRec node is written. Any further key has to be written above
    // this return.
    if (DestRec.count == 0) return;
    static NHashedString const dest("Dest");
    NDefFileNode& record = block.GetChildForOutput(DestRecName());
    typedef NUtilMap<NUtilMap<NUtilMap<NUtilMap<bool, int>, int>, int>, int> MapTiles;
    for (NUtilMapIter<MapTiles, NHashedString> m(DestRec); m.valid(); m.next()) {
        // A map whose entry is empty, as ApplyDestroyedTiles may leave it, gets a node without
        // children, which reads back as no tiles.
        NDefFileNode& map = record.GetChildForOutput(m.node->key);
        // Mind the names: the iterators rx and ry walk the rooms and are written as wx_ and wy_,
        // while the tile levels get the prefixes rx_ and ry_. ReadDefinition relies on this
        // nesting.
        for (NUtilMapIter<NUtilMap<NUtilMap<NUtilMap<bool, int>, int>, int>, int> rx(m.node->value); rx.valid(); rx.next()) {
            NDefFileNode& wx = map.GetChildForOutput(NumberedName("wx_", rx.node->key));
            for (NUtilMapIter<NUtilMap<NUtilMap<bool, int>, int>, int> ry(rx.node->value); ry.valid(); ry.next()) {
                NDefFileNode& wy = wx.GetChildForOutput(NumberedName("wy_", ry.node->key));
                for (NUtilMapIter<NUtilMap<bool, int>, int> tx(ry.node->value); tx.valid(); tx.next()) {
                    NDefFileNode& rxNode = wy.GetChildForOutput(NumberedName("rx_", tx.node->key));
                    for (NUtilMapIter<bool, int> ty(tx.node->value); ty.valid(); ty.next()) {
                        rxNode.GetChildForOutput(NumberedName("ry_", ty.node->key)).SetKeyValueBool(dest, true);
                    }
                }
            }
        }
    }
}

int GetConfigGameVersion() {
    // The cast gives null both without an instance and for one that is not an NBaseGame; either
    // way the version is 0.
    NBaseGame const* const game = dynamic_cast<NBaseGame*>(NCore::PeekInstance());
    NString value;
    if (game == nullptr || !game->versionFile.GetValue(NHashedString("Version"), NHashedString("GameVersion"), value)) return 0;
    // atoi's decimal reading, held to the int range.
    long const number = strtol(value.text, nullptr, 10);
    return number > INT_MAX ? INT_MAX : (number < INT_MIN ? INT_MIN : static_cast<int>(number));
}

NDefinedComponent* CreateWorldComponent(NEntity* entity, NHashedString name) {
    if (entity == nullptr) return nullptr;
    NString const word(name);
    // strcasecmp needs a real string, so a name without text ends here.
    if (word.text == nullptr) return nullptr;
    if (strcasecmp(word.text, "World") == 0) return entity->AddComponent<WorldComponent>();
    if (strcasecmp(word.text, "Seed") == 0) return entity->AddComponent<SeedComponent>();
    return nullptr;
}
