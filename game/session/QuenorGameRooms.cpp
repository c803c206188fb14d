// Room loading: the region around the room the player enters, its settings and view bounds, the entity
// instances and recorded run-time entities of its rooms (early-build ones first during a room move), the
// region's spawn opportunities, the primary room load of doors and teleports, the world-layer operations,
// and the order of the entry candidates.

#include "QuenorGame.h"

#include <cmath>
#include <strings.h>

#include "BGMusicComponent.h"
#include "NBasingComponent.h"
#include "NDeleteComponent.h"
#include "NEntityFactory.h"
#include "NLogger.h"
#include "NMesh.h"
#include "NRenderPass_Clear.h"
#include "NRenderer.h"
#include "NSerialResource.h"
#include "NSpatialComponent.h"
#include "NStringMgr.h"
#include "OpportunityResolution.h"
#include "Player.h"
#include "PlayerBase.h"
#include "StartPoints.h"
#include "SwimComponent.h"
#include "WorldEntity.h"

namespace {

constexpr float kRoomWidth = 256.0f;
constexpr float kRoomHeight = 208.0f;
constexpr float kHalfRoomWidth = kRoomWidth / 2.0f;  // a room cell is half a room each way
constexpr float kHalfRoomHeight = kRoomHeight / 2.0f;
// A player this close to the origin has not been placed yet: no cell of the region is its own.
constexpr float kPlacedDistanceSquared = 0.1f;
// How far the player must stand from a held boss's point before it comes: a cell's width, so it never
// appears on him, and every room holds a place that far from any of its points.
constexpr float kHeldFoeClearance = kHalfRoomWidth;

enum { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

// A saved entity whose definition file is gone (a save made before the data changed) cannot come back,
// and the factory would refuse it without a word: true, with a log line naming the file and the room it
// was saved in (its home cell is the room's first), for such a record.
bool RefuseRecordWithoutDefinition(DynEntRecEntry const& record, NUtilMap<RoomCell, unsigned int> const& homes, WorldComponent const* place) {
    NHashedString missing;
    if (!NEntityFactory::FindMissingDefinition(record.defFiles, missing)) return false;
    char const* const file = missing.GetString() != nullptr ? missing.GetString() : "";
    char const* const map = place != nullptr && place->CurLoc.Map.GetString() != nullptr ? place->CurLoc.Map.GetString() : "";
    auto const* const home = homes.find(record.guid);
    NString const room = home != nullptr ? FormatString("room (%d, %d)", home->value.x / 2, home->value.y / 2) : NString("a room");
    LogWarning(FormatString("The saved entity %08x of %s of the map \"%s\" names the definition file \"%s\", which does not exist; it is not built",
                            record.guid, room.text, map, file));
    return true;
}

// The spawn kinds that never fight: the keepers of side rooms and narrators ("NPC"), chests and rewards.
bool IsPeacefulSpawnKind(NHashedString kind) {
    static NHashedString const npc("NPC"), chest("Chest"), reward("ChallengeReward");
    return kind == npc || kind == chest || kind == reward;
}

// The spawn kinds that are the whole point of their region: left out of the arriving player's cell, they
// wait for him to walk clear instead of never coming (an arena without its boss stays open and silent).
bool IsHeldSpawnKind(NHashedString kind) {
    static NHashedString const boss("Boss"), miniboss("Miniboss");
    return kind == boss || kind == miniboss;
}

// The region's setting node of that name: an authored region's own property, else one the level
// generator gave the region; null when neither has one.
NDefFileNode const* RegionSetting(MapRegion const& region, NHashedString name) {
    NDefFileNode const* const own = region.properties.GetChildByName(name);
    if (own->dummy == 0) return own;
    for (uint32_t i = 0; i < region.componentDefinitions.count; ++i) {
        if (region.componentDefinitions[i].name == name) return &region.componentDefinitions[i];
    }
    return nullptr;
}

// The region's "BGMusic" "Name", and its "Underwater" with "Toxic"; what it does not set stays.
void ReadRegionSettings(MapRegion const& region, NString& music, bool& underwater, bool& toxic) {
    static NHashedString const bgMusic("BGMusic"), name("Name"), water("Underwater"), toxicKey("Toxic");
    if (NDefFileNode const* const musicNode = RegionSetting(region, bgMusic)) music = musicNode->GetKeyValue(name);
    NDefFileNode const* const waterNode = RegionSetting(region, water);
    if (waterNode == nullptr) return;
    underwater = true;
    NString const& text = waterNode->GetKeyValue(toxicKey);
    if (text.text != nullptr && strcasecmp(text.text, "true") == 0) toxic = true;
}

// The spawn point was stood on already in this map: its entity is live and marked deleted, or it was
// saved dead. What was made on it lives on from its own record, or was beaten; either way it is not made
// a second time when the region is seeded afresh after a load.
bool SpawnPointTaken(unsigned int guid) {
    if (guid == kNoGUID) return false;
    if (NEntity* const point = NEntityFactory::FindEntityByGUID(guid)) {
        NDeleteComponent const* const deletion = point->GetComponent<NDeleteComponent>();
        return deletion != nullptr && deletion->IsDead();
    }
    return !NEntityFactory::AllowEntityCreation(NUtilVector<NHashedString>(), guid);
}

// Marks the spawn point as stood on for good: what would have stood there is not made on it later, and
// that is saved with the point.
void TakeSpawnPoint(unsigned int guid) {
    NEntity* const point = guid != kNoGUID ? NEntityFactory::FindEntityByGUID(guid) : nullptr;
    NDeleteComponent* const deletion = point != nullptr ? point->GetComponent<NDeleteComponent>() : nullptr;
    if (deletion != nullptr && !deletion->IsDead()) deletion->MarkDeleted(true);
}

// The entity's start point, when it is one.
DebugStartComponent* StartPointOf(NHandle handle) {
    NEntity* const entity = CastRelated<NEntity>(handle.GetObject());
    return entity != nullptr ? entity->GetComponent<DebugStartComponent>() : nullptr;
}

}  // namespace

void QuenorGame::LoadRoom(int32_t x, int32_t y, bool earlyOnly) {
    if (PlayerEntity != nullptr) {
        if (NBasingComponent* const basing = PlayerEntity->GetComponent<NBasingComponent>()) basing->Unbase(true);
    }
    NColor32 clearColor = world.backgroundColor;
    NString music = world.musicName;
    bool underwater = world.underwater, toxic = world.underwaterToxic;
    RoomRect rect(x, y, x + 1, y + 1);
    int32_t region = -1;
    // Later regions that hold the room override earlier ones where they set something.
    for (uint32_t i = 0; i < world.activeRegions.count; ++i) {
        MapRegion const& candidate = world.activeRegions[i];
        if (!candidate.bounds.Contains(x, y)) continue;
        rect = candidate.bounds;
        if (candidate.hasColor) clearColor = candidate.color;
        ReadRegionSettings(candidate, music, underwater, toxic);
        region = static_cast<int32_t>(i);
    }
    if (NRenderer* const renderer = NRenderer::PeekInstance()) {
        // The pass that clears the game scene before the rooms are drawn.
        static NHashedString const clearPass("World Layer 0 Clear");
        if (NRenderPass_Clear* const clear = renderer->GetRenderPass<NRenderPass_Clear>(clearPass)) clear->color = clearColor;
    }
    if (PlayerEntity != nullptr) {
        if (BGMusicComponent* const bgMusic = PlayerEntity->GetComponent<BGMusicComponent>()) bgMusic->SetTune(music);
        SwimComponent* const swim = Cast<Player>(PlayerEntity) != nullptr ? PlayerEntity->GetComponent<SwimComponent>() : nullptr;
        if (swim != nullptr) swim->SetRoomWaterState(underwater, toxic);
    }
    // A flooded room is seen to be: the water that slows the hero is drawn over it.
    if (UnderwaterQuad != nullptr) UnderwaterQuad->visible = underwater;
    for (int i = 0; i < 4; ++i) world.previousViewBounds[i] = world.viewBounds[i];
    world.viewBounds[kLeft] = static_cast<float>(rect.minX - x) * kRoomWidth;
    world.viewBounds[kTop] = static_cast<float>(rect.minY - y) * kRoomHeight;
    world.viewBounds[kRight] = static_cast<float>(rect.maxX - x) * kRoomWidth;
    world.viewBounds[kBottom] = static_cast<float>(rect.maxY - y) * kRoomHeight;
    EntryCandidates.setSize(0);
    WorldComponent* const place = GetWorldComponent();
    DynEntRecComponent* const records = worldEntity != nullptr ? static_cast<NEntity*>(worldEntity)->GetComponent<DynEntRecComponent>() : nullptr;
    for (int32_t rx = rect.minX; rx < rect.maxX; ++rx) {
        for (int32_t ry = rect.minY; ry < rect.maxY; ++ry) {
            WorldRoom const* const room = world.FindRoomOrNull(rx, ry);
            if (room == nullptr) continue;
            for (uint32_t i = 0; i < room->instances.count; ++i) {
                RoomEntityInstance const& instance = room->instances[i];
                PendingEntityInstances.push(instance);
                SavedRoomCells[instance.guid] = instance.cell;
            }
            if (records != nullptr && place != nullptr) {
                records->TakeRoomRecords(place->CurLoc.Campaign, place->CurLoc.Map, rx, ry, SavedRoomCells, SessionEntityRecords);
            }
        }
    }
    world.currentRect = rect;
    world.currentRegion = region;
    world.roomMusic = music;
    NUtilVector<int> const allLayers;
    RoomCoord const rectMin = MakeRoomCoord(rect.minX, rect.minY), rectMax = MakeRoomCoord(rect.maxX, rect.maxY);
    if (worldEntity != nullptr) worldEntity->RebuildLayers(world, rectMin, rectMax, allLayers);
    if (dynWorldEntity != nullptr) dynWorldEntity->RebuildLayers(world, rectMin, rectMax, allLayers);
    SpawnPendingEntityInstances(earlyOnly);
}

void QuenorGame::SpawnPendingEntityInstances(bool earlyOnly) {
    NHandle const owner = PlayerEntity != nullptr ? PlayerEntity->GetHandle() : NHandle();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < PendingEntityInstances.count; ++i) {
        RoomEntityInstance const instance = PendingEntityInstances[i];
        NUtilVector<NHashedString> file;
        file.push(NHashedString(EntityInstanceFileName(CampaignPrefix, instance.instanceID).text));
        if (earlyOnly && !IsEarlyBuild(file)) {
            PendingEntityInstances[kept++] = instance;
            continue;
        }
        // One that fails to build is dropped, not kept for a later pass.
        if (NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(file, owner, instance.guid)) gameEntities.push(entity);
    }
    PendingEntityInstances.setSize(kept);
    kept = 0;
    for (uint32_t i = 0; i < SessionEntityRecords.count; ++i) {
        if (earlyOnly && !IsEarlyBuild(SessionEntityRecords[i].defFiles)) {
            if (kept != i) SessionEntityRecords[kept] = SessionEntityRecords[i];
            ++kept;
            continue;
        }
        DynEntRecEntry const& record = SessionEntityRecords[i];
        if (RefuseRecordWithoutDefinition(record, SavedRoomCells, GetWorldComponent())) continue;
        if (NEntity* const entity = NEntityFactory::BuildEntity<NEntity>(record.defFiles, owner, record.guid)) gameEntities.push(entity);
    }
    SessionEntityRecords.setSize(kept);
    MapRegion* const region = world.GetCurrentRegion();
    if (earlyOnly || region == nullptr || region->seeded) return;
    region->seeded = true;
    // The player's own half-room cell, counted in the map's cells, is left out: nothing is made on top
    // of a player who has just arrived. A player still at the origin has not been placed anywhere.
    bool excluding = false;
    RoomCell excluded;
    NSpatialComponent* const spatial = PlayerEntity != nullptr ? PlayerEntity->GetComponent<NSpatialComponent>() : nullptr;
    if (spatial != nullptr) {
        NVec3 const at = spatial->Game_Curr.Position;
        if (at.x * at.x + at.y * at.y > kPlacedDistanceSquared) {
            excluding = true;
            excluded.x = world.currentRect.minX * 2 + static_cast<int32_t>(std::floor((at.x - world.viewBounds[kLeft]) / kHalfRoomWidth));
            excluded.y = world.currentRect.minY * 2 + static_cast<int32_t>(std::floor((at.y - world.viewBounds[kTop]) / kHalfRoomHeight));
        }
    }
    NSerialResource* const store = NSerialResource::GetInstance();
    NUtilVector<OpportunitySpawn> spawns;
    for (uint32_t i = 0; i < region->spawns.count; ++i) {
        OpportunitySpawn spawn = region->spawns[i];
        auto const* const home = SavedRoomCells.find(spawn.SpawnPointGUID);
        // Only what fights is kept off the arriving player: a keeper or a chest standing in the cell of the
        // door the player came through would otherwise never appear, since the region is seeded once.
        bool const fights = spawn.Tags.count == 0 || !IsPeacefulSpawnKind(spawn.Tags[0]);
        if (!fights) {
            // A keeper or a chest has a GUID of its own, so that leaving the region records it with its room
            // and it is built again on return. The region is seeded afresh after a load (or any reload of
            // the map): one already made this map is live again from its record, or was taken and is saved
            // dead, and is not made a second time.
            spawn.EntityGUID = KeptSpawnGUID(spawn.SpawnPointGUID);
            if (spawn.EntityGUID != kNoGUID && (NEntityFactory::FindEntityByGUID(spawn.EntityGUID) != nullptr || store->HasPackage(spawn.EntityGUID, NHashedString()))) {
                continue;
            }
        }
        if (fights) {
            if (SpawnPointTaken(spawn.SpawnPointGUID)) continue;
            // Its own GUID lets a save made while it lives bring it back; its point, taken, keeps it from
            // being made again beside it.
            spawn.EntityGUID = FoeSpawnGUID(spawn.SpawnPointGUID);
            if (spawn.EntityGUID != kNoGUID && NEntityFactory::FindEntityByGUID(spawn.EntityGUID) != nullptr) continue;
        }
        if (excluding && fights && home != nullptr && home->value.x == excluded.x && home->value.y == excluded.y) {
            // A foe left out of the arriving player's cell is not made later either: not when the region is
            // seeded afresh after a load, with the player elsewhere, unless it is held for him to walk clear.
            if (IsHeldSpawnKind(spawn.Tags[0])) {
                region->heldSpawns.push(spawn);
            } else {
                TakeSpawnPoint(spawn.SpawnPointGUID);
            }
            continue;
        }
        spawns.push(spawn);
    }
    SpawnOpportunityEntities(spawns);
}

