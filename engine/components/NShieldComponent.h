#pragma once
// An on/off shield: while active it blocks blows that come from within 60 degrees of where its bearer
// faces. The melee component asks it about every swing that strikes its entity. Nothing is read from
// definitions beyond event blocks, and nothing is saved.

#include "NSerialComponent.h"
#include "NVec3.h"

class NShieldComponent : public NSerialComponent {
    N_DECLARE_RTTI(NShieldComponent, NSerialComponent)
public:
    // cos 60 degrees: the widest angle between the facing and a blocked blow's direction.
    static constexpr float kBlockCosine = 0.5f;

    bool bActive;  // false at construction

    explicit NShieldComponent(EEnforcement enforcement = kEnforce);
    ~NShieldComponent() override;

    void SetActive(bool active) { bActive = active; }
    // Whether a blow from the given direction (from the bearer toward the attacker) is blocked: active, and
    // the bearer's facing (its rotation applied to +X) dotted with the direction is at least 0.5. A bearer
    // without a spatial component has no facing and blocks nothing.
    bool Blocks(NVec3 const& direction);

    NHashedString GetSerialDataTag() override;  // "Shield"
    void WriteSerialData(NDefFileNode& block) override;  // nothing
};
