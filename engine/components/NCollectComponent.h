#pragma once
// Marks an entity as collectable or as a collector; when a collectable entity touches a collector it is
// deleted for good. Nothing is saved.

#include "NSerialComponent.h"

class NEntity;

class NCollectComponent : public NSerialComponent {
    N_DECLARE_RTTI(NCollectComponent, NSerialComponent)
public:
    bool collectable;  // false at construction
    bool collector;    // false at construction

    explicit NCollectComponent(EEnforcement enforcement = kEnforce);
    ~NCollectComponent() override;

    void SetCollectable(bool value) { collectable = value; }

    // The touch rule for one ordered pair: when the first is collectable and the second a collector, the
    // first is marked deleted for good (through its delete component, when it has one). True when it was
    // marked. The contact callback runs it for every touching pair in both orders.
    // The logic core's contact callback (NLogicCore::OnContact) runs it.
    static bool Collect(NEntity* first, NEntity* second);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Role": "collectable" or "collector"
    NHashedString GetSerialDataTag() override;  // "Collect"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
