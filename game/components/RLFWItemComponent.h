#pragma once
// Sits on the player and remembers which special drops of the loot tables marked "RLFWHack" it has
// already been given, so that those tables offer something else next time. The list is neither defined
// nor saved: a built or restored player starts with it empty.

#include "NSerialComponent.h"
#include "NUtilVector.h"

class RLFWItemComponent : public NSerialComponent {
    N_DECLARE_RTTI(RLFWItemComponent, NSerialComponent)
public:
    NUtilVector<NString> ExcludedDrops;  // item entity names; the loot roller reads and appends to it

    explicit RLFWItemComponent(EEnforcement enforcement = kEnforce);
    ~RLFWItemComponent() override;

    NHashedString GetSerialDataTag() override;        // "RLFWItem"
    void WriteSerialData(NDefFileNode&) override {}  // nothing: the list lasts one build of the player
};
