#pragma once
// "Level Complete Outro": when the player leaves a level through its exit the scene fades out, the save
// data is pruned to the persistent entities, the world travels on to the campaign's next map and its
// title card starts (or the ending, after the last level).

#include "NHashedString.h"
#include "NTimedSubroutine.h"

class Staging_LevelComplete : public NTimedSubroutine {
public:
    static constexpr float kTimeLimit = 0.65f;  // the fade out

    NHashedString exitName;  // the exit's destination as the caller named it; kept
    bool startsEnding;       // the ending follows instead of the next title card

    Staging_LevelComplete(NHashedString exitName, bool startsEnding);

    void Init() override;                        // the picture at full brightness
    void Deinit(bool stopped) override;          // counts the level; unless stopped, travels on
    bool Update(float time, float dt) override;  // fades the scene out

    // The fixed GUIDs of the game's persistent entities, whose saved state outlives a level.
    static constexpr unsigned int kPersistentGUIDs[] = {0x80000001u, 0x80000002u, 0x80000005u, 0x80000004u, 0x80000003u, 0x80000006u};
};
