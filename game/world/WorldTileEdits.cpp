// The World's tile edits: breaking soft and hard blocks, crumbling tiles that are stood on and bringing
// them back, worked off through three queues once per fixed step.
#include <cmath>

#include "NEntity.h"
#include "NEntityFactory.h"
#include "NFixedStepClock.h"
#include "NSpatialComponent.h"
#include "World.h"
#include "WorldComponent.h"
#include "WorldEntity.h"

namespace {

// Tiles beyond this many from the room are never asked for: a box or radius that large (or NaN) comes
// from a fault, and walking it would not end.
constexpr double kMaxTileIndex = 1 << 28;

// floor(p / 8), false for a position that is not a number or lies impossibly far.
bool PixelToTile(float p, int32_t& tile) {
    if (!std::isfinite(p)) return false;
    double const t = std::floor(static_cast<double>(p) / WorldRoom::kTileSize);
    if (t < -kMaxTileIndex || t > kMaxTileIndex) return false;
    tile = static_cast<int32_t>(t);
    return true;
}

// The largest even number not above n.
int32_t FloorToEven(int32_t n) { return n - (n & 1); }
// n rounded towards zero to an even number.
int32_t TowardZeroToEven(int32_t n) { return n - (n % 2); }

// The time and the length of the running fixed step. Crumbling is decided step by step, so each tile
// counts the lengths of the steps it has waited through, from nothing: the frame's clock stands still
// through the several steps a slow frame runs (a floor would crumble more slowly on a slow machine), and
// differences of the program's clock are rounded by how long the program has run (a replay started later
// than its recording saw a tile come back a few steps apart). The clock's time is only compared.
float StepClock() { return NFixedStepClock::GameTime(); }
float StepLength() { return NFixedStepClock::StepLength(); }

// Clamps a tile range to the rooms around the rect (one room beyond each side): nothing breakable lies
// further out, and a range from a runaway box stays short.
void ClampRange(int32_t& from, int32_t& to, int32_t rectMin, int32_t rectMax, int32_t current, int32_t roomTiles) {
    int64_t const low = (int64_t(rectMin) - current - 1) * roomTiles;
    int64_t const high = (int64_t(rectMax) - current + 1) * roomTiles;
    if (from < low) from = static_cast<int32_t>(low);
    if (to > high) to = static_cast<int32_t>(high);
}

// The tiles a box covers: floor(p / 8) of its four sides; false for a box that is not numbers or reaches
// impossibly far.
struct TileSpan {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    bool Of(NVec3 const& centre, float halfX, float halfY) {
        return PixelToTile(centre.x - halfX, left) && PixelToTile(centre.x + halfX, right) && PixelToTile(centre.y - halfY, top) &&
               PixelToTile(centre.y + halfY, bottom);
    }
};

// The first tile columns and rows of the rect's sides (and those past them), relative to the current room.
struct RectEdges {
    int32_t left, right, top, bottom;
    RectEdges(RoomRect const& rect, RoomCoord room)
        : left((rect.minX - RoomCoordX(room)) * WorldRoom::kWidth),
          right((rect.maxX - RoomCoordX(room)) * WorldRoom::kWidth),
          top((rect.minY - RoomCoordY(room)) * WorldRoom::kHeight),
          bottom((rect.maxY - RoomCoordY(room)) * WorldRoom::kHeight) {}
};

void ClampToRooms(int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1, RoomRect const& rect, RoomCoord room) {
    ClampRange(x0, x1, rect.minX, rect.maxX, RoomCoordX(room), WorldRoom::kWidth);
    ClampRange(y0, y1, rect.minY, rect.maxY, RoomCoordY(room), WorldRoom::kHeight);
}

}  // namespace

WorldComponent* World::GetWorldComponent() const {
    Links const& links = GetLinks();
    NEntity* const entity = links.getWorldEntity != nullptr ? links.getWorldEntity() : nullptr;
    return entity != nullptr ? entity->GetComponent<WorldComponent>() : nullptr;
}

