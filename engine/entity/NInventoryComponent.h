#pragma once
// Items an entity carries.
// Waits for the rest of the entity layer: the item list, its definition block and saved state.

#include "NSerialComponent.h"

class NInventoryComponent : public NSerialComponent {
    N_DECLARE_RTTI(NInventoryComponent, NSerialComponent)
public:
    explicit NInventoryComponent(EEnforcement enforcement = kEnforce);
    ~NInventoryComponent() override;

    NHashedString GetSerialDataTag() override;  // "Inventory"
    void WriteSerialData(NDefFileNode& block) override;
};
