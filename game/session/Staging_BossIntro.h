#pragma once
// "The Boss Intro": the game slows to a tenth of its speed, the camera frames the boss, its archetype
// and quoted title show with a title graphic, and the game returns to full speed. Its own clock runs in
// engine time, so the slow-down does not stretch it. It waits to begin until the boss is in the player's
// view (a boss on a floor below the way in is met once the player has dropped to it): the camera then
// pans only as far as the player can see, and the boss's name and health show in the HUD from that moment.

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

    NHandle boss;
    NEntity* titleEntity;  // owned; built in Init, destroyed in Deinit
    NString nameLine;      // "- <archetype> -"
    NString quoteLine;     // the title in double quotes
    float baseY;
    bool seen;  // the boss has come into view and the timeline runs

    Staging_BossIntro(NHandle boss, float baseY);
    ~Staging_BossIntro() override;  // the game's speed back to normal

    void Init() override;                        // the title graphic, hidden, and the boss's texts
    void Deinit(bool stopped) override;          // speed and camera restored, the title graphic gone
    bool Update(float time, float dt) override;  // speed, camera, title and texts by the timeline

    static float DilationAt(float t);  // the game's speed factor at elapsed time t
    // Whether the player sees the boss: its middle within the game camera's view. A boss without a body,
    // or a game without a camera, counts as seen.
    static bool InView(NEntity* boss);
    static void SetDilation(float factor);
};
