#pragma once
// Makes its entity a spawner: it builds entities from one definition file, on its own when a countdown
// runs out or when told to, counts them against a cap on live spawns and a cap on all spawns ever,
// places each at the spawner, at one of a set of tagged spawn points chosen by weighted rules, or where
// the new entity's own definition put it, gives it a jittered launch velocity and fires "OnSpawned".
// Saved: the saved live spawns, the count ever spawned and the active switch.

#include "NSerialComponent.h"
#include "NTickableBase.h"

// The weights of the spawn-point choice, in the order the comparison takes them.
struct SpawnRules {
    float OffscreenWeight = -10000.0f;  // points within 136 units of the camera horizontally
    float OnscreenWeight = 10000.0f;    // points farther away
    float DistanceWeight = -1.0f;       // per unit of horizontal distance to the player
    float FacingWeight = 128.0f;        // points the player faces
    float MovingWeight = 128.0f;        // points the player moves towards
};

class NSpawnComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NSpawnComponent, NSerialComponent)
public:
    // A saved list or a spawn-point memory longer than this is refused as damaged.
    static constexpr int kMaxSavedSpawns = 4096;
    static constexpr int kMaxRemembered = 256;
    // Spawns running inside one another (an "OnSpawned" that spawns again, a spawn whose own start-up
    // spawns): a deeper one is refused with a log line, since only a definition that spawns itself gets there.
    static constexpr int kMaxNestedSpawns = 8;
    // Points within this many units of the camera horizontally count as on the screen.
    static constexpr float kNearCamera = 136.0f;
    // A spawned box's bottom is put this far below the placement point before it is snapped to the ground.
    static constexpr float kFootDepth = 8.0f;
    static constexpr float kSnapLift = 4.0f;
    static constexpr float kSnapDrop = 12.0f;

    float SpawnCountdown;   // seconds before the spawner may spawn on its own; never saved
    int32_t MaxSpawn;       // live spawns at once (both lists)
    int32_t MaxEver;        // spawns in all; 0 or less: no cap
    float FirstSpawn;       // countdown before the first spawn
    float NextSpawn;        // countdown after each spawn
    bool Autonomous;        // spawns by itself when the countdown has run out
    NString Template;       // definition file of the spawns, ".ndd" included
    bool InheritLocation;   // the spawn is placed at the spawner
    bool ApplySpawnVel;     // the launch velocity without the placement
    bool Offscreen;         // kept with the component
    NUtilVector<NHashedString> TrapNames;     // attachment spawns of these names count as this spawner's
    NUtilVector<NHandle> SpawnedHandles;      // live spawns the factory saves
    NUtilVector<NHandle> UnsavedSpawnedHandles;  // live spawns it does not
    int32_t NumEver;        // spawns registered in all
    NHashedString Tag;      // tag of the spawn-point entities; unset: none
    bool Active;            // the countdown and autonomous spawning run only while set
    NHashedString RNG;      // generator of the spawner's RNG component for all jitter
    SpawnRules Rules;
    float Radius;           // of the random placement offset
    float VelX, VelY;       // launch velocity before mirroring and jitter
    float VelXRange, VelYRange;  // full width of the uniform jitter of each axis
    uint32_t GUID;          // given to every spawn; 0xffffffff: none
    NUtilVector<NHandle> MRU;    // the spawn points chosen last, newest first; fixed length

    explicit NSpawnComponent(EEnforcement enforcement = kEnforce);
    ~NSpawnComponent() override;

    NEntity* Spawn();             // one spawn now, whatever the countdown and caps say; null when none was built
    bool CanSpawn(int count) const;  // count more may spawn now by the countdown and the caps
    void OnEntitySpawned(NEntity* entity);  // registers, places and announces a spawn
    void AdoptTrapSpawn(NEntity* entity, NHashedString name);  // an attachment spawn of a trap name becomes a spawn

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    void PostBuildComponent(NHandle context, bool restored) override;  // hears of its spawns' removal
    NHashedString GetSerialDataTag() override;  // "Spawn"
    void WriteSerialData(NDefFileNode& block) override;
    void Tick(uint8_t group, float dt) override;
    void PostTick(uint8_t group, float dt) override;

    // Sort callback of the spawn points: 1 when a scores lower than b (whole numbers), else -1.
    static int CompareSpawnPoints(NHandle const* a, NHandle const* b, void* rules);

private:
    NEntity* ChooseSpawnPoint();
    NVec2 PickSpawnPosition(float x, float y);
    NVec2 PickSpawnVelocity();
    static void OnSpawnedEntityDeleted(NEntity* spawner, NEntity* removed);
};
