/*
 * Gathers entry names from definition nodes and, when triggered, passes a snapshot of them to the
 * game, so the list itself may change while the game's code runs.
 */
#include "NCheckpointComponent.h"

#include "NGameplayHooks.h"

NCheckpointComponent::NCheckpointComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NCheckpointComponent::~NCheckpointComponent() { CheckpointEntries.free(); }

void NCheckpointComponent::TriggerCheckpoint(NHandle other) {
    // Copied first: the game's hook saves, and saving may run code that reads or rebuilds this entity.
    NUtilVector<NString> const entries = CheckpointEntries;
    // Taken before the first hook call, so every entry is reported with the same handle whatever
    // the hook does to this entity.
    NHandle const self = GetHandle();
    for (uint32_t i = 0; i < entries.count; ++i) NGameplayHooks::OnCheckpoint(self, other, entries[i]);
}

// Appends and never clears, so a further read keeps earlier entries, duplicates included. A "Hint"
// key of A plus a "Hint" child named B adds A, then B.
void NCheckpointComponent::ReadDefinition(NDefFileNode const& node, bool fromSave) {
    NSerialComponent::ReadDefinition(node, fromSave);
    static NHashedString const hintKey("Hint"), nameKey("Name");
    if (node.keys.contains(hintKey)) CheckpointEntries.push(node.GetKeyValue(hintKey));
    for (uint32_t i = 0; i < node.children.count; ++i) {
        NDefFileNode const& child = node.children[i];
        if (child.name == hintKey && child.keys.contains(nameKey)) CheckpointEntries.push(child.GetKeyValue(nameKey));
    }
}

NHashedString NCheckpointComponent::GetSerialDataTag() {
    static NHashedString const StdTagCheckpoint("Checkpoint");
    return StdTagCheckpoint;
}

void NCheckpointComponent::WriteSerialData(NDefFileNode&) {}
