#pragma once
// Where an entity (a door, a portal) leads: named destinations, each a map, a room of it and the entity
// the traveller arrives at. Read from the definition, saved with the entity. The "teleport" command reads
// one by name and starts the door transition to it. Main thread only.

#include "NHashedString.h"
#include "NSerialComponent.h"
#include "NUtilMap.h"
#include "WorldRoom.h"

struct TeleportDestination {
    NHashedString Map;     // the map to travel to
    int32_t MapX = 0;      // room x in that map
    int32_t MapY = 0;      // room y in that map
    NHashedString Entity;  // where the traveller is placed
    bool Wipe = false;     // kept and saved; the transition does not depend on it
};

class TeleportComponent : public NSerialComponent {
    N_DECLARE_RTTI(TeleportComponent, NSerialComponent)
public:
    NUtilMap<TeleportDestination, NHashedString> Destinations;  // the default name is the unnamed destination

    explicit TeleportComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    // The node's own keys, then each "Destination" child; a block changes only the fields it names.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Teleport"
    void WriteSerialData(NDefFileNode& block) override;  // one "Destination" per entry, in name order

    // Every look-up adds a default destination under a name not yet known, so it is saved from then on.
    TeleportDestination& GetDestination(NHashedString name);
    NHashedString GetDestinationMap(NHashedString name) { return GetDestination(name).Map; }
    RoomCoord GetDestinationRoom(NHashedString name);
    NHashedString GetDestinationEntity(NHashedString name) { return GetDestination(name).Entity; }
    bool GetDestinationWipe(NHashedString name) { return GetDestination(name).Wipe; }
    void SetDestination(NHashedString map, RoomCoord room, NHashedString entity, bool wipe, NHashedString name);

private:
    void ReadDestination(NDefFileNode const& node);
};

// A short scripted walk: once started it pulls the owner's horizontal input toward a target for 0.3 s,
// less and less as the time runs out, and tells the owner its other input is taken while more than
// 0.075 s remain. Saves nothing.
class TeleportEntryComponent : public NSerialComponent {
    N_DECLARE_RTTI(TeleportEntryComponent, NSerialComponent)
public:
    static constexpr float kWalkTime = 0.3f;
    static constexpr float kBusyMargin = 0.075f;  // the last part of the walk gives the controls back

    float Remaining = -1.0f;  // negative: idle
    float Target[2] = {0.0f, 0.0f};  // the first is the horizontal input's target

    explicit TeleportEntryComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override;  // "TeleportEntry"
    void WriteSerialData(NDefFileNode&) override {}
    void Start(float targetX, float targetY);
    // Each fixed step, before the input moves the owner: may raise busy and pull the input.
    void Step(bool& busy, float& input, float dt);
};
