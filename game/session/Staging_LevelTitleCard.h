#pragma once
// "Level Title Card": the scene hidden and the map's name, description and the lives left shown on a
// faded card while the player is respawned; then the level intro fades the scene in.

#include "NSerialDataPackage.h"
#include "NTimedSubroutine.h"
#include "NUtilMap.h"

class Staging_LevelTitleCard : public NTimedSubroutine {
public:
    typedef NUtilMap<NSerialDataPackage, unsigned int> PackageMap;  // save packages by entity GUID

    static constexpr float kTimeLimit = 2.8f;     // fade in, hold, fade out
    static constexpr float kFadeTime = 0.65f;     // each fade
    static constexpr float kFadeOutStart = 2.15f;  // the hold ends here

    bool restoreHealth;          // passed to the player's respawn: true refills its health
    bool keepFlag;               // kept for the caller; the card does not read it
    float playTime;              // restored on respawn; not above 0 leaves it unchanged
    PackageMap rolloverPackages;  // carried over a restart; kept, the card does not read it

    // New game: (true, false, {}, -1); death restart: (true, true, rollover, play time);
    // next level: (false, false, {}, play time).
    Staging_LevelTitleCard(bool restoreHealth, bool keepFlag, PackageMap const& rolloverPackages, float playTime);

    void Init() override;                        // hides the scene, respawns the player, music off
    void Deinit(bool stopped) override;          // restores the scene; the level intro when it ended itself
    bool Update(float time, float dt) override;  // the fades and the card's lines

    // The fade level of the card at elapsed time t (0 normal picture, 1 fully faded).
    static float FadeAt(float t);
};
