// The World's life cycle, its rooms and maps, and its links to the game.
#include "World.h"

#include <climits>

#include "WorldEntity.h"

namespace {

World::Links links;

// Empties the vector, its elements giving up what they hold.
template <class T>
void Empty(NUtilVector<T>& v) {
    v.erase(0, v.count);
}

}  // namespace

void World::SetLinks(Links const& newLinks) { links = newLinks; }

World::Links const& World::GetLinks() { return links; }

World::World() {
    // The queues are reserved once and never shrink: tile edits come in bursts during play.
    removalQueue.setMinAllocLength(kEditQueueReserve);
    crumbleQueue.setMinAllocLength(kEditQueueReserve);
    reviveQueue.setMinAllocLength(kEditQueueReserve);
}

World::~World() { Clear(); }

void World::Clear() {
    Empty(swatches);
    NEntity* const dynamic = links.getDynWorldEntity != nullptr ? links.getDynWorldEntity() : nullptr;
    if (DynWorldEntity* const entity = Cast<DynWorldEntity>(dynamic)) entity->DetachAnimations();
    Empty(removalQueue);
    Empty(crumbleQueue);
    Empty(reviveQueue);
    currentRegion = -1;
}

void World::ClearMap() {
    chunks.clear();
    rooms.clear();
    Empty(bossRoomRegions);
    Empty(miniBossRoomRegions);
    Empty(narrativeRegions);
    Empty(fileRegions);
    Empty(activeRegions);
    currentRegion = -1;
    Empty(removalQueue);
    Empty(crumbleQueue);
    Empty(reviveQueue);
    Empty(doorPairs);
}

void World::ClearRooms() {
    rooms.clear();
    Empty(activeRegions);
    currentRegion = -1;
    Empty(doorPairs);
}

bool World::HasRoom(RoomCoord room) const { return FindRoomOrNull(RoomCoordX(room), RoomCoordY(room)) != nullptr; }

WorldRoom& World::GetRoom(int32_t x, int32_t y) { return rooms[x][y]; }

WorldRoom const* World::FindRoomOrNull(int32_t x, int32_t y) const {
    auto const* column = rooms.find(x);
    if (column == nullptr) return nullptr;
    auto const* room = column->value.find(y);
    return room != nullptr ? &room->value : nullptr;
}

WorldRoom const& World::FindRoom(int32_t x, int32_t y) const {
    static WorldRoom const zeroRoom;
    WorldRoom const* const room = FindRoomOrNull(x, y);
    return room != nullptr ? *room : zeroRoom;
}

bool World::HasRoomColumn(int32_t x) const { return rooms.find(x) != nullptr; }

CampaignMap& World::GetCurrentMap() {
    // Without maps the answer is a blank map, not a division by zero.
    static CampaignMap noMap;
    if (maps.count == 0) {
        noMap = CampaignMap();
        return noMap;
    }
    int64_t const n = maps.count;
    int64_t const index = ((static_cast<int64_t>(currentMapIndex) % n) + n) % n;
    return maps[static_cast<uint32_t>(index)];
}

RoomCoord World::OffsetRoomCoords(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    // Wrapping arithmetic: room coordinates are packed bit patterns, never overflowed as signed values.
    return MakeRoomCoord(static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(dx)),
                         static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(dy)));
}

MapRegion* World::GetCurrentRegion() {
    if (currentRegion < 0 || static_cast<uint32_t>(currentRegion) >= activeRegions.count) return nullptr;
    return &activeRegions[static_cast<uint32_t>(currentRegion)];
}

MapRegion const* World::GetCurrentRegion() const { return const_cast<World*>(this)->GetCurrentRegion(); }

float World::GetReviveDelay() {
    // A room outside every region has no region to ask: crumbled tiles there keep the default time.
    MapRegion const* const region = GetCurrentRegion();
    return region != nullptr ? region->reviveDelay : MapRegion::kDefaultReviveDelay;
}

bool World::IsEventLockOn() const { return links.isEventLockOn != nullptr && links.isEventLockOn(); }
