#pragma once
// Removes its entity for good once it has left the playing area (the room's area, or one screen around
// the camera): only when both its collision box and its sprite lie wholly beyond a watched edge. An
// entity may be allowed to start outside, and is then spared until it has once been inside. Saves
// nothing: a restored entity reads its options from the block it is given, which holds none.

#include "NSerialComponent.h"
#include "NTickableBase.h"

class BoundingComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(BoundingComponent, NSerialComponent)
public:
    bool IgnoreTop = false;
    bool IgnoreBottom = false;
    bool IgnoreSides = false;
    bool MayStartOutside = false;
    bool CameraBounded = false;  // one screen around the game's camera, when there is one
    bool SeenInside = false;     // some check found the entity inside; never cleared

    explicit BoundingComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;  // each option only when its key is present
    NHashedString GetSerialDataTag() override;  // "Bounding"
    void WriteSerialData(NDefFileNode&) override {}
    void Tick(uint8_t group, float step) override;  // the check, in both groups
    void PostTick(uint8_t, float) override {}
};
