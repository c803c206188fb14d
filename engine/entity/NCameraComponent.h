#pragma once
// Binds a camera to its entity, with the shared camera shake.
// Waits for the rest of the entity layer: the camera binding, following and shake.

#include "NSerialComponent.h"

class NCameraComponent : public NSerialComponent {
    N_DECLARE_RTTI(NCameraComponent, NSerialComponent)
public:
    explicit NCameraComponent(EEnforcement enforcement = kEnforce);
    ~NCameraComponent() override;

    NHashedString GetSerialDataTag() override;  // "Camera"
    void WriteSerialData(NDefFileNode& block) override;
};
