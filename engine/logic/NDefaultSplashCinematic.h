#pragma once
// A start-up splash: a timed subroutine run in the fixed game step under the name "Intro Splash
// Cinematic". The application keeps a queue of them; whenever one ends, however it ends, its Deinit
// takes the chain step: the next queued splash starts (after the ending one has left the list), or after
// the last one the game starts (direct start) or the title menu opens.

#include "NTimedSubroutine.h"

class NDefaultSplashCinematic : public NTimedSubroutine {
public:
    // What the logo splashes ask of the application above; installed at start-up. Null members: no fade,
    // an aspect of 4:3, no render groups (nothing is drawn), no sound group.
    struct AppHooks {
        void (*setScreenFade)(float level);  // 1 shows the frame, 0 black
        float (*getAspectRatio)();           // screen width over height
        NHashedString (*getTitleScreenGroupName)();
        NHashedString (*getDefaultGroupName)();
        NHashedString (*getSoundEffectsGroupName)();
    };
    static void SetAppHooks(AppHooks const& hooks);
    static AppHooks const& GetAppHooks();

    // The chain step of the application above: starts the next queued splash or shows the first screen.
    // Installed by the application; null: nothing follows a splash.
    static void (*nextStarter)();

    NDefaultSplashCinematic();
    ~NDefaultSplashCinematic() override;

    void Deinit(bool stopped) override;  // the chain step, whatever the argument

    static NHashedString const& SplashName();  // "Intro Splash Cinematic"
    static void SetScreenFade(float level);   // through the application's hook; nothing without one

protected:
    // The end of a splash that played a stinger: the frame shown in full again, the chain step, and the
    // stinger's sound released (nothing without the audio manager).
    void EndWithStinger(bool stopped, NHashedString stinger);
};
