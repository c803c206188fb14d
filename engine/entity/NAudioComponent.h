#pragma once
// Sounds that belong to its entity, played at its place.
// Waits for the audio subsystem and the rest of the entity layer: the sounds, their panning and volume.

#include "NSerialComponent.h"

class NAudioComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAudioComponent, NSerialComponent)
public:
    explicit NAudioComponent(EEnforcement enforcement = kEnforce);
    ~NAudioComponent() override;

    NHashedString GetSerialDataTag() override;  // "Audio"
    void WriteSerialData(NDefFileNode& block) override;
};
