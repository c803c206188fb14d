#pragma once
// The travel commit's request for one layout chunk on a generated map: it regenerates until the chunk is
// placed or its attempts run out; room placement marks where the chunk went.

#include <cstdint>

#include "NHashedString.h"
#include "WorldRoom.h"

struct GenerationTarget {
    static constexpr int32_t kTravelAttempts = 10;  // generations the travel commit allows for one wanted chunk

    int32_t chunkX = 0;            // column of the wanted chunk in the chunk library
    int32_t chunkY = 0;            // its row
    NHashedString mapName;         // the map on which it is wanted
    int32_t attemptsLeft = kTravelAttempts;
    bool found = false;            // the chunk was placed
    RoomCell foundRoom;            // the first room of the region that received it
};
