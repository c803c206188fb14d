#pragma once
// Makes its entity a member of a named group whose values it can publish and take back: "groupset"
// copies one of the entity's data values into the group, "groupget" copies the group's value of that
// name back. The values live on the game's one GroupManager. Membership comes from the definition alone
// ("Name"; members without one share the group "NULL") and nothing is saved.

#include "NSerialComponent.h"

class GroupComponent : public NSerialComponent {
    N_DECLARE_RTTI(GroupComponent, NSerialComponent)
public:
    NHashedString groupName;

    explicit GroupComponent(EEnforcement enforcement = kEnforce);
    ~GroupComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Name" when present
    // The owner's datum (an empty value when it has none) becomes the group's. Nothing without a data
    // component or a group manager.
    void SetGroupDatum(NHashedString datumName);
    // The owner's datum is set again to the group's value, or to its own when the group has none, so its
    // change delegates run either way. Nothing without a data component.
    void GetGroupDatum(NHashedString datumName);

    NHashedString GetSerialDataTag() override;        // "Group"
    void WriteSerialData(NDefFileNode&) override {}  // nothing
};
