#pragma once
// One thing the level generator decided to spawn in a map region: the definition files its entity is
// built from, its spawn tags (the first is its kind: "Enemy", "Chest", "NPC", "Boss"...) and the entity
// instance of the spawn point it stands on, and how far from that point the generator moved it to stand
// where the player meets it well. The region keeps its list until the player first enters it.

#include <cstdint>

#include "NHashedString.h"
#include "NUtilVector.h"

struct OpportunitySpawn {
    static constexpr uint32_t kNoSpawnPoint = 0xFFFFFFFFu;
    static constexpr uint32_t kNoEntityGUID = 0xFFFFFFFFu;

    NUtilVector<NHashedString> Templates;  // in build order
    NUtilVector<NHashedString> Tags;
    uint32_t SpawnPointGUID = kNoSpawnPoint;  // until a spawn point is assigned
    // Pixels from the point to where the spawn stands (y down); 0, 0 stands it on the point itself.
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
    // The GUID its entity is built with, which the room loader gives what must outlast the region being
    // left and a save; none: the definitions decide.
    uint32_t EntityGUID = kNoEntityGUID;
};
