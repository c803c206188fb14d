#pragma once
// One block of the layout library: a quarter room of 16 by 14 tiles in three layers with its entity
// instances, from which the level generator stamps rooms.

#include <cstdint>

#include "NUtilVector.h"
#include "WorldRoom.h"
#include "WorldTile.h"

struct LayoutChunk {
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 14;
    static constexpr int kLayers = 3;
    static constexpr int kChunkBytes = 9;
    // The spawn-point tags counted per chunk, in the order of tagCounters.
    enum Tag { kTagEnemy, kTagHanging, kTagFlying, kTagChest, kTagNPC, kTagChallengeReward, kTagCount };

    WorldTile tiles[kLayers * kWidth * kHeight];  // column-major per layer: (l x 16 + x) x 14 + y
    NUtilVector<RoomEntityInstance> instances;
    uint8_t bytes[kChunkBytes];                   // the level generator's, from map files of version 5 on
    int32_t tagCounters[kTagCount];

    LayoutChunk() : bytes{}, tagCounters{} {
        for (WorldTile& tile : tiles) tile = ZeroTile();
    }

    static bool InChunk(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
    WorldTile& Tile(int layer, int x, int y) { return tiles[(layer * kWidth + x) * kHeight + y]; }
    WorldTile const& Tile(int layer, int x, int y) const { return tiles[(layer * kWidth + x) * kHeight + y]; }
};
