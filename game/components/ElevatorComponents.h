#pragma once
// Platforms that move only while someone stands on them and asks: an elevator sums the up and down
// intents of the riders based on it each fixed step and moves at 96 px/s per net rider; a caller (a
// landing) does the same for the elevator its first tag names. Both tell the player whether it hangs
// over their edge, so it can walk itself on before the platform reacts. A rider's intent comes from the
// game (the player's crouch state) through its link. Nothing is saved. Main thread only.

#include "NSerialComponent.h"
#include "NTickableBase.h"

class NEntity;

class ElevatorComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(ElevatorComponent, NSerialComponent)
public:
    static constexpr float kSpeed = 96.0f;  // per rider pressing, pixels a second

    explicit ElevatorComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    void PostBuildComponent(NHandle context, bool restored) override;  // snaps to whole pixels when a move is cut short
    NHashedString GetSerialDataTag() override;  // "Elevator"
    void WriteSerialData(NDefFileNode&) override {}
    void Tick(uint8_t group, float step) override;  // the fixed step sets the velocity from the riders
    void PostTick(uint8_t, float) override {}

    // The rider's box within the platform's box widened by 1 px each side (strictly); otherwise push
    // says which way the rider should walk to get inside (0 when it overhangs both sides).
    bool IsRiderInside(NEntity* rider, int32_t& push);
    bool IsRiderOverhanging(NEntity* rider, int32_t& push);  // false for a rider not based on the platform

    static void OnMoved(NEntity* entity, NVec3 const& position, bool stopped);
};

class ElevatorCallerComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(ElevatorCallerComponent, NSerialComponent)
public:
    NHandle CalledElevator;  // found once, looked for again while it names nothing

    explicit ElevatorCallerComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override;  // "ElevatorCaller"
    void WriteSerialData(NDefFileNode&) override {}
    void Tick(uint8_t group, float step) override;  // the fixed step drives the called elevator
    void PostTick(uint8_t, float) override {}

    bool IsRiderInside(NEntity* rider, int32_t& push);
    bool IsRiderOverhanging(NEntity* rider, int32_t& push);
    NHandle FindElevator();  // the first live entity of the first tag that has an elevator
};