RoomCoord World::GetCurrentRoom() const {
    WorldComponent const* const component = GetWorldComponent();
    return component != nullptr ? component->CurLoc.Room() : MakeRoomCoord(0, 0);
}

void World::BreakTile(WorldComponent* worldComponent, int32_t tileX, int32_t tileY, bool canBreakHard) {
    int32_t const roomX = worldComponent != nullptr ? worldComponent->CurLoc.RoomX : 0;
    int32_t const roomY = worldComponent != nullptr ? worldComponent->CurLoc.RoomY : 0;
    uint8_t const type = GetTileTypeAt(roomX, roomY, tileX, tileY, currentRect);
    if (type != PM_XTT_Soft && !(type == PM_XTT_Hard && canBreakHard)) return;
    TileRemoval removal;
    removal.roomX = roomX;
    removal.roomY = roomY;
    removal.tileX = tileX;
    removal.tileY = tileY;
    removalQueue.push(removal);
    // Loot and the sparkle come once per 2 by 2 block, from its top-left tile.
    if ((tileX & 1) != 0 || (tileY & 1) != 0) return;
    NVec3 const centre(static_cast<float>(tileX) * WorldRoom::kTileSize + 8.0f, static_cast<float>(tileY) * WorldRoom::kTileSize + 8.0f, 0.0f);
    Links const& links = GetLinks();
    if (links.spawnLoot != nullptr) links.spawnLoot(NHashedString(type == PM_XTT_Soft ? "Soft" : "Hard"), centre);
    if (links.resolveDefinitionName == nullptr || links.addGameEntity == nullptr) return;
    NString const sparkle = links.resolveDefinitionName(NString("Subdued Sparkle.ndd"));
    if (sparkle.length <= 0) return;
    NUtilVector<NHashedString> definitions;
    definitions.push(NHashedString(sparkle.text));
    NEntity* const entity = NEntityFactory::BuildEntity(definitions, NEntity::StaticGetClassName(), NHandle(), kNoGUID);
    if (entity == nullptr) return;
    links.addGameEntity(entity);
    if (NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>()) {
        spatial->Game_Curr.Position = centre;
        spatial->ResetInterpolation();
    }
}

void World::BreakTilesInBox(NVec3 const& centre, NVec3 const& halfExtents, bool canBreakHard) {
    TileSpan span;
    if (!span.Of(centre, halfExtents.x, halfExtents.y)) return;
    WorldComponent* const component = GetWorldComponent();
    RoomCoord const room = GetCurrentRoom();
    RectEdges const edges(currentRect, room);
    int32_t x0 = FloorToEven(span.left), x1 = FloorToEven(span.right) + 1, y0 = FloorToEven(span.top), y1 = FloorToEven(span.bottom) + 1;
    // At the rect's edges the blocks beyond break too, so that no sliver of wall is left at a room's border.
    if (x0 == edges.left) x0 -= 2;
    if (FloorToEven(span.right) + 2 == edges.right) x1 += 2;
    if (y0 == edges.top) y0 -= 2;
    if (FloorToEven(span.bottom) + 2 == edges.bottom) y1 += 2;
    ClampToRooms(x0, x1, y0, y1, currentRect, room);
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) BreakTile(component, x, y, canBreakHard);
    }
}