void QuenorGame::SpawnHeldOpportunities() {
    MapRegion* const region = world.GetCurrentRegion();
    if (region == nullptr || region->heldSpawns.count == 0 || PlayerEntity == nullptr) return;
    NSpatialComponent const* const spatial = PlayerEntity->GetComponent<NSpatialComponent>();
    if (spatial == nullptr) return;
    NVec3 const at = spatial->Game_Curr.Position;
    NUtilVector<OpportunitySpawn> ready;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < region->heldSpawns.count; ++i) {
        OpportunitySpawn const spawn = region->heldSpawns[i];
        NEntity* const point = NEntityFactory::FindEntityByGUID(spawn.SpawnPointGUID);
        NSpatialComponent const* const pointAt = point != nullptr ? point->GetComponent<NSpatialComponent>() : nullptr;
        if (pointAt != nullptr) {
            // Where it will stand: its point moved by the spawn's offset.
            float const dx = pointAt->Game_Curr.Position.x + spawn.OffsetX - at.x, dy = pointAt->Game_Curr.Position.y + spawn.OffsetY - at.y;
            if (dx * dx + dy * dy >= kHeldFoeClearance * kHeldFoeClearance) {
                ready.push(spawn);
                continue;
            }
        }
        region->heldSpawns[kept++] = spawn;
    }
    region->heldSpawns.setSize(kept);
    if (ready.count > 0) SpawnOpportunityEntities(ready);
}

