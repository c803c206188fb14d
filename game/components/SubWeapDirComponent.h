#pragma once
// Sits on a secondary-weapon pickup: which way it was flung and how many swaps in a row led to it. The
// swap command reads it on the pickup being taken and sets it on the old weapon dropped in exchange,
// whose toss grows weaker with each swap in the row.

#include "NSerialComponent.h"

class SubWeapDirComponent : public NSerialComponent {
    N_DECLARE_RTTI(SubWeapDirComponent, NSerialComponent)
public:
    static constexpr int kDirNone = 0;
    static constexpr int kDirLeft = 1;
    static constexpr int kDirRight = 2;

    int MyDir = kDirNone;  // kDirNone, kDirLeft or kDirRight
    int PickupCount = 0;

    explicit SubWeapDirComponent(EEnforcement enforcement = kEnforce);
    ~SubWeapDirComponent() override;

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // EZNode "MyDir", "PickupCount", each when present
    NHashedString GetSerialDataTag() override;                             // "SubWeapDir"
    void WriteSerialData(NDefFileNode& block) override;                    // EZNode "MyDir", "PickupCount"
};
