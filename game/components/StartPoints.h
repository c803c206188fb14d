#pragma once
// Where a player may start, what watches for an idle player, and what a death carries into the next
// attempt. Main thread only.

#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NUtilVector.h"

// Marks its entity as a start point of the room: the player starts at the one of highest priority when
// no checkpoint names another place. Each start point is in the game's start-point list from its
// construction to its destruction (or the next room load, which empties the list). Saves nothing.
class DebugStartComponent : public NSerialComponent {
    N_DECLARE_RTTI(DebugStartComponent, NSerialComponent)
public:
    int32_t Priority = 0;

    explicit DebugStartComponent(EEnforcement enforcement = kEnforce);
    ~DebugStartComponent() override;
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Priority", only when present
    NHashedString GetSerialDataTag() override;                               // "DebugStart"
    void WriteSerialData(NDefFileNode&) override {}

    // Higher priority first, then smaller x, keeping the list's order among equals; handles that are no
    // start point go last, and start points without a position after those with one at the same priority.
    static void SortStartPoints(NUtilVector<NHandle>& points);
};

// Demo mode only: opens the idle prompt after 45 s without input, 15 s while paused. The time stands
// still while a menu that forbids it is on top (every menu but the pause menu). Saves nothing.
class IdleComponent : public NSerialComponent, public NTickableEngine {
    N_DECLARE_RTTI(IdleComponent, NSerialComponent)
public:
    static constexpr float kIdleLimit = 45.0f;
    static constexpr float kPausedIdleLimit = 15.0f;

    float IdleTime = 0.0f;

    explicit IdleComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override;  // "Idle"
    void WriteSerialData(NDefFileNode&) override {}
    void Tick(uint8_t group, float step) override;      // counts in the engine-time group
    void PostTick(uint8_t group, float step) override;  // opens the prompt past the limit
};

// Marks its entity's saved state to be carried into the next attempt after a death that does not end
// the game, except the component blocks it lists. Its block always exists, even for a dead entity.
class RolloverComponent : public NSerialComponent {
    N_DECLARE_RTTI(RolloverComponent, NSerialComponent)
public:
    NUtilVector<NHashedString> Exceptions;  // serial tags not carried over; no repeats

    explicit RolloverComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // adds each "Exception" "Text"
    bool PostDeleteRelevant() override { return true; }
    NHashedString GetSerialDataTag() override;  // "Rollover"
    void WriteSerialData(NDefFileNode& block) override;
};
