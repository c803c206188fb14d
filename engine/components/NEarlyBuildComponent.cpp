/*
 * Supplies the early-build marker's block tag and its one saved key, which depends on the GUID
 * component of the same owner.
 */
#include "NEarlyBuildComponent.h"

#include "NEntity.h"
#include "NGUIDComponent.h"

NEarlyBuildComponent::NEarlyBuildComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NEarlyBuildComponent::~NEarlyBuildComponent() {}

NHashedString NEarlyBuildComponent::GetSerialDataTag() {
    static NHashedString const StdTagEarlyBuild("EarlyBuild");
    return StdTagEarlyBuild;
}

void NEarlyBuildComponent::WriteSerialData(NDefFileNode& block) {
    static NHashedString const noKill("NoKill");
    NGUIDComponent const* const guid = owner != nullptr ? owner->GetComponent<NGUIDComponent>() : nullptr;
    // 0x40000000 writes the key, 0x3fffffff does not; without an owner or GUID component nothing
    // is written.
    if (guid != nullptr && guid->GetGUID() >= kNoKillGUIDs) block.SetKeyValueBool(noKill, true);
}
