#pragma once
// Whether its owner (the player) is in water, and what that changes: in water the platformer physics runs
// at half the foot speed and twice the jump time, and toxic water takes one point of "Toxic" damage every
// fixed step. Water comes from the tile the owner touches and from the room itself (an underwater room);
// the owner is in water when either says so. Saves nothing. Main thread only.

#include "NSerialComponent.h"
#include "NTickableBase.h"

class SwimComponent : public NSerialComponent, public NTickableGameFixed {
    N_DECLARE_RTTI(SwimComponent, NSerialComponent)
public:
    static constexpr float kWaterFootSpeedScale = 0.5f;
    static constexpr float kWaterJumpTimeScale = 2.0f;
    static constexpr float kToxicDamage = 1.0f;  // each fixed step in toxic water

    bool bInWater = false;
    bool bTileWater = false;
    bool bRoomUnderwater = false;
    bool bTileToxic = false;
    bool bRoomToxic = false;

    explicit SwimComponent(EEnforcement enforcement = kEnforce);
    ~SwimComponent() override;

    void SetTileWaterState(bool inWater, bool toxic, bool splash, bool entering);  // a tile contact
    void SetRoomWaterState(bool underwater, bool toxic);                           // the room being loaded
    void UpdateFromCurrentTile();  // the tile under the owner's position
    void ClearWaterState();        // both sources off; the state follows at the next re-evaluation
    void ApplyWaterPhysics();      // the definition's constants, slowed in water

    void Tick(uint8_t, float) override {}
    void PostTick(uint8_t group, float dt) override;  // toxic damage each fixed step

    NHashedString GetSerialDataTag() override;  // "Swim"
    void WriteSerialData(NDefFileNode&) override {}

private:
    void Reevaluate(bool splash, bool entering);
    void PlaySplash(bool entering);  // "splash.nm2" going in, "splashup.nm2" coming out, as "SplashAudio"
    void ApplyToxicDamage();
};
