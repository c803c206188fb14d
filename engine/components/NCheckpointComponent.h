#pragma once
// Makes its entity a checkpoint: a list of entry names that, when the checkpoint is triggered, are
// handed one by one to the game's checkpoint hook, which records where the player restarts and saves.
// The entries come from the definitions only; nothing is saved.

#include "NSerialComponent.h"

class NCheckpointComponent : public NSerialComponent {
    N_DECLARE_RTTI(NCheckpointComponent, NSerialComponent)
public:
    NUtilVector<NString> CheckpointEntries;  // in the order read; every definition file adds its own

    explicit NCheckpointComponent(EEnforcement enforcement = kEnforce);
    ~NCheckpointComponent() override;

    // Each entry in order to the game's hook, with this component's handle and other; none: nothing.
    void TriggerCheckpoint(NHandle other);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Hint" key, then "Hint" children's "Name"
    NHashedString GetSerialDataTag() override;  // "Checkpoint"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
