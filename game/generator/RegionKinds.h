#pragma once
// What the generator's regions become and receive once their rooms are placed. The region chain leaves
// side rooms (and shop door rooms) without a purpose; AssignSideRoomKinds makes each a shop, outpost,
// treasure room or inn, a kind ten times less likely within one half of the map each time it was chosen
// there, and an inn likelier the further the player has come (at most one per half, none from the boss
// on). Per region of the driver's loop, after placement: whether the placed chunks carry the spawn points
// the kind needs, the region's MapRegion (its own seed, music, palettes) and its opportunities from the
// option lists.

#include <cstdint>

#include "CampaignMap.h"
#include "DoorPair.h"
#include "LayoutChunk.h"
#include "LayoutRegion.h"
#include "MapRegion.h"
#include "NMersenne.h"
#include "NUtilVector.h"
#include "OpportunityTemplate.h"

class World;

struct RegionKinds {
    static constexpr float kFreshKindWeight = 10000.0f;  // a kind not chosen yet in this half
    static constexpr float kInnWeightScale = 4.0f;       // an inn at the end of a half weighs four fresh kinds
    static constexpr float kBossReviveDelay = 4.0f;      // seconds crumbled tiles stay away in a boss arena
    // The palette values tiles carry that a region's remap replaces: 59 and 46 and 44 by the fore
    // sub-palette, 61 by the back one.
    static constexpr int kForeKeyA = 59;
    static constexpr int kBackKey = 61;
    static constexpr int kForeKeyB = 46;
    static constexpr int kForeKeyC = 44;
};

// Sets the kind of every region of kind Side (or the spare kind) to Shop, Outpost, Treasure or Inn.
void AssignSideRoomKinds(NUtilVector<LayoutRegion>& regions, NUtilVector<DoorPair> const& doorPairs, NMersenne& generator);

// Whether the chunks placed in the region carry the spawn points its kind needs: an NPC for shops, inns
// and outposts, a reward and an enemy for challenges, an enemy on a path, a chest in a treasure room.
bool RegionHasRequiredSpawnPoints(LayoutRegion const& region, NUtilVector<LayoutChunk const*> const& placedChunks);

// The region's MapRegion: bounds, kind, stage, its own seed (one 32-bit draw) and, for kinds Shop to
// Treasure, a "BGMusic" component definition naming the map's shop or challenge tune.
MapRegion MakeMapRegion(LayoutRegion const& region, NMersenne& generator, CampaignMap const& map);

// Writes the region's palette remap by kind; an Outpost becomes a vanguard or seeker outpost here (one
// draw), in the region and its MapRegion. A boss arena's crumbled tiles come back sooner.
void ApplyRegionPalettes(MapRegion& mapRegion, LayoutRegion& region, CampaignMap const& map, NMersenne& generator);

// The definitions generation mixes into what it spawns, whatever the option lists say: the narrators',
// the shop and inn keepers', the challenge enemies', the miniboss's and the boss's.
NUtilVector<NString> BuiltInSpawnMixIns();

// Resolves what the region's kind receives from the option lists (or from the map's narrator, boss and
// miniboss) into the MapRegion's spawns. False when spawns were made and none found a spawn point.
bool GiveRegionOpportunities(MapRegion& mapRegion, NUtilVector<uint32_t>& usedSpawnPoints, NMersenne& generator, LayoutRegion const& region,
                             NUtilVector<LayoutRegion> const& regions, OpportunityLists const& optionLists, CampaignMap const& map, World const& world);
