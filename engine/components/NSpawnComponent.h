#pragma once
// Spawns entities from definitions, within counts and times.
// Waits for the gameplay components: the spawning itself, its timing, definitions and saved state; the
// counts that decide whether spawning may happen, the active switch and the requests are kept now.

#include "NSerialComponent.h"

class NSpawnComponent : public NSerialComponent {
    N_DECLARE_RTTI(NSpawnComponent, NSerialComponent)
public:
    float timeToNextSpawn;  // seconds; spawning waits while above 0
    int maxSpawn;           // "MaxSpawn": most tracked spawned entities at once
    int maxEver;            // "MaxEver": most spawned in all, when positive
    int numEver;            // spawned so far
    NUtilVector<NHandle> spawned;  // the spawned entities it tracks
    bool active;            // "bActive" (definition key "Active")
    int spawnRequests;      // how often one spawn was asked for

    explicit NSpawnComponent(EEnforcement enforcement = kEnforce);
    ~NSpawnComponent() override;

    // The time has run out, the tracked entities plus count stay within "MaxSpawn", and "MaxEver" is not
    // positive or the number spawned so far plus count stays within it.
    bool CanSpawn(int count) const;
    void Spawn();  // one spawn from the template (counted only until the spawning joins)
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "MaxSpawn", "MaxEver"

    NHashedString GetSerialDataTag() override;  // "Spawn"
    void WriteSerialData(NDefFileNode& block) override;
};
