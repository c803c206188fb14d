#pragma once
// Marks a tradable item's entity and keeps its base value in the entity's saved state. Prices never read
// it: they read the item's sale record from its definition (ItemSaleData.h), which needs no entity.

#include "NSerialComponent.h"

class SalableComponent : public NSerialComponent {
    N_DECLARE_RTTI(SalableComponent, NSerialComponent)
public:
    float BaseValue = 0.0f;

    explicit SalableComponent(EEnforcement enforcement = kEnforce);
    ~SalableComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // EZNode "BaseValue" when present
    NHashedString GetSerialDataTag() override;                             // "Salable"
    void WriteSerialData(NDefFileNode& block) override;                    // EZNode "BaseValue"
};