void World::BreakTilesInRadius(NVec3 const& centre, bool canBreakHard, float radius) {
    TileSpan span;
    if (!std::isfinite(radius) || !span.Of(centre, radius, radius)) return;
    WorldComponent* const component = GetWorldComponent();
    RoomCoord const room = GetCurrentRoom();
    RectEdges const edges(currentRect, room);
    int32_t j0 = FloorToEven(span.left), j1 = FloorToEven(span.right) + 1, k0 = FloorToEven(span.top), k1 = FloorToEven(span.bottom) + 1;
    ClampToRooms(j0, j1, k0, k1, currentRect, room);
    j0 = FloorToEven(j0);
    k0 = FloorToEven(k0);
    radiusBlocks.setSize(0);
    double const r2 = double(radius) * radius;
    for (int32_t j = j0; j <= j1; j += 2) {
        for (int32_t k = k0; k <= k1; k += 2) {
            double const dx = double(j) * WorldRoom::kTileSize + 8.0 - centre.x, dy = double(k) * WorldRoom::kTileSize + 8.0 - centre.y;
            if (dx * dx + dy * dy <= r2) radiusBlocks.push(RoomCell{j, k});
        }
    }
    // Blocks at the rect's edges take the block beyond with them; each goes right after the block looked
    // at (so the later insertions come first) and is looked at in its turn.
    for (uint32_t i = 0; i < radiusBlocks.count; ++i) {
        RoomCell const block = radiusBlocks[i];
        if (block.x == edges.left) radiusBlocks.insert(RoomCell{block.x - 2, block.y}, i + 1);
        if (block.y == edges.top) radiusBlocks.insert(RoomCell{block.x, block.y - 2}, i + 1);
        if (block.x + 2 == edges.right) radiusBlocks.insert(RoomCell{block.x + 2, block.y}, i + 1);
        if (block.y + 2 == edges.bottom) radiusBlocks.insert(RoomCell{block.x, block.y + 2}, i + 1);
    }
    for (uint32_t i = 0; i < radiusBlocks.count; ++i) {
        RoomCell const block = radiusBlocks[i];
        BreakTile(component, block.x, block.y, canBreakHard);
        BreakTile(component, block.x, block.y + 1, canBreakHard);
        BreakTile(component, block.x + 1, block.y, canBreakHard);
        BreakTile(component, block.x + 1, block.y + 1, canBreakHard);
    }
    radiusBlocks.setSize(0);
}

void World::StartCrumbling(NVec3 const& centre, NVec3 const& halfExtents) {
    if (GetCurrentRegion() == nullptr) return;
    TileSpan span;
    if (!span.Of(centre, halfExtents.x, halfExtents.y)) return;
    RoomCoord const room = GetCurrentRoom();
    int32_t const roomX = RoomCoordX(room), roomY = RoomCoordY(room);
    int32_t x0 = TowardZeroToEven(span.left), x1 = TowardZeroToEven(span.right) + 1, y0 = TowardZeroToEven(span.top), y1 = TowardZeroToEven(span.bottom) + 1;
    ClampToRooms(x0, x1, y0, y1, currentRect, room);
    float const now = StepClock();
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            if (GetTileTypeAt(roomX, roomY, x, y, currentRect) != PM_XTT_Crumbling) continue;
            bool queued = false;
            for (uint32_t i = 0; i < crumbleQueue.count && !queued; ++i) {
                CrumblingTile const& c = crumbleQueue[i];
                queued = c.roomX == roomX && c.roomY == roomY && c.tileX == x && c.tileY == y;
            }
            if (queued) continue;
            CrumblingTile tile;
            tile.roomX = roomX;
            tile.roomY = roomY;
            tile.tileX = x;
            tile.tileY = y;
            tile.touchedAt = now;
            tile.stepsLeft = kCrumbleSteps;
            crumbleQueue.push(tile);
        }
    }
}

void World::ClearCollisionTile(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY) {
    if (!WorldRoom::InRoom(tileX, tileY)) return;
    GetRoom(roomX, roomY).Tile(WorldRoom::kCollisionLayer, tileX, tileY).Clear();
}

WorldTile* World::QueuedTileInPlay(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY) {
    NormalizeTileCoords(roomX, roomY, tileX, tileY);
    // A room outside the rooms in play waits; its time keeps running, so its edit completes when it is back.
    if (!currentRect.Contains(roomX, roomY)) return nullptr;
    return &GetRoom(roomX, roomY).Tile(WorldRoom::kCollisionLayer, tileX, tileY);
}

