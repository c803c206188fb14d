#pragma once
// Builds its entity again some time after it died, from the same definitions.
// Waits for the gameplay components: the respawn timing and the rebuild; the definitions and the requests
// to respawn are kept now.

#include "NSerialComponent.h"

class NRespawnComponent : public NSerialComponent {
    N_DECLARE_RTTI(NRespawnComponent, NSerialComponent)
public:
    NUtilVector<NHashedString> definitions;  // a copy of the entity's definition list, filled by the entity factory

    int respawnRequests;  // how often a respawn was asked for

    explicit NRespawnComponent(EEnforcement enforcement = kEnforce);
    ~NRespawnComponent() override;

    void Respawn();  // builds the entity again (counted only until the rebuild joins)

    NHashedString GetSerialDataTag() override;  // "Respawn"
    void WriteSerialData(NDefFileNode& block) override;
};
