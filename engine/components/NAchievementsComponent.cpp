#include "NAchievementsComponent.h"

NAchievementsComponent::NAchievementsComponent(EEnforcement enforcement) : NSerialComponent(enforcement) {}

NAchievementsComponent::~NAchievementsComponent() {}

NHashedString NAchievementsComponent::GetSerialDataTag() {
    static NHashedString const StdTagAchievements("Achievements");
    return StdTagAchievements;
}

void NAchievementsComponent::WriteSerialData(NDefFileNode&) {}
