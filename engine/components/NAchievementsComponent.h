#pragma once
// Which achievements are unlocked: saved and restored with its entity (the application's achievements
// entity), and mirrored to the store platform's achievement service, which hears every unlocked one
// again after each unlock and each build. The record only grows by unlocks and is emptied only by a reset.
//
// Definition and saved form: "Ach" children of the component's block, each with "Name" (compared without
// regard to case) and "Unlocked" ("true"/"false").

#include "NSerialComponent.h"
#include "NUtilMap.h"

class NAchievementsComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAchievementsComponent, NSerialComponent)
public:
    NUtilMap<bool, NHashedString> AchievementStates;  // name -> unlocked; a listed name may still be locked

    explicit NAchievementsComponent(EEnforcement enforcement = kEnforce);
    ~NAchievementsComponent() override;

    void UnlockAchievement(NHashedString name);  // unlocked (listed when new), then SyncAchievements
    void ResetAchievements();                    // the record emptied and the store platform's cleared
    void SyncAchievements();                     // every unlocked name, in key order, to the store platform

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // every "Ach" child with both keys
    void PostBuildComponent(NHandle context, bool restored) override;     // then SyncAchievements
    NHashedString GetSerialDataTag() override;  // "Achievements"
    void WriteSerialData(NDefFileNode& block) override;  // one "Ach" child per entry, in key order
};
