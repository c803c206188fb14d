#pragma once
// The walk both tile meshes make over one layer of the rooms in play: every tile of the rooms min..max - 1
// that the World holds (a missing room looks up as the empty tile, so walking only the rooms there gives
// what a walk over the whole rect gives, in the same order: room x, room y, tile x, tile y), with the
// top-left corner of the tile in pixels relative to the current room.

#include "World.h"

template <class Visit>
void WalkLayerTiles(World const& world, RoomCoord rectMin, RoomCoord rectMax, int layer, Visit&& visit) {
    RoomCoord const current = world.GetCurrentRoom();
    int32_t const minX = RoomCoordX(rectMin), minY = RoomCoordY(rectMin), maxX = RoomCoordX(rectMax), maxY = RoomCoordY(rectMax);
    for (NUtilMapIter<NUtilMap<WorldRoom, int>, int> column(world.rooms); column.valid(); column.next()) {
        int32_t const roomX = column.node->key;
        if (roomX < minX || roomX >= maxX) continue;
        for (NUtilMapIter<WorldRoom, int> entry(column.node->value); entry.valid(); entry.next()) {
            int32_t const roomY = entry.node->key;
            if (roomY < minY || roomY >= maxY) continue;
            for (int tx = 0; tx < WorldRoom::kWidth; ++tx) {
                for (int ty = 0; ty < WorldRoom::kHeight; ++ty) {
                    TileLookUpStatus status;
                    WorldTile const& tile = world.LookUpTile(MakeRoomCoord(roomX, roomY), MakeRoomCoord(tx, ty), layer, status, world.currentRect);
                    float const x = static_cast<float>((int64_t(roomX) - RoomCoordX(current)) * WorldRoom::kPixelWidth + tx * WorldRoom::kTileSize);
                    float const y = static_cast<float>((int64_t(roomY) - RoomCoordY(current)) * WorldRoom::kPixelHeight + ty * WorldRoom::kTileSize);
                    visit(tile, x, y);
                }
            }
        }
    }
}
