#pragma once
// The base of the components that drive an entity: the player's controls or its AI.
// Waits for the rest of the entity layer: the control state both controllers share.

#include "NSerialComponent.h"

class NControllerComponent : public NSerialComponent {
    N_DECLARE_RTTI(NControllerComponent, NSerialComponent)
public:
    explicit NControllerComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
};
