#pragma once
// Awards achievements when its events fire.
// Waits for the gameplay components: the behaviour and state of this component.

#include "NSerialComponent.h"

class NAchievementsComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAchievementsComponent, NSerialComponent)
public:
    explicit NAchievementsComponent(EEnforcement enforcement = kEnforce);
    ~NAchievementsComponent() override;

    NHashedString GetSerialDataTag() override;  // "Achievements"
    void WriteSerialData(NDefFileNode& block) override;
};
