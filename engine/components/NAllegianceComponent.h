#pragma once
// The entity's side, and whether another side is hostile: asked by damage, mana, AI and the logic
// tokens "Enemy" and "Friend". Saved as a number ("MyAllegiance").

#include "NSerialComponent.h"

class NAllegianceComponent : public NSerialComponent {
    N_DECLARE_RTTI(NAllegianceComponent, NSerialComponent)
public:
    enum EAllegiance { kNone = 0, kPlayer = 1, kEnemy = 2, kEnvironmental = 3, kPassive = 4, kAllegianceCount = 5 };

    int allegiance;  // kNone at construction

    explicit NAllegianceComponent(EEnforcement enforcement = kEnforce);
    ~NAllegianceComponent() override;

    // "None", "Player", "Enemy", "Environmental", "Passive" or "PassiveEnemy" (read as Passive), without
    // regard to case; any other name leaves the side unchanged.
    void SetAllegiance(NHashedString name);
    // Whether this side is hostile toward the other's; false when either is null. Not symmetric: Passive is
    // hostile toward Player, Player not toward Passive.
    bool IsEnemyOf(NAllegianceComponent const* other) const;
    bool IsFriendOf(NAllegianceComponent const* other) const { return !IsEnemyOf(other); }

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // "Name", then a saved "MyAllegiance"
    NHashedString GetSerialDataTag() override;  // "Allegiance"
    void WriteSerialData(NDefFileNode& block) override;  // "MyAllegiance"
};
