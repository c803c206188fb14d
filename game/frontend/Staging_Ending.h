#pragma once
// The ending: the closing story of a completed campaign told in picture cards ("Ending.ndd", the cutscene
// rules of the intro), then the closing title ("TheEnd") for 2.8 s. When it ends by itself or by a skip
// press (from 1.5 s), the slot's persistent save is written as a new-game-plus checkpoint, the session is
// reset and the title screen opens; a stop from outside restores the scene and the title screen but saves
// nothing. While it runs the scene view is off, the player's HUD is hidden and the cutscene tune plays.
//
// Phases at elapsed time e, with L = 1.5 s and E = L + the scenes' total length: lead-in (e < L, scene 0's
// picture at the darkest palette step), the scenes (L <= e <= E), the closing title (e > E: 0.65 s of fade
// in, 1.5 s shown, 0.65 s of fade out).

#include "CutsceneScene.h"
#include "NTimedSubroutine.h"

class IntroCard;

class Staging_Ending : public NTimedSubroutine {
public:
    static constexpr char const* kName = "Ending Sequence";
    static constexpr char const* kFileName = "Ending.ndd";
    static constexpr char const* kTuneFile = "bigdeal.nm2";
    static constexpr float kLeadIn = 1.5f;        // also the time from which it can be skipped
    static constexpr float kTitleFade = 0.65f;    // the closing title fades in and out over this
    static constexpr float kTitleShown = 1.5f;
    static constexpr float kFilmicRise = 0.625f;  // the filmic effects reach full strength after this
    static constexpr float kTitleY = 120.0f;

    NUtilVector<CutsceneScene> scenes;
    int currentScene;  // the scene whose picture is the texture; -1 before the first update
    IntroCard* card;   // null outside Init..Deinit

    Staging_Ending();  // reads the scenes and sets the time limit
    ~Staging_Ending() override;

    void Init() override;
    bool Update(float time, float dt) override;  // false once finished
    void Deinit(bool aborted) override;

    // The filmic effects' opacity while the ending runs: rising from 0 to 1 over kFilmicRise.
    float GetFilmicEffectOpacity(float& opacity);
    float ScenesEnd() const;  // E: the lead-in and every scene
    // The palette fade level a seconds into the closing phase: 1 to 0, then 0, then 0 to 1.
    static float ClosingFadeLevel(float a);
    // The closing title's left edge for a text w units wide, centred in the 256-unit line.
    static float TitleX(float w);

private:
    void ShowScene(int index);
    void WriteCheckpointSave();
};
