#pragma once
// Named loot tables on an entity. Asked to drop loot, it rolls each table (or only the one named) its
// number of times, picks one drop per roll by weight from the owner's random stream, builds the drop
// from its definition, scatters it around the drop position and launches it. Tables marked "RLFWHack"
// never hand the player a special drop it already received (RLFWItemComponent) and fall back to
// "Big Heart (RLFW)" when nothing else is left. Saves nothing: a restored entity keeps what its
// definitions give. Main thread only.

#include "NSerialComponent.h"
#include "NUtilMap.h"
#include "NUtilVector.h"
#include "NVec2.h"

struct LootDrop {
    NString name;         // the drop's definition name without ".ndd"; empty: a chance of nothing
    float weight = 1.0f;  // share of the table's total weight
};

struct LootOpportunity {
    NUtilVector<LootDrop> drops;  // candidates in definition order
    int rolls = 1;                // drops one SpawnLoot takes from this table
    bool rlfwHack = false;        // candidates filtered against the player's received special drops
};

class LootComponent : public NSerialComponent {
    N_DECLARE_RTTI(LootComponent, NSerialComponent)
public:
    NUtilMap<LootOpportunity, NHashedString> opportunities;  // tables by "Name"
    NHashedString rng;        // stream of the owner's NRNGComponent
    NHashedString attPoint;   // attachment point to drop from; the null name: the owner's position
    float radius = 0.0f;      // scatter disc around the drop position
    float velX = 0.0f;        // launch velocity, x mirrored by the owner's facing
    float velY = -200.0f;     // up is -y: an unconfigured drop pops straight up
    float velXRange = 0.0f;   // width of the random spread added to velX, centred on 0
    float velYRange = 0.0f;   // the same for velY

    explicit LootComponent(EEnforcement enforcement = kEnforce);
    ~LootComponent() override;

    // "Opportunity" tables added to (drops appended, a node's "WeightCap" scaling only its own "Roll"s),
    // the component's keys, then "KillOp" removing tables by name.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    // Rolls every table, or only tableName's when given, dropping at position when given, else at the
    // owner's attachment point or position. A roll whose candidates give nothing to pick drops nothing.
    void SpawnLoot(NVec2 const* position = nullptr, NHashedString const* tableName = nullptr);
    // Builds one drop and launches it from position; an empty name, a definition that builds nothing,
    // or a drop without a spatial component ends early. Returns the entity built, or null. Asked during
    // the tickables' post pass (a foe struck down as the blows of a step are resolved), the drop's place
    // and speed are drawn at once and the drop is built by BuildPendingDrops at the end of the step: an
    // entity made in the post pass joins the pass late, which the tickable manager logs as a fault.
    NEntity* SpawnDrop(NString const& dropName, NVec2 position);
    // Builds the drops held back during a post pass, in the order they were asked for; the game calls it
    // at the end of each fixed step, after the tickables. Returns how many were built.
    static uint32_t BuildPendingDrops();

    NHashedString GetSerialDataTag() override;        // "Loot"
    void WriteSerialData(NDefFileNode&) override {}  // nothing

    // The GUIDs drops are built with, one a drop (a drop whose definition names a GUID keeps its own):
    // run-time GUIDs below the ones the store hands out. A drop goes with its region unrecorded, as a foe
    // does; a save made while it lies about keeps it, and its load builds it again where it lay.
    static constexpr unsigned int kFirstDropGUID = 0xA2000000u;
    static constexpr unsigned int kLastDropGUID = 0xA2FFFFFFu;
    static bool IsDropGUID(unsigned int guid);
    // The first drop GUID that no live entity holds and the store keeps no state of; kNoGUID (logged) when
    // every one is taken.
    static unsigned int NextDropGUID();

    static char const* FallbackDrop();  // "Big Heart (RLFW)"
    // Index of the first candidate whose weight interval [start, start + weight) holds value, or -1 when
    // none does (no candidates, weights summing to nothing or not numbers).
    static int Pick(NUtilVector<LootDrop> const& candidates, float value);

private:
    void ReadOpportunity(NDefFileNode const& node);
    NVec2 BasePosition();
};
