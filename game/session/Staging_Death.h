#pragma once
// "Death and Dying": after the player dies the scene runs on for a moment and the palette fades out;
// then the level restarts from its title card (when the dying entity's god mode forbids a game over)
// or the game-over card shows.

#include "NHandle.h"
#include "NTimedSubroutine.h"
#include "Staging_LevelTitleCard.h"

class Staging_Death : public NTimedSubroutine {
public:
    static constexpr float kTimeLimit = 1.15f;
    static constexpr float kRunOn = 0.5f;     // the scene runs on this long before the fade
    static constexpr float kFadeTime = 0.65f;
    // The script function every live entity's script is called on as the level restarts.
    static constexpr char const* kRestartFunction = "OnLevelRestart";

    NHandle dyingEntity;

    explicit Staging_Death(NHandle dyingEntity);

    void Init() override;                        // the picture at full brightness
    void Deinit(bool stopped) override;          // the restart (scripts told) or the game-over card, unless stopped
    bool Update(float time, float dt) override;  // the fade-out after the run-on

    // The packages that carry over a restart: every package of the default save set whose state has a
    // "Rollover" block, and those of the live entities with a RolloverComponent (saved first), each
    // without the blocks its "Rollover" block lists as exceptions.
    static Staging_LevelTitleCard::PackageMap BuildRolloverPackages();
};
