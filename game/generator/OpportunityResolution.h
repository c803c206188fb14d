#pragma once
// Turning option lists into spawns. Generation only decides what will spawn in a region: for each role
// the region asks for, one template is chosen by weight, its count of spawns is made (each with a random
// option of the template and the caller's extra templates mixed in), and every spawn is bound to a free
// spawn point among the entity instances of the region's rooms. The spawns are kept in the region's
// MapRegion; the room loader builds them with SpawnOpportunityEntities when a room of the region is first
// built. Every random draw is made in a fixed order, so the same generator state gives the same spawns.

#include <cstdint>

#include "LayoutRegion.h"
#include "NMersenne.h"
#include "NUtilVector.h"
#include "OpportunitySpawn.h"
#include "OpportunityTemplate.h"

class World;

// How a region's roles and spawn points are chosen.
enum OpportunityMode {
    kOpportunityRegular = 0,  // roles by the region's stage; spawn points where the region opens out are avoided
    kOpportunitySingle = 1,   // one request of role none; any spawn point (an arena's: away from its openings)
};

// Appends one role's spawns: a template answering the role chosen by weight (nothing when none answers),
// then its count of spawns, each made only when the template has a source and a tag.
void ResolveOpportunityRole(NUtilVector<OpportunitySpawn>& spawns, int32_t role, NMersenne& generator, NUtilVector<OpportunityTemplate> const& optionList,
                            NUtilVector<NHashedString> const& extraTemplates);

// Binds the spawn to a free spawn point of the region's rooms (a spawn-point instance with one of the
// spawn's tags, not yet used in this generation; in regular mode and in a miniboss or boss arena not in a
// door cell nor a border cell opening out of the region) and records it as used. False when none is left.
bool AssignSpawnPoint(OpportunitySpawn& spawn, NUtilVector<uint32_t>& usedSpawnPoints, NMersenne& generator, LayoutRegion const& region,
                      NUtilVector<LayoutRegion> const& regions, int32_t mode, World const& world);

// Resolves the region's roles and appends the spawns that found a spawn point. False only when spawns
// were made and none of them found one.
bool ResolveRegionOpportunities(NUtilVector<OpportunitySpawn>& spawns, NUtilVector<uint32_t>& usedSpawnPoints, NMersenne& generator,
                                LayoutRegion const& region, NUtilVector<LayoutRegion> const& regions, int32_t mode,
                                NUtilVector<OpportunityTemplate> const& optionList, NUtilVector<NHashedString> const& extraTemplates, World const& world);

// Builds each spawn's entity (through the game's entity list; with the spawn's EntityGUID when it has one)
// and stands it on its spawn point (moved by the spawn's offset), which is then deleted. A spawn whose point
// is gone keeps the position its definitions give it.
void SpawnOpportunityEntities(NUtilVector<OpportunitySpawn> const& spawns);
