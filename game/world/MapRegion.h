#pragma once
// A named rectangle of rooms with its settings: colour, properties (XML), palette remap and the time a
// crumbled tile stays away.

#include <cstdint>

#include "NColor.h"
#include "NDefFileNode.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "OpportunitySpawn.h"
#include "WorldRoom.h"

struct MapRegion {
    static constexpr float kDefaultReviveDelay = 12.0f;  // seconds a crumbled tile stays away

    RoomRect bounds;
    bool hasColor = false;
    NColor32 color = NColor32(0, 0, 0, 255);
    NString propertiesText;      // the region's properties as XML
    NDefFileNode properties;     // parsed from propertiesText: "BossRoom", "Narrative", "Crumble"...
    // The level generator's own fields, which it fills and reads.
    int32_t kind = 1;      // the generated region's kind (a path stretch unless the generator says otherwise)
    int32_t stage = 0;     // 0, or 1 / 2 for the early / late part of the map
    bool seeded = false;   // its opportunities were spawned (the room loader sets it on first entry)
    uint32_t seed = 0;     // the region's own seed for what it spawns
    NUtilVector<NDefFileNode> componentDefinitions;  // applied to what is built in the region ("BGMusic"...)
    NUtilVector<OpportunitySpawn> spawns;            // what spawns when the region is first entered
    NUtilVector<OpportunitySpawn> heldSpawns;        // its boss, kept off the arriving player until he walks clear
    NUtilMap<int, int> paletteRemap;  // sub-palette index to sub-palette index, for the region's tiles
    float reviveDelay = kDefaultReviveDelay;
};