bool QuenorGame::IsEarlyBuild(NUtilVector<NHashedString> const& definitions) {
    static NHashedString const name("Name"), tag("Tag"), sprite("Sprite"), earlyBuild("EarlyBuild");
    bool const labelled = NEntityFactory::HasTag(definitions, name) || NEntityFactory::HasTag(definitions, tag);
    return (labelled && !NEntityFactory::HasTag(definitions, sprite)) || NEntityFactory::HasTag(definitions, earlyBuild);
}

NString QuenorGame::EntityInstanceFileName(NString const& prefix, uint32_t instanceID) {
    return FormatString("%sEntInst_%08x.ndd", prefix.text != nullptr ? prefix.text : "", instanceID);
}

void QuenorGame::LoadPrimaryRoom(NString map, RoomCoord room, NHashedString checkpoint, TravelRequest const& request) {
    if (WorldComponent* const place = GetWorldComponent()) {
        place->NextLoc.Map = NHashedString(map.text);
        place->NextLoc.RoomX = RoomCoordX(room);
        place->NextLoc.RoomY = RoomCoordY(room);
        place->CommitTravel(NString("PrimaryRoomLoad"), request);
    }
    PlayerBase::PlaceAtEntryPoint(PlayerEntity, EntryCandidates, checkpoint);
}

