#pragma once
// "Level Intro": after the title card, the scene fades in, the room's held-back entities are built and
// the player shows.

#include "NTimedSubroutine.h"

class Staging_LevelIntro : public NTimedSubroutine {
public:
    static constexpr float kTimeLimit = 0.65f;  // the fade in

    Staging_LevelIntro();

    void Init() override;                        // fully faded
    void Deinit(bool stopped) override;          // also when stopped: the room's entities, the player shown
    bool Update(float time, float dt) override;  // fades the scene in
};
