#pragma once
// A room of the world: three layers of 32 by 26 tiles, what lies beyond its four edges and the entity
// instances placed in it; and the room coordinates, rectangles and cells that address rooms.

#include <cstdint>

#include "NHashedString.h"
#include "NUtilVector.h"
#include "WorldTile.h"

// A room (or a tile position) packed in 64 bits: x in the low 32 bits, y in the high 32 bits.
typedef uint64_t RoomCoord;

inline RoomCoord MakeRoomCoord(int32_t x, int32_t y) {
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) | (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32);
}
inline int32_t RoomCoordX(RoomCoord c) { return static_cast<int32_t>(static_cast<uint32_t>(c)); }
inline int32_t RoomCoordY(RoomCoord c) { return static_cast<int32_t>(static_cast<uint32_t>(c >> 32)); }

// The rooms that may be entered: x in [minX, maxX), y in [minY, maxY), in room units.
struct RoomRect {
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;

    RoomRect() = default;
    RoomRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) : minX(x0), minY(y0), maxX(x1), maxY(y1) {}
    bool ContainsX(int32_t x) const { return x >= minX && x < maxX; }
    bool Contains(int32_t x, int32_t y) const { return ContainsX(x) && y >= minY && y < maxY; }
};

// A room cell: half a room for the level generator (room x 2 + offset), a 2 by 2 tile block for the breaker.
struct RoomCell {
    int32_t x = 0;
    int32_t y = 0;
};

// What lies beyond one edge of a room.
struct RoomLink {
    static constexpr int32_t kSnapCamera = 0;    // the room move snaps the camera
    static constexpr int32_t kExtendCamera = 1;  // the room move extends the camera and may warp

    int32_t kind;
    bool hasDestRoom;
    int32_t destRoomX;
    int32_t destRoomY;
    bool hasDestMap;
    NHashedString destMap;          // a map to travel to
    bool hasDestCheckpoint;
    NHashedString destCheckpoint;   // the entry of the destination map
    bool hasPoint;
    int32_t pointX;
    int32_t pointY;
    bool flags[4];                  // the third and fourth choose between the two level-complete sequences

    RoomLink()
        : kind(kExtendCamera), hasDestRoom(false), destRoomX(0), destRoomY(0), hasDestMap(false), hasDestCheckpoint(false),
          hasPoint(false), pointX(0), pointY(0), flags{false, false, false, false} {}
    RoomCoord DestRoom() const { return MakeRoomCoord(destRoomX, destRoomY); }
};

// An entity instance placed in a room or chunk; its definition file is named from the instance id.
struct RoomEntityInstance {
    static constexpr uint32_t kUnset = 0xFFFFFFFFu;

    uint32_t instanceID = kUnset;
    uint32_t guid = kUnset;
    RoomCell cell;
};

struct WorldRoom {
    static constexpr int kWidth = 32;   // tiles
    static constexpr int kHeight = 26;
    static constexpr int kLayers = 3;   // background, collision, foreground
    static constexpr int kCollisionLayer = 1;
    static constexpr int kTileSize = 8;  // pixels
    static constexpr int kPixelWidth = kWidth * kTileSize;    // 256
    static constexpr int kPixelHeight = kHeight * kTileSize;  // 208
    static constexpr int kEdgeUp = 0, kEdgeDown = 1, kEdgeLeft = 2, kEdgeRight = 3;

    WorldTile tiles[kLayers * kWidth * kHeight];  // column-major per layer: (l x 32 + x) x 26 + y
    RoomLink links[4];                            // up, down, left, right
    NUtilVector<RoomEntityInstance> instances;

    WorldRoom() {
        for (WorldTile& tile : tiles) tile = ZeroTile();
    }

    static bool InRoom(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
    static bool ValidLayer(int layer) { return layer >= 0 && layer < kLayers; }
    // The tile; the layer and position must be inside the room (InRoom, ValidLayer).
    WorldTile& Tile(int layer, int x, int y) { return tiles[(layer * kWidth + x) * kHeight + y]; }
    WorldTile const& Tile(int layer, int x, int y) const { return tiles[(layer * kWidth + x) * kHeight + y]; }
};
