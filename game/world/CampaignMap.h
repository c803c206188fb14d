#pragma once
// One map (level) of the loaded campaign: the campaign it belongs to, the level generator's settings,
// its music and the room a new visit starts in. Copies are made field by field.

#include <cstdint>

#include "NHashedString.h"
#include "NString.h"
#include "WorldRoom.h"

struct CampaignMap {
    NHashedString campaignName;      // maps are found by it
    NHashedString nextCampaignName;
    bool final = false;              // the campaign's last map
    bool flags[3] = {false, false, false};
    // The level generator's settings; only the generator reads them.
    int32_t generatorIndices[2] = {0, 0};
    NString generatorDefinitions[2];
    RoomCoord generatorRooms[2] = {0, 0};
    int32_t generatorMoreIndices[3] = {0, 0, 0};
    NString generatorMoreDefinitions[3];
    uint64_t generatorPacked[3] = {0, 0, 0};
    NString musicName;               // the base name of the map's tune (travel appends ".nm2")
    NString generatorTexts[4];
    uint64_t generatorValues[6] = {0, 0, 0, 0, 0, 0};
    RoomCoord startRoom = 0;         // where a new visit of the map starts
};
