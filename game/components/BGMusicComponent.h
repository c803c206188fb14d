#pragma once
// Which background tune plays and when it starts. It sits on the player: the room load sets the room's
// tune, scripts set an override that plays instead, and the player, the staged sequences and the front
// end switch the music off and on. A change of tune stops the old one at once and starts the new one
// after a short pause of unslowed game time; a script may ask for the override with no pause. The tune
// plays on the game's multi-synth stream under one fixed name. Saves nothing. Main thread only.

#include "NSerialComponent.h"
#include "NString.h"
#include "NTickableBase.h"

class BGMusicComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(BGMusicComponent, NSerialComponent)
public:
    static constexpr float kStartDelay = 0.35f;  // the breath between one tune and the next
    static constexpr int32_t kMusicVolume = 1;   // scaled by the music volume setting

    NString Tune;          // the room's tune: a file name, with or without ".nm2"
    NString OverrideTune;  // plays instead of Tune while not empty
    bool Enabled = true;   // while false no pending start counts down
    float StartDelay = -1.0f;  // seconds to the current tune's start; 0 or less: nothing pending

    explicit BGMusicComponent(EEnforcement enforcement = kEnforce) : NSerialComponent(enforcement) {}
    NHashedString GetSerialDataTag() override;  // "BGMusic"
    void WriteSerialData(NDefFileNode&) override {}
    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t group, float step) override;  // the countdown, per frame

    static NHashedString const& TuneName();  // "BGMusicTune", the name on the stream
    NString GetCurrentTune() const;          // the override, else the tune; empty when neither

    void SetEnabled(bool enabled);  // on again: the current tune starts after the pause
    void SetTune(NString const& tune);  // waits behind an override
    void SetOverrideTune(NString const& tune, bool playNow);  // empty clears; playNow starts at once

private:
    void StartCurrentTune();
};
