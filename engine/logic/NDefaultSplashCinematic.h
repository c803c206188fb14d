#pragma once
// A start-up splash: a subroutine that runs for its time limit on engine time (so it also runs while the
// game is paused) and then ends. The application queues several and starts them one after another: when
// one ends, the function in nextStarter (set by the application) starts whatever comes next.
//
// What a splash shows (a logo, a picture) joins with the render assets; until then a splash only takes
// its time.

#include "NSubroutine.h"

class NDefaultSplashCinematic : public NSubroutine {
public:
    // Splashes run in the engine-time group: they count real frame time, paused or not.
    static constexpr int kSplashGroupMask = 1;

    float timeLimit;  // seconds; 0 ends the splash at its first update
    float elapsed;    // seconds run so far
    bool skippable;   // whether a key press may end it early (the input that does so joins later)

    // Called once a splash has run to its end (not when it was stopped): starts the next one, or whatever
    // the application shows after the splashes. Null: nothing follows.
    static void (*nextStarter)();

    explicit NDefaultSplashCinematic(float limitSeconds);
    ~NDefaultSplashCinematic() override;

    void Update(float time, float dt) override;  // adds dt; finished once the time limit is reached
    void Deinit(bool aborted) override;          // a splash that ran to its end hands over to nextStarter
};
