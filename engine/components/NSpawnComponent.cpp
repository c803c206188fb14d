#include "NSpawnComponent.h"

NSpawnComponent::NSpawnComponent(EEnforcement enforcement)
    : NSerialComponent(enforcement), timeToNextSpawn(0.0f), maxSpawn(1), maxEver(0), numEver(0), spawned(), active(true), spawnRequests(0) {}

void NSpawnComponent::Spawn() { ++spawnRequests; }

bool NSpawnComponent::CanSpawn(int count) const {
    if (timeToNextSpawn > 0.0f) return false;
    // Sums in 64 bits: a count from a sentence may be anything an int holds.
    if (static_cast<long long>(spawned.count) + count > maxSpawn) return false;
    return maxEver <= 0 || static_cast<long long>(numEver) + count <= maxEver;
}

void NSpawnComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const maxSpawnKey("MaxSpawn"), maxEverKey("MaxEver"), activeKey("Active");
    if (node.keys.contains(activeKey)) active = node.GetKeyValue(activeKey).ToBool();
    if (node.keys.contains(maxSpawnKey)) maxSpawn = node.GetKeyValue(maxSpawnKey).ToInt();
    if (node.keys.contains(maxEverKey)) maxEver = node.GetKeyValue(maxEverKey).ToInt();
}

NSpawnComponent::~NSpawnComponent() {}

NHashedString NSpawnComponent::GetSerialDataTag() {
    static NHashedString const StdTagSpawn("Spawn");
    return StdTagSpawn;
}

void NSpawnComponent::WriteSerialData(NDefFileNode&) {}
