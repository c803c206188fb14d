#pragma once
// The intro: the story of Quenor told in picture cards ("Intro.ndd"), queued at start-up after the logo
// splash. It waits 1.5 s (the lead-in, at the darkest palette step) before the first scene, then plays
// each scene by the cutscene rules; the cutscene tune plays throughout. From 1.5 s a press of Accept,
// Cancel or Click ends it at once. With the fade-in flag the screen also fades in from black over the
// lead-in. All pictures are decoded when it is made; only the playing one is a texture.
//
// With no scenes (a missing or empty file) it shows nothing for its lead-in and ends.

#include "CutsceneScene.h"
#include "NDefaultSplashCinematic.h"

class IntroCard;

class QuenorIntroSequence : public NDefaultSplashCinematic {
public:
    static constexpr float kLeadIn = 1.5f;  // also the time from which it can be skipped
    static constexpr char const* kFileName = "Intro.ndd";
    static constexpr char const* kTuneFile = "maj7.nm2";

    NUtilVector<CutsceneScene> scenes;
    int currentScene;  // the scene whose picture is the texture; -1 before the first update
    IntroCard* card;   // null outside Init..Deinit
    bool fadeIn;

    explicit QuenorIntroSequence(bool fadeInFromBlack);
    ~QuenorIntroSequence() override;

    void Init() override;
    bool Update(float time, float dt) override;  // false once finished
    void Deinit(bool stopped) override;

    static NHashedString TuneName();  // "CutsceneTune", the one name every cutscene's music plays under

private:
    void ShowScene(CutscenePlace const& place);
};
