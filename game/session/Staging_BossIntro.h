#pragma once
// "The Boss Intro": the game slows to a tenth of its speed, the camera frames the boss, its archetype
// and quoted title show with a title graphic, and the game returns to full speed. It waits to begin until
// the boss is in the player's view (a boss on a floor below the way in is met once the player has dropped
// to it): the camera then pans only as far as the player can see, and the boss's name and health show in
// the HUD from that moment.
// It runs on two clocks. What it shows (the slow-down, the banner, the drawn camera's pan) runs on the
// frame's clock, in engine time, so the slow-down does not stretch it. What it changes in play (whether
// the boss is seen, the HUD's target, the view the fixed steps decide by, the hold on every shooter's fire)
// runs in the fixed steps alone, counted in game time from the step the boss is seen, over the same stretch
// of game time the slow-down gives the frame's side: a recording through it replays alike at any frame rate.

#include "NHandle.h"
#include "NString.h"
#include "NTimedSubroutine.h"

class NEntity;

class Staging_BossIntro : public NTimedSubroutine {
public:
    static constexpr float kTimeLimit = 8.85f;
    static constexpr float kSlowStart = 0.35f;   // full speed until here
    static constexpr float kEaseTime = 1.25f;    // the slow-down and the speed-up each take this long
    static constexpr float kSlowFactor = 0.1f;   // the game's speed while the boss is presented
    static constexpr float kTitleX = 128.0f;     // the title graphic's centre on the 256-wide picture
    static constexpr float kTitleOffset = 200.0f;  // below baseY: the title graphic and the quoted title
    static constexpr float kNameOffset = 184.0f;   // below baseY: the archetype line
    static constexpr float kLongestStep = 0.1f;  // a frame that stalls (a room being built) counts as no more than this
    // The boss is in view when its middle lies this far inside the edges of the camera's view.
    static constexpr float kInViewInset = 8.0f;
    static constexpr char const* kName = "The Boss Intro";
    static constexpr char const* kTitleDefinition = "BossIntro.ndd";
    static constexpr char const* kDilationName = "BossIntroTimeDilation";
    static_assert(kSlowStart + kEaseTime <= kTimeLimit - kEaseTime, "the slow-down ends before the speed-up begins");

    NHandle boss;
    NEntity* titleEntity;  // owned; built in Init, destroyed in Deinit
    NString nameLine;      // "- <archetype> -"
    NString quoteLine;     // the title in double quotes
    float baseY;
    bool seen;           // a fixed step saw the boss in its view: both clocks run from then
    float gameClock;     // game time the fixed steps have run since the one that saw the boss
    bool stepFraming;    // the steps' view is on the boss
    bool stepsDone;      // the fixed steps' part is over: the shooters fire again
    bool timelineDone;   // the frame's part (speed, banner, drawn camera) is over

    Staging_BossIntro(NHandle boss, float baseY);
    ~Staging_BossIntro() override;  // the game's speed back to normal

    void Init() override;                // the title graphic, hidden, and the boss's texts
    void Deinit(bool stopped) override;  // speed and both views restored, the title graphic gone
    // In a fixed step's pass, the play side; in the engine's, the frame side. Ends once both are over.
    bool Update(float time, float dt) override;
    bool HoldsFire() const { return !stepsDone; }  // shooters hold their fire: from its making to its play side's end

    static float DilationAt(float t);  // the game's speed factor at elapsed time t
    // The game time that passes in the first t seconds of the timeline at DilationAt's speeds (the
    // integral of DilationAt over 0..t): where the play side, counting fixed steps, meets the timeline.
    static float GameTimeAt(float t);
    // Whether the player sees the boss: its middle within the view the fixed steps keep. A boss without a
    // body, or a game that keeps no such view, counts as seen.
    static bool InView(NEntity* boss);
    static void SetDilation(float factor);
    static Staging_BossIntro* Running();  // the boss intro that runs, or null

private:
    bool UpdateStep(float dt);              // seen, target, the steps' view and the hold, by the fixed steps
    bool UpdateFrame(float time, float dt);  // speed, drawn camera, title and texts by the frame's clock
};
