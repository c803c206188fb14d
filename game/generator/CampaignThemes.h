#pragma once
// A generated campaign's four maps, one per theme in the fixed order "City", "Wilderness", "Catacombs",
// "Hive". Each theme is a campaign of its own whose map holds the authored pieces generation reuses:
// boss and miniboss arenas, narrative areas, layout chunks. GenerateCampaignMaps loads each theme in
// turn and draws the map's sub-palette pairs ("OpList_Palettes.ndd"), its tunes ("OpList_Music.ndd",
// no tune on two maps) and its three narrators with their areas; then it gives every map a boss and a
// miniboss so that no boss is a boss twice, no miniboss a miniboss twice, and no miniboss later returns
// as a boss (a boss may return later as a miniboss). Every draw comes from the one generator, in a fixed
// order, so the campaign follows from the generator's state.
//
// Data that leaves a choice empty (a palette or music set, a stage's narrators, a theme's bosses) never
// indexes past a list: the choice is logged and left at its default, a missing narrator leaves its area
// out (the region chain builds a plain connector there), and a boss assignment that cannot be made gives
// up after a bounded number of attempts.

#include <cstdint>

#include "CampaignMap.h"
#include "GenerationTarget.h"
#include "NHashedString.h"
#include "NMersenne.h"
#include "NUtilVector.h"

class World;

struct CampaignThemes {
    static constexpr int kThemeCount = 4;
    // Whole boss-assignment rounds tried before the data is declared unable to give one; a round fails
    // only through unlucky draws when an assignment exists, so this many never all fail on sound data.
    static constexpr int kMaxAssignmentRounds = 256;

    static char const* ThemeName(int theme);  // "City", "Wilderness", "Catacombs", "Hive"; null outside 0..3
};

// Loads the named campaign (its definition and its map) into the world: the travel code's campaign
// loader. False when it could not be loaded.
typedef bool (*CampaignLoader)(World& world, NHashedString campaignName);

// Empties maps and fills it with the four theme maps, loading each theme into world through load (after
// ClearMap). target, when given, makes the region holding its chunk on its map usable even when marked
// "Ignore". False (logged) when a theme did not load or no boss assignment was found; the maps are then
// still four, with whatever could be chosen.
bool GenerateCampaignMaps(World& world, NUtilVector<CampaignMap>& maps, GenerationTarget const* target, NMersenne& generator, CampaignLoader load);