void World::UpdateTileEdits() {
    float const now = StepClock();
    float const step = StepLength();
    // Every tile gone before this step has waited it through (one that goes in it, below, has waited nothing).
    for (uint32_t i = 0; i < reviveQueue.count; ++i) reviveQueue[i].waited += step;
    bool changed = removalQueue.count > 0;
    WorldComponent* const component = GetWorldComponent();
    for (uint32_t i = 0; i < removalQueue.count; ++i) {
        TileRemoval r = removalQueue[i];
        NormalizeTileCoords(r.roomX, r.roomY, r.tileX, r.tileY);
        if (!HasRoom(MakeRoomCoord(r.roomX, r.roomY))) continue;
        ClearCollisionTile(r.roomX, r.roomY, r.tileX, r.tileY);
        if (component != nullptr) component->RecordDestroyedTile(r.roomX, r.roomY, r.tileX, r.tileY);
    }
    removalQueue.setSize(0);

    for (uint32_t i = 0; i < crumbleQueue.count;) {
        CrumblingTile& c = crumbleQueue[i];
        // Counted from the first step after the one whose time it was touched at: touched in this step,
        // before its edits are worked off, it has waited nothing yet; touched between the last step and
        // this one, it has waited this one.
        c.counting = c.counting || now != c.touchedAt;
        if (c.counting) c.waited += step;
        if (!(c.waited > kCrumbleStepSeconds)) {
            ++i;
            continue;
        }
        changed = true;
        WorldTile* const inPlay = QueuedTileInPlay(c.roomX, c.roomY, c.tileX, c.tileY);
        if (inPlay == nullptr) {
            ++i;
            continue;
        }
        WorldTile& tile = *inPlay;
        if (c.stepsLeft <= 0) {
            TileRevival revival;
            revival.roomX = c.roomX;
            revival.roomY = c.roomY;
            revival.tileX = c.tileX;
            revival.tileY = c.tileY;
            revival.waited = 0.0f;
            revival.tile = tile;
            revival.tile.column -= kCrumbleSteps;  // back to the cell it had before crumbling
            reviveQueue.push(revival);
            tile.Clear();
            crumbleQueue.erase(i, 1);
            continue;
        }
        tile.column += 1;  // the next cell to the right is the next crumble step
        c.stepsLeft -= 1;
        c.waited = 0.0f;
        ++i;
    }

    float const reviveDelay = GetReviveDelay();
    for (uint32_t i = 0; i < reviveQueue.count;) {
        TileRevival const& revival = reviveQueue[i];
        if (!(revival.waited > reviveDelay)) {
            ++i;
            continue;
        }
        changed = true;
        WorldTile* const inPlay = QueuedTileInPlay(revival.roomX, revival.roomY, revival.tileX, revival.tileY);
        if (inPlay == nullptr) {
            ++i;
            continue;
        }
        *inPlay = revival.tile;
        reviveQueue.erase(i, 1);
    }

    if (rebuildRequested) {
        rebuildRequested = false;
        RebuildTileLayer();
    } else if (changed) {
        RebuildTileLayer();
    }
}

void World::RebuildTileLayer() {
    Links const& links = GetLinks();
    NUtilVector<int> layers;
    layers.push(WorldRoom::kCollisionLayer);
    RoomCoord const rectMin = MakeRoomCoord(currentRect.minX, currentRect.minY), rectMax = MakeRoomCoord(currentRect.maxX, currentRect.maxY);
    if (WorldEntity* const entity = Cast<WorldEntity>(links.getWorldEntity != nullptr ? links.getWorldEntity() : nullptr)) {
        entity->RebuildLayers(*this, rectMin, rectMax, layers);
    }
    if (DynWorldEntity* const entity = Cast<DynWorldEntity>(links.getDynWorldEntity != nullptr ? links.getDynWorldEntity() : nullptr)) {
        entity->RebuildLayers(*this, rectMin, rectMax, layers);
    }
}
