#pragma once
// The entity's GUID: the number under which the save-data store keeps its state and by which saved data
// refers to it. A defined component without saved state: its value comes from the build (the builder's
// GUID, then the "GUID" block), never from the save. Values from 0xC0000000 up are handed out by the
// store; smaller ones are authored; kNoGUID means none.

#include "NDefinedComponent.h"
#include "NHandleTable.h"

class NGUIDComponent : public NDefinedComponent {
    N_DECLARE_RTTI(NGUIDComponent, NDefinedComponent)
public:
    unsigned int guid;  // kNoGUID after construction

    explicit NGUIDComponent(EEnforcement enforcement = kEnforce);

    void SetGUID(unsigned int value) { guid = value; }
    unsigned int GetGUID() const { return guid; }
    // The GUID of a component that may be null (kNoGUID then), for GetComponent's result.
    static unsigned int GetGUIDOf(NGUIDComponent const* component) { return component != nullptr ? component->guid : kNoGUID; }

    // "GUID": "assign" takes the store's next free GUID unless one is held; hex digits replace the GUID,
    // first giving an assigned one back to the store.
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;

    static bool IsAssignedRange(unsigned int value) { return value != kNoGUID && (value & 0xC0000000u) == 0xC0000000u; }
};
