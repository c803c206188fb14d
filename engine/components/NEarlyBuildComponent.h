#pragma once
// Marks an entity that the game builds before the others of its room.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NEarlyBuildComponent : public NSerialComponent {
    N_DECLARE_RTTI(NEarlyBuildComponent, NSerialComponent)
public:
    explicit NEarlyBuildComponent(EEnforcement enforcement = kEnforce);
    ~NEarlyBuildComponent() override;

    NHashedString GetSerialDataTag() override;  // "EarlyBuild"
    void WriteSerialData(NDefFileNode& block) override;
};
