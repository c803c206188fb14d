#pragma once
// Any number of named timers. Each counts its duration down in the fixed game step and, when it runs
// out, runs its "OnElapsed" nodes with the owner entity as self; it may loop. The remaining time and the
// running state of every timer are saved; duration, looping and the nodes come from the definitions.

#include "NSerialComponent.h"
#include "NTickableBase.h"

struct TimerRecord {
    NDefFileNode OnElapsed;  // its children run when the timer elapses
    float duration;          // seconds; a timer whose duration is not above 0 (or not finite) never elapses
    bool looping;
    float remaining;         // seconds; negative: never started
    bool running;

    TimerRecord() : duration(-1.0f), looping(false), remaining(-1.0f), running(false) {}
};

class NTimerComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(NTimerComponent, NSerialComponent)
public:
    NUtilMap<TimerRecord, NHashedString> timers;  // by name, walked in key order

    explicit NTimerComponent(EEnforcement enforcement = kEnforce);
    ~NTimerComponent() override;

    // Each names a timer, made with the defaults when missing.
    void StartTimer(NHashedString name, bool restart);   // from the full duration when never started (or restart)
    void ResetTimer(NHashedString name);                 // remaining = duration
    void StopTimer(NHashedString name);                  // stopped, remaining = duration
    void ToggleTimerPause(NHashedString name);
    void SetTimerDuration(NHashedString name, float duration);  // keeps the time already run
    void SetTimerLooping(NHashedString name, bool looping);
    void SetTimerOnElapsed(NHashedString name, NDefFileNode const& node);
    void SetTimerRemaining(NHashedString name, float remaining);
    void SetTimerActive(NHashedString name, bool active);
    TimerRecord* FindTimer(NHashedString name);  // null when missing; never makes one

    static void SetDuration(TimerRecord& record, float duration);
    // Counts one record down by dt; true when it elapsed (then it keeps its phase, and runs on only when
    // looping). A remainder that cannot be brought above 0 in finite arithmetic starts a full period.
    static bool StepTimer(TimerRecord& record, float dt);

    void ReadDefinition(NDefFileNode const& node, bool fromSave) override;
    NHashedString GetSerialDataTag() override;  // "Timer"
    void WriteSerialData(NDefFileNode& block) override;
    void Tick(uint8_t group, float timeStep) override;  // fixed step only
    void PostTick(uint8_t group, float timeStep) override;
};
