/*
 * Enters the light in the manager's list, sets its default settings and takes it out again at
 * destruction.
 */
#include "NLightComponent.h"

#include "NLightMgr.h"

NLightComponent::NLightComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {
    if (NLightMgr* const manager = NLightMgr::Find()) manager->Lights.pushUniqueElement(this);
    static float const kDefaults[kSettingCount] = {24.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < kSettingCount; ++i) Settings[i] = kDefaults[i];
}

NLightComponent::~NLightComponent() {
    // The manager is looked up afresh, not remembered, because it may have gone since
    // construction; then there is no list to leave.
    if (NLightMgr* const manager = NLightMgr::Find()) manager->Lights.eraseElement(this);
}

NHashedString NLightComponent::GetSerialDataTag() {
    static NHashedString const StdTagLight("Light");
    return StdTagLight;
}

void NLightComponent::WriteSerialData(NDefFileNode&) {}