void QuenorGame::RebuildWorldLayers() { world.RebuildTileLayer(); }

void QuenorGame::SwapWorldLayerMeshes() {
    if (worldEntity != nullptr) worldEntity->SwapLayerMeshes();
    if (dynWorldEntity != nullptr) dynWorldEntity->SwapLayerMeshes();
}

void QuenorGame::HideSpareWorldLayerMeshes() {
    if (worldEntity != nullptr) worldEntity->HideSpareLayerMeshes();
    if (dynWorldEntity != nullptr) dynWorldEntity->HideSpareLayerMeshes();
}

int QuenorGame::CompareDebugStartEntities(NHandle a, NHandle b) {
    DebugStartComponent const* const first = StartPointOf(a);
    DebugStartComponent const* const second = StartPointOf(b);
    if (first == nullptr || second == nullptr) return 0;
    if (first->Priority != second->Priority) return second->Priority - first->Priority;
    NSpatialComponent const* const firstAt = first->owner != nullptr ? first->owner->GetComponent<NSpatialComponent>() : nullptr;
    NSpatialComponent const* const secondAt = second->owner != nullptr ? second->owner->GetComponent<NSpatialComponent>() : nullptr;
    if (firstAt == nullptr || secondAt == nullptr) return 0;
    return secondAt->Game_Curr.Position.x > firstAt->Game_Curr.Position.x ? -1 : 1;
}
