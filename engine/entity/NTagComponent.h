#pragma once
// A set of names by which other code finds the entity (NEntityFactory::FindEntitiesByTag, the logic
// core's tokens, spawners). Tags come only from the definitions and are neither changed nor saved; a
// "Dynamic" tag gets a suffix made from the entity's GUID.

#include "NSerialComponent.h"

class NTagComponent : public NSerialComponent {
    N_DECLARE_RTTI(NTagComponent, NSerialComponent)
public:
    NUtilVector<NHashedString> tags;  // each once, in the order first read

    explicit NTagComponent(EEnforcement enforcement = kEnforce);
    ~NTagComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // the "Tag" children
    NHashedString GetSerialDataTag() override;  // "Tag"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
