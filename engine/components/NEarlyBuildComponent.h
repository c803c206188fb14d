#pragma once
// Marks an entity for the room loader's early build pass (the loader looks for the component's node by
// name); it has no settings. A marked entity whose GUID lies in the saved ranges (0x40000000 and above)
// says "NoKill" in its saved state.

#include "NSerialComponent.h"

class NEarlyBuildComponent : public NSerialComponent {
    N_DECLARE_RTTI(NEarlyBuildComponent, NSerialComponent)
public:
    static constexpr unsigned int kNoKillGUIDs = 0x40000000u;  // the lowest GUID that saves "NoKill"

    explicit NEarlyBuildComponent(EEnforcement enforcement = kEnforce);
    ~NEarlyBuildComponent() override;

    NHashedString GetSerialDataTag() override;  // "EarlyBuild"
    void WriteSerialData(NDefFileNode& block) override;  // "NoKill" true on the block for a GUID from kNoKillGUIDs on
};
