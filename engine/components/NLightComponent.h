#pragma once
// Marks its entity as a light source: from construction to destruction the component stands in the light
// list of the light manager (NLightMgr), when the application names one. Without a manager the light
// registers nowhere and works otherwise unchanged. No definition keys and nothing saved.

#include "NSerialComponent.h"

class NLightComponent : public NSerialComponent {
    N_DECLARE_RTTI(NLightComponent, NSerialComponent)
public:
    static constexpr int kSettingCount = 5;

    // Kept for the light manager, which alone gives them a meaning; 24, 1, 1, 1, 1 at construction.
    float Settings[kSettingCount];

    explicit NLightComponent(EEnforcement enforcement = kEnforce);  // joins the manager's list
    ~NLightComponent() override;                                     // leaves it

    NHashedString GetSerialDataTag() override;  // "Light"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
