// The World's tile look-ups: which tile lies at a position and which collision type it has, with the
// rules for the positions outside the rooms in play.
#include "World.h"

#include <algorithm>
#include <climits>

#include "TileRules.h"

namespace {

// Moves whole rooms of `size` tiles from the tile coordinate to the room coordinate so that the tile
// lies in 0..size - 1, by floor division (a loop would run for ever on far-off values); the room
// saturates at the ends of the 32-bit range.
void NormalizeAxis(int32_t& room, int32_t& tile, int32_t size) {
    int64_t rooms = tile / size;
    int64_t rest = tile % size;
    if (rest < 0) {
        rest += size;
        rooms -= 1;
    }
    int64_t const moved = static_cast<int64_t>(room) + rooms;
    room = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(moved, INT32_MIN), INT32_MAX));
    tile = static_cast<int32_t>(rest);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void World::NormalizeTileCoords(int32_t& roomX, int32_t& roomY, int32_t& tileX, int32_t& tileY) {
    NormalizeAxis(roomX, tileX, WorldRoom::kWidth);
    NormalizeAxis(roomY, tileY, WorldRoom::kHeight);
}

World::RoomLookUp World::LookUpRoom(int32_t rx, int32_t ry, RoomRect const& rect) const {
    RoomLookUp found;
    found.room = FindRoomOrNull(rx, ry);
    found.status = TileFound;
    if (found.room != nullptr) {
        if (IsEventLockOn()) {
            found.status = rect.ContainsX(rx) ? TileFound : TileBlocked;
        } else if (!rect.ContainsX(rx)) {
            found.status = TileOutside;
            if (ry < rect.minY) {
                int32_t const cx = Clamp(rx, rect.minX, rect.maxX - 1);
                if (HasRoomColumn(cx) && FindRoomOrNull(cx, ry) == nullptr) found.status = TileBlocked;
            }
        }
        return found;
    }
    if (rect.ContainsX(rx)) {
        found.status = ry >= rect.minY ? TileNoRoom : TileAbove;
        return found;
    }
    int const edge = rx < rect.minX ? WorldRoom::kEdgeLeft : WorldRoom::kEdgeRight;
    WorldRoom const* const border = FindRoomOrNull(Clamp(rx, rect.minX, rect.maxX - 1), Clamp(ry, rect.minY, rect.maxY - 1));
    if (border != nullptr) {
        RoomLink const& link = border->links[edge];
        if (link.hasDestRoom && (link.hasDestMap || HasRoom(link.DestRoom()))) return found;  // the way out is open
    }
    found.status = ry < rect.minY && FindRoomOrNull(rx, rect.minY) != nullptr ? TileAbove : TileBlocked;
    return found;
}

WorldTile const& World::TileOf(RoomLookUp const& found, int32_t tx, int32_t ty, int layer) const {
    static WorldTile emptyTile;
    emptyTile.column = WorldTile::kNoCell;
    emptyTile.row = WorldTile::kNoCell;
    emptyTile.kind = WorldTile::kEmpty;
    emptyTile.swatch = 0;
    // Callers normalise first; a position that is still outside the room has no tile.
    if (found.room == nullptr || !WorldRoom::InRoom(tx, ty) || !WorldRoom::ValidLayer(layer)) return emptyTile;
    return found.room->Tile(layer, tx, ty);
}

WorldTile const& World::LookUpTile(RoomCoord room, RoomCoord tile, int layer, TileLookUpStatus& status, RoomRect const& rect) const {
    RoomLookUp const found = LookUpRoom(RoomCoordX(room), RoomCoordY(room), rect);
    status = found.status;
    return TileOf(found, RoomCoordX(tile), RoomCoordY(tile), layer);
}

