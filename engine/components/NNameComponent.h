#pragma once
// One name for an entity, read from its definition ("Name") and saved ("MyName"); the game finds
// entities by it (entry points, checkpoints).

#include "NSerialComponent.h"

class NNameComponent : public NSerialComponent {
    N_DECLARE_RTTI(NNameComponent, NSerialComponent)
public:
    NHashedString name;  // the "NULL" name until read

    explicit NNameComponent(EEnforcement enforcement = kEnforce);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Name", then a saved "MyName" overrides it
    NHashedString GetSerialDataTag() override;  // "Name"
    void WriteSerialData(NDefFileNode& block) override;  // "MyName", always
};
