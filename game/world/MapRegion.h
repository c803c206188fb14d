#pragma once
// A named rectangle of rooms with its settings: colour, properties (XML), palette remap and the time a
// crumbled tile stays away.

#include <cstdint>

#include "NColor.h"
#include "NDefFileNode.h"
#include "NString.h"
#include "NUtilMap.h"
#include "WorldRoom.h"

struct MapRegion {
    static constexpr float kDefaultReviveDelay = 12.0f;  // seconds a crumbled tile stays away

    RoomRect bounds;
    bool hasColor = false;
    NColor32 color = NColor32(0, 0, 0, 255);
    NString propertiesText;      // the region's properties as XML
    NDefFileNode properties;     // parsed from propertiesText: "BossRoom", "Narrative", "Crumble"...
    // The level generator's own fields, which it fills and reads.
    int32_t generatorA = 1;
    int32_t generatorB = 0;
    bool generatorC = false;
    int32_t generatorD = 0;
    // Waits for the game components: the list of opportunity spawns the level generator fills.
    NUtilMap<int, int> paletteRemap;  // sub-palette index to sub-palette index, for the region's tiles
    float reviveDelay = kDefaultReviveDelay;
};
