#pragma once
// Builds its entity again some time after it died, from the same definitions.
// Waits for the gameplay components: the respawn timing and the rebuild; the definitions are kept now.

#include "NSerialComponent.h"

class NRespawnComponent : public NSerialComponent {
    N_DECLARE_RTTI(NRespawnComponent, NSerialComponent)
public:
    NUtilVector<NHashedString> definitions;  // a copy of the entity's definition list, filled by the entity factory

    explicit NRespawnComponent(EEnforcement enforcement = kEnforce);
    ~NRespawnComponent() override;

    NHashedString GetSerialDataTag() override;  // "Respawn"
    void WriteSerialData(NDefFileNode& block) override;
};
