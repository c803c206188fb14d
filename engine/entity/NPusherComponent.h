#pragma once
// Lets its entity push others, and be pushed, when they meet.
// Waits for the rest of the entity layer: the push attempts (and the collision subsystem, which makes them).

#include "NSerialComponent.h"

class NPusherComponent : public NSerialComponent {
    N_DECLARE_RTTI(NPusherComponent, NSerialComponent)
public:
    explicit NPusherComponent(EEnforcement enforcement = kEnforce);
    ~NPusherComponent() override;

    NHashedString GetSerialDataTag() override;  // "Pusher"
    void WriteSerialData(NDefFileNode& block) override;
};
