#pragma once
// One map (level) of the loaded campaign: the campaign it belongs to, the level generator's settings,
// its music and the room a new visit starts in. Copies are made field by field.

#include <cstdint>

#include "NHashedString.h"
#include "NString.h"
#include "WorldRoom.h"

// A width and height in rooms.
struct RoomSize {
    int32_t width = 0;
    int32_t height = 0;
};

// A fore and back sub-palette index.
struct PalettePair {
    int32_t fore = 0;
    int32_t back = 0;
};

struct CampaignMap {
    NHashedString campaignName;      // maps are found by it
    NHashedString nextCampaignName;
    bool final = false;              // the campaign's last map
    // The level generator's settings, filled by the campaign's themes and read by the generator.
    // Which narrative areas the theme map authors (the others become plain connectors).
    bool hasIntroArea = false;
    bool hasMiddleArea = false;
    bool hasOutroArea = false;
    // Indices into the theme map's regions of the two arenas, and the templates of their bosses.
    int32_t bossRegion = 0;
    int32_t minibossRegion = 0;
    NString bossTemplate;
    NString minibossTemplate;
    RoomSize bossAreaSize;
    RoomSize minibossAreaSize;
    // The three narrative areas: their theme-map regions, their narrators and their sizes.
    int32_t introRegion = 0;
    int32_t middleRegion = 0;
    int32_t outroRegion = 0;
    NString introNarrator;
    NString middleNarrator;
    NString outroNarrator;
    RoomSize introAreaSize;
    RoomSize middleAreaSize;
    RoomSize outroAreaSize;
    NString musicName;               // the base name of the map's main tune (travel appends ".nm2")
    NString shopMusic;
    NString challengeMusic;
    NString bossMusic;
    NString finalBossMusic;
    // Sub-palette pairs by place: the map at large, shops, inns, the two outposts, challenges.
    PalettePair mainPalette;
    PalettePair shopPalette;
    PalettePair innPalette;
    PalettePair vanguardPalette;
    PalettePair seekerPalette;
    PalettePair challengePalette;
    RoomCoord startRoom = 0;         // where a new visit of the map starts
};