uint8_t World::ResolveTileType(WorldTile const& tile, TileLookUpStatus status) const {
    if (status == TileBlocked) return PM_XTT_VoidSolid;
    if (status == TileNoRoom) return PM_XTT_VKill;
    uint8_t type = PM_XTT_None;
    if (tile.HasCell() && tile.swatch >= 0 && static_cast<uint32_t>(tile.swatch) < swatches.count) {
        WorldSwatch const& swatch = swatches[static_cast<uint32_t>(tile.swatch)];
        SwatchCell cell;
        bool known = true;
        if (tile.kind == WorldTile::kPlain) {
            cell = SwatchCell(tile.column, tile.row);
        } else if (tile.kind == WorldTile::kAnimated) {
            // An animation that is not there, or has no frames, collides as nothing.
            known = tile.column >= 0 && static_cast<uint32_t>(tile.column) < swatch.animations.count &&
                    swatch.animations[static_cast<uint32_t>(tile.column)].frames.count > 0;
            if (known) cell = swatch.animations[static_cast<uint32_t>(tile.column)].frames[0];
        } else if (tile.kind == WorldTile::kCustom) {
            known = tile.column >= 0 && static_cast<uint32_t>(tile.column) < swatch.customTiles.count &&
                    ResolveCustomTileCell(swatch.customTiles[static_cast<uint32_t>(tile.column)], kCustomTileForCollision, cell);
        }
        if (known) type = swatch.CollisionType(cell.column, cell.row);
    }
    if (type == PM_XTT_None && status == TileOutside) return PM_XTT_HintWall;
    return type;
}

WorldTile const& World::LookUpWithRetry(int32_t roomX, int32_t& roomY, int32_t tileX, int32_t& tileY, int layer, RoomRect const& rect,
                                        TileLookUpStatus& status) const {
    WorldTile const* tile = &LookUpTile(MakeRoomCoord(roomX, roomY), MakeRoomCoord(tileX, tileY), layer, status, rect);
    if (status == TileAbove) {
        // Above the rooms in play the room below answers, with its top row.
        if (roomY < INT32_MAX) ++roomY;
        tileY = 0;
        tile = &LookUpTile(MakeRoomCoord(roomX, roomY), MakeRoomCoord(tileX, tileY), layer, status, rect);
    }
    return *tile;
}

uint8_t World::GetTileTypeAt(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY, RoomRect const& rect) const {
    NormalizeTileCoords(roomX, roomY, tileX, tileY);
    // The collision layer, then the background layer, each looked up as LookUpWithRetry would: the second
    // starts where the first ended, so the room found there answers for it too.
    RoomLookUp found = LookUpRoom(roomX, roomY, rect);
    if (found.status == TileAbove) {
        // Above the rooms in play the room below answers, with its top row.
        if (roomY < INT32_MAX) ++roomY;
        tileY = 0;
        found = LookUpRoom(roomX, roomY, rect);
    }
    uint8_t const collisionType = ResolveTileType(TileOf(found, tileX, tileY, WorldRoom::kCollisionLayer), found.status);
    if (collisionType != PM_XTT_None) return collisionType;
    if (found.status == TileAbove) {
        if (roomY < INT32_MAX) ++roomY;
        tileY = 0;
        found = LookUpRoom(roomX, roomY, rect);
    }
    return ResolveTileType(TileOf(found, tileX, tileY, 0), found.status);
}

uint8_t World::GetTileTypeIn(RoomLookUp const& found, int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY, RoomRect const& rect) const {
    if (found.status == TileAbove || !WorldRoom::InRoom(tileX, tileY)) return GetTileTypeAt(roomX, roomY, tileX, tileY, rect);
    uint8_t const collisionType = ResolveTileType(TileOf(found, tileX, tileY, WorldRoom::kCollisionLayer), found.status);
    if (collisionType != PM_XTT_None) return collisionType;
    return ResolveTileType(TileOf(found, tileX, tileY, 0), found.status);
}

TileLookUpStatus World::GetTileStatus(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY, RoomRect const& rect) const {
    NormalizeTileCoords(roomX, roomY, tileX, tileY);
    TileLookUpStatus status;
    LookUpTile(MakeRoomCoord(roomX, roomY), MakeRoomCoord(tileX, tileY), WorldRoom::kCollisionLayer, status, rect);
    return status;
}

WorldTile const& World::FindTile(int32_t roomX, int32_t roomY, int32_t tileX, int32_t tileY, RoomRect const& rect) const {
    NormalizeTileCoords(roomX, roomY, tileX, tileY);
    TileLookUpStatus status;
    return LookUpWithRetry(roomX, roomY, tileX, tileY, WorldRoom::kCollisionLayer, rect, status);
}
