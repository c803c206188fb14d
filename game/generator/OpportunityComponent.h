#pragma once
// A component that definition files can name to carry an opportunity list on an entity. The generator
// resolves and spawns opportunities itself; this component only holds the list (empty: nothing fills
// it yet), ticks without effect and saves nothing of its own beyond its block "Spawn".

#include "NSerialComponent.h"
#include "NTickableBase.h"
#include "NUtilVector.h"
#include "OpportunityTemplate.h"

class OpportunityComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(OpportunityComponent, NSerialComponent)
public:
    NUtilVector<OpportunityTemplate> Opportunities;

    explicit OpportunityComponent(EEnforcement enforcement = kEnforce);
    ~OpportunityComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // the common settings only
    void PostBuildComponent(NHandle context, bool restored) override;
    NHashedString GetSerialDataTag() override;  // "Spawn"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
    void Tick(uint8_t group, float timeStep) override;      // nothing
    void PostTick(uint8_t group, float timeStep) override;  // nothing
};
