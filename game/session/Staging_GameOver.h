#pragma once
// "Game Over Card": the localised game-over text on a card over the hidden scene, faded in and out; at
// its end the session closes: the failure is recorded, only the persistent metadata is saved, and the
// title menu opens.

#include "NTimedSubroutine.h"

class Staging_GameOver : public NTimedSubroutine {
public:
    static constexpr float kTimeLimit = 2.8f;
    static constexpr float kFadeTime = 0.65f;
    static constexpr float kFadeOutStart = 2.15f;
    static constexpr float kTextY = 120.0f;

    Staging_GameOver();

    void Init() override;                        // hides the scene
    void Deinit(bool stopped) override;          // always: the closing save, the reset and the title menu
    bool Update(float time, float dt) override;  // the fades and the text

    // From the start of the fade-out, out becomes its progress (0 to 1); before, out is left alone.
    void GetFilmicEffectOpacity(float& out);
    static float FadeAt(float t);  // the fade level at elapsed time t
};
