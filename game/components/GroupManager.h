#pragma once
// The one entity that holds the values entity groups share: each group's value of a datum lives in its
// data component under the name "GROUP_<group>_<datum>". The game builds it at start-up by class name,
// empties its values on the title screen and at each level's end, and destroys it at shutdown.

#include "NEntity.h"

class GenericData;

class GroupManager : public NEntity {
    N_DECLARE_RTTI(GroupManager, NEntity)
public:
    static constexpr unsigned int kGUID = 0x80000003u;

    explicit GroupManager(EEnforcement enforcement = kEnforce);  // with its data component and GUID
    ~GroupManager() override;                                    // its values emptied first

    // Makes the group's value when missing, then sets it (running its change delegates).
    void SetDatum(NHashedString group, NHashedString datum, GenericData const& value);
    // Copies the group's value into value when the group has one; otherwise value stays as it was.
    void GetDatum(NHashedString group, NHashedString datum, GenericData& value);
};

// The name of a group's value of a datum: "GROUP_<group>_<datum>", case folded like every hashed name.
// Names too long for one hashed name stand for their first 255 bytes.
NHashedString MakeGroupDatumName(NHashedString group, NHashedString datum);

// Empties the value map of the entity's data component (nothing without one).
void ClearEntityDataValues(NEntity* entity);
