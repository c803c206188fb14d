/*
 * Gives start-up splashes their common ending: Deinit hands over to whatever comes next through
 * nextStarter, while the screen fade goes through the hooks, which begin all null and so do
 * nothing until the application installs its own.
 */
#include "NDefaultSplashCinematic.h"

#include "NAudioMgr.h"

void (*NDefaultSplashCinematic::nextStarter)() = nullptr;

namespace {
NDefaultSplashCinematic::AppHooks gSplashHooks = {};
}

void NDefaultSplashCinematic::SetAppHooks(AppHooks const& hooks) { gSplashHooks = hooks; }

NDefaultSplashCinematic::AppHooks const& NDefaultSplashCinematic::GetAppHooks() { return gSplashHooks; }

NDefaultSplashCinematic::NDefaultSplashCinematic() {
    elapsedTime = 0.0f;
    timeLimit = 0.0f;
    blocksGameInput = false;
    skippableAfter = 0.0f;
    confirmTime = 0.0f;
    priority = 0;
    name = SplashName();
}

NDefaultSplashCinematic::~NDefaultSplashCinematic() = default;

void NDefaultSplashCinematic::Deinit(bool) {
    if (nextStarter != nullptr) nextStarter();
}

void NDefaultSplashCinematic::SetScreenFade(float level) {
    if (gSplashHooks.setScreenFade != nullptr) gSplashHooks.setScreenFade(level);
}

void NDefaultSplashCinematic::EndWithStinger(bool stopped, NHashedString stinger) {
    SetScreenFade(1.0f);
    // Named with its class on purpose: a plain virtual call would land in the derived Deinit,
    // which calls this method, and never end.
    NDefaultSplashCinematic::Deinit(stopped);
    if (NAudioMgr* const audio = NAudioMgr::PeekInstance()) audio->ReleaseSound(stinger);
}

NHashedString const& NDefaultSplashCinematic::SplashName() {
    // Never deleted, so the reference stays good even during static destruction.
    static NHashedString const* name = new NHashedString("Intro Splash Cinematic");
    return *name;
}
