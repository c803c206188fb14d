#pragma once
// One thing the level generator decided to spawn in a map region: the definition files its entity is
// built from, its spawn tags (the first is its kind: "Enemy", "Chest", "NPC", "Boss"...) and the entity
// instance of the spawn point it stands on. The region keeps its list until the player first enters it.

#include <cstdint>

#include "NHashedString.h"
#include "NUtilVector.h"

struct OpportunitySpawn {
    static constexpr uint32_t kNoSpawnPoint = 0xFFFFFFFFu;
    static constexpr uint32_t kNoEntityGUID = 0xFFFFFFFFu;

    NUtilVector<NHashedString> Templates;  // in build order
    NUtilVector<NHashedString> Tags;
    uint32_t SpawnPointGUID = kNoSpawnPoint;  // until a spawn point is assigned
    // The GUID its entity is built with, which the room loader gives what must outlast the region being
    // left and a save; none: the definitions decide.
    uint32_t EntityGUID = kNoEntityGUID;
};
